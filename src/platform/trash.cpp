#include "platform/trash.h"
#include "platform/private_folder.h"
#include "platform/textfile.h"
#include "platform/unique_fd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Trash {

namespace {

using Fd = UniqueFd;

// A trash: its "files" and "info" folders, and how a path is written in an
// info file (relative to the top folder of a file system's own trash).
struct Place {
    Fd files;
    Fd info;
    QString topFolder;   // empty for the home trash
};

bool OpenFilesAndInfo(Fd trash, Place &place)
{
    if (!trash.valid())
        return false;
    place.files = OpenPrivateFolderAt(trash.fd, "files", true);
    place.info = OpenPrivateFolderAt(trash.fd, "info", true);
    return place.files.valid() && place.info.valid();
}

// The folder of the user's own trash: $XDG_DATA_HOME/Trash. Missing folders
// on the way are made 0700, as the trash itself.
QString HomeTrashPath()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Trash"));
}

bool OpenHomeTrash(Place &place)
{
    const QString trash = HomeTrashPath();
    // The nearest folder that is there is the user's own setting, links and all.
    QStringList missing;
    QString at = QFileInfo(trash).absolutePath();
    while (!QFileInfo(at).isDir() && at != QLatin1String("/")) {
        if (QFileInfo(at).isSymLink() || QFileInfo::exists(at))
            return false;
        missing.prepend(QFileInfo(at).fileName());
        at = QFileInfo(at).absolutePath();
    }
    Fd dir(::open(QFile::encodeName(at).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QString &name : std::as_const(missing)) {
        if (!dir.valid())
            return false;
        dir = OpenPrivateFolderAt(dir.fd, QFile::encodeName(name), false);
    }
    if (!dir.valid())
        return false;
    return OpenFilesAndInfo(OpenPrivateFolderAt(dir.fd, "Trash", true), place);
}

// The device the home trash is, or would be made, on.
bool HomeTrashDevice(dev_t *device)
{
    for (QString at = HomeTrashPath();; at = QFileInfo(at).absolutePath()) {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) == 0) {
            *device = st.st_dev;
            return true;
        }
        if (at == QLatin1String("/") || at.isEmpty())
            return false;
    }
}

// The top folder of the file system that folder (a canonical path) lies on.
QString TopFolder(const QString &folder, dev_t device)
{
    QString top = folder;
    while (top != QLatin1String("/")) {
        const QString up = QFileInfo(top).absolutePath();
        struct stat st {};
        if (::stat(QFile::encodeName(up).constData(), &st) != 0 || st.st_dev != device)
            break;
        top = up;
    }
    return top;
}

// A file system's own trash as the desktop's rules allow it: the user's
// folder in a shared "$top/.Trash" that is a real folder with the sticky
// bit, or "$top/.Trash-$uid" that is the user's own real folder, 0700
// (made so when missing). Anything else is someone else's, or not as it
// should be, and is not used.
bool OpenTopTrash(const QString &top, Place &place)
{
    Fd topDir(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!topDir.valid())
        return false;
    const QByteArray uid = QByteArray::number(qulonglong(::geteuid()));
    Fd shared(::openat(topDir.fd, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (shared.valid() && ::fstat(shared.fd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        if (OpenFilesAndInfo(OpenPrivateFolderAt(shared.fd, uid, true), place)) {
            place.topFolder = top;
            return true;
        }
    }
    if (OpenFilesAndInfo(OpenPrivateFolderAt(topDir.fd, ".Trash-" + uid, false), place)) {
        place.topFolder = top;
        return true;
    }
    return false;
}

// A path as an info file holds it: percent-encoded bytes, "/" kept.
QByteArray EscapedPath(const QByteArray &path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_'
            || b == '.' || b == '~' || b == '/')
            out += c;
        else
            out += '%' + QByteArray(1, hex[b >> 4]) + hex[b & 15];
    }
    return out;
}

// The name in the trash for the n-th try: "b.htm", "b.2.htm", "b.3.htm" ...,
// short enough that its info file's name fits the file system.
QByteArray TrashName(const QString &name, int n)
{
    QString base = name;
    QString extension;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) {
        base = name.left(dot);
        extension = name.mid(dot);
    }
    const QString suffix = (n == 1 ? QString() : QStringLiteral(".%1").arg(n)) + extension;
    QByteArray out = QFile::encodeName(base + suffix);
    while (out.size() + 10 > NAME_MAX && !base.isEmpty()) {   // 10: ".trashinfo"
        base.chop(1);
        out = QFile::encodeName(base + suffix);
    }
    return out;
}

