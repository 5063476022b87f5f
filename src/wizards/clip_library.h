#pragma once
// The clip library: a folder "zintaro" whose sub-folders are categories of
// ready-made pictures. Finding it, listing it, the thumbnail grid's
// arithmetic and the text a clip puts into the page. No display needed.
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace ClipLibrary {

// ClipLibraryPath while there is no library.
inline constexpr QLatin1StringView NoClipsMarker{"[!NOCLIPS!]"};

// The first folder in searchFolders that holds a sub-folder named "zintaro"
// (any letter case): that sub-folder's path as the listing spells it; empty
// when none does. Unreadable folders are passed over.
QString FindLibrary(const QStringList &searchFolders);
// Where the library is looked for, in order: the user's data folder (the
// author's own library, which takes every write), the shipped data folder
// (a read-only sample), then the roots of mounted removable media.
QStringList SearchFolders();
// The author's own library in the user's data folder (it need not exist).
QString UserLibraryPath();
// Creates the author's library when missing. When the library in use is
// another (the read-only sample), its categories and clips are copied in
// first so that nothing the author saw disappears. True on success; on
// failure *error holds a German message.
bool EnsureUserLibrary(const QString &currentLibrary, QString *error);

// Category names (sub-folders, one level) and clip file names (files, not
// hidden), sorted by name without regard to case.
QStringList Categories(const QString &library);
QStringList ClipFiles(const QString &folder);
// The folder of a category; an empty category is the library folder itself.
QString CategoryFolder(const QString &library, const QString &category);

// Lower-case extension of at most three characters, "none" without a ".".
QString ClipExtension(const QString &path);
// BMP, DIB, GIF, JPG, WMF, EMF, ICO, CUR.
bool IsAcceptedClipType(const QString &path);

// Thumbnail of a picture of w x h pixels: small pictures keep their size,
// others are fitted into 60 x 60; never below 10 on either axis.
QSizeF ThumbnailSize(int w, int h);

// The grid: 6 columns of 80 pixels, rows of 80 pixels.
inline constexpr int Columns = 6;
inline constexpr int CellPitch = 80;
struct CellGeometry {
    int col = 0, row = 0;
    int frameLeft = 0, frameTop = 0;     // 64 x 64 frame
    int labelLeft = 0, labelTop = 0;     // "ungültiger Dateityp", 81 x 33
    int centreX = 0, centreY = 0;        // the thumbnail is centred here
};
// Cell of the index-th clip (0-based).
CellGeometry Cell(int index);
// Index of the last row for count clips (0 for none).
int LastRow(int count);
// Height of the canvas in pixels for count clips.
int CanvasHeight(int count);
// Highest scroll position (in rows); 0 means the scroll bar is off.
int ScrollRange(int count);
// The canvas top for a scroll position: one row's real height a step.
int CanvasTop(int scrollValue);

// Where an imported file goes: the category's folder and the file's name.
QString ImportTarget(const QString &library, const QString &category, const QString &sourceFile);

// The text that inserts a copied clip: its path relative to the page's
// folder ("../" steps, "/" separators; the whole path for a page never
// saved; a '%' written as "%25"), or an img element with the clip's own size.
QString ClipReference(const QString &copyPath, const QString &currentFile);
QString ClipImgTag(const QString &copyPath, const QString &currentFile, QSize size, bool xhtml);

// The outer size in twips of a preview window for a picture of w x h
// pixels: room for frame and caption, at least 1000 x 500 twips.
QSizeF PreviewWindowTwips(int w, int h, double twipsPerPixelX, double twipsPerPixelY);

}
