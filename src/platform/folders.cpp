#include "platform/folders.h"

#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The user's own folders: a missing one is made for its owner alone.
QString ensured(const QString &path)
{
    TextFile::MakePrivateFolders(path);
    return path;
}

// The private temporary folder as made: its path, a handle that stays on
// the very folder, and its identity, by which each use tells it from
// anything else that stands at its name later.
struct PrivateFolder {
    QString path;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

PrivateFolder &privateFolder()
{
    static PrivateFolder folder;
    return folder;
}

// Every name the private folders and their preview folders had in this run:
// none is taken again.
QSet<QString> &usedNames()
{
    static QSet<QString> names;
    return names;
}

// The preview folders by kind, made in the private folder in use.
QHash<QString, QString> &subDirs()
{
    static QHash<QString, QString> dirs;
    return dirs;
}

bool isOwnPrivateFolder(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0700;
}

// Whether the private folder is still the one made: there, the same folder
// (no link, nothing else put at its name), the user's and 0700.
bool stillOurs(const PrivateFolder &folder)
{
    if (folder.fd < 0)
        return false;
    struct stat held {}, named {};
    if (::fstat(folder.fd, &held) != 0 || held.st_nlink == 0 || !isOwnPrivateFolder(held))
        return false;
    if (::lstat(QFile::encodeName(folder.path).constData(), &named) != 0)
        return false;
    return named.st_dev == folder.device && named.st_ino == folder.inode && isOwnPrivateFolder(named);
}

// Whether the name still leads to the folder made, the user's (whatever
// its mode now). A removed folder's number may be given to the next one
// made: the held folder must still be linked.
bool sameFolder(const PrivateFolder &folder)
{
    struct stat held {}, named {};
    return folder.fd >= 0 && ::fstat(folder.fd, &held) == 0 && held.st_nlink > 0
           && ::lstat(QFile::encodeName(folder.path).constData(), &named) == 0 && S_ISDIR(named.st_mode)
           && named.st_uid == ::geteuid() && named.st_dev == folder.device && named.st_ino == folder.inode;
}

// Forgets the private folder; removes it only while its name still leads to
// it: a folder someone else made at that name is theirs.
void dropPrivateFolder()
{
    PrivateFolder &folder = privateFolder();
    if (sameFolder(folder))
        QDir(folder.path).removeRecursively();
    if (folder.fd >= 0)
        ::close(folder.fd);
    folder = PrivateFolder();
    subDirs().clear();
}

QString randomName(int length)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name;
    for (int i = 0; i < length; ++i)
        name += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// Opens the folder name in the folder at, which must be the user's own with
// mode 0700 and no link; make: made 0700 when missing (made tells whether
// it was). -1 otherwise.
int openOwnFolder(int at, const QByteArray &name, bool make, bool *made = nullptr)
{
    const bool fresh = make && ::mkdirat(at, name.constData(), 0700) == 0;
    if (made)
        *made = fresh;
    if (make && !fresh && errno != EEXIST)
        return -1;
    const int fd = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    // A umask that takes the owner's bits would leave a folder made here
    // narrower than 0700.
    if (fresh)
        ::fchmod(fd, 0700);
    if (::fstat(fd, &st) != 0 || !isOwnPrivateFolder(st)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// The path's parts below the private folder; empty when it lies elsewhere.
QStringList partsBelowPrivateFolder(const QString &path)
{
    const QString root = Folders::tempDir();
    const QString clean = QDir::cleanPath(path);
    if (root.isEmpty() || !clean.startsWith(root + u'/'))
        return {};
    return clean.mid(root.size() + 1).split(u'/');
}

// Walks from the private folder through the folders named (made when make),
// each checked; the last folder's handle, or -1.
int walk(const QStringList &folders, bool make)
{
    int fd = ::fcntl(privateFolder().fd, F_DUPFD_CLOEXEC, 0);
    for (const QString &part : folders) {
        if (fd < 0)
            return -1;
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            ::close(fd);
            errno = EINVAL;
            return -1;
        }
        const int next = openOwnFolder(fd, QFile::encodeName(part), make);
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fd = next;
    }
    return fd;
}

bool makePrivateFolder()
{
    // A TMPDIR that does not exist gives an empty path, and the folder
    // would land in "/".
    const QString shared = QDir::tempPath();
    if (shared.isEmpty() || !QFileInfo(shared).isDir())
        return false;
    const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid());
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray name = QFile::encodeName(shared) + "/kuvedit-" + pid + "-XXXXXX";
        // No fallback to the shared folder: what is written here, and
        // emptied again, must never be someone else's.
        if (!::mkdtemp(name.data()))
            return false;
        const QString path = QFile::decodeName(name);
        if (usedNames().contains(path)) {
            ::rmdir(name.constData());
            continue;
        }
        usedNames().insert(path);
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fchmod(fd, 0700);
        struct stat held {};
        PrivateFolder folder{path, fd, 0, 0};
        if (::fstat(fd, &held) == 0) {
            folder.device = held.st_dev;
            folder.inode = held.st_ino;
        }
        // Checked after making it: what is used is what was made.
        if (!stillOurs(folder)) {
            ::close(fd);
            continue;
        }
        const int mark = ::openat(fd, "kuvedit.pid", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const bool marked = mark >= 0 && ::write(mark, pid.constData(), size_t(pid.size())) == pid.size();
        if (mark >= 0)
            ::close(mark);
        privateFolder() = folder;
        if (!marked) {
            dropPrivateFolder();
            return false;
        }
        return true;
    }
    return false;
}

// The private folder's name carries the process id, and the file inside
// repeats it: a later run can tell a folder that this program left behind
// from anything else in the shared temporary folder.
const QString kPidFile = QStringLiteral("kuvedit.pid");

const QRegularExpression &tempNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^kuvedit-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    return pattern;
}

