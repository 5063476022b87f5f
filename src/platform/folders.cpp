#include "platform/folders.h"

#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include <cerrno>
#include <climits>
#include <signal.h>
#include <unistd.h>

namespace {
// The user's own folders: a missing one is made for its owner alone.
QString ensured(const QString &path)
{
    TextFile::MakePrivateFolders(path);
    return path;
}

std::unique_ptr<QTemporaryDir> &tempHolder()
{
    static std::unique_ptr<QTemporaryDir> holder;
    return holder;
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
    auto &holder = tempHolder();
    if (!holder) {
        // A TMPDIR that does not exist gives an empty path, and the folder
        // would land in "/".
        const QString shared = QDir::tempPath();
        if (shared.isEmpty() || !QFileInfo(shared).isDir())
            return QString();
        const QString pid = QString::number(QCoreApplication::applicationPid());
        auto dir = std::make_unique<QTemporaryDir>(shared + QStringLiteral("/kuvedit-%1-XXXXXX").arg(pid));
        // No fallback to the shared folder: what is written here, and
        // emptied again, must never be someone else's.
        if (!dir->isValid())
            return QString();
        QFile mark(dir->filePath(kPidFile));
        if (!mark.open(QIODevice::WriteOnly) || mark.write(pid.toLatin1()) != pid.size() || !mark.flush())
            return QString();   // the folder goes with dir
        holder = std::move(dir);
    }
    return holder->path();
}

void removeTempDir() { tempHolder().reset(); }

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
