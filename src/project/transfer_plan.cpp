#include "project/transfer_plan.h"

#include "base/file_helpers.h"
#include "project/page_links.h"
#include "base/helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

namespace {

// The path with every symbolic link resolved; empty when it does not exist.
QString Resolved(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// True when path lies strictly below folder; both already resolved.
bool StrictlyBelow(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix);
}

} // namespace

namespace {

// True when path is folder or lies below it; both resolved.
bool AtOrBelow(const QString &path, const QString &folder)
{
    return !path.isEmpty() && !folder.isEmpty() && (path == folder || StrictlyBelow(path, folder));
}

// The resolved folders of the site: trees (nothing below them may be
// written) and the folders of the files the page needs.
struct SiteFolders {
    QStringList trees;
    QStringList folders;
};

SiteFolders FoldersOfSite(const QList<CollectedFile> &collected, const QString &currentFile, const QString &siteRoot)
{
    SiteFolders site;
    for (const QString &tree : {GetDirectory(currentFile), siteRoot}) {
        const QString real = Resolved(tree.isEmpty() ? QStringLiteral("/") : tree);
        if (!real.isEmpty() && !site.trees.contains(real))
            site.trees.append(real);
    }
    QSet<QString> seen;
    for (const CollectedFile &f : collected) {
        if (f.missing)
            continue;
        // Both the folder the page names and the one a link leads to.
        for (const QString &folder : {Resolved(GetDirectory(f.path)), GetDirectory(Resolved(f.path))}) {
            if (!folder.isEmpty() && !seen.contains(folder)) {
                seen.insert(folder);
                site.folders.append(folder);
            }
        }
    }
    return site;
}

// Why writing a backup into the resolved folder target would write over the
// site; empty when it would not.
QString SiteConflict(const SiteFolders &site, const QString &target)
{
    for (const QString &tree : site.trees) {
        if (AtOrBelow(target, tree) || AtOrBelow(tree, target))
            return tree;
    }
    for (const QString &folder : site.folders) {
        if (AtOrBelow(folder, target))
            return folder;
    }
    return QString();
}

} // namespace

QString BackupTargetProblem(const TransferPlan &plan, const QList<CollectedFile> &collected,
                            const QString &currentFile, const QString &siteRoot, const QString &target)
{
    const QString real = Resolved(target);
    if (real.isEmpty() || !QFileInfo(real).isDir())
        return QStringLiteral("Der Ordner '%1' existiert nicht.").arg(target);
    const QString conflict = SiteConflict(FoldersOfSite(collected, currentFile, siteRoot), real);
    if (!conflict.isEmpty())
        return QStringLiteral("Das ProjektBackup kann nicht im Ordner '%1' gespeichert werden: Dort liegen Dateien "
                              "der Seite ('%2'), die überschrieben würden.\n"
                              "Wählen Sie einen Ordner außerhalb der Seite, zum Beispiel einen neuen Ordner neben ihr.")
            .arg(target, conflict);
    // Every copy lands below the target: a symbolic link on the way to one
    // would lead it elsewhere.
    QSet<QString> checked;
    for (const FileTransfer &f : plan.files) {
        QString path = real == QLatin1String("/") ? QString() : real;
        for (const QString &part : f.relative.split(u'/', Qt::SkipEmptyParts)) {
            path += u'/' + part;
            if (checked.contains(path))
                continue;
            checked.insert(path);
            const QFileInfo info(path);
            if (info.isSymLink())
                return QStringLiteral("Das ProjektBackup kann nicht im Ordner '%1' gespeichert werden: '%2' ist eine "
                                      "symbolische Verknüpfung, und die Kopie würde außerhalb des Ordners geschrieben.\n"
                                      "Wählen Sie einen anderen Ordner oder entfernen Sie die Verknüpfung.")
                    .arg(target, path);
            if (!info.exists())
                break;
        }
    }
    return QString();
}

