/*
 * Tests the conversion of WML decks into HTML preview pages. ConvertWMLText is checked on its own,
 * string in and string out. CreateWAPPreview is checked end to end: each test builds a site in a
 * QTemporaryDir, converts it into Folders::tempDir() + "/tmp", then compares that folder's exact
 * file list and bytes. The cleanup slot deletes the program's temporary folder after every test
 * and every data row, so no run sees another's output. The remaining tests cover failures: a
 * missing start page, linked files that cannot be read, and target folders outside the program's
 * own temporary folder.
 */
#include "common/test_files.h"
#include "project/file_collector.h"
#include "project/wap_preview.h"
#include "platform/folders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// QTest runs these slots in declaration order. Each slot ending in _data fills the rows for the
// slot of the same name without the suffix, and that slot then runs once per row.
class TstWapPreview : public QObject {
    Q_OBJECT
private slots:
    void convert_data();
    void convert();
    void previewFolder();
    void pageNotConverted();
    void linkedFilesNotReadable();
    void foreignFolderNeverEmptied_data();
    void foreignFolderNeverEmptied();
    // Runs after every test function and after every data row. The next test's preview folder
    // therefore starts empty, apart from what that test puts there itself.
    void cleanup() { Folders::removeTempDir(); }
};

namespace {
// This is the fixed prefix of every converted page, ending right after </head>. Expected pages are
// built as header + "<body>…", so any change to the generated head only needs to be made here.
const QString header = QStringLiteral(
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" \"DTD/xhtml1-transitional.dtd\" />"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><style type=\"text/css\"><!--body{background-color:#FFFFFF;"
    "color:#000000;font-family:arial;font-size:14px}a:link,a:active,a:visited{color:#0000FF;background-color:#FFFFFF}"
    "a:hover{color:#BBBBFF;background-color:#000099}--></style></head>");
}

void TstWapPreview::convert_data()
{
    QTest::addColumn<QString>("wml");
    QTest::addColumn<QString>("html");
    // Everything before the card's opening tag, including the XML prolog and DOCTYPE, becomes
    // header + "<body>". Everything from </card> to the end, including the trailing "\r\n</wml>",
    // becomes "</body></html>". The CR LF inside the card is kept, and "menu.WML" is rewritten to
    // "menu.htm" whatever its case.
    QTest::newRow("deck") << "<?xml version=\"1.0\"?>\r\n<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                             "\"http://www.wapforum.org/DTD/wml_1.1.xml\">\r\n<wml>\r\n<card id=\"a\" title=\"Start\">\r\n"
                             "<p><a href=\"menu.WML\">Menü</a></p>\r\n</card>\r\n</wml>"
                          << header + "<body>\r\n<p><a href=\"menu.htm\">Menü</a></p>\r\n</body></html>";
    // Tag names match regardless of case, as "CARD" and "Card" show. Only the first card's content
    // is kept; the second card after "</Card>" is dropped entirely.
    QTest::newRow("first card only") << "<wml><CARD id=\"1\"><p>eins</p></Card><card id=\"2\"><p>zwei</p></card></wml>"
                                     << header + "<body><p>eins</p></body></html>";
    // With no </card>, the body is still opened, but the rest passes through as it is, "</wml>"
    // included. No "</body></html>" is added.
    QTest::newRow("no card end") << "<wml><card><p>offen</p></wml>" << header + "<body><p>offen</p></wml>";
    // With no card at all, the text comes back unchanged, and the ".wml" in plain text is left
    // alone.
    QTest::newRow("no card") << "<wml><p>a.wml</p></wml>" << "<wml><p>a.wml</p></wml>";
    // Without <wml> around it, the card still gets the header. ".WmL" and ".wML" become ".htm",
    // and "page.wmlx" becomes "page.htmx", so the extension is rewritten even when more letters
    // follow it.
    QTest::newRow("mixed case links") << "<card><a href=\"x.WmL\">1</a><a href=\"y.wML\">2</a><a href=\"page.wmlx\">3</a></card>"
                                      << header + "<body><a href=\"x.htm\">1</a><a href=\"y.htm\">2</a><a href=\"page.htmx\">3</a></body></html>";
}

void TstWapPreview::convert()
{
    QFETCH(QString, wml);
    QFETCH(QString, html);
    // The whole output is compared, header included, so any one character of difference fails the
    // row.
    QCOMPARE(ConvertWMLText(wml), html);
}

