/*
 * Tests the page-weight check: RunSpeedCheck walks a page's src and background references, follows
 * frames, sums sizes and comment bytes, and SpeedMessages turns the totals into result lines,
 * which Frm_SpeedCheck shows in two lists. The pure tests feed an in-memory Site through
 * SpeedFiles callbacks, so paths and sizes are exact and every read is logged. The dialog tests
 * write real files to a temporary folder and point the document at the start page. They call
 * Form_Activate to run the scan and inspect the models of Lvw_Files and Lvw_Message. The dialog's
 * reader is a replaceable static, which one test wraps to close the dialog while it scans.
 */
#include "checks/frm_speedcheck.h"
#include "checks/speed_check.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/file_helpers.h"
#include "base/global.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// A site in memory: path -> contents; a path missing here does not exist.
struct Site {
    // Paths map to contents; a path absent from the hash is a missing file.
    QHash<QString, QString> files;
    // Every path readText was asked for, in call order.
    QStringList reads;

    // Both callbacks capture this, so the Site must outlive the returned SpeedFiles and the whole
    // run; the size is the length in characters, which equals bytes for the ASCII contents used
    // here.
    SpeedFiles reader()
    {
        SpeedFiles f;
        f.readText = [this](const QString &p) -> std::optional<QString> {
            reads << p;
            if (!files.contains(p))
                return std::nullopt;
            return files.value(p);
        };
        f.fileSize = [this](const QString &p) -> std::optional<qint64> {
            if (!files.contains(p))
                return std::nullopt;
            return files.value(p).size();
        };
        return f;
    }
};

// n characters, hence a file of n bytes to fileSize.
QString bytes(int n) { return QString(n, u'x'); }

// A cell of the dialog's file list.
QVariant cell(QTreeView *list, int row, int column, int role = Qt::DisplayRole)
{
    return list->model()->index(row, column).data(role);
}

QStringList rowTexts(const SpeedResult &r)
{
    QStringList out;
    for (const SpeedRow &row : r.rows)
        out << row.kind + u'|' + row.NameText() + u'|' + row.SizeText() + u'|' + row.icon;
    return out;
}
}

