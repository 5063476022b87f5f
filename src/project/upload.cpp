#include "project/upload.h"

#include "base/file_helpers.h"
#include "project/ftp.h"
#include "project/transfer_plan.h"
#include "base/helpers.h"

#include <QDir>

namespace {

// Enters folder or, when it does not exist, creates it level by level.
void EnsureFolder(Ftp &ftp, const QString &folder, const QString &create, const UploadLog &log)
{
    if (folder == QLatin1String("/") || ftp.changeDirectory(folder))
        return;
    log(QStringLiteral("Erstelle Ordner '%1'...").arg(folder), UploadLogKind::Step);
    QString path = create;
    if (FtpCreatePath(path, [&ftp](const QString &level) { return ftp.createDirectory(level); }))
        log(QStringLiteral("> Ordner erstelt."), UploadLogKind::Success);
    else
        log(QStringLiteral("! Ordner kann nicht erstelt werden."), UploadLogKind::Failure);
}

QString SizeText(const QString &localPath)
{
    const QString size = GetFileSizeText(localPath);
    return size.isEmpty() ? QStringLiteral("nicht gefunden") : size;
}

void UploadFile(Ftp &ftp, const UploadJob &job, const QString &file, UploadPathKind kind, const UploadLog &log)
{
    QString typed = job.target;
    // Doubled slashes name no other folder: reduced once, so that the folder
    // texts, the folder tests and the remote paths agree.
    const QString target = ReduceDoubled(NormalizeFtpPath(typed), QStringLiteral("//"));
    const QString targetFolder = GetFtpParentPath(target);
    EnsureFolder(ftp, targetFolder, target, log);
    if (kind == UploadPathKind::BelowPageFolder) {
        // The folder of the remote file; a file right below the root has "/".
        const QString remotePath = ReduceDoubled(target + file, QStringLiteral("//"));
        const qsizetype slash = remotePath.lastIndexOf(u'/');
        const QString folder = slash <= 0 ? QStringLiteral("/") : remotePath.left(slash);
        if (folder != targetFolder)
            EnsureFolder(ftp, folder, folder, log);
    }
    const QString name = GetFileName(file);
    if (name.isEmpty())
        return;
    QString local, remote;
    if (kind == UploadPathKind::BelowPageFolder) {
        local = QDir::cleanPath(GetDirectory(job.currentFile)) + file;
        remote = ReduceDoubled(target + file, QStringLiteral("//"));
    } else {
        local = file;
        remote = ReduceDoubled(target + name, QStringLiteral("//"));
    }
    log(QStringLiteral("Kopiere Datei '%1' (%2)...").arg(name, SizeText(local)), UploadLogKind::Step);
    if (ftp.putFile(local, remote)) {
        log(QStringLiteral("> Kopiervorgang erfolgreich."), UploadLogKind::Success);
        return;
    }
    if (ftp.cancel) {
        log(QStringLiteral("! Kopiervorgang abgebrochen: '%1' wurde nicht vollständig übertragen.").arg(remote),
            UploadLogKind::Failure);
    } else {
        log(QStringLiteral("! Kopiervorgang fehlgeschlagen."), UploadLogKind::Failure);
        if (!ftp.lastError().isEmpty())
            log(QStringLiteral("! ") + ftp.lastError(), UploadLogKind::Failure);
    }
    if (ftp.partialFileLeft())
        log(QStringLiteral("! Der unvollständige Teil von '%1' konnte nicht vom Server entfernt werden.")
                .arg(ftp.partialFilePath()),
            UploadLogKind::Failure);
    // The bytes went to a temporary name: what stood under the real name
    // before is still there, and the author should not have to guess.
    if (ftp.storeBegun())
        log(QStringLiteral("Die Datei '%1' auf dem Server bleibt, wie sie war.").arg(remote), UploadLogKind::Step);
}

} // namespace

bool RunUpload(Ftp &ftp, const UploadJob &job, const UploadLog &log)
{
    log(QStringLiteral("Verbinde mit Server..."), UploadLogKind::Step);
    if (!ftp.connect(job.address, job.user, job.password)) {
        log(QStringLiteral("! Fehler beim Verbindungsaufbau."), UploadLogKind::Failure);
        if (!ftp.lastError().isEmpty())
            log(QStringLiteral("! ") + ftp.lastError(), UploadLogKind::Failure);
        return false;
    }
    log(QStringLiteral("> Verbindung erfolgreich abgeschlossen."), UploadLogKind::Success);

    if (!job.subFiles) {
        UploadFile(ftp, job, job.currentFile, UploadPathKind::LocalFile, log);
    } else {
        // Planned from the absolute paths: a file outside the page's folder is
        // never sent under a name cut by length, and no name is sent twice.
        const TransferPlan plan = PlanTransfer(job.files, job.currentFile);
        for (const FileTransfer &f : plan.files) {
            if (ftp.cancel)
                break;
            UploadFile(ftp, job, u'/' + f.relative, UploadPathKind::BelowPageFolder, log);
        }
        for (const QString &path : plan.missing) {
            if (ftp.cancel)
                break;
            log(QStringLiteral("Kopiere Datei '%1' (nicht gefunden)...").arg(GetFileName(path)), UploadLogKind::Step);
            log(QStringLiteral("! Kopiervorgang fehlgeschlagen."), UploadLogKind::Failure);
        }
        // There but not readable: never sent, and said so, as the backup says it.
        for (const UnreadableFile &file : plan.unreadable)
            log((file.why.code == FileError::NoRegularFile
                     ? QStringLiteral("! Nicht gesendet (ein Gerät oder eine Pipe, keine Datei): %1")
                     : QStringLiteral("! Nicht gesendet (nicht lesbar): %1"))
                    .arg(file.path),
                UploadLogKind::Failure);
        for (const QString &path : job.outside + plan.outside)
            log(QStringLiteral("! Nicht gesendet (liegt außerhalb des Ordners der Seite): %1").arg(path),
                UploadLogKind::Failure);
    }
    if (ftp.cancel) {
        log(QStringLiteral("! Upload abgebrochen."), UploadLogKind::Failure);
        return false;
    }
    log(QStringLiteral("Upload abgeschlossen."), UploadLogKind::Step);
    return true;
}