// The site holds two decks, an image in a subfolder, a page and an image that share the base name
// "index" with a deck, a stylesheet, and one file lying outside the site folder. The preview
// folder is pre-filled with a stale page.
void TstWapPreview::previewFolder()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    // The explicit length 10 is needed because the literal contains a NUL byte and would otherwise
    // end there. Together with 0xff and CR LF, this checks that the copy is exact byte for byte.
    const QByteArray gif("GIF89a\0\xff\r\n", 10);
    QVERIFY(WriteBytes(s + "/index.wml", "<wml><card><a href=\"menu.wml\">M</a><img src=\"img/logo.gif\"/>\xe4</card></wml>"));
    QVERIFY(WriteBytes(s + "/menu.wml", "<wml><card><p>Menü</p></card></wml>"));
    QVERIFY(WriteBytes(s + "/index.htm", "<p>andere Seite</p>"));
    QVERIFY(WriteBytes(s + "/img/logo.gif", gif));
    QVERIFY(WriteBytes(tmp.path() + "/aussen.gif", "GIF"));
    QVERIFY(WriteBytes(s + "/index.gif", "GIF89a index"));
    QVERIFY(WriteBytes(s + "/style.css", "p{}"));
    const QString out = Folders::tempDir() + "/tmp";
    QVERIFY(WriteBytes(out + "/alt.htm", "alte Vorschau"));

    // Builds a collected entry whose path and tag are both the file's path.
    auto item = [](const QString &path) {
        CollectedFile f;
        f.path = f.tag = path;
        return f;
    };
    const QList<CollectedFile> files = {item(s + "/index.wml"), item(s + "/menu.wml"), item(s + "/img/logo.gif"),
                                        item(s + "/index.htm"), item(tmp.path() + "/aussen.gif"),
                                        item(s + "/index.gif"), item(s + "/style.css")};
    QString error;
    // On failure, the error text is printed as the check's message.
    QVERIFY2(CreateWAPPreview(files, s + "/index.wml", out, &error), qPrintable(error));

    QCOMPARE(ReadBytes(out + "/index.htm"),
             header.toLatin1() + "<body><a href=\"menu.htm\">M</a><img src=\"img/logo.gif\"/>\xe4</body></html>\r\n");
    QVERIFY(ReadBytes(out + "/menu.htm").endsWith("<body><p>Menü</p></body></html>\r\n"));
    QCOMPARE(ReadBytes(out + "/img/logo.gif"), gif);
    // Beside every other copy a page of the same base name with its bytes;
    // never one that would replace a converted deck.
    QCOMPARE(ReadBytes(out + "/img/logo.htm"), gif + "\r\n");
    // A stylesheet gets a companion page too: style.htm holds "p{}" followed by CR LF.
    QCOMPARE(ReadBytes(out + "/style.htm"), QByteArray("p{}\r\n"));
    // index.gif is copied unchanged, while index.htm stays the converted deck rather than a
    // companion of this image.
    QCOMPARE(ReadBytes(out + "/index.gif"), QByteArray("GIF89a index"));
    // The decks' copies go; nothing of an earlier run stays, nothing lands
    // outside the folder.
    const QStringList written = QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // This is QDir's default name order. index.wml and menu.wml are not copied, the stale alt.htm
    // is gone, and the site's own index.htm appears only as the converted deck.
    QCOMPARE(written, QStringList({"index.gif", "index.htm", "menu.htm", "style.css", "style.htm"}));
    QCOMPARE(QDir(out + "/img").entryList(QDir::Files), QStringList({"logo.gif", "logo.htm"}));
    // The outside file must land neither in the program's temporary folder nor in the preview
    // folder.
    QVERIFY(!QFileInfo::exists(Folders::tempDir() + "/aussen.gif"));
    QVERIFY(!QFileInfo::exists(out + "/aussen.gif"));
}

// The start page is marked missing. The call must fail, fill the error text and remove the stale
// index.htm left by an earlier run.
void TstWapPreview::pageNotConverted()
{
    QTemporaryDir tmp;
    const QString out = Folders::tempDir() + "/tmp";
    QVERIFY(WriteBytes(out + "/index.htm", "alte Vorschau"));
    CollectedFile page;
    page.path = tmp.path() + "/site/index.wml";
    page.tag = QStringLiteral("Error");
    page.missing = true;
    QString error;
    // The start page passed is the missing entry itself.
    QVERIFY(!CreateWAPPreview({page}, page.path, out, &error));
    QVERIFY(!error.isEmpty());
    // The older preview is not shown as if it were this page.
    QVERIFY(!QFileInfo::exists(out + "/index.htm"));
}

