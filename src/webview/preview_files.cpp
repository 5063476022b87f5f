#include "webview/preview_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <optional>
#include <utility>

namespace PreviewFiles {

namespace {

bool Inside(const QString &canonical, const QString &folder)
{
    return folder == QLatin1String("/") || canonical == folder || canonical.startsWith(folder + u'/');
}

using Identity = std::pair<dev_t, ino_t>;

std::optional<Identity> IdentityOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// The kernel's own file systems, wherever they are mounted.
bool IsKernelFileSystem(decltype(statfs::f_type) type)
{
    return type == PROC_SUPER_MAGIC || type == SYSFS_MAGIC || type == DEVPTS_SUPER_MAGIC;
}

// Whether the place lies in the system's folders, known by identity: a
// second path to them (a bind mount, as a chroot or a container's root
// folder holds) is the same folder.
bool InSystemFolder(const QString &canonical)
{
    static const QList<Identity> systemFolders = [] {
        QList<Identity> folders;
        for (const char *path : {"/proc", "/sys", "/dev", "/etc"})
            if (const auto identity = IdentityOf(QString::fromLatin1(path)))
                folders.append(*identity);
        return folders;
    }();
    for (QString at = canonical; !at.isEmpty();) {
        const auto identity = IdentityOf(at);
        if (identity && systemFolders.contains(*identity))
            return true;
        if (at == QLatin1String("/"))
            break;
        const qsizetype slash = at.lastIndexOf(u'/');
        at = slash > 0 ? at.left(slash) : QStringLiteral("/");
    }
    return false;
}

// A hidden name (starting with ".") after the part the path shares with
// the page's folder (a page inside a hidden folder keeps its neighbours).
bool HasHiddenName(const QString &canonical, const QString &folder)
{
    const QStringList target = canonical.split(u'/', Qt::SkipEmptyParts);
    const QStringList own = folder.split(u'/', Qt::SkipEmptyParts);
    qsizetype common = 0;
    while (common < target.size() && common < own.size() && target.at(common) == own.at(common))
        ++common;
    for (qsizetype i = common; i < target.size(); ++i)
        if (target.at(i).startsWith(u'.'))
            return true;
    return false;
}

QByteArray FdPath(int fd) { return "/proc/self/fd/" + QByteArray::number(fd); }

// Where the open file really is, as the kernel knows it; "" when it has no
// place (deleted, or no file of a folder at all).
QString PlaceOf(int fd, const struct stat &st)
{
    if (st.st_nlink == 0)
        return QString();
    QByteArray link(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(FdPath(fd).constData(), link.data(), link.size());
    if (n <= 0 || n >= link.size() || link.at(0) != '/')
        return QString();
    link.truncate(n);
    return QFile::decodeName(link);
}

} // namespace

bool Origin::Holds(const QString &canonical) const
{
    return page.isEmpty() ? Inside(canonical, folder) : canonical == page;
}

QString Canonical(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

bool IsSharedFolder(const QString &folder)
{
    // The root folder and the account's home folder stay for the run; HOME
    // is looked up again only when it names another folder.
    static QMutex mutex;
    static QByteArray home;
    static QList<Identity> fixed;
    QList<Identity> homes;
    {
        QMutexLocker lock(&mutex);
        const QByteArray now = qgetenv("HOME");
        if (fixed.isEmpty() || now != home) {
            home = now;
            fixed.clear();
            QStringList paths{QStringLiteral("/"), QDir::homePath()};
            // The account's own home folder too, where HOME names another.
            struct passwd entry {};
            struct passwd *user = nullptr;
            char buffer[4096];
            if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &user) == 0 && user && user->pw_dir)
                paths.append(QFile::decodeName(user->pw_dir));
            for (const QString &path : paths)
                if (const auto identity = IdentityOf(path))
                    fixed.append(*identity);
        }
        homes = fixed;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return ((st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH)) || homes.contains(Identity{st.st_dev, st.st_ino});
}

Origin OriginOfFile(const QString &path)
{
    const QString page = Canonical(path);
    const QString folder = QFileInfo(page).absolutePath();
    return IsSharedFolder(folder) ? Origin{folder, page} : Origin{folder, QString()};
}

bool MayShow(const QString &canonical, const QString &folder)
{
    struct statfs fs {};
    if (::statfs(QFile::encodeName(canonical).constData(), &fs) == 0 && IsKernelFileSystem(fs.f_type))
        return false;
    return !InSystemFolder(canonical) && !HasHiddenName(canonical, folder);
}

Opened::Verdict Judge(int fd, const Origin &origin, QString *place)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Opened::Refused;
    // Only plain files: no folder listing, no device or pipe that would
    // never end.
    if (!S_ISREG(st.st_mode))
        return Opened::Refused;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0 || IsKernelFileSystem(fs.f_type))
        return Opened::Refused;
    const QString at = PlaceOf(fd, st);
    if (place)
        *place = at;
    if (at.isEmpty() || !origin.IsValid() || InSystemFolder(at) || HasHiddenName(at, origin.folder))
        return Opened::Refused;
    return origin.Holds(at) ? Opened::Own : Opened::Outside;
}

Opened Open(const QString &path, const Origin &origin)
{
    Opened opened;
    // A path that only names where the file is: opening it opens no device
    // and waits for no pipe, whatever the name leads to by now.
    const UniqueFd where(::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC));
    if (!where.valid()) {
        opened.verdict = errno == ENOENT || errno == ENOTDIR ? Opened::Missing : Opened::Refused;
        return opened;
    }
    opened.verdict = Judge(where.get(), origin, &opened.place);
    if (opened.verdict != Opened::Own && opened.verdict != Opened::Outside)
        return opened;
    // The same file, opened for reading through its descriptor: no name
    // is looked up again.
    UniqueFd reading(::open(FdPath(where.get()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat judged {};
    struct stat read {};
    if (!reading.valid() || ::fstat(where.get(), &judged) != 0 || ::fstat(reading.get(), &read) != 0
        || judged.st_dev != read.st_dev || judged.st_ino != read.st_ino) {
        opened.verdict = Opened::Refused;
        return opened;
    }
    opened.fd = std::move(reading);
    return opened;
}

} // namespace PreviewFiles
