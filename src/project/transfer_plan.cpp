#include "project/transfer_plan.h"

#include "base/file_helpers.h"
#include "project/page_links.h"
#include "platform/textfile.h"
#include "platform/own_links.h"
#include "base/helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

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

using FolderId = QPair<quint64, quint64>;

// Device and inode of the resolved path and of each folder above it, the
// path's own first; empty when the path is not there. A level above that
// cannot be looked at is left out.
QList<FolderId> IdsUpward(const QString &resolved)
{
    QList<FolderId> ids;
    QString path = resolved;
    while (!path.isEmpty()) {
        const FileState state = StatFile(path);
        if (!state.missing && state.error == 0)
            ids.append(state.id);
        else if (ids.isEmpty())
            return ids;
        if (path == QLatin1String("/"))
            break;
        path = GetDirectory(path);
        if (path.isEmpty())
            path = QStringLiteral("/");
    }
    return ids;
}

// The resolved folders of the site: trees (nothing below them may be
// written) and the folders of the files the page needs, each with the
// identities of itself and the folders above it. A bind mount gives a folder
// a second path that no comparison of names sees; its identity is the same.
struct SiteFolders {
    QStringList trees;
    QStringList folders;
    QList<QList<FolderId>> treeIds;     // per tree: its own first, then those above it
    QList<QList<FolderId>> folderIds;   // the same per folder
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
    for (const QString &tree : site.trees)
        site.treeIds.append(IdsUpward(tree));
    for (const QString &folder : site.folders)
        site.folderIds.append(IdsUpward(folder));
    return site;
}

// The site's folder that an existing folder of the target's is, or lies
// inside, or holds, by identity; empty when none. upward: the target's own
// identity first, then those of the folders above it.
QString SiteConflictById(const SiteFolders &site, const QList<FolderId> &upward)
{
    if (upward.isEmpty())
        return QString();
    for (qsizetype i = 0; i < site.trees.size(); ++i) {
        const QList<FolderId> &tree = site.treeIds.at(i);
        if (tree.isEmpty())
            continue;
        // The target is the tree or lies inside it; or the tree lies inside the target.
        if (upward.contains(tree.first()) || tree.contains(upward.first()))
            return site.trees.at(i);
    }
    for (qsizetype i = 0; i < site.folders.size(); ++i) {
        if (site.folderIds.at(i).contains(upward.first()))
            return site.folders.at(i);
    }
    return QString();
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
    return SiteConflictById(site, IdsUpward(target));
}

} // namespace