// A pipe, a link to /dev/zero and a 2 GB file linked from the deck are
// neither waited for nor read: the preview is made at once without them.
void TstWapPreview::linkedFilesNotReadable()
{
    QTemporaryDir tmp;
    const QString s = tmp.path() + "/site";
    QVERIFY(WriteBytes(s + "/index.wml", "<wml><card><p>Start</p></card></wml>"));
    QVERIFY(WriteBytes(s + "/gross.gif", "GIF89a"));
    // Extends the file to 2 GiB (2 << 30 = 2,147,483,648 bytes) without writing data. The 2LL
    // keeps the shift in 64 bits, where an int shift would overflow.
    QCOMPARE(::truncate(QFile::encodeName(s + "/gross.gif").constData(), 2LL << 30), 0);
    // Opening a FIFO for reading blocks until a writer appears, so any attempt to read it would
    // stall the call.
    QCOMPARE(::mkfifo(QFile::encodeName(s + "/rohr.gif").constData(), 0600), 0);
    // /dev/zero never reaches end of file, so reading it in full would never finish.
    QCOMPARE(::symlink("/dev/zero", QFile::encodeName(s + "/null.gif").constData()), 0);
    // A pipe with a deck's extension, so it also goes down the conversion path, not only the copy
    // path.
    QCOMPARE(::mkfifo(QFile::encodeName(s + "/karte.wml").constData(), 0600), 0);
    auto item = [](const QString &path) {
        CollectedFile f;
        f.path = f.tag = path;
        return f;
    };
    const QString out = Folders::tempDir() + "/tmp";
    QElapsedTimer timer;
    timer.start();
    QString error;
    QVERIFY2(CreateWAPPreview({item(s + "/index.wml"), item(s + "/gross.gif"), item(s + "/rohr.gif"),
                               item(s + "/null.gif"), item(s + "/karte.wml")},
                              s + "/index.wml", out, &error),
             qPrintable(error));
    // The 3000 ms bound catches any blocking open or full read of the files above; the elapsed
    // time is printed on failure.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // Only the start deck's page is written. None of the four linked files is copied or gets a
    // companion page.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"index.htm"});

    // The deck itself a pipe: no preview, and no wait for a writer.
    QVERIFY(QFile::remove(s + "/index.wml"));
    // The start deck itself is now a FIFO with no writer. The call must return false instead of
    // blocking.
    QCOMPARE(::mkfifo(QFile::encodeName(s + "/index.wml").constData(), 0600), 0);
    QVERIFY(!CreateWAPPreview({item(s + "/index.wml")}, s + "/index.wml", out, &error));
    // The message names the full path of the deck that could not be converted.
    QCOMPARE(error, "Die Datei '" + s + "/index.wml' kann nicht umgewandelt werden.");
}

// Every row names a folder that must be refused. They cover the shared temporary folder and a
// folder inside it, the private folder itself, a path that leaves it through "..", a sibling whose
// name starts with the private folder's path, a relative path and the root.
void TstWapPreview::foreignFolderNeverEmptied_data()
{
    QTest::addColumn<QString>("folder");   // "<shared>" and "<own>" stand for the two temporary folders
    QTest::newRow("tmp in the shared temporary folder") << "<shared>/tmp";
    QTest::newRow("the shared temporary folder") << "<shared>";
    QTest::newRow("the private folder itself") << "<own>";
    QTest::newRow("out of the private folder") << "<own>/../tmp";
    QTest::newRow("beside the private folder") << "<own>-x/tmp";
    QTest::newRow("relative") << "tmp";
    QTest::newRow("root") << "/";
}

// Emptying the preview folder deletes recursively: never anything but a
// folder inside the program's own private temporary folder.
void TstWapPreview::foreignFolderNeverEmptied()
{
    QFETCH(QString, folder);
    QTemporaryDir shared;
    const QByteArray oldTmpDir = qgetenv("TMPDIR");
    qputenv("TMPDIR", shared.path().toLocal8Bit());
    // The program's temporary folder is dropped before it is asked for again, so tempDir() creates
    // "own" afresh after TMPDIR has been pointed at "shared".
    Folders::removeTempDir();
    const QString own = Folders::tempDir();
    QVERIFY(!own.isEmpty());
    // After the placeholders are replaced, "<own>-x/tmp" shares "own" as a text prefix while lying
    // beside it.
    folder.replace("<shared>", shared.path()).replace("<own>", own);
    // A marker file is planted only in absolute folders other than "/". The relative and root rows
    // get none, and their check rests on the return value and the message alone.
    const QString foreign = (QDir::isAbsolutePath(folder) && folder != "/") ? folder + "/fremd.txt" : QString();
    if (!foreign.isEmpty())
        QVERIFY(WriteBytes(foreign, "jemand anderes"));
    QVERIFY(WriteBytes(shared.path() + "/site/index.wml", "<wml><card><p>x</p></card></wml>"));
    CollectedFile page;
    page.path = page.tag = shared.path() + "/site/index.wml";
    QString error;
    const bool made = CreateWAPPreview({page}, page.path, folder, &error);
    const QByteArray left = foreign.isEmpty() ? QByteArray() : ReadBytes(foreign);
    // Cleanup and the TMPDIR restore come before the checks, since a failing QVERIFY returns at
    // once and would leave the environment changed for later tests.
    Folders::removeTempDir();
    qputenv("TMPDIR", oldTmpDir);
    QVERIFY(!made);
    // The message repeats the folder exactly as passed, after the placeholders were replaced.
    QCOMPARE(error, "Der Ordner '" + folder + "' ist kein gültiger Vorschauordner.");
    if (!foreign.isEmpty())
        QCOMPARE(left, QByteArray("jemand anderes"));
}

QTEST_MAIN(TstWapPreview)
#include "tst_wap_preview.moc"
