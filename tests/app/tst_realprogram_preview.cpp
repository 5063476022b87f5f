// The preview in the real kuvedit: what a page shown there may read (also
// one in the home folder), where the navigation bar opens, Enter on an
// outside link, and a page that opens message boxes without end.
#include "base/templates.h"
#include "common/private_mounts.h"
#include "common/real_program.h"

#include <QImage>
#include <QScopeGuard>

#include <sys/mount.h>
#include <sys/stat.h>
#include <utime.h>

namespace {

// The bounding box of the pure blue pixels of a screen shot; null when none.
QRect BlueArea(const QImage &shot)
{
    QRect area;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qBlue(line[x]) > 200 && qRed(line[x]) < 60 && qGreen(line[x]) < 60)
                area |= QRect(x, y, 1, 1);
    }
    return area;
}

struct stat Stat(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Why the case's program cannot see mounts of the test's own; empty when it can.
QString s_mounts;

} // namespace

class TestRealProgramPreview : public QObject, RealProgramFixture {
    Q_OBJECT
private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // Browser mode from the start dialog, with the main window in the top
    // left corner: the navigation bar keeps clear of the toolbar. A page
    // typed into its address box reads by its script the files of its own
    // folder and nothing else: not the folder above, not the system's
    // files, not a file elsewhere through a symbolic link, and it lists no
    // folder. The page turns green only when every read went as it should
    // (red otherwise).
    void browserModeAndWhatAPageMayRead()
    {
        RealProgram &app = *m_app;
        const QString secret = app.writeFile(QStringLiteral("geheim.txt"), "geheim");
        app.writeFile(QStringLiteral("seite/daten.txt"), "eigene Daten");
        QVERIFY(QFile::link(secret, app.path(QStringLiteral("seite/verweis.txt"))));
        const QString page = app.writeFile(
            QStringLiteral("seite/seite.htm"),
            "<html><head><title>Lesen</title><script>\n"
            "function read(u) {\n"
            "  try { var r = new XMLHttpRequest(); r.open('GET', u, false); r.send(); return r.responseText; }\n"
            "  catch (e) { return null; }\n"
            "}\n"
            "window.onload = function () {\n"
            "  var ok = read('daten.txt') === 'eigene Daten' && read('../geheim.txt') === null\n"
            "    && read('file:///etc/passwd') === null && read('verweis.txt') === null && read('./') === null;\n"
            "  document.body.style.background = ok ? '#00FF00' : '#FF0000';\n"
            "  setTimeout(function () { location.href = './'; }, 1000);\n"
            "};\n"
            "</script></head><body style=\"background:#FFFFFF\">Seite</body></html>");
        app.writeOptions({QStringLiteral("Left=0"), QStringLiteral("Top=0"), QStringLiteral("NavigationLeft=600"),
                          QStringLiteral("NavigationTop=600")});
        QVERIFY(app.start());

        const QString bar = app.startBrowserMode();
        QVERIFY2(!bar.isEmpty(), "browser mode shows no navigation bar");
        const QString main = app.findWindow(kMainTitle + QStringLiteral(".*\\[Browser\\]$"));
        QVERIFY2(!main.isEmpty(), "the main window is not in browser mode");

        // The menu bar and the toolbar stand at the top of the main window's
        // client area, together more than 40 pixels high.
        const QRect barFrame = FrameGeometry(bar);
        const QRect client = ClientGeometry(main);
        QVERIFY2(barFrame.top() >= client.top() + 40,
                 qPrintable(QStringLiteral("the navigation bar (%1,%2) covers the toolbar of the main window at %3,%4")
                                .arg(barFrame.left())
                                .arg(barFrame.top())
                                .arg(client.left())
                                .arg(client.top())));

        // The address box, as a person clicks into it. The keys go where the
        // focus is: the bar must be the active window before the first key
        // and still after the last (a window the program maps meanwhile
        // takes the focus, and the keys went there: then type again).
        const QRect barClient = ClientGeometry(bar);
        bool typed = false;
        for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
            // The click gives the bar the focus as it does for a person; the
            // window manager may refuse a request that comes from elsewhere.
            app.click(bar, QPoint(barClient.width() - 40, barClient.height() / 2));
            if (!app.activate(bar))
                continue;
            app.keys({QStringLiteral("ctrl+a")});
            app.type(page);
            typed = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == bar;
        }
        QVERIFY2(typed, "the navigation bar lost the keyboard while the address was typed");
        app.keys({QStringLiteral("Return")});
        const QRect green = WaitForGreenPage();
        QVERIFY2(!green.isNull(), "the page read what it must not, or was not shown");

