// The clip library without windows: where it is found, what it lists, the
// grid's arithmetic, which files count as pictures, and the inserted text.
#include "common/test_files.h"
#include "platform/folders.h"
#include "wizards/clip_library.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ClipLibrary;

// Each slot calls the clip library's free functions directly on folders built in a temporary
// directory, so no window is opened; each data-driven slot takes its cases from the matching _data
// slot.
class TestClipLibrary : public QObject {
    Q_OBJECT
private slots:
    void findsLibraryInFirstFolderAnyCase();
    void listsCategoriesAndVisibleFilesByName();
    void thumbnailSize_data();
    void thumbnailSize();
    void gridLayout_data();
    void gridLayout();
    void acceptedTypes_data();
    void acceptedTypes();
    void insertedText_data();
    void insertedText();
    void previewWindowSize();
    void userLibraryIsSeededFromSample();
    void userLibraryNotCreatable();
};

void TestClipLibrary::findsLibraryInFirstFolderAnyCase()
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a"), b = dir.filePath("b"), c = dir.filePath("c");
    // The folder is spelled in mixed case on disk. The search matches the name in any case, but
    // the result keeps the spelling it found, as the expected "ZinTaro" shows.
    QDir().mkpath(b + "/ZinTaro");
    QDir().mkpath(c + "/zintaro");
    // A folder whose name merely starts with the library's name does not count, so searching a
    // alone finds nothing.
    QDir().mkpath(a + "/zintaro-alt");
    // A missing folder and one without a library are passed over; the first hit wins.
    QCOMPARE(FindLibrary({dir.filePath("fehlt"), a, b, c}), b + "/ZinTaro");
    QCOMPARE(FindLibrary({c, b}), c + "/zintaro");
    QCOMPARE(FindLibrary({a}), QString());
    // The marker stands for "no library" and must not be searched as a folder.
    QCOMPARE(FindLibrary({QString(NoClipsMarker)}), QString());
}

void TestClipLibrary::listsCategoriesAndVisibleFilesByName()
{
    QTemporaryDir dir;
    const QString lib = dir.filePath("zintaro");
    QVERIFY(WriteBytes(lib + "/tiere/Zebra.gif", "x"));
    QVERIFY(WriteBytes(lib + "/tiere/affe.gif", "x"));
    QVERIFY(WriteBytes(lib + "/tiere/.versteckt.gif", "x"));
    QVERIFY(QDir().mkpath(lib + "/tiere/unterordner"));
    QVERIFY(QDir().mkpath(lib + "/Blumen"));
    QVERIFY(WriteBytes(lib + "/start.gif", "x"));
    // The expected order is by name, ignoring case ("Blumen" before "tiere", "affe" before
    // "Zebra"). The hidden file and the subfolder are not listed as clips.
    QCOMPARE(Categories(lib), QStringList({"Blumen", "tiere"}));
    QCOMPARE(ClipFiles(CategoryFolder(lib, "tiere")), QStringList({"affe.gif", "Zebra.gif"}));
    // An empty category means the library's top folder, whose own pictures are listed like a
    // category's.
    QCOMPARE(ClipFiles(CategoryFolder(lib, QString())), QStringList({"start.gif"}));
    // No library: nothing is listed, and no path is built on the marker.
    QCOMPARE(Categories(QString(NoClipsMarker)), QStringList());
    // An import keeps only the source's file name and lands in the chosen category, or in the top
    // folder when no category is chosen.
    QCOMPARE(ImportTarget(lib, "tiere", "/anderswo/bild.gif"), lib + "/tiere/bild.gif");
    QCOMPARE(ImportTarget(lib, QString(), "/anderswo/bild.gif"), lib + "/bild.gif");
}

void TestClipLibrary::thumbnailSize_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSizeF>("thumb");
    // The table expects the longer side scaled to 60 with the ratio kept, smaller pictures left as
    // they are, and each side raised to at least 10. For example, 600 × 20 scales to 60 × 2, which
    // becomes 60 × 10.
    QTest::newRow("wide") << 200 << 100 << QSizeF(60, 30);
    QTest::newRow("small stays") << 30 << 40 << QSizeF(30, 40);
    QTest::newRow("minimum 10") << 600 << 20 << QSizeF(60, 10);
    QTest::newRow("tall") << 50 << 100 << QSizeF(30, 60);
    QTest::newRow("square") << 100 << 100 << QSizeF(60, 60);
    QTest::newRow("just below 60") << 59 << 59 << QSizeF(59, 59);
    QTest::newRow("one side 60") << 60 << 20 << QSizeF(60, 20);
    QTest::newRow("tiny") << 3 << 2 << QSizeF(10, 10);
}

void TestClipLibrary::thumbnailSize()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSizeF, thumb);
    QCOMPARE(ThumbnailSize(w, h), thumb);
}

