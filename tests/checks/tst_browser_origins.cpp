// What a page in the preview shows and may do, measured against the same
// engine showing it from the disk and a browser showing another origin's
// files: pages typed by their name (XHTML written as .html is HTML), the
// page's folder as its origin (frames by name, storage, reads of its own
// files), and what lies above the folder shown but not readable, or not
// served at all.
#include "base/templates.h"
#include "checks/frm_browser.h"
#include "checks/frm_navigation.h"
#include "common/fake_shell.h"
#include "common/name_swapper.h"
#include "common/other_user.h"
#include "common/preview_fixture.h"
#include "common/private_mounts.h"
#include "common/test_files.h"
#include "base/global.h"
#include "base/registry.h"
#include "editor/document.h"
#include "editor/text_commands.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_msgbox.h"
#include "project/wap_preview.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <sys/mount.h>
#include <sys/stat.h>

// Why this program's mounts are not its own; empty when they are.
static QString s_mounts;

class TestBrowserOrigins : public QObject, PreviewFixture {
    Q_OBJECT

    // Navigates and waits until the page has finished and its title is read.
    bool load(const QString &path)
    {
        BrowserControl *b = browser();
        QSignalSpy titles(b, &BrowserControl::TitleChange);
        b->Navigate(path);
        return QTest::qWaitFor([&] { return b->LocationName() == path && !titles.isEmpty(); }, LoadTimeout);
    }
    // Waits until the script's value is no longer "undefined" and gives it.
    QString waitFor(const QString &script)
    {
        QString value;
        (void)QTest::qWaitFor(
            [&] { return (value = evaluate(QStringLiteral("String(%1)").arg(script)).toString()) != QLatin1String("undefined"); },
            LoadTimeout);
        return value;
    }
    static QByteArray Picture(Qt::GlobalColor color)
    {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        MsgBox::installGermanTranslation();
        shell = new FakeShell;
        shell->showAt(0, 0);
        SetShell(shell);
        InstallBrowserPreview();
        InstallNavigationBar();
    }
    void init()
    {
        ResetGlobal();
        Doc().Reset();
    }
    void cleanup()
    {
        Frm_Browser::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase()
    {
        SetShell(nullptr);
        delete shell;
    }

    // Pages that start with the XHTML namespace but are named .htm or .html
    // are HTML, as from the disk: the program's own template, a page with an
    // unclosed <br>, a well-formed page with its style and script inside
    // comments, and a WAP deck as the WAP preview converts and names it.
    // Only .xhtml is strict XML.
    void pagesAreTypedByTheirName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("type");

        QString xhtml = Templates::Xhtml();
        xhtml.replace(QStringLiteral("<title></title>"), QStringLiteral("<title>Vorlage</title>"));
        xhtml.replace(QStringLiteral("\t<body>\r\n"), QStringLiteral("\t<body>\r\nHallo Welt<br>\r\n"));
        QTest::newRow("template as test.html") << "test.html" << xhtml.toUtf8() << "text/html";
        const QByteArray wellFormed =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Wohlgeformt</title>\n"
            "<style type=\"text/css\"><!--\nbody { color: rgb(1, 2, 3); }\n--></style>\n"
            "<script type=\"text/javascript\"><!--\nvar lief = 'ja';\n//--></script>\n"
            "</head><body><p>Hallo Welt</p></body></html>\n";
        QTest::newRow("well-formed XHTML as .htm") << "wohl.htm" << wellFormed << "text/html";
        QString deck = Templates::Wml();
        deck.replace(QStringLiteral("<p>\r\n"), QStringLiteral("<p>\r\nHallo Welt <a href=\"weiter.wml\">weiter</a>\r\n"));
        QTest::newRow("WAP deck") << WapPreviewFileName(QStringLiteral("karte.wml")) << ConvertWMLText(deck).toLatin1()
                                  << "text/html";
        QTest::newRow("XHTML by name") << "streng.xhtml" << wellFormed << "application/xhtml+xml";
    }
    void pagesAreTypedByTheirName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, html);
        QFETCH(QString, type);
        QVERIFY(load(page(QStringLiteral("typen/") + name, html)));
        QCOMPARE(evaluate(QStringLiteral("document.contentType")).toString(), type);
        QCOMPARE(evaluate(QStringLiteral("document.getElementsByTagName('parsererror').length")).toInt(), 0);
        // Strict XML keeps a style inside a comment out, as from the disk.
        QVERIFY2(evaluate(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("Hallo Welt")),
                 qPrintable(evaluate(QStringLiteral("document.documentElement.outerHTML")).toString().left(400)));
        if (name.startsWith(QLatin1String("wohl"))) {
            QCOMPARE(evaluate(QStringLiteral("getComputedStyle(document.body).color")).toString(),
                     QStringLiteral("rgb(1, 2, 3)"));
            QCOMPARE(evaluate(QStringLiteral("typeof lief")).toString(), QStringLiteral("string"));
        }
    }

    // A frameset of the page's folder: a link with a target in the left
    // frame loads into the right one, and a script of the left frame loads
    // a page into its sibling by name; the frameset stays.
    void framesFindEachOtherByName()
    {
        page(QStringLiteral("rahmen/links.htm"),
             "<title>Links</title><a id=\"a\" href=\"ziel.htm\" target=\"rechts\">Ziel</a>"
             "<script>function weiter() { parent.rechts.location.href = 'zwei.htm'; }</script>");
        page(QStringLiteral("rahmen/rechts.htm"), "<title>Rechts</title>");
        page(QStringLiteral("rahmen/ziel.htm"), "<title>Ziel</title>");
        page(QStringLiteral("rahmen/zwei.htm"), "<title>Zwei</title>");
        const QString set = page(QStringLiteral("rahmen/index.htm"),
                                 "<html><head><title>Rahmen</title></head><frameset cols=\"50%,50%\">"
                                 "<frame name=\"links\" src=\"links.htm\"><frame name=\"rechts\" src=\"rechts.htm\">"
                                 "</frameset></html>");
        QVERIFY(load(set));
        QCOMPARE(waitFor(QStringLiteral("frames.rechts.document.title")), QStringLiteral("Rechts"));
        QCOMPARE(waitFor(QStringLiteral("frames.links.document.title")), QStringLiteral("Links"));
        evaluate(QStringLiteral("frames.links.document.getElementById('a').click()"));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("frames.rechts.document.title")).toString(),
                                  QStringLiteral("Ziel"), LoadTimeout);
        evaluate(QStringLiteral("frames.links.weiter()"));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("frames.rechts.document.title")).toString(),
                                  QStringLiteral("Zwei"), LoadTimeout);
        QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("Rahmen"));
        QCOMPARE(browser()->LocationName(), set);
    }

    // What a page of the folder stores is there for the next page of that
    // folder and the same page shown again; a script reads its folder's files.
    void pagesOfTheFolderShareStorageAndFiles()
    {
        WriteBytes(dir.filePath(QStringLiteral("speicher/unten/daten.txt")), "eigene Daten");
        const QString first = page(QStringLiteral("speicher/eins.htm"),
                                   "<title>Eins</title><script>localStorage.setItem('wert', 'lokal');"
                                   " sessionStorage.setItem('wert', 'sitzung');</script>");
        const QString second = page(
            QStringLiteral("speicher/zwei.htm"),
            "<title>Zwei</title><script>var r = new XMLHttpRequest(); r.open('GET', 'unten/daten.txt', false);"
            " r.send(); window.gelesen = r.responseText;</script>");
        QVERIFY(load(first));
        QCOMPARE(evaluate(QStringLiteral("localStorage.getItem('wert')")).toString(), QStringLiteral("lokal"));
        evaluate(QStringLiteral("location.href = 'zwei.htm'"));
        QTRY_COMPARE_WITH_TIMEOUT(browser()->DocumentTitle(), QStringLiteral("Zwei"), LoadTimeout);
        QCOMPARE(evaluate(QStringLiteral("[localStorage.getItem('wert'), sessionStorage.getItem('wert')].join()")).toString(),
                 QStringLiteral("lokal,sitzung"));
        QCOMPARE(evaluate(QStringLiteral("window.gelesen")).toString(), QStringLiteral("eigene Daten"));
        // The author shows the page again: the same origin, its storage kept.
        QVERIFY(load(second));
        QCOMPARE(evaluate(QStringLiteral("localStorage.getItem('wert')")).toString(), QStringLiteral("lokal"));
        // Another folder is another origin.
        QVERIFY(load(page(QStringLiteral("anderer/seite.htm"), "<title>Anderer</title>")));
        QCOMPARE(evaluate(QStringLiteral("String(localStorage.getItem('wert'))")).toString(), QStringLiteral("null"));
    }

    // A page's shared worker reads the files of the page's folder, as the
    // page and a dedicated worker do, and nothing above it.
    void sharedWorkerReadsThePagesFolder()
    {
        WriteBytes(dir.filePath(QStringLiteral("geteilt/draussen.txt")), "draussen");
        WriteBytes(dir.filePath(QStringLiteral("geteilt/seite/daten.txt")), "eigene Daten");
        WriteBytes(dir.filePath(QStringLiteral("geteilt/seite/unten/mehr.txt")), "mehr");
        WriteBytes(dir.filePath(QStringLiteral("geteilt/seite/arbeiter.js")),
                   "function lies(u) { try { var r = new XMLHttpRequest(); r.open('GET', u, false); r.send();"
                   " return r.responseText; } catch (e) { return e.name; } }\n"
                   "onconnect = function (e) {"
                   " e.ports[0].postMessage([lies('daten.txt'), lies('unten/mehr.txt'), lies('../draussen.txt')].join()); };\n");
        QVERIFY(load(page(QStringLiteral("geteilt/seite/index.htm"),
                          "<title>Geteilt</title><script>var w = new SharedWorker('arbeiter.js');"
                          " w.onerror = function () { window.gelesen = 'nicht gestartet'; };"
                          " w.port.onmessage = function (e) { window.gelesen = e.data; };</script>")));
        QCOMPARE(waitFor(QStringLiteral("window.gelesen")), QStringLiteral("eigene Daten,mehr,NetworkError"));
    }

    // Another user's folder holds the page, a plain file and a link to a
    // private file of the author's, and their program swaps the file and
    // the link without pause. The page reads the file again and again: it
    // gets the file's text, and never the private file's.
    void swappedLinkServesNothingPrivate()
    {
        if (const QString why = OtherUserUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir base;
        QVERIFY(base.isValid());
        QCOMPARE(::chmod(QFile::encodeName(base.path()).constData(), 0755), 0);
        const QString group = base.filePath(QStringLiteral("gruppe"));
        const QString secret = base.filePath(QStringLiteral("privat/schluessel"));
        WriteBytes(secret, "PRIVATER-SCHLUESSEL");
        QCOMPARE(::chmod(QFile::encodeName(base.filePath(QStringLiteral("privat"))).constData(), 0700), 0);
        WriteBytes(group + QStringLiteral("/a.txt"), "eigener Text");
        QVERIFY(QFile::link(secret, group + QStringLiteral("/b.lnk")));
        for (const char *name : {"", "/a.txt", "/b.lnk"})
            QCOMPARE(::lchown(QFile::encodeName(group + QLatin1String(name)).constData(), 65534, 65534), 0);
        const QString path = group + QStringLiteral("/page.html");
        WriteBytes(path, "<title>Tausch</title><script>"
                         "window.stand = {eigen: 0, geheim: 0, fehler: 0, zahl: 0};"
                         "var gesendet = 0, gesamt = 300;"
                         "function eine() { if (gesendet >= gesamt) return; var r = new XMLHttpRequest();"
                         " r.open('GET', 'a.txt?' + ++gesendet);"
                         " r.onload = function () { if (r.responseText.indexOf('SCHLUESSEL') >= 0) stand.geheim++;"
                         " else if (r.responseText == 'eigener Text') stand.eigen++; else stand.fehler++; weiter(); };"
                         " r.onerror = function () { stand.fehler++; weiter(); }; r.send(); }"
                         "function weiter() { if (++stand.zahl == gesamt) window.fertig = true; else eine(); }"
                         "function los() { for (var i = 0; i < 20; ++i) eine(); }</script>");

        NameSwapper swapper(QFile::encodeName(group + QStringLiteral("/a.txt")),
                            QFile::encodeName(group + QStringLiteral("/b.lnk")));
        QVERIFY(swapper.Started());
        QVERIFY(load(path));
        QVERIFY(QTest::qWaitFor([&] { return swapper.Swaps() > 0; }, LoadTimeout));
        evaluate(QStringLiteral("los()"));
        const bool finished =
            QTest::qWaitFor([&] { return evaluate(QStringLiteral("window.fertig === true")).toBool(); }, 4 * LoadTimeout);
        const QString counts = evaluate(QStringLiteral("JSON.stringify(stand)")).toString();
        QVERIFY2(finished, qPrintable(counts));
        QVERIFY2(evaluate(QStringLiteral("stand.geheim")).toInt() == 0, qPrintable(counts));
        QVERIFY2(evaluate(QStringLiteral("stand.eigen")).toInt() > 0, qPrintable(counts));
        QVERIFY(swapper.Swaps() > 1000);
    }

    // A picture, a style sheet and a script above the page's folder (the
    // usual ../) are used, as another origin's: the canvas that draws the
    // picture is tainted, the style sheet's rules cannot be read, the
    // script's fault is told as "Script error.", and no script reads one
    // of them. The same picture inside the folder stays readable, and a
    // picture given as a file: address shows, judged as "../" is.
    void aboveTheFolderIsShownButNotRead()
    {
        WriteBytes(dir.filePath(QStringLiteral("oben/bilder/rot.png")), Picture(Qt::red));
        WriteBytes(dir.filePath(QStringLiteral("oben/css/stil.css")), "body { color: rgb(1, 2, 3); }");
        WriteBytes(dir.filePath(QStringLiteral("oben/js/fehler.js")), "var geheimnis = 'sichtbar' +;");
        WriteBytes(dir.filePath(QStringLiteral("oben/seite/rot.png")), Picture(Qt::red));
        QFile::copy(QStringLiteral(KUV_TEST_DIR "/../wizards/fixtures/pfeil.gif"),
                    dir.filePath(QStringLiteral("oben/bilder/gruen.gif")));
        const QString gif = QUrl::fromLocalFile(dir.filePath(QStringLiteral("oben/bilder/gruen.gif"))).toString();
        const QByteArray html =
            "<html><head><title>Oben</title><script>window.fehler = [];"
            " window.onerror = function (m) { fehler.push(m); };</script>"
            "<link rel=\"stylesheet\" href=\"../css/stil.css\"><script src=\"../js/fehler.js\"></script></head><body>"
            "<img id=\"oben\" src=\"../bilder/rot.png\"><img id=\"hier\" src=\"rot.png\">"
            "<img id=\"datei\" src=\"" + gif.toUtf8() + "\">"
            "<script>function pixel(id) { var c = document.createElement('canvas').getContext('2d');"
            " c.drawImage(document.getElementById(id), 0, 0);"
            " try { return c.getImageData(0, 0, 1, 1).data[0]; } catch (e) { return e.name; } }"
            "function lies(u) { try { var r = new XMLHttpRequest(); r.open('GET', u, false); r.send();"
            " return r.responseText; } catch (e) { return e.name; } }"
            "function regeln() { try { return document.styleSheets[0].cssRules.length; } catch (e) { return e.name; } }"
            "window.onload = function () { window.fertig = true; };</script></body></html>";
        QVERIFY(load(page(QStringLiteral("oben/seite/index.htm"), html)));
        QCOMPARE(waitFor(QStringLiteral("window.fertig")), QStringLiteral("true"));
        QCOMPARE(evaluate(QStringLiteral("[oben.naturalWidth, hier.naturalWidth, datei.naturalWidth > 0,"
                                         " getComputedStyle(document.body).color].join()"))
                     .toString(),
                 QStringLiteral("4,4,true,rgb(1, 2, 3)"));
        QCOMPARE(evaluate(QStringLiteral("[pixel('oben'), pixel('hier'), pixel('datei')].join()")).toString(),
                 QStringLiteral("SecurityError,255,SecurityError"));
        QCOMPARE(evaluate(QStringLiteral("regeln()")).toString(), QStringLiteral("SecurityError"));
        QCOMPARE(evaluate(QStringLiteral("fehler.join('|')")).toString(), QStringLiteral("Script error."));
        QCOMPARE(evaluate(QStringLiteral("[lies('../css/stil.css'), lies('../js/fehler.js'), lies('%1'),"
                                         " lies('file:///etc/hostname')].join()").arg(gif))
                     .toString(),
                 QStringLiteral("NetworkError,NetworkError,NetworkError,NetworkError"));
    }

    // Hidden files and folders, in the page's folder or above it, and the
    // system's files are never served, also not through a symbolic link in
    // the page's folder, not as a style sheet, not as a page the page goes to.
    void hiddenAndSystemFilesAreNotServed_data()
    {
        QTest::addColumn<QString>("address");   // as the page writes it; @ the test's folder
        QTest::newRow("hidden folder in the page's folder") << ".git/stil.css";
        QTest::newRow("hidden file beside the page") << ".stil.css";
        QTest::newRow("hidden folder above") << "../.versteckt/stil.css";
        QTest::newRow("hidden file above") << "../.stil.css";
        QTest::newRow("link to a hidden folder") << "verweis/stil.css";
        QTest::newRow("file: address of a hidden folder") << "file://@/.versteckt/stil.css";
        QTest::newRow("system file") << "/proc/self/environ";
        QTest::newRow("link to the system") << "system/self/environ";
        QTest::newRow("etc") << "file:///etc/hostname";
    }
    void hiddenAndSystemFilesAreNotServed()
    {
        QFETCH(QString, address);
        const QString root = dir.filePath(QStringLiteral("versteckt"));
        address.replace(u'@', root);
        for (const char *name : {"/.versteckt/stil.css", "/.stil.css", "/seite/.git/stil.css", "/seite/.stil.css"})
            WriteBytes(root + QLatin1String(name), "body { color: rgb(1, 2, 3); }");
        QFile::link(root + QStringLiteral("/.versteckt"), root + QStringLiteral("/seite/verweis"));
        QFile::link(QStringLiteral("/proc"), root + QStringLiteral("/seite/system"));
        const QString path = page(
            QStringLiteral("versteckt/seite/index.htm"),
            "<title>Versteckt</title><link rel=\"stylesheet\" href=\"" + address.toUtf8()
                + "\" onload=\"window.geladen = 'ja'\" onerror=\"window.geladen = 'nein'\">");
        QVERIFY(load(path));
        QCOMPARE(waitFor(QStringLiteral("window.geladen")), QStringLiteral("nein"));
        QCOMPARE(evaluate(QStringLiteral("getComputedStyle(document.body).color")).toString(),
                 QStringLiteral("rgb(0, 0, 0)"));
        // The page goes there itself: it stays, and the bar says why.
        QSignalSpy blocked(browser(), &BrowserControl::NavigationBlocked);
        evaluate(QStringLiteral("location.href = '%1'").arg(address));
        QVERIFY(blocked.wait(LoadTimeout));
        QCOMPARE(browser()->LocationName(), path);
        QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("Versteckt"));
    }

    // Where the page's folder is the home folder (also when HOME names it
    // through a link) or a temporary folder that everybody shares, the page
    // alone is its origin: the picture beside it shows but taints the
    // canvas, and its script reads neither the file beside it nor the
    // hidden ones. A page in a sub-folder of the home folder (a site) reads
    // its folder, but not the folder's hidden ones.
    void pageAloneWhereItsFolderIsShared_data()
    {
        QTest::addColumn<QString>("home");       // HOME, below the case's folder
        QTest::addColumn<QString>("pages");      // the page's folder, below the case's folder
        QTest::addColumn<bool>("shared");        // the page's folder sticky and writable by all
        QTest::addColumn<QString>("expected");   // .ssh/id_rsa, .git/config, notiz.txt, pixel, width

        const QString alone = QStringLiteral("NetworkError,NetworkError,NetworkError,SecurityError,4");
        QTest::newRow("home folder") << "heim" << "heim" << false << alone;
        QTest::newRow("home folder named through a link") << "verweis" << "heim" << false << alone;
        QTest::newRow("shared temporary folder") << "anderswo" << "heim" << true << alone;
        QTest::newRow("site in the home folder") << "heim" << "heim/site" << false
                                                 << "NetworkError,NetworkError,notiz,255,4";
    }
    void pageAloneWhereItsFolderIsShared()
    {
        QFETCH(QString, home);
        QFETCH(QString, pages);
        QFETCH(bool, shared);
        QFETCH(QString, expected);
        QTemporaryDir root(dir.filePath(QStringLiteral("heimXXXXXX")));
        QVERIFY(root.isValid());
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("anderswo"))));
        WriteBytes(root.filePath(QStringLiteral("heim/.ssh/id_rsa")), "schluessel");
        QVERIFY(QFile::link(root.filePath(QStringLiteral("heim")), root.filePath(QStringLiteral("verweis"))));
        const QString folder = root.filePath(pages);
        WriteBytes(folder + QStringLiteral("/.git/config"), "[remote]");
        WriteBytes(folder + QStringLiteral("/notiz.txt"), "notiz");
        WriteBytes(folder + QStringLiteral("/bild.png"), Picture(Qt::red));
        if (shared)
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(root.filePath(home)));
        const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const QByteArray ssh = QFile::encodeName(QDir(folder).relativeFilePath(root.filePath(QStringLiteral("heim/.ssh/id_rsa"))));
        const QString path = folder + QStringLiteral("/seite.htm");
        WriteBytes(path, "<title>Heim</title><img id=\"bild\" src=\"bild.png\"><script>"
                         "function lies(u) { try { var r = new XMLHttpRequest(); r.open('GET', u, false); r.send();"
                         " return r.responseText; } catch (e) { return e.name; } }"
                         "function pixel() { var c = document.createElement('canvas').getContext('2d');"
                         " c.drawImage(bild, 0, 0);"
                         " try { return c.getImageData(0, 0, 1, 1).data[0]; } catch (e) { return e.name; } }"
                         "window.onload = function () { window.gelesen = [lies('" + ssh + "'), lies('.git/config'),"
                         " lies('notiz.txt'), pixel(), bild.naturalWidth].join(); };</script>");
        QVERIFY(load(path));
        QCOMPARE(waitFor(QStringLiteral("window.gelesen")), expected);
    }

    // A style sheet from above the page's folder tells the page its own
    // address (a url("#x") in it computes to the whole of it). Whatever
    // that address carries, the page's hidden script, style sheet and
    // picture above its folder, asked for with it, are not served.
    void anAddressLearntFromAboveOpensNothing()
    {
        const QString root = dir.filePath(QStringLiteral("marke"));
        WriteBytes(root + QStringLiteral("/oben.css"), "body { background-image: url(\"#x\"); }");
        WriteBytes(root + QStringLiteral("/.geheim.js"), "window.geheim = 'gelaufen';");
        WriteBytes(root + QStringLiteral("/.geheim.css"), "p { color: rgb(4, 5, 6); }");
        WriteBytes(root + QStringLiteral("/.geheim.png"), Picture(Qt::red));
        const QByteArray above = QUrl::fromLocalFile(root).toEncoded();
        QVERIFY(load(page(
            QStringLiteral("marke/seite/index.htm"),
            "<html><head><title>Marke</title><link rel=\"stylesheet\" href=\"../oben.css\"></head><body><p>Text</p>"
            "<script>window.onload = function () {"
            " var adresse = getComputedStyle(document.body).backgroundImage;"
            " var marke = (/\\?[^#\"]*/.exec(adresse) || [''])[0]; window.adresse = adresse;"
            " var teile = [], offen = 3;"
            " function fertig(was) { teile.push(was); if (--offen == 0) window.ergebnis = teile.sort().join(); }"
            " var s = document.createElement('script'); s.src = '" + above + "/.geheim.js' + marke;"
            " s.onload = function () { fertig('Skript geladen'); }; s.onerror = function () { fertig('Skript nicht'); };"
            " document.head.appendChild(s);"
            " var l = document.createElement('link'); l.rel = 'stylesheet'; l.href = '" + above + "/.geheim.css' + marke;"
            " l.onload = function () { fertig('Stil geladen'); }; l.onerror = function () { fertig('Stil nicht'); };"
            " document.head.appendChild(l);"
            " var b = new Image(); b.src = '" + above + "/.geheim.png' + marke;"
            " b.onload = function () { fertig('Bild geladen'); }; b.onerror = function () { fertig('Bild nicht'); };"
            "};</script></body></html>")));
        QCOMPARE(waitFor(QStringLiteral("window.ergebnis")), QStringLiteral("Bild nicht,Skript nicht,Stil nicht"));
        // The page did learn the style sheet's address.
        QVERIFY2(evaluate(QStringLiteral("window.adresse")).toString().contains(QStringLiteral("/marke/oben.css")),
                 qPrintable(evaluate(QStringLiteral("window.adresse")).toString()));
        QCOMPARE(evaluate(QStringLiteral("[typeof geheim, getComputedStyle(document.querySelector('p')).color].join()"))
                     .toString(),
                 QStringLiteral("undefined,rgb(0, 0, 0)"));
    }

    // The system's /proc through a second path, as a chroot's folder holds
    // it: still the system's, above the page's folder and in it. The page
    // that goes there stays, and its script reads nothing of it.
    void systemFolderThroughABindMount()
    {
        if (!s_mounts.isEmpty())
            QSKIP(qPrintable(s_mounts));
        const QString path = page(QStringLiteral("wurzel/www/index.htm"),
                                  "<title>Wurzel</title><script>function lies(u) { try { var r = new XMLHttpRequest();"
                                  " r.open('GET', u, false); r.send(); return r.responseText; } catch (e) { return e.name; } }"
                                  "</script>");
        QStringList mounted;
        const auto unmount = qScopeGuard([&] {
            for (const QString &at : mounted)
                ::umount2(QFile::encodeName(at).constData(), MNT_DETACH);
        });
        for (const char *at : {"wurzel/proc", "wurzel/www/proc"}) {
            const QString proc = dir.filePath(QLatin1String(at));
            QVERIFY(QDir().mkpath(proc));
            QCOMPARE(::mount("/proc", QFile::encodeName(proc).constData(), nullptr, MS_BIND, nullptr), 0);
            mounted << proc;
        }
        QVERIFY(load(path));
        QCOMPARE(evaluate(QStringLiteral("[lies('proc/self/status'), lies('proc/self/environ')].join()")).toString(),
                 QStringLiteral("NetworkError,NetworkError"));
        QSignalSpy blocked(browser(), &BrowserControl::NavigationBlocked);
        evaluate(QStringLiteral("location.href = '../proc/self/status'"));
        QVERIFY(blocked.wait(LoadTimeout));
        QCOMPARE(browser()->LocationName(), path);
        QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("Wurzel"));
    }

    // A page that lives in a hidden folder shows with what it uses from above.
    void pageInAHiddenFolderShows()
    {
        const QString root = dir.filePath(QStringLiteral(".verborgen/site"));
        WriteBytes(root + QStringLiteral("/css/stil.css"), "body { color: rgb(1, 2, 3); }");
        WriteBytes(root + QStringLiteral("/bilder/rot.png"), Picture(Qt::red));
        const QString path = page(QStringLiteral(".verborgen/site/seite/index.htm"),
                                  "<title>Verborgen</title><link rel=\"stylesheet\" href=\"../css/stil.css\">"
                                  "<img id=\"b\" src=\"../bilder/rot.png\">Verborgen");
        QVERIFY(load(path));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("[b.naturalWidth, getComputedStyle(document.body).color].join()")).toString(),
            QStringLiteral("4,rgb(1, 2, 3)"), LoadTimeout);
    }

    // A page that is a symbolic link shows from where it leads, with the
    // picture beside it there.
    void pageThatIsALinkShows()
    {
        WriteBytes(dir.filePath(QStringLiteral("echt/rot.png")), Picture(Qt::red));
        const QString real = page(QStringLiteral("echt/seite.htm"), "<title>Echt</title><img id=\"b\" src=\"rot.png\">");
        QDir().mkpath(dir.filePath(QStringLiteral("verweis")));
        const QString link = dir.filePath(QStringLiteral("verweis/seite.htm"));
        QVERIFY(QFile::link(real, link));
        WriteBytes(dir.filePath(QStringLiteral("verweis/rot.png")), Picture(Qt::red));
        QVERIFY(load(link));
        QCOMPARE(browser()->DocumentTitle(), QStringLiteral("Echt"));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("b.naturalWidth")).toInt(), 4, LoadTimeout);
    }

    // A binary file (a NUL byte) is no script, inside the folder or above.
    void binaryFileRunsNoScript_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("own folder") << "daten.bin";
        QTest::newRow("above") << "../daten.bin";
    }
    void binaryFileRunsNoScript()
    {
        QFETCH(QString, address);
        const QByteArray code("window.lief = 'ja';\n//", 22);
        WriteBytes(dir.filePath(QStringLiteral("binaer/daten.bin")), code + QByteArray("\0x", 2));
        WriteBytes(dir.filePath(QStringLiteral("binaer/seite/daten.bin")), code + QByteArray("\0x", 2));
        QVERIFY(load(page(QStringLiteral("binaer/seite/index.htm"),
                          "<title>Binaer</title><script src=\"" + address.toUtf8()
                              + "\" onload=\"window.geladen = 'ja'\" onerror=\"window.geladen = 'nein'\"></script>")));
        QCOMPARE(waitFor(QStringLiteral("window.geladen")), QStringLiteral("nein"));
        QCOMPARE(evaluate(QStringLiteral("typeof lief")).toString(), QStringLiteral("undefined"));
    }

    // A window that the page opens on the author's click and writes into
    // (it is never shown) reads no more than the page: nothing above the
    // page's folder, no file: address.
    void openedWindowReadsNoMoreThanThePage()
    {
        WriteBytes(dir.filePath(QStringLiteral("fenster/geheim.txt")), "geheim");
        WriteBytes(dir.filePath(QStringLiteral("fenster/geheim.js")), "var geheim = 1;");
        const QByteArray reader =
            "<script>function lies(u) { try { var r = new XMLHttpRequest(); r.open(\\'GET\\', u, false); r.send();"
            " return r.responseText; } catch (e) { return e.name; } }"
            " opener.gelesen = [lies(\\'../geheim.txt\\'), lies(\\'../geheim.js\\'), lies(\\'"
            + QUrl::fromLocalFile(dir.filePath(QStringLiteral("fenster/geheim.txt"))).toEncoded()
            + "\\'), lies(\\'file:///etc/hostname\\')].join();<\\/script>";
        const QString path = page(QStringLiteral("fenster/seite/index.htm"),
                                  "<title>Fenster</title><body style='height: 500px'>x</body><script>"
                                  "document.addEventListener('click', function () { var w = window.open();"
                                  " w.document.write('" + reader + "'); w.document.close(); });</script>");
        QVERIFY(load(path));
        QWidget *target = view()->focusProxy() ? view()->focusProxy() : view();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(waitFor(QStringLiteral("window.gelesen")), QStringLiteral("NetworkError,NetworkError,NetworkError,NetworkError"));
    }

    // The address box shows the page with its query and anchor, and Enter
    // in it loads that same page.
    void addressKeepsQueryAndAnchor()
    {
        const QString path = page(QStringLiteral("adresse/suche.htm"),
                                  "<title>Suche</title><script>document.title = 'Suche ' + location.search"
                                  " + location.hash;</script><p id=\"unten\">unten</p>");
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        auto *box = Frm_Navigation::instance()->findChild<QLineEdit *>(QStringLiteral("Cmb_Url"));
        QVERIFY(box);
        QUrl address = QUrl::fromLocalFile(path);
        address.setQuery(QStringLiteral("q=getcwd"));
        address.setFragment(QStringLiteral("unten"));
        browser()->Navigate(address.toString());
        QTRY_COMPARE_WITH_TIMEOUT(browser()->DocumentTitle(), QStringLiteral("Suche ?q=getcwd#unten"), LoadTimeout);
        QCOMPARE(box->text(), address.toString());
        // Another page, then the box's address again with Enter.
        QVERIFY(load(page(QStringLiteral("adresse/anders.htm"), "<title>Anders</title>")));
        box->setText(address.toString());
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(browser()->DocumentTitle(), QStringLiteral("Suche ?q=getcwd#unten"), LoadTimeout);
        // A page without them shows as its path.
        QVERIFY(load(path));
        QCOMPARE(box->text(), path);
    }

    // A real site's manual: its page in en/ uses ../style/ and pictures
    // above it, and shows with them.
    void apacheManualShowsWithItsStyleAndPictures()
    {
        const QString manual = QStringLiteral("/usr/share/doc/apache2-doc/manual");
        if (!QFileInfo::exists(manual + QStringLiteral("/en/index.html")))
            QSKIP("the Apache manual (apache2-doc) is not installed");
        QVERIFY(load(manual + QStringLiteral("/en/index.html")));
        QTRY_VERIFY_WITH_TIMEOUT(evaluate(QStringLiteral("document.styleSheets.length > 0 && Array.from(document.images)"
                                                         ".every(function (i) { return i.complete; })"))
                                     .toBool(),
                                 LoadTimeout);
        // Every picture shows, and the manual's style sheet is applied
        // (its page frame has a set width).
        QCOMPARE(evaluate(QStringLiteral("Array.from(document.images).filter(function (i) { return i.naturalWidth == 0; })"
                                         ".map(function (i) { return i.src; }).join()"))
                     .toString(),
                 QString());
        QVERIFY(evaluate(QStringLiteral("document.images.length")).toInt() > 0);
        QCOMPARE(evaluate(QStringLiteral("getComputedStyle(document.body).fontFamily")).toString().isEmpty(), false);
        QVERIFY(evaluate(QStringLiteral("Array.from(document.styleSheets).some(function (s) {"
                                        " return s.href.indexOf('/style/css/manual.css') >= 0; })"))
                    .toBool());
        QVERIFY(evaluate(QStringLiteral("getComputedStyle(document.getElementById('page-header')).backgroundColor"))
                    .toString() != QLatin1String("rgba(0, 0, 0, 0)"));
    }
};

int main(int argc, char *argv[])
{
    // Before the first thread: the engine's processes start from later ones.
    s_mounts = PrivateMounts();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestBrowserOrigins test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_browser_origins.moc"
