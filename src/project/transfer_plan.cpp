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

bool LiesInsidePageFolder(const QString &folder, const QString &currentFile)
{
    return StrictlyBelow(Resolved(folder), Resolved(GetDirectory(currentFile)));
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