void TestClipLibrary::gridLayout_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("canvasHeight");
    QTest::addColumn<int>("scrollRange");
    // The heights fit 150 for up to one row plus 90 for each further row of six clips: 40 clips
    // make seven rows, and 150 + 6 × 90 = 690. Scrolling begins only at five rows, with one step
    // per row beyond the first.
    QTest::newRow("empty") << 0 << 150 << 0;
    QTest::newRow("one row") << 6 << 150 << 0;
    QTest::newRow("second row") << 7 << 240 << 0;
    QTest::newRow("four rows") << 24 << 420 << 0;
    QTest::newRow("five rows") << 30 << 510 << 4;
    QTest::newRow("forty") << 40 << 690 << 6;
}

void TestClipLibrary::gridLayout()
{
    QFETCH(int, count);
    QFETCH(int, canvasHeight);
    QFETCH(int, scrollRange);
    QCOMPARE(CanvasHeight(count), canvasHeight);
    QCOMPARE(ScrollRange(count), scrollRange);
    if (count == 0)
        return;
    // The last clip's cell, and the scroll position that brings its row to the top.
    const CellGeometry last = Cell(count - 1);
    // Cells sit on an 80-pixel pitch, six to a row, so the last clip of "forty" (index 39) lands
    // in row 6.
    QCOMPARE(last.row, (count - 1) / 6);
    QCOMPARE(last.frameTop, last.row * 80 + 13);
    QCOMPARE(last.frameLeft, last.col * 80 + 28);
    QCOMPARE(last.labelLeft, last.col * 80 + 20);
    QCOMPARE(last.labelTop, last.row * 80 + 33);
    QCOMPARE(QPoint(last.centreX, last.centreY), QPoint(last.col * 80 + 60, last.row * 80 + 45));
    // Scrolled to its row, the canvas top moves up by that row's offset, so the last frame shows
    // 13 pixels from the top, just like a first-row frame.
    QCOMPARE(CanvasTop(last.row) + last.frameTop, 13);
}

void TestClipLibrary::acceptedTypes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("accepted");
    // The extension is compared in lower case and cut to three letters, so ".jpeg" reads as "jpe"
    // and is refused, while ".JPG" passes.
    QTest::newRow("gif") << "/lib/a/bild.gif" << "gif" << true;
    QTest::newRow("upper JPG") << "/lib/a/foto.JPG" << "jpg" << true;
    QTest::newRow("jpeg cut to jpe") << "/lib/a/foto.jpeg" << "jpe" << false;
    QTest::newRow("text") << "/lib/a/readme.txt" << "txt" << false;
    // The dot belongs to a folder name, so the file has no extension and "none" is reported.
    QTest::newRow("no extension") << "/lib/a.b/ohne" << "none" << false;
    QTest::newRow("png") << "/lib/a/bild.png" << "png" << false;
    QTest::newRow("cursor") << "/lib/a/zeiger.cur" << "cur" << true;
    QTest::newRow("bmp dib ico wmf emf") << "/lib/a/x.emf" << "emf" << true;
}

void TestClipLibrary::acceptedTypes()
{
    QFETCH(QString, file);
    QFETCH(QString, extension);
    QFETCH(bool, accepted);
    QCOMPARE(ClipExtension(file), extension);
    QCOMPARE(IsAcceptedClipType(file), accepted);
}

void TestClipLibrary::insertedText_data()
{
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("xhtml");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("tag");
    // The reference is the copy's path relative to the page's folder. XHTML changes only the tag's
    // end, to " />".
    QTest::newRow("sub-folder") << "/web/bilder/blume.gif" << "/web/index.htm" << false << "bilder/blume.gif"
                                << "<img src=\"bilder/blume.gif\" width=\"120\" height=\"80\">";
    QTest::newRow("beside, XHTML") << "/web/blume.gif" << "/web/index.htm" << true << "blume.gif"
                                   << "<img src=\"blume.gif\" width=\"120\" height=\"80\" />";
    QTest::newRow("above") << "/bilder/blume.gif" << "/web/seiten/index.htm" << false << "../../bilder/blume.gif"
                           << "<img src=\"../../bilder/blume.gif\" width=\"120\" height=\"80\">";
    // A quote would end the src attribute; "%2" is no marker to fill in.
    QTest::newRow("quote and percent in the name")
        << "/web/\"Rose\" 100%2.gif" << "/web/index.htm" << false << "\"Rose\" 100%252.gif"
        << "<img src=\"&quot;Rose&quot; 100%252.gif\" width=\"120\" height=\"80\">";
    // A browser would read "%2b" as "+": the name stands as it is on disk.
    QTest::newRow("percent escape in the name")
        << "/web/bilder/bild%2b.gif" << "/web/index.htm" << true << "bilder/bild%252b.gif"
        << "<img src=\"bilder/bild%252b.gif\" width=\"120\" height=\"80\" />";
    // A percent sign in a file name is written as %25 in the reference. A quote or ampersand stays
    // as it is there and is escaped as &quot; or &amp; only inside the tag.
    QTest::newRow("ampersand in XHTML") << "/web/A&B.gif" << "/web/index.htm" << true << "A&B.gif"
                                        << "<img src=\"A&amp;B.gif\" width=\"120\" height=\"80\" />";
    // An empty page path, for a page never saved, leaves the copy's absolute path as the
    // reference.
    QTest::newRow("never saved") << "/home/a/blume.gif" << "" << false << "/home/a/blume.gif"
                                 << "<img src=\"/home/a/blume.gif\" width=\"120\" height=\"80\">";
}