QString BackupTargetProblem(const TransferPlan &plan, const QList<CollectedFile> &collected,
                            const QString &currentFile, const QString &siteRoot, const QString &target,
                            const QString &realTarget)
{
    const QString real = realTarget.isEmpty() ? Resolved(target) : realTarget;
    if (real.isEmpty() || !QFileInfo(real).isDir())
        return QStringLiteral("Der Ordner '%1' existiert nicht.").arg(target);
    const SiteFolders site = FoldersOfSite(collected, currentFile, siteRoot);
    auto siteProblem = [&](const QString &conflict) {
        return QStringLiteral("Das ProjektBackup kann nicht im Ordner '%1' gespeichert werden: Dort liegen Dateien "
                              "der Seite ('%2'), die überschrieben würden.\n"
                              "Wählen Sie einen Ordner außerhalb der Seite, zum Beispiel einen neuen Ordner neben ihr.")
            .arg(target, conflict);
    };
    const QString conflict = SiteConflict(site, real);
    if (!conflict.isEmpty())
        return siteProblem(conflict);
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
            // A folder of the site mounted inside the target.
            if (info.isDir()) {
                const FileState state = StatFile(path);
                if (const QString inside = SiteConflictById(site, {state.id}); !inside.isEmpty())
                    return siteProblem(inside);
            }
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
    // Beside the page's folder, whatever the page links outside it (those
    // files are not copied); a start page above it makes the project's
    // folder the one to stand beside.
    QString top = site.trees.first();
    for (const QString &folder : site.trees) {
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
    // A file linked from several places is planned, and named, once.
    QSet<QString> seen;
    for (const CollectedFile &f : collected) {
        const QString path = QDir::cleanPath(f.path);
        if (seen.contains(path))
            continue;
        seen.insert(path);
        // A start page of another kind (a .php page) is marked "Error" in the
        // list but is still the page itself, and belongs in its own backup.
        const bool otherKindOfPage = f.tag == QLatin1String("Error") && !f.missing && f.path == currentFile;
        if (f.missing || (f.tag == QLatin1String("Error") && !otherKindOfPage)) {
            plan.missing.append(f.path);
            continue;
        }
        if (!path.startsWith(folder) || path.size() == folder.size()) {
            plan.outside.append(f.path);
            continue;
        }
        // A file behind a closed folder cannot even be resolved: it is
        // unreadable, not elsewhere.
        const FileState state = StatFile(path);
        if (state.missing) {
            plan.missing.append(f.path);
            continue;
        }
        if (state.error != 0 || !state.regular) {
            plan.unreadable.append({f.path, FileError{state.error != 0 ? state.error : int(FileError::NoRegularFile)}});
            continue;
        }
        if (path != page && !StrictlyBelow(Resolved(path), realFolder)) {
            plan.outside.append(f.path);
            continue;
        }
        plan.files.append({path, path.mid(folder.size())});
    }
    return plan;
}

bool CopyThroughTemporary(const QString &sourcePath, const QString &destinationPath, QString *error, FileError *why,
                          QString *foreignLink)
{
    // "a/../b" names the file it leads to, whether or not "a" exists.
    const QString source = QDir::cleanPath(sourcePath);
    const QString named = QDir::cleanPath(destinationPath);
    if (foreignLink)
        foreignLink->clear();
    auto fail = [&](const QString &path, bool reading, const FileError &reason) {
        const QString text = reading ? QStringLiteral("Die Datei '%1' kann nicht gelesen werden.")
                                     : QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.");
        if (error)
            *error = WithFileErrorText(text.arg(path), reason);
        if (why)
            *why = reason;
        return false;
    };
    // The system refuses such a link in a sticky folder with "access denied"
    // (a loop with "too many links"); the message names the link.
    auto refuseLink = [&](const QString &link) {
        if (link.isEmpty())
            return fail(named, false, FileError{ELOOP, QFileDevice::OpenError});
        if (error)
            *error = QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.").arg(named) + u'\n'
                     + ForeignLinkText(link);
        if (why)
            *why = FileError{EACCES, QFileDevice::OpenError};
        if (foreignLink)
            *foreignLink = link;
        return false;
    };
    // The source is judged by what was opened: a plain file, read whole up
    // to a limit, never a pipe waited on.
    FileError reason;
    struct stat from {};
    const std::optional<QByteArray> bytes = TextFile::readBytes(source, MaxCopyBytes, &reason, &from);
    if (!bytes)
        return fail(source, true, reason);
    // A link at the destination is followed only when it is the author's
    // own: another user's may lead to any file of the author's.
    QString foreign;
    const QString destination = OwnedLinkTarget(named, &foreign);
    if (destination.isEmpty())
        return refuseLink(foreign);
    struct stat to {};
    if (::stat(QFile::encodeName(destination).constData(), &to) == 0 && to.st_dev == from.st_dev
        && to.st_ino == from.st_ino)
        return true;   // backing up into the page's own folder: the original is its own copy
    CreatePath(GetDirectory(destination));
    // The one writer: its folder opened once, the name never followed to
    // another user's file, a link planted at the name at any moment
    // replaced or refused, never written through.
    if (!TextFile::writeBytes(destination, *bytes, &reason))
        return reason.code == FileError::ForeignLink ? refuseLink(reason.link) : fail(destination, false, reason);
    return true;
}