class TestSpeedCheck : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetGlobal();
        Doc().Reset();
        MsgBox::clearShownTexts();
    }

    void sumsAndTimes()
    {
        Site site;
        // "SRC" in capitals is found too; a.gif is listed twice but downloaded once.
        site.files["/w/index.htm"] = "<img src=\"a.gif\"><img SRC=\"b.jpg\"><img src=\"a.gif\"><p>x</p><!-- 12 -->";
        site.files["/w/a.gif"] = bytes(10240);
        site.files["/w/b.jpg"] = bytes(30720);
        const SpeedResult r = RunSpeedCheck("/w/index.htm", site.reader());
        QCOMPARE(rowTexts(r), (QStringList{"src|> a.gif|10 kB|Image", "src|> b.jpg|30 kB|Image",
                                           "src|> a.gif|10 kB|Image"}));
        // The total counts every reference, 2 × 10240 + 30720 = 51200, without the start page
        // itself; the download counts each file once, 10240 + 30720 = 40960.
        QCOMPARE(r.totalSize, 51200);
        QCOMPARE(r.downloadSize, 40960);
        // Sizes show in whole kB, 51200 / 1024 = 50; times use the download size and drop the
        // fraction: 40960 bytes are 327680 bits, between 5 and 6 seconds at 56 or 64 kb/s and
        // between 2 and 3 at 128 kb/s; "<!-- 12 -->" is 11 characters.
        QCOMPARE(SpeedMessages(r), (QStringList{
                                       "Gesamtgröße der Seite: 50 kB",
                                       "Downloadgröße der Seite: 40 kB",
                                       "Ladezeit mit Modem 56 kb/s: ca. 5 s",
                                       "Ladezeit mit ISDN 64 kb/s: ca. 5 s",
                                       "Ladezeit mit ISDN B-Kanal 128 kb/s: ca. 2 s",
                                       "Speicherverbrauch durch Kommentare: 11 Byte",
                                   }));
    }

    void references_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << "<p>Text</p>" << QStringList{};
        // Only double-quoted values count as references.
        QTest::newRow("single quotes and bare values are no references")
            << "<img src='a.gif'><img src=a.gif>" << QStringList{};
        QTest::newRow("background before src") << "<body background=\"b.gif\"><img src=\"a.gif\">"
                                               << QStringList{"background|> b.gif|1 kB|Image", "src|> a.gif|0 kB|Image"};
        // Sizes are truncated to whole kB, so 1023 bytes show 0 kB and 1024 show 1 kB; an
        // extension that is not recognised gets the UnknownFile2 icon.
        QTest::newRow("1023 bytes are 0 kB, unknown kind") << "<script src=\"x.js\">"
                                                           << QStringList{"src|> x.js|0 kB|UnknownFile2"};
        // A missing file adds no size and is noted "nicht gefunden".
        QTest::newRow("missing file counts nothing")
            << "<img src=\"a.gif\"><img src=\"gone.png\">"
            << QStringList{"src|> a.gif|0 kB|Image", "src|> gone.png|0 kB (nicht gefunden)|Image"};
        // Addresses with a scheme or a leading "//" are not read, show only their file name and
        // are noted as external.
        QTest::newRow("remote file counts nothing")
            << "<img src=\"b.gif\"><img src=\"http://example.org/big.gif\"><img src=\"//cdn.example.org/c.gif\">"
            << QStringList{"src|> b.gif|1 kB|Image", "src|> big.gif|0 kB (extern)|Image",
                           "src|> c.gif|0 kB (extern)|Image"};
        QTest::newRow("file without extension") << "<img src=\"noext\">"
                                                << QStringList{"src|> noext|0 kB|UnknownFile2"};
    }

    void references()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, rows);
        Site site;
        site.files["/w/index.htm"] = page;
        site.files["/w/a.gif"] = bytes(5);
        site.files["/w/b.gif"] = bytes(1024);
        site.files["/w/x.js"] = bytes(1023);
        site.files["/w/noext"] = bytes(3);
        QCOMPARE(rowTexts(RunSpeedCheck("/w/index.htm", site.reader())), rows);
    }

    void framesAreFollowedDepthFirst()
    {
        Site site;
        site.files["/w/index.htm"] = "<frame src=\"sub/left.html\"><frame src=\"sub/left.html\"><img src=\"top.gif\">";
        site.files["/w/sub/left.html"] = "<img src=\"../a.gif\"><!--c-->";
        site.files["/w/a.gif"] = bytes(2048);
        site.files["/w/top.gif"] = bytes(1024);
        const SpeedResult r = RunSpeedCheck("/w/index.htm", site.reader());
        // The framed page's rows follow its frame row at once, indented with "----->", before the
        // parent page goes on.
        QCOMPARE(rowTexts(r), (QStringList{"src|> left.html|0 kB|HTML", "src|-----> a.gif|2 kB|Image",
                                           "src|> left.html|0 kB|HTML", "src|-----> a.gif|2 kB|Image",
                                           "src|> top.gif|1 kB|Image"}));
        // The page framed twice is scanned twice; each file is downloaded once.
        QCOMPARE(r.commentBytes, 16);
        const int left = int(site.files["/w/sub/left.html"].size());
        // Download counts left.html and a.gif once each; the total counts every occurrence, but
        // not the start page.
        QCOMPARE(r.downloadSize, 2048 + 1024 + left);
        QCOMPARE(r.totalSize, 2 * 2048 + 1024 + 2 * left);
    }

    // A page framing itself, or two pages framing each other, end the descent.
    void cyclesEnd()
    {
        Site site;
        site.files["/w/index.htm"] = "<frame src=\"a.htm\"><frame src=\"index.htm\">";
        site.files["/w/a.htm"] = "<frame src=\"index.htm\"><frame src=\"a.htm\">";
        const SpeedResult r = RunSpeedCheck("/w/index.htm", site.reader());
        // Here each frame that points back up the chain is noted "bereits durchsucht" and not
        // opened, giving four rows, while left.html framed twice side by side above is scanned
        // twice: only pages on the current chain of frames are skipped.
        QCOMPARE(r.rows.size(), 4);
        QCOMPARE(rowTexts(r)[1], QString("src|-----> index.htm|0 kB (bereits durchsucht)|HTML"));
        QCOMPARE(rowTexts(r)[2], QString("src|-----> a.htm|0 kB (bereits durchsucht)|HTML"));
        QCOMPARE(rowTexts(r)[3], QString("src|> index.htm|0 kB (bereits durchsucht)|HTML"));
    }

    // A frame page that cannot be read is a page without text: it never
    // repeats the text of the page before.
    void unreadablePageHasNoText()
    {
        Site site;
        site.files["/w/index.htm"] = "<frame src=\"gone.htm\"><!-- x -->";
        const SpeedResult r = RunSpeedCheck("/w/index.htm", site.reader());
        // The missing frame page adds no comment bytes; the 10 are those of "<!-- x -->" in the
        // start page.
        QCOMPARE(rowTexts(r), QStringList{"src|> gone.htm|0 kB (nicht gefunden)|HTML"});
        QCOMPARE(r.commentBytes, 10);
    }

    // "/" names the folder of the project's start page; a name in another
    // letter case is no file; a "data:" picture is part of its page.
    void linksOfTheSite()
    {
        Site site;
        site.files["/w/sub/page.htm"] =
            "<img src=\"/img/a.gif\"><img src=\"A.GIF\"><img src=\"bild.klein.png\"><frame src=\"f.htm\">"
            "<img src=\"data:image/png;base64," + QString(4096, u'A') + "\">";
        site.files["/w/img/a.gif"] = bytes(1024);
        site.files["/w/sub/a.gif"] = bytes(7);
        site.files["/w/sub/bild.klein.png"] = bytes(2048);
        site.files["/w/sub/f.htm"] = "<img src=\"data:image/gif;base64,R0lGODlh\">";
        // Set only for this run and cleared before any check, so a failing comparison cannot leave
        // it set for later tests.
        SetProjectIndexFile([] { return QStringLiteral("/w/index.htm"); });
        const SpeedResult r = RunSpeedCheck("/w/sub/page.htm", site.reader());
        SetProjectIndexFile({});
        // "/img/a.gif" resolves against /w, the folder of the project's start page; "A.GIF" is not
        // found although sub/a.gif exists; a name with two dots is an ordinary png.
        QCOMPARE(rowTexts(r), (QStringList{"src|> a.gif|1 kB|Image", "src|> A.GIF|0 kB (nicht gefunden)|Image",
                                           "src|> bild.klein.png|2 kB|Image", "src|> f.htm|0 kB|HTML",
                                           "src|-----> data:image/gif|0 kB (eingebettet)|Image",
                                           "src|> data:image/png|3 kB (eingebettet)|Image"}));
        QCOMPARE(r.rows.at(0).path, QStringLiteral("/w/img/a.gif"));
        // The eight base64 characters of the embedded gif stand for 8 × 3 / 4 = 6 bytes, just as
        // the 4096 of the png give 3072, shown as 3 kB.
        QCOMPARE(r.rows.at(4).size, 6);
        // The framed page's own length holds its picture already.
        const qint64 frame = site.files["/w/sub/f.htm"].size();
        // The 6-byte gif is not added, since f.htm's length already holds it, and the missing
        // A.GIF adds nothing.
        QCOMPARE(r.totalSize, 1024 + 2048 + frame + 3072);
        QCOMPARE(r.downloadSize, r.totalSize);
    }

    void unclosedValueEndsOnlyItsPage()
    {
        Site site;
        site.files["/w/index.htm"] = "<frame src=\"a.htm\"><img src=\"z.gif\">";
        site.files["/w/a.htm"] = "<frame src=\"b.htm\"><img src=\"y.gif\">";
        site.files["/w/b.htm"] = "<img src=\"x.gif";
        int told = 0;
        SpeedCallbacks cb;
        cb.unclosedValue = [&] { ++told; };
        const SpeedResult r = RunSpeedCheck("/w/index.htm", site.reader(), cb);
        // The unclosed value in b.htm is reported once and ends only b.htm: it yields no x.gif
        // row, while a.htm and index.htm go on to y.gif and z.gif.
        QCOMPARE(told, 1);
        QCOMPARE(rowTexts(r), (QStringList{"src|> a.htm|0 kB|HTML", "src|-----> b.htm|0 kB|HTML",
                                           "src|-----> y.gif|0 kB (nicht gefunden)|Image",
                                           "src|> z.gif|0 kB (nicht gefunden)|Image"}));
    }

    void commentBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("none") << "<p>a</p>" << qint64(0);
        // "<!-- ab -->" is 11 characters, and "<!---->" below is 7.
        QTest::newRow("after a paragraph") << "<p><!-- ab -->" << qint64(11);
        QTest::newRow("at the start") << "<!---->x" << qint64(7);
        // Comments inside style or script, whatever the tag's letter case, are not counted, nor is
        // an unclosed one.
        QTest::newRow("after style") << "<style><!-- ab --></style>" << qint64(0);
        QTest::newRow("after script, any case") << "<ScRiPt type=x><!-- a --></script>" << qint64(0);
        QTest::newRow("unclosed") << "<p><!-- a" << qint64(0);
        // "<!--a-->" is 8 characters and "<!--bb-->" is 9.
        QTest::newRow("two") << "<!--a--><b><!--bb-->" << qint64(8 + 9);
    }

    void commentBytes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(CountCommentBytes(text), count);
    }

    // The dialog lists rows and results for the saved page; closing it while
    // it scans stops the scan.
    void dialogShowsAndStops()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("index.htm"),
                           "<img src=\"a.gif\"><frame src=\"f.htm\"><img src=\"b.gif\"><frame src=\"g.htm\">"));
        QVERIFY(WriteBytes(dir.filePath("g.htm"), "<img src=\"a.gif\">"));
        QVERIFY(WriteBytes(dir.filePath("f.htm"), "<img src=\"a.gif\">"));
        QVERIFY(WriteBytes(dir.filePath("a.gif"), QByteArray(2048, 'g')));
        Doc().SetCurrentFile(dir.filePath("index.htm"));
        {
            Frm_SpeedCheck dialog;
            dialog.show();
            dialog.Form_Activate();
            QCOMPARE(dialog.Lvw_Files->model()->rowCount(), 6);
            // Column 1 shows the indented name, its tooltip the bare name, and column 0 keeps the
            // full path under UserRole.
            QCOMPARE(cell(dialog.Lvw_Files, 2, 1).toString(), QString("-----> a.gif"));
            QCOMPARE(cell(dialog.Lvw_Files, 2, 1, Qt::ToolTipRole).toString(), QString("a.gif"));
            QCOMPARE(cell(dialog.Lvw_Files, 2, 0, Qt::UserRole).toString(), dir.filePath("a.gif"));
            QCOMPARE(dialog.Lvw_Message->topLevelItemCount(), 6);
            // Three references to a.gif, 3 × 2048 = 6144 bytes, plus the two 17-byte frame pages
            // give 6178 bytes, shown as 6 kB.
            QCOMPARE(dialog.Lvw_Message->topLevelItem(0)->text(0), QString("Gesamtgröße der Seite: 6 kB"));
            QCOMPARE(dialog.windowTitle(), QString("SpeedCheck"));
        }

        // The static reader is copied so it can be wrapped and put back; it is restored right
        // after ShowModal, before any check can return early.
        SpeedFiles saved = Frm_SpeedCheck::Files();
        QStringList reads;
        Frm_SpeedCheck::Files().readText = [saved, &reads](const QString &p) {
            reads << QFileInfo(p).fileName();
            if (p.endsWith("f.htm"))
                Frm_SpeedCheck::Unload();   // the author closes the dialog meanwhile
            return saved.readText(p);
        };
        Frm_SpeedCheck::ShowModal();   // returns once closed
        Frm_SpeedCheck::Files() = saved;
        QVERIFY(!Frm_SpeedCheck::current());
        // Closing the dialog during the read of f.htm stops the scan, so g.htm is never read.
        QCOMPARE(reads, (QStringList{"index.htm", "f.htm"}));
    }

    // A page of many pictures reaches the list in a few blocks, and the rows
    // of a kind share one drawn icon: a row, an event round and an icon for
    // each picture made the dialog take minutes and a gigabyte.
    void dialogShowsRowsInBlocks()
    {
        QTemporaryDir dir;
        QByteArray page;
        for (int i = 0; i < 3000; ++i)
            page += "<img src=\"b" + QByteArray::number(i) + ".gif\">";
        page += "<frame src=\"f.htm\">";
        QVERIFY(WriteBytes(dir.filePath("index.htm"), page));
        QVERIFY(WriteBytes(dir.filePath("f.htm"), "<img src=\"b1.gif\">"));
        QVERIFY(WriteBytes(dir.filePath("b1.gif"), QByteArray(2048, 'g')));
        Doc().SetCurrentFile(dir.filePath("index.htm"));
        Frm_SpeedCheck dialog;
        // The spy is attached before the dialog shows and scans, so no insertion is missed.
        QSignalSpy blocks(dialog.Lvw_Files->model(), &QAbstractItemModel::rowsInserted);
        dialog.show();
        dialog.Form_Activate();
        QTreeView *files = dialog.Lvw_Files;
        // 3000 pictures, the frame row and the picture inside the frame make 3002 rows.
        QCOMPARE(files->model()->rowCount(), 3002);
        // Each rowsInserted signal is one block, so 3002 rows in at most 30 signals means they
        // arrive in batches.
        QVERIFY2(blocks.size() <= 30, qPrintable(QString::number(blocks.size())));
        QCOMPARE(cell(files, 1, 2).toString(), QString("2 kB"));
        QCOMPARE(cell(files, 2999, 1).toString(), QString("> b2999.gif"));
        QCOMPARE(cell(files, 3001, 1).toString(), QString("-----> b1.gif"));
        const qint64 picture = cell(files, 0, 0, Qt::DecorationRole).value<QIcon>().cacheKey();
        // Equal cache keys mean the picture rows share one QIcon; row 3000 is the HTML frame row,
        // whose icon differs.
        QCOMPARE(cell(files, 2999, 0, Qt::DecorationRole).value<QIcon>().cacheKey(), picture);
        QVERIFY(cell(files, 3000, 0, Qt::DecorationRole).value<QIcon>().cacheKey() != picture);
        // Only b1.gif exists: its 2048 bytes plus the 17-byte f.htm make 2065, shown as 2 kB.
        QCOMPARE(dialog.Lvw_Message->topLevelItem(1)->text(0), QString("Downloadgröße der Seite: 2 kB"));
    }

    // Every note and kind is readable whole, and all six result lines show
    // without scrolling.
    void dialogShowsWholeTexts()
    {
        QTemporaryDir dir;
        QVERIFY(WriteBytes(dir.filePath("index.htm"),
                           "<body background=\"fehlt.gif\"><img src=\"http://example.org/a.gif\">"
                           "<frame src=\"index.htm\"><img src=\"data:image/png;base64,AAAA\">"));
        Doc().SetCurrentFile(dir.filePath("index.htm"));
        Frm_SpeedCheck dialog;
        dialog.show();
        dialog.Form_Activate();
        QTreeView *files = dialog.Lvw_Files;
        // One row per reference: a missing background, an external picture, the page framing
        // itself and an embedded picture, in the order of the sizes list.
        QCOMPARE(files->model()->rowCount(), 4);
        const QStringList sizes = {"0 kB (nicht gefunden)", "0 kB (extern)", "0 kB (bereits durchsucht)",
                                   "0 kB (eingebettet)"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(cell(files, i, 2).toString(), sizes.at(i));
            for (int c : {0, 2}) {
                const QString text = cell(files, i, c).toString();
                // Column 0 must also leave 20 pixels beyond its text.
                const int needed = files->fontMetrics().horizontalAdvance(text) + (c == 0 ? 20 : 0);
                QVERIFY2(files->columnWidth(c) > needed, qPrintable(text));
            }
            QVERIFY(cell(files, i, 2, Qt::ToolTipRole).toString().contains(sizes.at(i)));
        }
        // Twips::toPixels converts a width of 4500 twips; 40 pixels of slack are allowed.
        QVERIFY(files->columnWidth(1) >= Twips::toPixels(4500) - 40);
        const int right = files->columnViewportPosition(2) + files->columnWidth(2);
        QVERIFY(right <= files->viewport()->width());   // no column hides behind a scroll bar
        QTreeWidget *messages = dialog.Lvw_Message;
        QCOMPARE(messages->topLevelItemCount(), 6);
        const QRect last = messages->visualItemRect(messages->topLevelItem(5));
        // The sixth and last result line must lie wholly inside the viewport.
        QVERIFY(messages->viewport()->rect().contains(last));
        // The button must sit below the message list and inside the dialog.
        QVERIFY(dialog.Cmd_Control[0]->geometry().top() >= messages->geometry().bottom());
        QVERIFY(dialog.rect().contains(dialog.Cmd_Control[0]->geometry()));
    }
};

QTEST_MAIN(TestSpeedCheck)
#include "tst_speedcheck.moc"
