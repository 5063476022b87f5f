/*
 * Opens the folder name below the open folder at, making it 0700 when missing, and returns it only
 * as a real folder owned by the effective user with mode exactly 0700. Any failure returns an
 * invalid UniqueFd with errno set.
 */
#include "platform/private_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

UniqueFd OpenPrivateFolderAt(int at, const QByteArray &name, bool narrowWider, bool *made)
{
    const bool fresh = ::mkdirat(at, name.constData(), 0700) == 0;
    if (made)
        *made = fresh;
    // EEXIST goes on to open the existing entry; any other mkdirat error returns at once with its
    // errno.
    if (!fresh && errno != EEXIST)
        return UniqueFd();
    // O_NOFOLLOW and O_DIRECTORY make a link or a non-folder at the name fail to open.
    UniqueFd dir(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0)
        return UniqueFd();
    auto refuse = [] {
        errno = EACCES;
        return UniqueFd();
    };
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return refuse();
    if ((st.st_mode & 07777) != 0700) {
        if (!fresh && !narrowWider)
            return refuse();
        // The second fstat confirms the fchmod actually left exactly 0700.
        if (::fchmod(dir.get(), 0700) != 0 || ::fstat(dir.get(), &st) != 0 || (st.st_mode & 07777) != 0700)
            return refuse();
    }
    return dir;
}