QStringList NewBackupFolderNames(const QList<CollectedFile> &collected, const QString &currentFile,
                            const QString &siteRoot, const QString &home)
{
    const SiteFolders site = FoldersOfSite(collected, currentFile, siteRoot);
    QStringList names;
    if (site.trees.isEmpty())
        return names;
    // The site's top folder: the deepest folder that holds all of it.
    QString top = site.trees.first();
    for (const QString &folder : site.trees + site.folders) {
        while (!AtOrBelow(folder, top) && top != QLatin1String("/"))
            top = GetDirectory(top).isEmpty() ? QStringLiteral("/") : GetDirectory(top);
    }
    QString name = GetFileName(Resolved(GetDirectory(currentFile)));
    if (name.isEmpty())
        name = QStringLiteral("Seite");
    QStringList places;
    if (top != QLatin1String("/"))
        places << (GetDirectory(top).isEmpty() ? QStringLiteral("/") : GetDirectory(top));
    const QString realHome = Resolved(home);
    if (!realHome.isEmpty())
        places << realHome;
    for (const QString &place : places) {
        const QString prefix = place.endsWith(u'/') ? place : place + u'/';
        for (int n = 1; n < 100; ++n) {
            const QString candidate = prefix + name + QStringLiteral("-Backup")
                                      + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
            if (QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink())
                continue;
            if (SiteConflict(site, candidate).isEmpty() && !names.contains(candidate))
                names.append(candidate);
            break;   // one name a place
        }
    }
    return names;
}

TransferPlan PlanTransfer(const QList<CollectedFile> &collected, const QString &currentFile)
{
    TransferPlan plan;
    const QString folder = QDir::cleanPath(GetDirectory(currentFile)) + u'/';
    // A symbolic link below the folder may lead anywhere: what counts is
    // where it leads. The page itself is what the author chose to send.
    const QString realFolder = Resolved(GetDirectory(currentFile));
    const QString page = QDir::cleanPath(currentFile);
    QSet<QString> seen;
    for (const CollectedFile &f : collected) {
        // A start page of another kind (a .php page) is marked "Error" in the
        // list but is still the page itself, and belongs in its own backup.
        const bool otherKindOfPage = f.tag == QLatin1String("Error") && !f.missing && f.path == currentFile;
        if (f.missing || (f.tag == QLatin1String("Error") && !otherKindOfPage)) {
            plan.missing.append(f.path);
            continue;
        }
        const QString path = QDir::cleanPath(f.path);
        if (!path.startsWith(folder) || path.size() == folder.size()
            || (path != page && !StrictlyBelow(Resolved(path), realFolder))) {
            plan.outside.append(f.path);
            continue;
        }
        if (seen.contains(path))
            continue;
        seen.insert(path);
        plan.files.append({path, path.mid(folder.size())});
    }
    return plan;
}

bool CopyThroughTemporary(const QString &sourcePath, const QString &destinationPath, QString *error, FileError *why)
{
    // "a/../b" names the file it leads to, whether or not "a" exists.
    const QString source = QDir::cleanPath(sourcePath);
    const QString destination = QDir::cleanPath(destinationPath);
    auto fail = [&](const QString &path, bool reading, const FileError &reason) {
        const QString text = reading ? QStringLiteral("Die Datei '%1' kann nicht gelesen werden.")
                                     : QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.");
        if (error)
            *error = WithFileErrorText(text.arg(path), reason);
        if (why)
            *why = reason;
        return false;
    };
    if (const FileError reason = FileError::ofPath(source); reason.isError())
        return fail(source, true, reason);
    const FileState from = StatFile(source);
    const FileState to = StatFile(destination);
    if (!to.missing && to.id == from.id)
        return true;   // backing up into the page's own folder: the original is its own copy
    // The temporary file would be renamed over a folder or a device.
    if (const FileError reason = FileError::ofPath(destination);
        reason.code == EISDIR || reason.code == FileError::NoRegularFile)
        return fail(destination, false, reason);
    CreatePath(GetDirectory(destination));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(source, true, FileError::of(in));
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return fail(destination, false, FileError::of(out));
    char buffer[1 << 16];
    while (true) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            const FileError reason = FileError::of(in);
            out.cancelWriting();
            return fail(source, true, reason);
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            const FileError reason = FileError::of(out);
            out.cancelWriting();
            return fail(destination, false, reason);
        }
    }
    // A full disk can show only at the flush.
    if (!out.flush() || out.error() != QFileDevice::NoError) {
        const FileError reason = FileError::of(out);
        out.cancelWriting();
        return fail(destination, false, reason);
    }
    if (!out.commit())
        return fail(destination, false, FileError::of(out));
    return true;
}
