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

std::optional<QByteArray> readChecked(const QString &path, qint64 maxSize, FileError *why, int openFlags)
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

std::optional<QByteArray> readBytes(const QString &path, qint64 maxSize, FileError *why)
{
    return readChecked(path, maxSize, why, 0);
}

std::optional<QByteArray> readBytesNoFollow(const QString &path, qint64 maxSize, FileError *why)
{
    return readChecked(path, maxSize, why, O_NOFOLLOW);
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

// ".<name>.kuvsave-" for target, the name cut short enough for any folder
// (a name near the length limit leaves no room for the rest).
QByteArray temporaryStem(const QString &target)
{
    QByteArray name = QFile::encodeName(QFileInfo(target).fileName());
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

// A new, empty file beside target that only its owner may read: the page
// may be private, and its mode is given only once the text is complete. A
// writer holds a lock on it, so that a leftover is told from a file being
// written.
Fd createTemporary(const QString &target, QByteArray *tempName, mode_t mode = 0600)
{
    const QByteArray stem = QFile::encodeName(QFileInfo(target).absolutePath()) + '/' + temporaryStem(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(kTempRandom, '0');
        for (char &c : suffix)
            c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
        *tempName = stem + suffix;
        const int fd = ::open(tempName->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return Fd(fd);
        }
        if (errno != EEXIST)
            return Fd(-1);
    }
    return Fd(-1);
}

// The mode a new file in target's folder gets: the umask's, or that of the
// folder's default access list, which the system then takes instead. Learned
// from an empty file made and removed at once: the file that takes the text
// is the owner's alone until its text is complete.
mode_t newFileMode(const QString &target)
{
    QByteArray probeName;
    const Fd probe = createTemporary(target, &probeName, 0666);
    struct stat st {};
    const bool known = probe.valid() && ::fstat(probe.get(), &st) == 0;
    if (probe.valid())
        ::unlink(probeName.constData());
    return known ? st.st_mode & 0777 : 0644;
}

// Makes a renamed folder entry last.
void syncFolder(const QString &file)
{
    const Fd dir(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid())
        ::fsync(dir.get());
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
int removeLeftoversOf(const QString &target)
{
    const QByteArray stem = temporaryStem(target);
    DIR *dir = ::opendir(QFile::encodeName(QFileInfo(target).absolutePath()).constData());
    if (!dir)
        return 0;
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
    return target.isEmpty() ? 0 : removeLeftoversOf(target);
}

namespace {
// The new bytes in the temporary file and on the disk; the hook hears of it.
bool fillTemporary(int fd, const QByteArray &bytes, const QByteArray &tempName)
{
    if (!writeAllAt(fd, bytes.constData(), bytes.size(), 0) || ::fsync(fd) != 0)
        return false;
    if (TemporaryWrittenHook())
        TemporaryWrittenHook()(QFile::decodeName(tempName));
    return true;
}
}

bool replaceBytes(const QString &path, const QByteArray &bytes, std::optional<mode_t> mode, FileError *why)
{
    auto fail = [why](const FileError &error) {
        if (why)
            *why = error;
        return false;
    };
    const QByteArray native = QFile::encodeName(path);
    // The name itself, not what a link there points to.
    struct stat at {};
    bool plain = false;
    if (::lstat(native.constData(), &at) == 0) {
        if (S_ISDIR(at.st_mode))
            return fail(FileError{EISDIR, QFileDevice::OpenError});
        if (!S_ISREG(at.st_mode) && !S_ISLNK(at.st_mode))
            return fail(FileError{FileError::NoRegularFile, QFileDevice::OpenError});
        plain = S_ISREG(at.st_mode);
    } else if (errno != ENOENT) {
        return fail(FileError::last(QFileDevice::OpenError));
    }
    if (!withinSizeLimit(bytes.size()))
        return fail(FileError{EFBIG, QFileDevice::WriteError});
    removeLeftoversOf(path);

    const mode_t finalMode = mode ? *mode & 0777 : plain ? at.st_mode & 0777 : newFileMode(path);
    QByteArray tempName;
    Fd temp = createTemporary(path, &tempName);
    if (!temp.valid())
        return fail(FileError::last(QFileDevice::OpenError));
    if (fillTemporary(temp.get(), bytes, tempName)) {
        // The mode only now, with the text complete.
        if (::fchmod(temp.get(), finalMode) == 0 && ::rename(tempName.constData(), native.constData()) == 0) {
            syncFolder(path);
            return true;
        }
    }
    const FileError error = FileError::last(QFileDevice::WriteError);
    temp.reset();
    ::unlink(tempName.constData());
    return fail(error);
}

bool writeBytes(const QString &path, const QByteArray &bytes, FileError *why)
{
    auto fail = [why](const FileError &error) {
        if (why)
            *why = error;
        return false;
    };
    // Only links of the user's own are followed; the file they lead to is
    // written, the links stay.
    QString foreign;
    const QString target = OwnedLinkTarget(path, &foreign);
    if (target.isEmpty() && !path.isEmpty())
        return fail(foreign.isEmpty() ? FileError{ELOOP, QFileDevice::OpenError}
                                      : FileError{FileError::ForeignLink, QFileDevice::OpenError, foreign});
    // A temporary file renamed over a device, pipe or folder would replace
    // it: as root that turns /dev/null into a plain file.
    const FileError kind = FileError::ofPath(target);
    if (kind.code == EISDIR || kind.code == FileError::NoRegularFile)
        return fail(kind);
    if (!withinSizeLimit(bytes.size()))
        return fail(FileError{EFBIG, QFileDevice::WriteError});

    const QByteArray native = QFile::encodeName(target);
    // The file itself, when there is one: it must take writing, or it is
    // write-protected, whatever its folder allows. A link put at the name
    // since the look at it is not followed.
    Fd file(::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (!file.valid()) {
        if (errno != ENOENT)
            return fail(FileError::last(errno == EACCES || errno == EPERM || errno == EROFS
                                            ? QFileDevice::PermissionsError
                                            : QFileDevice::OpenError));
    } else if (::fstat(file.get(), &st) != 0) {
        return fail(FileError::last(QFileDevice::OpenError));
    } else if (!S_ISREG(st.st_mode)) {
        return fail(FileError{FileError::NoRegularFile, QFileDevice::OpenError});
    }
    const bool exists = file.valid();
    removeLeftoversOf(target);
    bool inPlace = exists && renameWouldLose(file.get(), st);

    // The new bytes go into a temporary file beside the old one and onto the
    // disk first: a full disk or a crash then leaves the old file whole, and
    // a file written in place has its new text on the disk until it is.
    QByteArray tempName;
    Fd temp = createTemporary(target, &tempName);
    if (!temp.valid()) {
        // A folder that takes no new files (a shared web folder) cannot
        // refuse a file that may be written: that one is written in place.
        if (!exists)
            return fail(FileError::last(QFileDevice::OpenError));
        inPlace = true;
    } else {
        auto dropTemp = [&]() {
            const FileError error = FileError::last(QFileDevice::WriteError);
            temp.reset();
            ::unlink(tempName.constData());
            return error;
        };
        if (!fillTemporary(temp.get(), bytes, tempName)) {
            const FileError error = dropTemp();
            // A file that a rename would rob is written in place anyway: a
            // disk without room for the whole copy may still hold its growth.
            if (!inPlace)
                return fail(error);
        } else {
            // The file's mode only now, with its text complete; a new file
            // the mode the umask gives it.
            if (exists && !inPlace && !takeOver(temp.get(), st))
                inPlace = true;
            else if (!exists && ::fchmod(temp.get(), newFileMode(target)) != 0)
                return fail(dropTemp());
        }
        if (!inPlace) {
            if (::rename(tempName.constData(), native.constData()) == 0) {
                syncFolder(target);
                return true;
            }
            // A sticky folder or a mounted file refuses the rename.
            if (!exists)
                return fail(dropTemp());
            inPlace = true;
        }
    }

    // Of the old file only what the new bytes will cover: a file far larger
    // than they are is never read whole.
    QByteArray old;
    qint64 oldSize = 0;
    const Fd reader(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    const bool haveOld = reader.valid() && readOld(reader.get(), bytes.size(), &old, &oldSize);
    const bool ok = overwrite(file.get(), bytes, old, oldSize, haveOld);
    const FileError error = FileError::last(QFileDevice::WriteError);
    if (temp.valid()) {
        temp.reset();
        ::unlink(tempName.constData());
    }
    return ok ? true : fail(error);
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