// The folder name below dir, listed without following a link; null when
// it cannot be.
DIR *OpenFolderAt(int dir, const QByteArray &name)
{
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR *list = ::fdopendir(fd);
    if (!list)
        ::close(fd);
    return list;
}

// Removes name below dir, a folder with everything in it, never following a link.
bool RemoveEntry(int dir, const QByteArray &name)
{
    struct stat st {};
    if (::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dir, name.constData(), 0) == 0;
    DIR *list = OpenFolderAt(dir, name);
    if (!list)
        return false;
    bool ok = true;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(list)) {
        const QByteArray n(entry->d_name);
        if (n != "." && n != "..")
            names << n;
    }
    for (const QByteArray &n : std::as_const(names))
        ok = RemoveEntry(::dirfd(list), n) && ok;
    ::closedir(list);
    return ok && ::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0;
}

// The access and modification times of st, as futimens and utimensat take them.
struct Times {
    timespec times[2];
    explicit Times(const struct stat &st) : times{st.st_atim, st.st_mtim} {}
};

// Copies name below fromDir to toName below toDir (a move to the home trash
// from another file system): every file and folder is made new, private
// from the start (0600, 0700), and takes its own permission bits once it is
// complete; a link is copied as a link. Each keeps its access and
// modification times, as a move would (a folder's set once its contents
// are in). Devices, pipes and sockets are not copied.
bool CopyEntry(int fromDir, const QByteArray &name, int toDir, const QByteArray &toName)
{
    struct stat st {};
    if (::fstatat(fromDir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        QByteArray target(qsizetype(PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlinkat(fromDir, name.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size())
            return false;
        target.truncate(n);
        if (::symlinkat(target.constData(), toDir, toName.constData()) != 0)
            return false;
        (void)::utimensat(toDir, toName.constData(), Times(st).times, AT_SYMLINK_NOFOLLOW);
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        Fd in(::openat(fromDir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened {};
        if (!in.valid() || ::fstat(in.fd, &opened) != 0 || !S_ISREG(opened.st_mode))
            return false;
        Fd out(::openat(toDir, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out.valid())
            return false;
        char buffer[1 << 16];
        off_t written = 0;
        while (true) {
            const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return false;
            if (n == 0)
                break;
            if (!TextFile::writeAllAt(out.fd, buffer, n, written))
                return false;
            written += n;
        }
        return ::fchmod(out.fd, opened.st_mode & 0777) == 0 && ::futimens(out.fd, Times(opened).times) == 0
               && ::fsync(out.fd) == 0 && ::close(out.release()) == 0;
    }
    if (!S_ISDIR(st.st_mode))
        return false;
    if (::mkdirat(toDir, toName.constData(), 0700) != 0)
        return false;
    Fd to(::openat(toDir, toName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!to.valid())
        return false;
    DIR *list = OpenFolderAt(fromDir, name);
    if (!list)
        return false;
    bool ok = true;
    while (const dirent *entry = ::readdir(list)) {
        const QByteArray n(entry->d_name);
        if (n != "." && n != ".." && !CopyEntry(::dirfd(list), n, to.fd, n)) {
            ok = false;
            break;
        }
    }
    ::closedir(list);
    return ok && ::fchmod(to.fd, (st.st_mode & 0777) | S_IRWXU) == 0 && ::futimens(to.fd, Times(st).times) == 0;
}

} // namespace

bool moveToTrash(const QString &path, QString *error)
{
    auto fail = [&] {
        if (error)
            *error = QStringLiteral("'%1' konnte nicht in den Papierkorb verschoben werden.").arg(path);
        return false;
    };
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return fail();
    // The folder is known by its real path; the name itself may be a link,
    // and the link is what goes.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return fail();
    Fd parent(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const QByteArray sourceName = QFile::encodeName(name);
    struct stat source {};
    if (!parent.valid() || ::fstatat(parent.fd, sourceName.constData(), &source, AT_SYMLINK_NOFOLLOW) != 0)
        return fail();
    const QString sourcePath = folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name;

    // The home trash for what lies on its file system; else the file
    // system's own trash where the rules allow one, else the home trash
    // after all, by copying.
    Place place;
    dev_t homeDevice = 0;
    const bool sameAsHome = HomeTrashDevice(&homeDevice) && homeDevice == source.st_dev;
    if (sameAsHome || !OpenTopTrash(TopFolder(folder, source.st_dev), place)) {
        place = Place();
        if (!OpenHomeTrash(place))
            return fail();
    }
    QString written = sourcePath;
    if (!place.topFolder.isEmpty()) {
        const QString top = place.topFolder == QLatin1String("/") ? QString() : place.topFolder;
        written = sourcePath.mid(top.size() + 1);
    }
    const QByteArray infoText = "[Trash Info]\nPath=" + EscapedPath(QFile::encodeName(written)) + "\nDeletionDate="
                                + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1()
                                + '\n';

    for (int n = 1; n <= 1000; ++n) {
        const QByteArray inTrash = TrashName(name, n);
        const QByteArray infoName = inTrash + ".trashinfo";
        // The info file reserves the name: made new, never through a link.
        Fd infoFile(::openat(place.info.fd, infoName.constData(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFile.valid()) {
            if (errno == EEXIST)
                continue;
            return fail();
        }
        auto dropInfo = [&] {
            infoFile.reset();
            ::unlinkat(place.info.fd, infoName.constData(), 0);
        };
        struct stat taken {};
        if (::fstatat(place.files.fd, inTrash.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0) {
            dropInfo();
            continue;
        }
        if (!TextFile::writeAllAt(infoFile.fd, infoText.constData(), infoText.size(), 0) || ::fsync(infoFile.fd) != 0 || ::close(infoFile.release()) != 0) {
            dropInfo();
            return fail();
        }
        int moved = ::renameat2(parent.fd, sourceName.constData(), place.files.fd, inTrash.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno == EEXIST) {
            dropInfo();
            continue;
        }
        if (moved != 0 && errno == EINVAL)   // a file system without the no-replace flag; the name was checked free
            moved = ::renameat(parent.fd, sourceName.constData(), place.files.fd, inTrash.constData());
        if (moved != 0 && errno == EXDEV) {
            // Another file system than the trash's: copied, then removed.
            if (!CopyEntry(parent.fd, sourceName, place.files.fd, inTrash)) {
                RemoveEntry(place.files.fd, inTrash);
                dropInfo();
                return fail();
            }
            if (!S_ISDIR(source.st_mode) && ::unlinkat(parent.fd, sourceName.constData(), 0) != 0) {
                RemoveEntry(place.files.fd, inTrash);
                dropInfo();
                return fail();
            }
            if (S_ISDIR(source.st_mode))
                RemoveEntry(parent.fd, sourceName);   // what stays is found below and reported
            moved = 0;
        }
        if (moved != 0) {
            dropInfo();
            return fail();
        }
        // Gone from its place, and in the trash.
        struct stat check {};
        const bool gone = ::fstatat(parent.fd, sourceName.constData(), &check, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
        const bool there = ::fstatat(place.files.fd, inTrash.constData(), &check, AT_SYMLINK_NOFOLLOW) == 0;
        return gone && there ? true : fail();
    }
    return fail();
}

}