void TestClipLibrary::insertedText()
{
    QFETCH(QString, copy);
    QFETCH(QString, page);
    QFETCH(bool, xhtml);
    QFETCH(QString, reference);
    QFETCH(QString, tag);
    QCOMPARE(ClipReference(copy, page), reference);
    QCOMPARE(ClipImgTag(copy, page, QSize(120, 80), xhtml), tag);
}

void TestClipLibrary::previewWindowSize()
{
    // The expectations fit a width of 200 × 15 + 105 = 3105 and a height of 100 × 15 + 390 = 1890,
    // with at least 1000 by 500. For 1 × 1, the height 15 + 390 = 405 is raised to 500.
    QCOMPARE(PreviewWindowTwips(200, 100, 15, 15), QSizeF(3105, 1890));
    QCOMPARE(PreviewWindowTwips(10, 10, 15, 15), QSizeF(1000, 540));
    QCOMPARE(PreviewWindowTwips(1, 1, 15, 15), QSizeF(1000, 500));
}

void TestClipLibrary::userLibraryIsSeededFromSample()
{
    QTemporaryDir dir;
    // Pointing XDG_DATA_HOME into the temporary folder makes the user library path land there, as
    // the next comparison checks. The variable stays set for the rest of the run.
    qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());
    const QString sample = dir.filePath("share/Zintaro");
    QVERIFY(WriteBytes(sample + "/tiere/affe.gif", "affe"));
    QVERIFY(WriteBytes(sample + "/start.gif", "start"));
    // An empty folder in the sample must still appear in the copy.
    QVERIFY(QDir().mkpath(sample + "/leer"));
    const QString own = UserLibraryPath();
    QCOMPARE(own, dir.filePath("data/kuvedit/zintaro"));
    // The author's own clip of a name is kept, the rest comes from the sample.
    QVERIFY(WriteBytes(own + "/tiere/affe.gif", "eigener"));
    QString error;
    // Seeding copies only what is missing and creates empty folders, so it succeeds with the
    // author's file already in place.
    QVERIFY(EnsureUserLibrary(sample, &error));
    QCOMPARE(ReadBytes(own + "/tiere/affe.gif"), QByteArray("eigener"));
    QCOMPARE(ReadBytes(own + "/start.gif"), QByteArray("start"));
    QVERIFY(QFileInfo(own + "/leer").isDir());
    // With the user data folder searched first, the seeded copy wins over the sample under share.
    QCOMPARE(FindLibrary({Folders::userDataDir(), dir.filePath("share")}), own);
    // Again, from the library itself or from none: nothing to copy.
    QVERIFY(EnsureUserLibrary(own, &error));
    QVERIFY(EnsureUserLibrary(QString(NoClipsMarker), &error));
    // The categories come back sorted, with the empty folder included.
    QCOMPARE(Categories(own), QStringList({"leer", "tiere"}));
}

void TestClipLibrary::userLibraryNotCreatable()
{
    QTemporaryDir dir;
    // A file where the data folder should be: nothing can be made below it.
    QVERIFY(WriteBytes(dir.filePath("datei"), "x"));
    // With a plain file standing in as the data folder, nothing can be created beneath it.
    qputenv("XDG_DATA_HOME", dir.filePath("datei").toLocal8Bit());
    QString error;
    // Even with no sample to copy, the library folder itself must be made, so this call fails and
    // fills the error.
    QVERIFY(!EnsureUserLibrary(QString(NoClipsMarker), &error));
    // The message names the full path the library would have had.
    QCOMPARE(error, QStringLiteral("Die Bildersammlung '%1' kann nicht angelegt werden.")
                        .arg(dir.filePath("datei/kuvedit/zintaro")));
}

// The tests run without a GUI application object, which these window-free checks do without.
QTEST_GUILESS_MAIN(TestClipLibrary)
#include "tst_cliplibrary.moc"
