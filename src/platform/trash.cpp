#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Trash {

namespace {
QString GetTrashName(const QString &filesFolder)
{
    return QFileInfo(QFileInfo(filesFolder).absolutePath()).fileName();
}
}

bool moveToTrash(const QString &path, QString *error)
{
    auto fail = [&] {
        if (error)
            *error = QStringLiteral("'%1' konnte nicht in den Papierkorb verschoben werden.").arg(path);
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return fail();
    // The home trash must exist, or Qt invents a folder of its own.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    QDir().mkpath(home + QStringLiteral("/files"));
    QDir().mkpath(home + QStringLiteral("/info"));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return fail();
    const QFileInfo moved(inTrash);
    const bool gone = !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    // Trash folders are ".../Trash/files" or "<mount>/.Trash-<uid>/files".
    const QString folder = moved.absolutePath();
    const bool intoTrash = (moved.exists() || moved.isSymLink()) && folder.endsWith(QStringLiteral("/files"))
                           && GetTrashName(folder).contains(QStringLiteral("Trash"));
    if (!gone || !intoTrash)
        return fail();
    return true;
}

}
