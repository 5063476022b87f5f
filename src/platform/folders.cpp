#include "platform/folders.h"

#include "platform/private_folder.h"
#include "platform/textfile.h"
#include "platform/unique_fd.h"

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
    UniqueFd fd;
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
    if (!folder.fd.valid())
        return false;
    struct stat held {}, named {};
    if (::fstat(folder.fd.get(), &held) != 0 || held.st_nlink == 0 || !isOwnPrivateFolder(held))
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
    return folder.fd.valid() && ::fstat(folder.fd.get(), &held) == 0 && held.st_nlink > 0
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

// The path's parts below the private folder; empty when it lies elsewhere.
QStringList partsBelowPrivateFolder(const QString &path)
{
    const QString root = Folders::tempDir();
    const QString clean = QDir::cleanPath(path);
    if (root.isEmpty() || !clean.startsWith(root + u'/'))
        return {};
    return clean.mid(root.size() + 1).split(u'/');
}

// Walks from the private folder through the folders named, each made when
// missing and checked (OpenPrivateFolderAt); the last folder's handle.
UniqueFd walk(const QStringList &folders)
{
    UniqueFd fd(::fcntl(privateFolder().fd.get(), F_DUPFD_CLOEXEC, 0));
    for (const QString &part : folders) {
        if (!fd.valid())
            break;
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            errno = EINVAL;
            return UniqueFd();
        }
        fd = OpenPrivateFolderAt(fd.get(), QFile::encodeName(part));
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
        PrivateFolder folder{path, UniqueFd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                             0, 0};
        if (!folder.fd.valid())
            continue;
        ::fchmod(folder.fd.get(), 0700);
        struct stat held {};
        if (::fstat(folder.fd.get(), &held) == 0) {
            folder.device = held.st_dev;
            folder.inode = held.st_ino;
        }
        // Checked after making it: what is used is what was made.
        if (!stillOurs(folder))
            continue;
        const UniqueFd mark(
            ::openat(folder.fd.get(), "kuvedit.pid", O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool marked = mark.valid() && TextFile::writeAllAt(mark.get(), pid.constData(), pid.size(), 0);
        privateFolder() = std::move(folder);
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
        const UniqueFd fd = OpenPrivateFolderAt(privateFolder().fd.get(), QFile::encodeName(name), false, &made);
        if (fd.valid() && made) {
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
    return walk(parts).valid();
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
    const UniqueFd folder = walk(parts);
    if (!folder.valid())
        return fail();
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    UniqueFd fd(::openat(folder.get(), name.constData(), flags, 0600));
    if (!fd.valid() && errno == EEXIST) {
        // An earlier write's file (or a link, which goes itself, not what it
        // leads to); a folder stays and refuses the file.
        struct stat st {};
        if (::fstatat(folder.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)
            && ::unlinkat(folder.get(), name.constData(), 0) == 0)
            fd.reset(::openat(folder.get(), name.constData(), flags, 0600));
        else
            errno = EEXIST;
    }
    if (!fd.valid())
        return fail();
    ::fchmod(fd.get(), 0600);
    if (!file.open(fd.get(), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        errno = EIO;
        return fail();
    }
    fd.release();   // the file closes it now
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
        QFile mark;
        if (!TextFile::openForReading(mark, markInfo.filePath()) || mark.read(16).trimmed() != m.captured(1).toLatin1())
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
