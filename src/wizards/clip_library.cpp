/*
 * Locates, lists and seeds the clip library, and computes the thumbnail grid and the markup that
 * inserts a clip. Every folder read goes through Listing, which returns nothing for an empty path
 * or NoClipsMarker, so callers can pass the current library setting unchecked. FindLibrary walks
 * the order SearchFolders gives and stops at the first match; EnsureUserLibrary copies that
 * library's top-level clips and one level of categories into the user's folder. The grid functions
 * share Columns and CellPitch, so cells, row count, canvas height and scrolling agree.
 */
#include "wizards/clip_library.h"

#include "platform/folders.h"
#include "project/transfer_plan.h"
#include "base/helpers.h"
#include "wizards/insert_markup.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace ClipLibrary {

namespace {
const QString LibraryName = QStringLiteral("zintaro");

// Sorted by name with case ignored, so lists and thumbnails keep a stable order; a folder QDir
// cannot read gives an empty list.
QStringList Listing(const QString &folder, QDir::Filters filters)
{
    if (folder.isEmpty() || folder == NoClipsMarker)
        return {};
    return QDir(folder).entryList(filters, QDir::Name | QDir::IgnoreCase);
}
}

QString FindLibrary(const QStringList &searchFolders)
{
    for (const QString &folder : searchFolders) {
        for (const QString &name : Listing(folder, QDir::Dirs | QDir::NoDotAndDotDot)) {
            // The name is returned as the listing spells it, so "Zintaro" on a case-sensitive file
            // system is both found and addressed correctly.
            if (name.compare(LibraryName, Qt::CaseInsensitive) == 0)
                return QDir(folder).filePath(name);
        }
    }
    return {};
}

QStringList SearchFolders()
{
    QStringList folders{Folders::userDataDir(), Folders::dataDir()};
    QStringList media;
    // Only valid, ready volumes under /media/, /run/media/ or /mnt/ count; sorting makes their
    // order independent of how the system reports them, and they come after both data folders.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady()
            && (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))
                || root.startsWith(QLatin1String("/mnt/"))))
            media << root;
    }
    media.sort();
    return folders + media;
}

QString UserLibraryPath() { return QDir(Folders::userDataDir()).filePath(LibraryName); }

bool EnsureUserLibrary(const QString &currentLibrary, QString *error)
{
    const QString target = UserLibraryPath();
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // Seeding happens only when a real library other than the target is in use; comparing
    // canonical paths catches the same folder reached through a link or another spelling.
    const bool seed = !currentLibrary.isEmpty() && currentLibrary != NoClipsMarker
                      && QFileInfo(currentLibrary).canonicalFilePath() != QFileInfo(target).canonicalFilePath();
    // Created whether or not seeding follows, so the caller gets a writable library even when none
    // existed.
    if (!QDir().mkpath(target))
        return fail(QStringLiteral("Die Bildersammlung '%1' kann nicht angelegt werden.").arg(target));
    if (!seed)
        return true;
    QString copyError;
    // Copies each clip of one folder that is not already at the destination; the first failed copy
    // stops the walk, leaving its message in copyError for fail.
    const auto copyFolder = [&](const QString &from, const QString &to) {
        for (const QString &file : ClipFiles(from)) {
            const QString destination = QDir(to).filePath(file);
            if (QFileInfo::exists(destination))
                continue;   // the author's own clip of that name stays
            if (!CopyThroughTemporary(QDir(from).filePath(file), destination, &copyError))
                return false;
        }
        return true;
    };
    if (!copyFolder(currentLibrary, target))
        return fail(copyError);
    // Only one level of categories is copied, as Categories lists; folders inside a category are
    // not.
    for (const QString &category : Categories(currentLibrary)) {
        const QString to = QDir(target).filePath(category);
        if (!QDir().mkpath(to))
            return fail(QStringLiteral("Der Ordner '%1' kann nicht angelegt werden.").arg(to));
        if (!copyFolder(QDir(currentLibrary).filePath(category), to))
            return fail(copyError);
    }
    return true;
}

QStringList Categories(const QString &library)
{
    return Listing(library, QDir::Dirs | QDir::NoDotAndDotDot);
}