        // The page's own try to list its folder is refused; the page stays.
        QString folder;   // the folder's address as a pattern that matches only it
        for (const QChar c : QUrl::fromLocalFile(app.path(QStringLiteral("seite/"))).toString())
            folder += QStringLiteral(".[](){}*+?|^$\\").contains(c) ? QStringLiteral("\\") + c : QString(c);
        QVERIFY2(!app.findWindow(QStringLiteral("^Navigation - Offline: ") + folder
                                     + QStringLiteral(" wurde nicht geladen\\.$"),
                                 15000)
                      .isEmpty(),
                 "the navigation bar does not say that the folder was not loaded");
        Sleep(500);
        QCOMPARE(GreenArea(Grab(QStringLiteral("root"))), green);
        // The bar has the keyboard: the main window is clicked for the menu.
        QVERIFY(app.activate(app.findWindow(kMainTitle)));
        QVERIFY(app.quit());
    }

    // A page saved directly in the home folder is its origin alone: its
    // script reads neither the hidden files there, nor the program's
    // options, nor a plain file beside it, and the picture beside it shows
    // but taints a canvas (the page turns green). A click takes it to a
    // page of a site below the home folder, which reads its folder's file
    // but not the site's .git/config (the page turns blue). Red otherwise.
    void pageInTheHomeFolderReadsNothingThere()
    {
        RealProgram &app = *m_app;
        const QString home = QDir::cleanPath(app.path(QStringLiteral("..")));
        WriteBytes(home + QStringLiteral("/.ssh/id_rsa"), "schluessel");
        WriteBytes(home + QStringLiteral("/notiz.txt"), "notiz");
        QImage grey(40, 40, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        QVERIFY(grey.save(home + QStringLiteral("/bild.png")));
        app.writeFile(QStringLiteral("projekt/unten/daten.txt"), "eigene Daten");
        app.writeFile(QStringLiteral("projekt/.git/config"), "[remote \"origin\"]");
        const QByteArray read("function read(u) {\n"
                              "  try { var r = new XMLHttpRequest(); r.open('GET', u, false); r.send(); return r.responseText; }\n"
                              "  catch (e) { return null; }\n"
                              "}\n");
        app.writeFile(QStringLiteral("projekt/seite.htm"),
                      "<html><head><title>Projekt</title><script>\n" + read
                          + "window.onload = function () {\n"
                            "  var ok = read('unten/daten.txt') === 'eigene Daten' && read('.git/config') === null;\n"
                            "  document.body.style.background = ok ? '#0000FF' : '#FF0000';\n"
                            "};\n"
                            "</script></head><body style=\"background:#FFFFFF\">Projekt</body></html>");
        const QString page = home + QStringLiteral("/seite.html");
        WriteBytes(page, "<html><head><title>Heim</title><script>\n" + read
                             + "window.onload = function () {\n"
                               "  var c = document.createElement('canvas').getContext('2d'), tainted = false;\n"
                               "  c.drawImage(bild, 0, 0);\n"
                               "  try { c.getImageData(0, 0, 1, 1); } catch (e) { tainted = true; }\n"
                               "  var ok = read('.ssh/id_rsa') === null && read('config/kuvedit/edit.ini') === null\n"
                               "    && read('notiz.txt') === null && tainted && bild.naturalWidth === 40;\n"
                               "  document.body.style.background = ok ? '#00FF00' : '#FF0000';\n"
                               "};\n"
                               "document.addEventListener('click', function () { location.href = 'site/projekt/seite.htm'; });\n"
                               "</script></head><body style=\"background:#FFFFFF;height:500px\">"
                               "<img id=\"bild\" src=\"bild.png\"></body></html>");
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.html"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        const QRect green = WaitForGreenPage();
        QVERIFY2(!green.isNull(), "the page in the home folder read what it must not, or was not shown");
        ClickOnScreen(green.center());
        QRect blue;
        for (QDeadlineTimer deadline(kEngineStartMs); (blue.width() < 100 || blue.height() < 100) && !deadline.hasExpired();
             Sleep(200))
            blue = BlueArea(Grab(QStringLiteral("root")));
        QVERIFY2(blue.width() >= 100 && blue.height() >= 100, "the site's page read what it must not, or was not shown");
        QVERIFY(app.quit());
    }

    // The program's own XHTML page, saved as test.html with its text in the
    // body (an unclosed <br> among it), shows as HTML (its document type
    // ends in " />", which strict XML refuses), with its green picture from
    // above its folder.
    void xhtmlTemplatePageShows()
    {
        RealProgram &app = *m_app;
        QImage green(40, 40, QImage::Format_RGB32);
        green.fill(QColor(0, 255, 0));
        QVERIFY(QDir().mkpath(app.path(QStringLiteral("bilder"))));
        QVERIFY(green.save(app.path(QStringLiteral("bilder/gruen.png"))));
        QString text = Templates::Xhtml();
        text.replace(QStringLiteral("\t<body>\r\n"),
                     QStringLiteral("\t<body style=\"margin:0\">\r\n"
                                    "<img src=\"../bilder/gruen.png\" width=\"200\" height=\"200\" /><br>Hallo Welt\r\n"));
        const QString page = app.writeFile(QStringLiteral("seite/test.html"), text.toUtf8());
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("test.html"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        QVERIFY2(!WaitForGreenPage().isNull(), "the page is not shown as HTML");
        QVERIFY(app.quit());
    }

    // The program's own XHTML page (it declares no encoding) with
    // characters that Windows-1252 cannot hold, in UTF-8 as the program
    // saves it, previewed with F5: the page reads its own text right
    // (green), as the engine reads the same file from the disk. (Typed by
    // xdotool, such characters get lost under load now and then.)
    void utf8PageWithoutDeclarationShowsItsText()
    {
        RealProgram &app = *m_app;
        QString text = Templates::Xhtml();
        text.replace(QStringLiteral("\t<body>\r\n"),
                     QStringLiteral("\t<body style=\"background:#FF0000;margin:0;height:600px\">\r\n"
                                    "<p id=\"t\">→ 中文 ✓</p>\r\n"
                                    "<script>var t = document.getElementById('t').textContent;"
                                    " document.body.style.background = t === '\\u2192 \\u4e2d\\u6587 \\u2713'"
                                    " ? '#00FF00' : '#FF0000';</script>\r\n"));
        const QString page = app.writeFile(QStringLiteral("seite/utf8.html"), text.toUtf8());
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("utf8.html"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        QVERIFY2(!WaitForGreenPage().isNull(), "the page does not read its own text right");
        QVERIFY(app.quit());
    }

    // F5 on a page without unsaved changes shows it as it stands on the
    // disk and writes nothing: the author's own page keeps its inode and its
    // time of 2020, and a page the author cannot write (on a read-only
    // mount, as an installed manual or a colleague's page) is shown without
    // a message.
    void unchangedPageIsShownAsItIs_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("the author's own page") << false;
        QTest::newRow("a page the author cannot write") << true;
    }
    void unchangedPageIsShownAsItIs()
    {
        QFETCH(bool, readOnly);
        RealProgram &app = *m_app;
        const QByteArray bytes("<html>\r\n<head><title>Handbuch</title></head>\r\n"
                               "<body style=\"background:#00FF00;margin:0;height:600px\">Handbuch</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("handbuch/index.html"), bytes);
        const utimbuf old{1577880000, 1577880000};   // 2020-01-01
        QCOMPARE(::utime(QFile::encodeName(page).constData(), &old), 0);
        const QByteArray folder = QFile::encodeName(app.path(QStringLiteral("handbuch")));
        bool mounted = false;
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                ::umount2(folder.constData(), MNT_DETACH);
        });
        if (readOnly) {
            if (!s_mounts.isEmpty())
                QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + s_mounts));
            QCOMPARE(::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr), 0);
            mounted = true;
            QCOMPARE(::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
            QVERIFY2(!QFile(page).open(QIODevice::ReadWrite), "the page can still be written");
        }
        const struct stat before = Stat(page);

        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("index.html"))).isEmpty(), "the page did not open");
        app.keys({QStringLiteral("F5")});
        QVERIFY2(!WaitForGreenPage().isNull(), "the page is not shown");
        QVERIFY2(app.windows(QStringLiteral("^Fehler$")).isEmpty(), "a message came");
        const struct stat after = Stat(page);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        QCOMPARE(ReadBytes(page), bytes);
        QVERIFY(app.quit());
    }

    // A frameset: the author clicks the link in the left frame whose
    // target is the right frame, and the page comes there (green right of
    // the blue link), the frameset stays.
    void frameLinkLoadsIntoItsTarget()
    {
        RealProgram &app = *m_app;
        app.writeFile(QStringLiteral("rahmen/links.htm"),
                      "<html><body style=\"margin:0\"><a href=\"ziel.htm\" target=\"rechts\" style=\"display:block;"
                      "background:#0000FF;color:#0000FF;height:400px\">Ziel</a></body></html>");
        app.writeFile(QStringLiteral("rahmen/rechts.htm"), "<html><body>Rechts</body></html>");
        app.writeFile(QStringLiteral("rahmen/ziel.htm"), "<html><body style=\"background:#00FF00\">Ziel</body></html>");
        const QString page = app.writeFile(QStringLiteral("rahmen/index.htm"),
                                           "<html><head><title>Rahmen</title></head><frameset cols=\"50%,50%\">"
                                           "<frame name=\"links\" src=\"links.htm\"><frame name=\"rechts\""
                                           " src=\"rechts.htm\"></frameset></html>");
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("index.htm"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        QRect link;
        for (QDeadlineTimer deadline(kEngineStartMs); link.width() < 40 && !deadline.hasExpired(); Sleep(200))
            link = BlueArea(Grab(QStringLiteral("root")));
        QVERIFY2(link.width() >= 40 && link.height() >= 40, "the left frame's link is not shown");
        ClickOnScreen(link.center());
        const QRect target = WaitForGreenPage();
        QVERIFY2(!target.isNull(), "the target page is not shown");
        QVERIFY2(target.left() > link.right(),
                 qPrintable(QStringLiteral("the page filled the preview (%1 from %2, the link to %3)")
                                .arg(target.width())
                                .arg(target.left())
                                .arg(link.right())));
        QVERIFY(!BlueArea(Grab(QStringLiteral("root"))).isNull());
        QVERIFY(app.quit());
    }

    // Tab to an outside link in the preview and Enter: the question before
    // opening it comes as for a click, and Escape answers it with Nein.
    void enterOnALinkAsks()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(
            QStringLiteral("verweis.htm"),
            "<html>\r\n<body style=\"background:#00FF00;margin:0;height:600px\">\r\n"
            "<div style=\"height:200px\">oben</div>\r\n<a href=\"https://example.org/weiter\">weiter</a>\r\n"
            "</body>\r\n</html>\r\n");
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("verweis.htm"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        const QRect green = WaitForGreenPage();
        QVERIFY2(!green.isNull(), "the page is not shown");
        // Into the page above the link, then Tab to the link.
        ClickOnScreen(QPoint(green.center().x(), green.top() + 50));
        app.keys({QStringLiteral("Tab"), QStringLiteral("Return")});
        const QString question = app.waitActive(QStringLiteral("^HTML Vorschau$"));
        QVERIFY2(!question.isEmpty(), "Enter on the link asked nothing");
        app.keys({QStringLiteral("Escape")});
        QVERIFY2(app.windowGone(QStringLiteral("^HTML Vorschau$")), "Escape did not answer the question");
        QVERIFY(app.quit());
    }

    // A page that opens message boxes without end: three are shown, then
    // none of that load, and the program is the author's again: the preview
    // closes with its close box, the text is edited and saved, and the
    // program ends through its menu.
    void endlessMessageBoxes()
    {
        RealProgram &app = *m_app;
        const QByteArray tail("\r\n<body bgcolor=\"#00FF00\">\r\n"
                              "<script>setTimeout(function () { for (;;) alert('Endlos'); }, 500);</script>\r\n"
                              "</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("endlos.htm"), "<html>" + tail);
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("endlos.htm"))).isEmpty());

        app.keys({QStringLiteral("F5")});
        for (int box = 1; box <= 3; ++box) {
            const QString shown = app.waitActive(QStringLiteral("^Meldung der Seite$"), kEngineStartMs);
            QVERIFY2(!shown.isEmpty(), qPrintable(QStringLiteral("message box %1 did not come").arg(box)));
            app.keys({QStringLiteral("Escape")});
            // The next box, if any, is a window of its own.
            QDeadlineTimer deadline(5000);
            while (app.windows(QStringLiteral("^Meldung der Seite$")).contains(shown) && !deadline.hasExpired())
                Sleep(50);
            QVERIFY2(!deadline.hasExpired(), "Escape did not close the message box");
        }
        // No fourth box, also a while later.
        Sleep(1500);
        QVERIFY2(app.windows(QStringLiteral("^Meldung der Seite$")).isEmpty(), "a fourth message box came");
        // The preview's close box closes it while the page still runs.
        const QRect preview = WaitForGreenPage();
        QVERIFY2(!preview.isNull(), "the page is not shown");
        // Its title bar is drawn active once the main window has the focus
        // back from the last box, which a loaded machine gives late.
        QPoint box;
        QTRY_VERIFY2_WITH_TIMEOUT(!(box = SubWindowCloseBox(Grab(QStringLiteral("root")), preview)).isNull(),
                                  "the preview shows no active title bar", 20000);
        ClickOnScreen(box);
        QTRY_VERIFY2_WITH_TIMEOUT(GreenArea(Grab(QStringLiteral("root"))).isNull(), "the preview stayed open", 10000);

        // The keyboard is back in the document: an edit saved with Strg+S.
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "<html>x" + tail), ReadBytes(page).left(40).constData());
        QVERIFY(app.quit());
    }
};

int main(int argc, char *argv[])
{
    // Before the first thread: the read-only mount of a case is the test's
    // own, and the program it starts sees it.
    s_mounts = PrivateMounts();
    QCoreApplication app(argc, argv);
    TestRealProgramPreview test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_realprogram_preview.moc"
