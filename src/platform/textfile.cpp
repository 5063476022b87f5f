#include "platform/textfile.h"

#include "platform/cp1252.h"
#include "platform/own_links.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace TextFile {

namespace {
// A plain file at path opened for reading, or -1 with problem set. Opening a
// pipe for reading would wait for a writer for good, and a device may never
// end: neither is opened as a file to read, and not even a pipe put there
// since the look at the name is waited for: what was opened decides.
int openPlain(const QString &path, int openFlags, struct stat *st, FileError *problem)
{
    if (const FileError kind = FileError::ofPath(path); kind.isError()) {
        *problem = kind;
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | openFlags);
    if (fd < 0) {
        *problem = FileError::last(QFileDevice::OpenError);
        return -1;
    }
    if (::fstat(fd, st) != 0)
        *problem = FileError::last(QFileDevice::OpenError);
    else if (S_ISDIR(st->st_mode))
        *problem = FileError{EISDIR, QFileDevice::OpenError};
    else if (!S_ISREG(st->st_mode))
        *problem = FileError{FileError::NoRegularFile, QFileDevice::OpenError};
    else
        return fd;
    ::close(fd);
    return -1;
}

std::optional<QByteArray> readChecked(const QString &path, qint64 maxSize, FileError *why, int openFlags,
                                      struct stat *opened)
{
    auto fail = [why](const FileError &error) -> std::optional<QByteArray> {
        if (why)
            *why = error;
        return std::nullopt;
    };
    struct stat st {};
    FileError problem;
    const int fd = openPlain(path, openFlags, &st, &problem);
    if (fd < 0)
        return fail(problem);
    if (st.st_size > maxSize)
        problem = FileError{EFBIG, QFileDevice::ReadError};
    if (opened)
        *opened = st;
    QByteArray bytes;
    if (!problem.isError()) {
        // Read to the end, but never past the limit: the file may grow.
        bytes.resize(qsizetype(st.st_size) + 1);
        qsizetype done = 0;
        while (true) {
            if (done == bytes.size()) {
                if (done > maxSize) {
                    problem = FileError{EFBIG, QFileDevice::ReadError};
                    break;
                }
                bytes.resize(qsizetype(std::min<qint64>(maxSize + 1, qint64(done) * 2 + 4096)));
            }
            const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = FileError::last(QFileDevice::ReadError);
                break;
            }
            if (n == 0)
                break;
            done += n;
        }
        bytes.truncate(done);
        if (!problem.isError() && done > maxSize)
            problem = FileError{EFBIG, QFileDevice::ReadError};
    }
    ::close(fd);
    if (problem.isError())
        return fail(problem);
    return bytes;
}
}

std::optional<QByteArray> readBytes(const QString &path, qint64 maxSize, FileError *why, struct stat *opened)
{
    return readChecked(path, maxSize, why, 0, opened);
}

std::optional<QByteArray> readBytesNoFollow(const QString &path, qint64 maxSize, FileError *why)
{
    return readChecked(path, maxSize, why, O_NOFOLLOW, nullptr);
}

bool openForReading(QFile &file, const QString &path, FileError *why)
{
    struct stat st {};
    FileError problem;
    const int fd = openPlain(path, 0, &st, &problem);
    if (fd >= 0) {
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return true;
        problem = FileError::of(file);
        ::close(fd);
    }
    if (why)
        *why = problem;
    return false;
}

std::optional<QString> readCp1252(const QString &path, FileError *why, qint64 maxSize)
{
    const auto bytes = readBytes(path, maxSize, why);
    if (!bytes)
        return std::nullopt;
    return Cp1252::decode(*bytes);
}

std::optional<QStringList> readLines(const QString &path)
{
    const auto text = readCp1252(path);
    if (!text)
        return std::nullopt;
    QStringList lines;
    const QString &t = *text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(t.mid(start, i - start));
            if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < t.size())
        lines.append(t.mid(start));
    return lines;
}