QStringList ClipFiles(const QString &folder) { return Listing(folder, QDir::Files); }

QString CategoryFolder(const QString &library, const QString &category)
{
    return category.isEmpty() ? library : QDir(library).filePath(category);
}

QString ClipExtension(const QString &path)
{
    return GetFileExtension(GetFileName(path), QStringLiteral("none"), 3).toLower();
}

bool IsAcceptedClipType(const QString &path)
{
    static const QStringList accepted{"bmp", "dib", "gif", "jpg", "wmf", "emf", "ico", "cur"};
    return accepted.contains(ClipExtension(path));
}

QSizeF ThumbnailSize(int w, int h)
{
    float x, y;
    // Examples: 40 x 50 stays 40 x 50; 120 x 30 becomes 60 x 15; 30 x 200 becomes 9 x 60, then 10
    // x 60 through the floor below.
    if (w < 60 && h < 60) {
        x = float(w);
        y = float(h);
    } else if (w > h) {
        x = 60;
        y = float(h) / float(w) * 60;
    } else if (w < h) {
        y = 60;
        x = float(w) / float(h) * 60;
    } else {
        x = y = 60;
    }
    // The floor of 10 keeps a very thin picture visible, at the cost of its proportions.
    return {std::max(x, 10.0f), std::max(y, 10.0f)};
}

CellGeometry Cell(int index)
{
    CellGeometry c;
    // Index 7 gives column 1, row 1: frame at (108, 93), label at (100, 113), centre at (140,
    // 125).
    c.col = index % Columns;
    c.row = index / Columns;
    c.frameLeft = c.col * CellPitch + 28;
    c.frameTop = c.row * CellPitch + 13;
    c.labelLeft = c.col * CellPitch + 20;
    c.labelTop = c.row * CellPitch + 33;
    c.centreX = c.col * CellPitch + 60;
    c.centreY = c.row * CellPitch + 45;
    return c;
}

// 6 clips give row 0 and 7 clips row 1; no clips is treated like one row.
int LastRow(int count) { return count > 0 ? (count - 1) / Columns : 0; }

// Each row after the first adds 90 pixels to a base of 150; 13 clips give last row 2 and 330
// pixels.
int CanvasHeight(int count) { return LastRow(count) * 90 + 150; }

// The scroll bar appears only from last row index 4 (25 clips or more), and its range is then that
// index itself.
int ScrollRange(int count)
{
    const int row = LastRow(count);
    return row >= 4 ? row : 0;
}

// Position 2 moves the canvas up by 160 pixels, two rows of CellPitch.
int CanvasTop(int scrollValue) { return -scrollValue * CellPitch; }

QString ImportTarget(const QString &library, const QString &category, const QString &sourceFile)
{
    return QDir(CategoryFolder(library, category)).filePath(GetFileName(sourceFile));
}

QString ClipReference(const QString &copyPath, const QString &currentFile)
{
    // The base keeps its trailing slash; a path without any slash is used whole as the base.
    const qsizetype slash = currentFile.lastIndexOf(u'/');
    const QString base = slash >= 0 ? currentFile.left(slash + 1) : currentFile;
    return AddressOfPath(GetRelativePath(copyPath, base));
}

QString ClipImgTag(const QString &copyPath, const QString &currentFile, QSize size, bool xhtml)
{
    // Joined piece by piece: a "%1" in a file name must not be taken for a marker of arg().
    return QStringLiteral("<img src=\"") + AttributeValue(ClipReference(copyPath, currentFile), xhtml)
           + QStringLiteral("\" width=\"") + QString::number(size.width()) + QStringLiteral("\" height=\"")
           + QString::number(size.height()) + u'"' + (xhtml ? QStringLiteral(" />") : QStringLiteral(">"));
}

QSizeF PreviewWindowTwips(int w, int h, double twipsPerPixelX, double twipsPerPixelY)
{
    // 7 and 26 pixels are added for frame and caption before conversion; at 15 twips per pixel a
    // 100 x 50 picture gives 1605 x 1140, while 20 x 5 is raised to 1000 x 500.
    return {std::max((w + 7) * twipsPerPixelX, 1000.0), std::max((h + 26) * twipsPerPixelY, 500.0)};
}

}