bool processAlive(qint64 pid)
{
    // EPERM: the process exists but belongs to someone else.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
}

namespace Folders {

QString dataDir()
{
    const QString env = qEnvironmentVariable("KUV_DATA_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kuvedit"));
        if (QFileInfo(installed + QStringLiteral("/taglist.lst")).exists())
            return installed;
    }
    return QStringLiteral(KUV_SOURCE_DATA_DIR);
}

QString configDir()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                   + QStringLiteral("/kuvedit"));
}

QString userDataDir()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                   + QStringLiteral("/kuvedit"));
}

QString cacheDir()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                   + QStringLiteral("/kuvedit"));
}

QString tempDir()
{
    if (!stillOurs(privateFolder())) {
        dropPrivateFolder();
        if (!makePrivateFolder())
            return QString();
    }
    return privateFolder().path;
}

void removeTempDir() { dropPrivateFolder(); }

QString newTempSubDir(const QString &kind)
{
    const QString root = tempDir();
    if (root.isEmpty())
        return QString();
    // The last preview of this kind is shown no more.
    const QString previous = subDirs().take(kind);
    if (!previous.isEmpty() && isInTempDir(previous))
        QDir(previous).removeRecursively();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = kind + u'-' + randomName(10);
        if (usedNames().contains(root + u'/' + name))
            continue;
        usedNames().insert(root + u'/' + name);
        bool made = false;
        const int fd = openOwnFolder(privateFolder().fd, QFile::encodeName(name), true, &made);
        if (fd >= 0)
            ::close(fd);
        if (fd >= 0 && made) {
            subDirs().insert(kind, root + u'/' + name);
            return root + u'/' + name;
        }
        if (!made && errno != EEXIST)
            return QString();
    }
    return QString();
}

QString lastTempSubDir(const QString &kind)
{
    if (tempDir().isEmpty())
        return QString();
    const QString dir = subDirs().value(kind);
    struct stat st {};
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0 || !isOwnPrivateFolder(st))
        return QString();
    return dir;
}

bool isInTempDir(const QString &path) { return !partsBelowPrivateFolder(path).isEmpty(); }

bool makeTempPath(const QString &folder)
{
    const QStringList parts = partsBelowPrivateFolder(folder);
    if (parts.isEmpty())
        return false;
    const int fd = walk(parts, true);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool openNewTempFile(const QString &path, QFile &file, QString *error)
{
    auto fail = [error] {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    };
    QStringList parts = partsBelowPrivateFolder(path);
    if (parts.isEmpty()) {
        errno = EACCES;
        return fail();
    }
    const QByteArray name = QFile::encodeName(parts.takeLast());
    const int folder = walk(parts, true);
    if (folder < 0)
        return fail();
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(folder, name.constData(), flags, 0600);
    if (fd < 0 && errno == EEXIST) {
        // An earlier write's file (or a link, which goes itself, not what it
        // leads to); a folder stays and refuses the file.
        struct stat st {};
        if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
            && ::unlinkat(folder, name.constData(), 0) == 0)
            fd = ::openat(folder, name.constData(), flags, 0600);
        else
            errno = EEXIST;
    }
    const int saved = errno;
    ::close(folder);
    errno = saved;
    if (fd < 0)
        return fail();
    ::fchmod(fd, 0600);
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errno = EIO;
        return fail();
    }
    return true;
}

bool writeTempFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file;
    if (!openNewTempFile(path, file, error))
        return false;
    if (file.write(bytes) == bytes.size() && file.flush()) {
        file.close();
        return true;
    }
    if (error)
        *error = file.errorString();
    file.close();
    QFile::remove(path);
    return false;
}

int removeStaleTempDirs()
{
    int removed = 0;
    const QString sharedPath = QDir::tempPath();
    if (sharedPath.isEmpty())
        return 0;   // QDir("") would be the current folder
    const QDir shared(sharedPath);
    const QFileInfoList candidates = shared.entryInfoList({QStringLiteral("kuvedit-*")},
                                                         QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks
                                                             | QDir::Hidden);
    for (const QFileInfo &info : candidates) {
        const QRegularExpressionMatch m = tempNamePattern().match(info.fileName());
        if (!m.hasMatch() || info.isSymLink() || info.ownerId() != ::getuid())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > INT_MAX || pid == QCoreApplication::applicationPid())
            continue;
        const QFileInfo markInfo(info.filePath() + u'/' + kPidFile);
        if (!markInfo.isFile() || markInfo.isSymLink())
            continue;
        QFile mark(markInfo.filePath());
        if (!mark.open(QIODevice::ReadOnly) || mark.read(16).trimmed() != m.captured(1).toLatin1())
            continue;
        mark.close();
        if (processAlive(pid))
            continue;
        if (QDir(info.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

QString dataFile(const QString &name)
{
    const QString user = userDataDir() + u'/' + name;
    if (QFileInfo::exists(user))
        return user;
    return dataDir() + u'/' + name;
}

QString optionsFile() { return configDir() + QStringLiteral("/edit.ini"); }

}
