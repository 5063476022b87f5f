#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {
QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<QTemporaryDir> &tempHolder()
{
    static std::unique_ptr<QTemporaryDir> holder;
    return holder;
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
        holder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kuvedit-XXXXXX"));
        if (!holder->isValid())
            return QDir::tempPath();
    }
    return holder->path();
}

void removeTempDir() { tempHolder().reset(); }

QString dataFile(const QString &name)
{
    const QString user = userDataDir() + u'/' + name;
    if (QFileInfo::exists(user))
        return user;
    return dataDir() + u'/' + name;
}

QString optionsFile() { return configDir() + QStringLiteral("/edit.ini"); }

}