bool MakePrivateFolders(const QString &path)
{
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(folder).isDir())
        return true;
    // From the outermost level inwards; a level that is there already,
    // made by someone else in the meantime too, is left as it is.
    qsizetype from = 1;
    while (from <= folder.size()) {
        qsizetype end = folder.indexOf(u'/', from);
        if (end < 0)
            end = folder.size();
        const QString level = folder.left(end);
        if (::mkdir(QFile::encodeName(level).constData(), 0700) != 0 && errno != EEXIST
            && !QFileInfo(level).isDir())
            break;
        from = end + 1;
    }
    return QFileInfo(folder).isDir();
}

namespace {

using Fd = UniqueFd;

// Links on the way to a folder are followed when the user made them, or
// the system: nobody else can put a link of root's anywhere.
bool trustedLink(const struct stat &st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

}

FileIdentity IdentityOf(const struct stat &st)
{
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino), uint(st.st_uid), true};
}

QString HeldFolder::filePath(const QString &name) const
{
    return m_path.endsWith(u'/') ? m_path + name : m_path + u'/' + name;
}

HeldFolder HeldFolder::open(const QString &folder, FileError *why, const FolderId &expected)
{
    HeldFolder held;
    held.m_path = folder;
    auto fail = [&](FileError error) {
        // Gone, or reached only through a link of someone else's: the
        // folder the file was in is not there any more.
        if (expected.valid
            && (error.code == FileError::ForeignLink || error.code == ENOENT || error.code == ENOTDIR
                || error.code == ELOOP))
            error = FileError{FileError::FolderReplaced, QFileDevice::OpenError, folder};
        if (why)
            *why = error;
        held.m_fd.reset();
        return std::move(held);
    };
    if (folder.isEmpty())
        return fail(FileError{ENOENT, QFileDevice::OpenError});
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // As many links as the system itself follows.
    for (int hops = 0; hops <= 40;) {
        Fd at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!at.valid())
            return fail(FileError::last(QFileDevice::OpenError));
        const QStringList names = path.split(u'/', Qt::SkipEmptyParts);
        bool restart = false;
        for (qsizetype i = 0; i < names.size() && !restart; ++i) {
            const QByteArray name = QFile::encodeName(names.at(i));
            // The name itself: a link there is opened as a link, never followed.
            Fd next(::openat(at.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat st {};
            if (!next.valid() || ::fstat(next.get(), &st) != 0)
                return fail(FileError::last(QFileDevice::OpenError));
            const QString here = u'/' + names.mid(0, i + 1).join(u'/');
            if (S_ISLNK(st.st_mode)) {
                if (!trustedLink(st))
                    return fail(FileError{FileError::ForeignLink, QFileDevice::OpenError, here});
                if (++hops > 40)
                    return fail(FileError{ELOOP, QFileDevice::OpenError});
                // The link that was judged, read through its own descriptor.
                char target[PATH_MAX];
                const ssize_t n = ::readlinkat(next.get(), "", target, sizeof target);
                if (n <= 0 || size_t(n) >= sizeof target)
                    return fail(FileError{ELOOP, QFileDevice::OpenError});
                const QString to = QFile::decodeName(QByteArray(target, n));
                const QString above = u'/' + names.mid(0, i).join(u'/');
                const QString rest = names.mid(i + 1).join(u'/');
                // Every name above it is a folder: ".." in the target is
                // taken by name.
                path = QDir::cleanPath((to.startsWith(u'/') ? to : above + u'/' + to) + u'/' + rest);
                restart = true;
                break;
            }
            if (!S_ISDIR(st.st_mode))
                return fail(FileError{ENOTDIR, QFileDevice::OpenError});
            at = std::move(next);
        }
        if (restart)
            continue;
        struct stat st {};
        if (::fstat(at.get(), &st) != 0)
            return fail(FileError::last(QFileDevice::OpenError));
        held.m_id = IdentityOf(st);
        if (expected.valid && !(held.m_id == expected))
            return fail(FileError{FileError::FolderReplaced, QFileDevice::OpenError, folder});
        held.m_fd = std::move(at);
        return held;
    }
    return fail(FileError{ELOOP, QFileDevice::OpenError});
}

HeldFolder HeldFolder::openAbove(const QString &file, FileError *why, const FolderId &expected)
{
    return open(QFileInfo(file).absolutePath(), why, expected);
}

namespace {

// The first limit bytes of the file (all of it when it is shorter) and its
// size: what an overwrite of limit bytes needs to put the file back.
bool readOld(int fd, qint64 limit, QByteArray *out, qint64 *size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    *size = st.st_size;
    out->resize(qsizetype(std::min<qint64>(st.st_size, limit)));
    qsizetype done = 0;
    while (done < out->size()) {
        const ssize_t n = ::pread(fd, out->data() + done, size_t(out->size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Writing past the process's file size limit would end the program with
// SIGXFSZ: refuse such a size before a byte is written.
bool withinSizeLimit(qint64 size)
{
    rlimit lim {};
    if (::getrlimit(RLIMIT_FSIZE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return true;
    return rlim_t(size) <= lim.rlim_cur;
}

// Temporary files of a save are named ".<name>.kuvsave-XXXXXX" beside
// the file: the program knows its own leftovers by that name.
constexpr char kTempMark[] = ".kuvsave-";
constexpr qsizetype kTempRandom = 6;

// ".<name>.kuvsave-" for the file name, cut short enough for any folder
// (a name near the length limit leaves no room for the rest).
QByteArray temporaryStem(const QByteArray &fileName)
{
    QByteArray name = fileName;
    constexpr qsizetype maxName = NAME_MAX - 1 - qsizetype(sizeof kTempMark - 1) - kTempRandom;
    if (name.size() > maxName) {
        name.truncate(maxName);
        // Never cut a UTF-8 sequence in two.
        while (!name.isEmpty() && (uchar(name.back()) & 0xC0) == 0x80)
            name.chop(1);
        if (!name.isEmpty() && uchar(name.back()) >= 0xC0)
            name.chop(1);
    }
    return '.' + name + kTempMark;
}

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// A new, empty file beside name in the folder that only its owner may
// read: the page may be private, and its mode is given only once the text
// is complete. A writer holds a lock on it, so that a leftover is told
// from a file being written. tempName gets its name in the folder.
Fd createTemporary(int dir, const QByteArray &name, QByteArray *tempName, mode_t mode = 0600)
{
    const QByteArray stem = temporaryStem(name);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(kTempRandom, '0');
        for (char &c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        *tempName = stem + suffix;
        const int fd = ::openat(dir, tempName->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return Fd(fd);
        }
        if (errno != EEXIST)
            return Fd(-1);
    }
    return Fd(-1);
}

// The mode a new file in the folder gets: the umask's, or that of the
// folder's default access list, which the system then takes instead. Learned
// from an empty file made and removed at once: the file that takes the text
// is the owner's alone until its text is complete.
mode_t newFileMode(int dir, const QByteArray &name)
{
    QByteArray probeName;
    const Fd probe = createTemporary(dir, name, &probeName, 0666);
    struct stat st {};
    const bool known = probe.valid() && ::fstat(probe.get(), &st) == 0;
    if (probe.valid())
        ::unlinkat(dir, probeName.constData(), 0);
    return known ? st.st_mode & 0777 : 0644;
}

// Makes a renamed folder entry last.
void syncFolder(int dir)
{
    const Fd readable(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable.valid())
        ::fsync(readable.get());
}

// What a rename would lose that a write into the file keeps: the file's
// other names and its extended attributes (access lists among them).
bool renameWouldLose(int fd, const struct stat &st)
{
    if (st.st_nlink > 1)
        return true;
    const ssize_t names = ::flistxattr(fd, nullptr, 0);
    return names > 0;
}

// Gives the temporary file the owner, group and mode of the file it replaces;
// false when that is not allowed (only root may give a file away).
bool takeOver(int temp, const struct stat &st)
{
    struct stat own {};
    if (::fstat(temp, &own) != 0)
        return false;
    if ((own.st_uid != st.st_uid || own.st_gid != st.st_gid) && ::fchown(temp, st.st_uid, st.st_gid) != 0)
        return false;
    // After the owner: a change of owner clears the set-id bits.
    return ::fchmod(temp, st.st_mode & 07777) == 0;
}

// Overwrites the open file with bytes. Room is reserved first, so a full
// disk refuses before the old text is touched; a write that still breaks
// off puts the old bytes back. Only the part the new bytes cover is kept
// for that (old, of a file of oldSize bytes): the rest is cut off only once
// the new bytes are on the disk.
bool overwrite(int fd, const QByteArray &bytes, const QByteArray &old, qint64 oldSize, bool haveOld)
{
    if (!bytes.isEmpty() && (!haveOld || bytes.size() > oldSize)) {
        if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes.size())) != 0 && errno != EOPNOTSUPP
            && errno != ENOSYS)
            return false;
    }
    bool cutOff = false;
    if (TextFile::writeAllAt(fd, bytes.constData(), bytes.size(), 0) && ::fsync(fd) == 0
        && ::ftruncate(fd, off_t(bytes.size())) == 0) {
        if (::fsync(fd) == 0)
            return true;
        cutOff = true;
    }
    const int error = errno;
    // Once a tail that old does not hold is cut off, the new text, whole in
    // the file, is kept rather than a gap where the tail was.
    if (haveOld && !(cutOff && oldSize > old.size()) && TextFile::writeAllAt(fd, old.constData(), old.size(), 0))
        (void)(::ftruncate(fd, off_t(oldSize)) == 0 && ::fsync(fd) == 0);
    errno = error;
    return false;
}

}

std::function<void(const QString &)> &TemporaryWrittenHook()
{
    static std::function<void(const QString &)> hook;
    return hook;
}

namespace {
int removeLeftoversOf(int folder, const QByteArray &fileName)
{
    const QByteArray stem = temporaryStem(fileName);
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.size() != stem.size() + kTempRandom || !name.startsWith(stem))
            continue;
        bool random = true;
        for (qsizetype i = stem.size(); i < name.size() && random; ++i)
            random = std::strchr(kLetters, name.at(i)) != nullptr;
        if (!random)
            continue;
        // Only a plain file of this user's with no other name, that no
        // writer holds: a file of the same name that is not ours stays.
        const Fd file(::openat(::dirfd(dir), name.constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st {};
        if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || st.st_nlink != 1 || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat named {};
        // Still the same file under that name.
        if (::fstatat(::dirfd(dir), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == st.st_dev && named.st_ino == st.st_ino
            && ::unlinkat(::dirfd(dir), name.constData(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}
}

int removeLeftovers(const QString &path)
{
    // Beside the file the name stands for; a link of someone else's leads
    // into no folder of ours.
    const QString target = OwnedLinkTarget(path);
    if (target.isEmpty())
        return 0;
    const HeldFolder folder = HeldFolder::openAbove(target);
    return folder.valid() ? removeLeftoversOf(folder.fd(), QFile::encodeName(QFileInfo(target).fileName())) : 0;
}

namespace {
// The new bytes in the temporary file and on the disk; the hook hears of it.
bool fillTemporary(int fd, const QByteArray &bytes, const HeldFolder &folder, const QByteArray &tempName)
{
    if (!writeAllAt(fd, bytes.constData(), bytes.size(), 0) || ::fsync(fd) != 0)
        return false;
    if (TemporaryWrittenHook())
        TemporaryWrittenHook()(folder.filePath(QFile::decodeName(tempName)));
    return true;
}

bool failWith(FileError *why, const FileError &error)
{
    if (why)
        *why = error;
    return false;
}

// A name in a folder: one name, never a path.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

// The temporary file replaces name in the folder, or goes.
struct Temporary {
    const HeldFolder &folder;
    QByteArray name;
    Fd fd;
    FileError drop()
    {
        const FileError error = FileError::last(QFileDevice::WriteError);
        if (fd.valid()) {
            fd.reset();
            ::unlinkat(folder.fd(), name.constData(), 0);
        }
        return error;
    }
};

bool writeBytesIn(const HeldFolder &folder, const QString &name, const QByteArray &bytes, FileError *why, int depth);

// The file path stands for, through the user's own links only: the file at
// the end of the chain is written into the folder it is in, the links stay.
bool writePath(const QString &path, const QByteArray &bytes, FileError *why, int depth)
{
    if (path.isEmpty())
        return failWith(why, FileError{ENOENT, QFileDevice::OpenError});
    QString foreign;
    const QString target = OwnedLinkTarget(path, &foreign);
    if (target.isEmpty())
        return failWith(why, foreign.isEmpty() ? FileError{ELOOP, QFileDevice::OpenError}
                                               : FileError{FileError::ForeignLink, QFileDevice::OpenError, foreign});
    FileError problem;
    const HeldFolder folder = HeldFolder::openAbove(target, &problem);
    if (!folder.valid())
        return failWith(why, problem);
    return writeBytesIn(folder, QFileInfo(target).fileName(), bytes, why, depth);
}

bool writeBytesIn(const HeldFolder &folder, const QString &name, const QByteArray &bytes, FileError *why, int depth)
{
    if (!folder.valid() || !isPlainName(name))
        return failWith(why, FileError{ENOENT, QFileDevice::OpenError});
    const int dir = folder.fd();
    const QByteArray native = QFile::encodeName(name);
    // The name itself. A temporary file renamed over a device, pipe or
    // folder would replace it: as root that turns /dev/null into a plain file.
    struct stat at {};
    if (::fstatat(dir, native.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(at.st_mode)) {
            // Only links of the user's own are followed.
            if (at.st_uid != ::geteuid())
                return failWith(why, FileError{FileError::ForeignLink, QFileDevice::OpenError, folder.filePath(name)});
            if (depth > 40)
                return failWith(why, FileError{ELOOP, QFileDevice::OpenError});
            return writePath(folder.filePath(name), bytes, why, depth + 1);
        }
        if (S_ISDIR(at.st_mode))
            return failWith(why, FileError{EISDIR, QFileDevice::OpenError});
        if (!S_ISREG(at.st_mode))
            return failWith(why, FileError{FileError::NoRegularFile, QFileDevice::OpenError});
    } else if (errno != ENOENT) {
        return failWith(why, FileError::last(QFileDevice::OpenError));
    }
    if (!withinSizeLimit(bytes.size()))
        return failWith(why, FileError{EFBIG, QFileDevice::WriteError});

    // The file itself, when there is one: it must take writing, or it is
    // write-protected, whatever its folder allows. A link put at the name
    // since the look at it is not followed.
    Fd file(::openat(dir, native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!file.valid()) {
        if (errno != ENOENT)
            return failWith(why, FileError::last(errno == EACCES || errno == EPERM || errno == EROFS
                                                     ? QFileDevice::PermissionsError
                                                     : QFileDevice::OpenError));
    } else if (::fstat(file.get(), &st) != 0) {
        return failWith(why, FileError::last(QFileDevice::OpenError));
    } else if (!S_ISREG(st.st_mode)) {
        return failWith(why, FileError{FileError::NoRegularFile, QFileDevice::OpenError});
    }
    const bool exists = file.valid();
    removeLeftoversOf(dir, native);
    bool inPlace = exists && renameWouldLose(file.get(), st);

    // The new bytes go into a temporary file beside the old one and onto the
    // disk first: a full disk or a crash then leaves the old file whole, and
    // a file written in place has its new text on the disk until it is.
    Temporary temp{folder, QByteArray(), Fd()};
    temp.fd = createTemporary(dir, native, &temp.name);
    if (!temp.fd.valid()) {
        // A folder that takes no new files (a shared web folder) cannot
        // refuse a file that may be written: that one is written in place.
        if (!exists)
            return failWith(why, FileError::last(QFileDevice::OpenError));
        inPlace = true;
    } else {
        if (!fillTemporary(temp.fd.get(), bytes, folder, temp.name)) {
            const FileError error = temp.drop();
            // A file that a rename would rob is written in place anyway: a
            // disk without room for the whole copy may still hold its growth.
            if (!inPlace)
                return failWith(why, error);
        } else {
            // The file's mode only now, with its text complete; a new file
            // the mode the umask gives it.
            if (exists && !inPlace && !takeOver(temp.fd.get(), st))
                inPlace = true;
            else if (!exists && ::fchmod(temp.fd.get(), newFileMode(dir, native)) != 0)
                return failWith(why, temp.drop());
        }
        if (!inPlace) {
            if (::renameat(dir, temp.name.constData(), dir, native.constData()) == 0) {
                syncFolder(dir);
                return true;
            }
            // A sticky folder or a mounted file refuses the rename.
            if (!exists)
                return failWith(why, temp.drop());
            inPlace = true;
        }
    }

    // Of the old file only what the new bytes will cover: a file far larger
    // than they are is never read whole.
    QByteArray old;
    qint64 oldSize = 0;
    const Fd reader(::openat(dir, native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    struct stat readSt {};
    // The old bytes of the very file that is written, nothing else.
    const bool haveOld = reader.valid() && ::fstat(reader.get(), &readSt) == 0 && readSt.st_dev == st.st_dev
                         && readSt.st_ino == st.st_ino && readOld(reader.get(), bytes.size(), &old, &oldSize);
    const bool ok = overwrite(file.get(), bytes, old, oldSize, haveOld);
    const FileError error = FileError::last(QFileDevice::WriteError);
    temp.drop();
    return ok ? true : failWith(why, error);
}
}

bool replaceBytes(const HeldFolder &folder, const QString &name, const QByteArray &bytes, std::optional<mode_t> mode,
                  FileError *why)
{
    if (!folder.valid() || !isPlainName(name))
        return failWith(why, FileError{ENOENT, QFileDevice::OpenError});
    const int dir = folder.fd();
    const QByteArray native = QFile::encodeName(name);
    // The name itself, not what a link there points to.
    struct stat at {};
    bool plain = false;
    if (::fstatat(dir, native.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(at.st_mode))
            return failWith(why, FileError{EISDIR, QFileDevice::OpenError});
        if (!S_ISREG(at.st_mode) && !S_ISLNK(at.st_mode))
            return failWith(why, FileError{FileError::NoRegularFile, QFileDevice::OpenError});
        plain = S_ISREG(at.st_mode);
    } else if (errno != ENOENT) {
        return failWith(why, FileError::last(QFileDevice::OpenError));
    }
    if (!withinSizeLimit(bytes.size()))
        return failWith(why, FileError{EFBIG, QFileDevice::WriteError});
    removeLeftoversOf(dir, native);

    const mode_t finalMode = mode ? *mode & 0777 : plain ? at.st_mode & 0777 : newFileMode(dir, native);
    Temporary temp{folder, QByteArray(), Fd()};
    temp.fd = createTemporary(dir, native, &temp.name);
    if (!temp.fd.valid())
        return failWith(why, FileError::last(QFileDevice::OpenError));
    // The mode only now, with the text complete.
    if (fillTemporary(temp.fd.get(), bytes, folder, temp.name) && ::fchmod(temp.fd.get(), finalMode) == 0
        && ::renameat(dir, temp.name.constData(), dir, native.constData()) == 0) {
        syncFolder(dir);
        return true;
    }
    return failWith(why, temp.drop());
}

bool replaceBytes(const QString &path, const QByteArray &bytes, std::optional<mode_t> mode, FileError *why)
{
    FileError problem;
    const HeldFolder folder = HeldFolder::openAbove(path, &problem);
    if (!folder.valid())
        return failWith(why, problem);
    return replaceBytes(folder, QFileInfo(path).fileName(), bytes, mode, why);
}

bool writeBytes(const HeldFolder &folder, const QString &name, const QByteArray &bytes, FileError *why)
{
    return writeBytesIn(folder, name, bytes, why, 0);
}

bool writeBytes(const QString &path, const QByteArray &bytes, FileError *why)
{
    return writePath(path, bytes, why, 0);
}

bool writeCp1252(const QString &path, const QString &text, FileError *why)
{
    return writeBytes(path, Cp1252::encode(text), why);
}

bool writeAllAt(int fd, const char *data, qint64 size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

}
