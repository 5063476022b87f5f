#include "common/fake_windows.h"
#include "base/templates.h"
#include "checks/frm_browser.h"
#include "checks/frm_navigation.h"
#include "common/fake_shell.h"
#include "common/opened_urls.h"
#include "common/preview_fixture.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/text_commands.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "platform/ui_browser_control.h"
#include "base/file_helpers.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QToolBar>
#include <QUdpSocket>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMap>

Q_DECLARE_METATYPE(TwipsRect)

namespace {

// Does what the main window's resize handling does whenever the watched
// window moves or changes size: fits the docked preview again.
class ResizeEcho : public QObject {
public:
    int calls = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && Frm_Browser::exists()) {
            ++calls;
            Frm_Browser::instance()->ActualizeSize();
        }
        return false;
    }
};

// Answers the next modal box the page opens, as a person would, and keeps
// what it showed: its title, its text and its buttons.
class BoxAnswerer : public QObject {
public:
    QString title, text;
    QStringList buttons;
    bool answered = false;

    // accept: OK (with input typed into an input box); else Abbrechen.
    BoxAnswerer(bool accept, const QString &input = QString()) : m_accept(accept), m_input(input)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }

private:
    void Poll()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || answered)
            return;
        answered = true;
        m_timer.stop();
        title = box->windowTitle();
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
            if (b->isVisible())
                buttons << b->text().remove(u'&');
        buttons.sort();
        if (auto *m = qobject_cast<QMessageBox *>(box)) {
            text = m->text();
            QMessageBox::StandardButton wanted = m_accept ? QMessageBox::Ok : QMessageBox::Cancel;
            m->button(wanted)->click();
        } else if (auto *d = qobject_cast<QInputDialog *>(box)) {
            text = d->labelText();
            d->setTextValue(m_input);
            m_accept ? d->accept() : d->reject();
        }
    }

    bool m_accept;
    QString m_input;
    QTimer m_timer;
};

// Copies a fixture folder with its sub-folders.
bool CopyFixture(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

class TestBrowser : public QObject, PreviewFixture {
    Q_OBJECT
    QList<QPair<int, QString>> animations;

    // site/index.htm (the project's start page), site/daten.txt,
    // site/unten/seite.htm (the page, returned), site/unten/hier.txt, and
    // outside the site aussen/geheim.txt, reached from the page's folder by
    // the links verweis.txt (the file) and ordner (its folder).
    QString SiteWithSecret()
    {
        WriteBytes(dir.filePath(QStringLiteral("site/index.htm")),
                   "<title>Start</title><script>if (parent !== window) parent.postMessage(document.title, '*');</script>");
        WriteBytes(dir.filePath(QStringLiteral("site/daten.txt")), "Daten");
        WriteBytes(dir.filePath(QStringLiteral("site/unten/hier.txt")), "hier");
        WriteBytes(dir.filePath(QStringLiteral("aussen/geheim.txt")), "geheim");
        QFile::link(dir.filePath(QStringLiteral("aussen/geheim.txt")), dir.filePath(QStringLiteral("site/unten/verweis.txt")));
        QFile::link(dir.filePath(QStringLiteral("aussen")), dir.filePath(QStringLiteral("site/unten/ordner")));
        return page(QStringLiteral("site/unten/seite.htm"), "<title>Seite</title><body>x</body>");
    }

    // Navigates and waits for the page and its title.
    bool load(const QString &path)
    {
        BrowserControl *b = browser();
        QSignalSpy titles(b, &BrowserControl::TitleChange);
        b->Navigate(path);
        return QTest::qWaitFor([&] { return b->LocationName() == path && !titles.isEmpty(); }, LoadTimeout);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // As at the program's start, before the first web view.
        MsgBox::installGermanTranslation();
        shell = new FakeShell;
        shell->width = 12000;
        shell->height = 9000;
        shell->showAt(1000, 800);
        SetShell(shell);
        InstallBrowserPreview();
        InstallNavigationBar();
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        SetProjectIndexFile(nullptr);
        FakeLoaded(WindowId::Frm_Assistant, true);
        FakeLoaded(WindowId::Frm_DeBug, false);
        FakeLoaded(WindowId::Frm_ProjectManager, false);
        animations.clear();
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int i, const QString &t) { animations << qMakePair(i, t); });
        shell->calls.clear();
        for (WindowId id : {WindowId::Frm_Assistant, WindowId::Frm_DeBug, WindowId::Frm_ProjectManager})
            TheRegistry().RegisterPlace(id, {});
        statusPanels.clear();
        disconnect(&TheRegistry(), &Registry::panelChanged, this, nullptr);
        connect(&TheRegistry(), &Registry::panelChanged, this,
                [this](int panel, const QString &text) { statusPanels[panel] = text; });
    }

    void cleanup()
    {
        Frm_Browser::unload();
        QVERIFY(!Frm_Browser::exists());
        QVERIFY(!Frm_Navigation::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cleanupTestCase()
    {
        SetShell(nullptr);
        delete shell;
    }

    // --- load and unload ---

    void loadAndUnload()
    {
        Frm_Browser *form = Frm_Browser::instance();
        QVERIFY(Frm_Browser::IsLoaded());
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Vorschau"));
        QVERIFY(form->Browser->Offline());
        QVERIFY(view()->page()->profile()->isOffTheRecord());
        QCOMPARE(Frm_Browser::SimWindowState, short(0));
        QCOMPARE(shell->count(QStringLiteral("ActivateFunktions")), 1);
        QVERIFY(shell->area->subWindowList().contains(form->subWindow()));

        Frm_Browser::unload();
        QVERIFY(!Frm_Browser::IsLoaded());
        QCOMPARE(shell->count(QStringLiteral("ActivateFunktions")), 2);
        // The preview sets no sentence of its own and clears the pane when it closes.
        QCOMPARE(animations, (QList<QPair<int, QString>>{{0, QString()}}));
    }

    void autoMaximizeLoadsDocked()
    {
        G().AutoMaximize = true;
        Frm_Browser *form = Frm_Browser::instance();
        QCOMPARE(Frm_Browser::SimWindowState, short(2));
        QVERIFY(!form->subWindow()->isMaximized());
        QCOMPARE(form->subWindow()->geometry(), ToPixels({1, 1, 11820, 7630}));
    }

    void showInPreviewNavigatesAndComesToFront()
    {
        const QString path = page(QStringLiteral("shown.htm"), "<html><head><title>Gezeigt</title></head></html>");
        TheRegistry().ShowInPreview(path);
        QVERIFY(Frm_Browser::exists());
        QCOMPARE(shell->area->activeSubWindow(), Frm_Browser::instance()->subWindow());
        QTRY_COMPARE_WITH_TIMEOUT(Frm_Browser::instance()->windowTitle(), QStringLiteral("HTML Vorschau - Gezeigt"),
                                  LoadTimeout);
        TheRegistry().UnloadWindow(WindowId::Frm_Browser);
        QVERIFY(!Frm_Browser::exists());
    }

    void openFileShowsPicturesAndPagesInThePreview_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("autoPreView");
        QTest::addColumn<bool>("shown");
        QTest::newRow("picture") << "bild.png" << false << true;
        QTest::newRow("page with AutoPreView") << "seite.htm" << true << true;
        QTest::newRow("page without AutoPreView") << "seite.htm" << false << false;
    }
    void openFileShowsPicturesAndPagesInThePreview()
    {
        QFETCH(QString, name);
        QFETCH(bool, autoPreView);
        QFETCH(bool, shown);
        QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".png"))) {
            QImage picture(4, 4, QImage::Format_RGB32);
            picture.fill(Qt::red);
            QVERIFY(picture.save(path));
        } else {
            path = page(name, "<html><head><title>Seite</title></head></html>");
        }
        G().AutoPreView = autoPreView;
        OpenFile(path, true);
        QCOMPARE(Frm_Browser::exists(), shown);
        if (shown)
            QTRY_COMPARE_WITH_TIMEOUT(browser()->LocationName(), path, LoadTimeout);
        Frm_Code::unload();
    }

    // --- pages ---

    void captionShowsDocumentTitle_data()
    {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QString>("caption");
        QTest::newRow("titled") << QByteArray("<html><head><title>Start</title></head><body>x</body></html>")
                                << "HTML Vorschau - Start";
        // The engine's own title would be the file name here.
        QTest::newRow("untitled") << QByteArray("<html><body>ohne Titel</body></html>") << "HTML Vorschau - ";
        QTest::newRow("umlauts") << QByteArray("<html><head><meta charset=\"utf-8\"><title>Grüße</title></head></html>")
                                 << "HTML Vorschau - Grüße";
    }
    void captionShowsDocumentTitle()
    {
        QFETCH(QByteArray, html);
        QFETCH(QString, caption);
        const QString path = page(QString::fromLatin1(QTest::currentDataTag()) + ".htm", html);
        QVERIFY(load(path));
        QTRY_COMPARE_WITH_TIMEOUT(Frm_Browser::instance()->windowTitle(), caption, LoadTimeout);
        QCOMPARE(browser()->ReadyState(), BrowserControl::Complete);
    }

    // A page's text reads as the engine reads the same file from the disk:
    // a page that declares nothing and is valid UTF-8 is UTF-8 (also the
    // program's own XHTML template saved in UTF-8, a frame of it, a text
    // file, and the style sheet and script it uses, which follow it); a
    // byte order mark wins over a declaration, a declaration (not one in a
    // comment) over the bytes, and a page in Windows-1252 stays so.
    void pageTextAsFromTheDisk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("read");   // script that gives what the page shows
        QTest::addColumn<QString>("shown");

        const QByteArray text = "Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln \xe2\x80\x93 \xe2\x86\x92 \xe4\xb8\xad\xe6\x96\x87 \xe2\x9c\x93";
        const QString right = QStringLiteral("Grüße aus Köln – → 中文 ✓");
        const QString garbled = QStringLiteral("GrÃ¼ÃŸe aus KÃ¶ln â€“ â†’ ä¸­æ–‡ âœ“");
        const QString body = QStringLiteral("document.characterSet + '|' + document.body.innerText.trim()");
        const QByteArray head = "<html><head><title>T</title>";

        QTest::newRow("UTF-8, nothing declared") << "seite.htm" << head + "</head><body>" + text + "</body></html>"
                                                 << body << "UTF-8|" + right;
        QString xhtml = Templates::Xhtml();
        xhtml.replace(QStringLiteral("\t<body>\r\n"), QStringLiteral("\t<body>\r\n") + right);
        QTest::newRow("XHTML template saved in UTF-8") << "test.html" << xhtml.toUtf8() << body << "UTF-8|" + right;
        QTest::newRow("UTF-8 declaring Windows-1252")
            << "seite.htm" << head + "<meta charset=\"windows-1252\"></head><body>" + text + "</body></html>" << body
            << "windows-1252|" + garbled;
        QTest::newRow("UTF-8 declaring Windows-1252 by http-equiv")
            << "seite.htm"
            << head + "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head><body>" + text
                   + "</body></html>"
            << body << "windows-1252|" + garbled;
        QTest::newRow("UTF-8, XML declaration names Latin-1")
            << "seite.htm" << "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n" + head + "</head><body>" + text + "</body></html>"
            << body << "windows-1252|" + garbled;
        QTest::newRow("UTF-8, declaration only in a comment")
            << "seite.htm" << head + "<!-- <meta charset=\"windows-1252\"> --></head><body>" + text + "</body></html>"
            << body << "UTF-8|" + right;
        QTest::newRow("Windows-1252, nothing declared")
            << "seite.htm" << head + "</head><body>Gr\xfc\xdf" "e aus K\xf6ln \x96</body></html>" << body
            << QStringLiteral("windows-1252|Grüße aus Köln –");
        QTest::newRow("byte order mark before a Windows-1252 declaration")
            << "seite.htm" << "\xef\xbb\xbf" + head + "<meta charset=\"windows-1252\"></head><body>" + text + "</body></html>"
            << body << "UTF-8|" + right;
        QTest::newRow("text file") << "text.txt" << text << body << "UTF-8|" + right;
        QTest::newRow("frame")
            << "rahmen.htm"
            << QByteArray("<html><frameset cols=\"100%\"><frame src=\"frame/seite.htm\"></frameset></html>")
            << QStringLiteral("frames[0].document.characterSet + '|' + frames[0].document.body.innerText.trim()")
            << "UTF-8|" + right;
        QTest::newRow("style sheet and script follow the page")
            << "stil.htm"
            << head + "<link rel=\"stylesheet\" href=\"frame/stil.css\"><script src=\"frame/skript.js\"></script></head>"
                      "<body>K\xc3\xb6ln<div id=\"c\"></div></body></html>"
            << QStringLiteral("document.characterSet + '|' + getComputedStyle(document.getElementById('c'), '::before')"
                              ".content + '|' + window.skript")
            << QStringLiteral("UTF-8|\"→ä\"|→ä");
    }
    void pageTextAsFromTheDisk()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, read);
        QFETCH(QString, shown);
        // Each row in its own folder, so that its frame and style sheet are its own.
        const QString folder = QStringLiteral("kodierung/%1/").arg(QTest::currentDataTag()).replace(u' ', u'_');
        page(folder + QStringLiteral("frame/seite.htm"),
             "<html><head><title>T</title></head><body>Gr\xc3\xbc\xc3\x9f" "e aus K\xc3\xb6ln \xe2\x80\x93 \xe2\x86\x92"
             " \xe4\xb8\xad\xe6\x96\x87 \xe2\x9c\x93</body></html>");
        page(folder + QStringLiteral("frame/stil.css"), "#c::before { content: \"\xe2\x86\x92\xc3\xa4\"; }");
        page(folder + QStringLiteral("frame/skript.js"), "window.skript = \"\xe2\x86\x92\xc3\xa4\";");
        QVERIFY(load(page(folder + name, bytes)));
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("try { %1 } catch (e) { 'noch nicht: ' + e }").arg(read)).toString(),
                                  shown, LoadTimeout);
    }

    // A page that could not be loaded is named in the caption by the
    // file's address, not by the preview's own.
    void failedLoadNamesTheFile_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        const QString missing = dir.filePath(QStringLiteral("fehlt.htm"));
        QTest::newRow("missing file") << missing << "HTML Vorschau - file://" + missing;
        QTest::newRow("missing file with a query")
            << missing + "?q=getcwd" << "HTML Vorschau - file://" + missing + "%3Fq=getcwd";
    }
    void failedLoadNamesTheFile()
    {
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        Frm_Browser *form = Frm_Browser::instance();
        browser()->Navigate(typed);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), caption, LoadTimeout);
    }

    // A path typed with a query or an anchor, which names no file itself,
    // loads the file before them with them; a file whose name holds "#"
    // is still that file.
    void typedPathKeepsQueryAndAnchor_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::newRow("query") << "suche.html?q=getcwd" << "Suche ?q=getcwd|suche.html";
        QTest::newRow("anchor") << "suche.html#os.listdir" << "Suche #os.listdir|suche.html";
        QTest::newRow("both") << "suche.html?q=getcwd#os.listdir" << "Suche ?q=getcwd#os.listdir|suche.html";
        QTest::newRow("name with #") << "C#.html" << "Suche |C%23.html";
        QTest::newRow("name with #, anchor") << "C#.html#oben" << "Suche #oben|C%23.html";
    }
    void typedPathKeepsQueryAndAnchor()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        const QByteArray html = "<title>x</title><script>document.title = 'Suche ' + location.search + location.hash"
                                " + '|' + location.pathname.split('/').pop();</script>";
        page(QStringLiteral("adresse/suche.html"), html);
        page(QStringLiteral("adresse/C#.html"), html);
        Frm_Browser::instance();
        browser()->Navigate(dir.filePath(QStringLiteral("adresse/") + typed));
        QTRY_COMPARE_WITH_TIMEOUT(browser()->DocumentTitle(), title, LoadTimeout);
    }

    // window.name stays with the pages of one folder and is empty for the
    // first page of another, as for a page of another site.
    void windowNameStaysWithinTheFolder()
    {
        const QByteArray html = "<title>x</title><script>document.title = 'Name:' + window.name;"
                                " window.name = 'geheim';</script>";
        const QString first = page(QStringLiteral("eins/a.htm"), html);
        const QString same = page(QStringLiteral("eins/b.htm"), html);
        const QString other = page(QStringLiteral("zwei/c.htm"), html);
        Frm_Browser::instance();
        const QList<QPair<QString, QString>> steps{
            {first, "Name:"}, {same, "Name:geheim"}, {other, "Name:"}, {same, "Name:"}, {same, "Name:geheim"}};
        for (const auto &[path, title] : steps) {
            browser()->Navigate(path);
            QTRY_COMPARE_WITH_TIMEOUT(browser()->LocationName() + u' ' + browser()->DocumentTitle(), path + u' ' + title,
                                      LoadTimeout);
        }
    }

    void backAndForwardThroughTheBar()
    {
        const QString first = page(QStringLiteral("first.htm"), "<title>Eins</title>");
        const QString second = page(QStringLiteral("second.htm"), "<title>Zwei</title>");
        Frm_Browser *form = Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        QVERIFY(Frm_Navigation::exists());
        Frm_Navigation *bar = Frm_Navigation::instance();

        // A fresh preview has nowhere to go back to: nothing happens, no message.
        bar->Tlb_Navigation_ButtonClick(QStringLiteral("Back"));
        bar->Tlb_Navigation_ButtonClick(QStringLiteral("Next"));
        QCOMPARE(view()->url(), QUrl());

        QVERIFY(load(first));
        QVERIFY(load(second));
        bar->Tlb_Navigation_ButtonClick(QStringLiteral("Back"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->Cmb_Url->text(), first, LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("HTML Vorschau - Eins"), LoadTimeout);
        bar->Tlb_Navigation_ButtonClick(QStringLiteral("Next"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->Cmb_Url->text(), second, LoadTimeout);
        // Keys are compared exactly.
        bar->Tlb_Navigation_ButtonClick(QStringLiteral("back"));
        QTest::qWait(300);
        QCOMPARE(bar->Cmb_Url->text(), second);

        // Enter in the address box loads what it holds.
        bar->Cmb_Url->setText(first);
        QTest::keyClick(bar->Cmb_Url, Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("HTML Vorschau - Eins"), LoadTimeout);
        QCOMPARE(bar->Cmb_Url->toolTip(), first);

        // Opened again, the bar shows the page the preview holds.
        Frm_Navigation::unload();
        Frm_Navigation::ShowWindow();
        QCOMPARE(Frm_Navigation::instance()->Cmb_Url->text(), first);
    }

    void offlineBlocksTheNetwork()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
        const QString path = page(QStringLiteral("remote.htm"),
                                  "<html><head><title>Fern</title></head><body><img src=\"" + address.toLatin1()
                                      + "bild.gif\"><script>fetch('" + address.toLatin1()
                                      + "daten');</script></body></html>");
        QVERIFY(load(path));
        QSignalSpy finished(browser(), &BrowserControl::DocumentComplete);
        browser()->Navigate(address);
        QVERIFY(finished.wait(LoadTimeout));
        QTest::qWait(500);
        QVERIFY(!server.hasPendingConnections());

        // Online, the engine still has no way out: the page asks, nothing arrives.
        browser()->SetOffline(false);
        QVERIFY(load(path));
        QVERIFY(finished.wait(LoadTimeout) || !finished.isEmpty());
        browser()->Navigate(address);
        QVERIFY(finished.wait(LoadTimeout));
        QTest::qWait(500);
        QVERIFY(!server.hasPendingConnections());
    }

    // Paths past the request filter: peer connections (STUN over UDP, TURN
    // over TCP), also from a frame the page makes, whose window has run no
    // script yet; web transport, also from a worker. Web sockets and
    // connection hints reach the request filter, which refuses them.
    void offlinePageOpensNoSockets_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("script");
        const QByteArray peer =
            "var config = {iceServers: [{urls: 'stun:127.0.0.1:@UDP@'},"
            " {urls: 'turn:127.0.0.1:@TCP@?transport=tcp', username: 'u', credential: 'p'},"
            " {urls: 'turn:127.0.0.1:@UDP@?transport=udp', username: 'u', credential: 'p'}]};\n"
            "function peer(w) {\n"
            "  var P = w.RTCPeerConnection || w.webkitRTCPeerConnection;\n"
            "  var pc = new P(config); pc.createDataChannel('d');\n"
            "  pc.createOffer().then(function (o) { return pc.setLocalDescription(o); });\n"
            "  window.peers = (window.peers || []).concat([pc]);\n"
            "}\n";
        QTest::newRow("peer connection") << QByteArray() << peer + "peer(window);";
        QTest::newRow("peer connection of a new frame")
            << QByteArray()
            << peer + "var f = document.createElement('iframe'); document.body.appendChild(f);"
                      " peer(f.contentWindow);";
        QTest::newRow("peer connection of frames reached by index")
            << QByteArray()
            << peer + "document.body.innerHTML = '<div><iframe></iframe></div>';"
                      " var inner = window[0].document.createElement('iframe');"
                      " window[0].document.body.appendChild(inner);"
                      " [0, 1].forEach(function (depth) { try { peer(depth ? window[0][0] : window[0]); }"
                      " catch (e) { document.title += ' ' + e; } });";
        QTest::newRow("web socket")
            << QByteArray() << QByteArray("window.ws = new WebSocket('ws://127.0.0.1:@TCP@/');");
        QTest::newRow("web transport")
            << QByteArray() << QByteArray("window.wt = new WebTransport('https://127.0.0.1:@UDP@/');");
        QTest::newRow("web transport of a worker")
            << QByteArray()
            << QByteArray("window.w = new Worker(URL.createObjectURL(new Blob("
                          "[\"self.wt = new WebTransport('https://127.0.0.1:@UDP@/');\"])));");
        QTest::newRow("connection hints")
            << QByteArray("<link rel=\"preconnect\" href=\"http://127.0.0.1:@TCP@/\">"
                          "<link rel=\"dns-prefetch\" href=\"http://127.0.0.1:@TCP@/\">"
                          "<link rel=\"prefetch\" href=\"http://127.0.0.1:@TCP@/a.htm\">")
            << QByteArray();
    }
    void offlinePageOpensNoSockets()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, script);
        QUdpSocket udp;
        QVERIFY(udp.bind(QHostAddress::LocalHost, 0));
        QTcpServer tcp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost, 0));
        for (QByteArray *text : {&head, &script})
            text->replace("@UDP@", QByteArray::number(udp.localPort()))
                .replace("@TCP@", QByteArray::number(tcp.serverPort()));
        const QString path = page(QStringLiteral("sockets.htm"),
                                  "<html><head><title>Netz</title>" + head + "</head><body><script>try {\n" + script
                                      + "\n} catch (e) { document.title = 'Fehler ' + e; }</script></body></html>");
        QVERIFY(load(path));
        QTest::qWait(2000);
        QVERIFY2(!udp.hasPendingDatagrams(), "a datagram reached the UDP port");
        QVERIFY2(!tcp.hasPendingConnections(), "a connection reached the TCP port");
    }

    // A full-size link to an outside address, whose page notes in
    // window.getan what its script did.
    QString LinkPage(const QByteArray &script)
    {
        return page(QStringLiteral("links.htm"),
                    "<html><head><title>Links</title><style>a{display:block;width:100%;height:200px}"
                    "</style></head><body style=\"margin:0;height:600px\"><a id=\"l\" href=\"https://example.org/\">"
                    "weg</a><script>var l = document.getElementById('l');\n" + script + "</script></body></html>");
    }

    // The engine's surface of the page, with the pointer over the link (the
    // bar shows its address) or over the empty area below it.
    QWidget *PointAt(bool overLink)
    {
        Frm_Navigation::ShowWindow();
        Frm_Navigation *bar = Frm_Navigation::instance();
        QWidget *surface = view()->focusProxy();
        if (!surface)
            return nullptr;
        const QPoint at = overLink ? QPoint(30, 30) : QPoint(30, 400);
        const QString wanted = overLink ? QStringLiteral("Navigation - https://example.org/") : QString();
        // Away first: the engine tells only a change of the link under the pointer.
        QTest::mouseMove(surface, overLink ? QPoint(30, 400) : QPoint(30, 30));
        QTest::mouseMove(surface, at);
        if (overLink && !QTest::qWaitFor([&] { return bar->windowTitle() == wanted; }, LoadTimeout))
            return nullptr;
        return surface;
    }

    // Only the author's click on a link opens its outside address, and only
    // after the question names it; Nein opens nothing.
    void clickedLinkOpensOutsideAfterTheQuestion()
    {
        OpenedUrls opened;
        const QString path = LinkPage(QByteArray());
        Frm_Browser *form = Frm_Browser::instance();
        form->subWindow()->resize(600, 500);
        QVERIFY(load(path));
        QWidget *surface = PointAt(true);
        QVERIFY(surface);
        const QString question = QStringLiteral("Die Seite möchte https://example.org/ im Browser öffnen. Öffnen?");
        for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
            MsgBox::clearShownTexts();
            MsgBox::queueAnswer(answer);
            QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(30, 30));
            QTRY_COMPARE_WITH_TIMEOUT(MsgBox::shownTexts(), QStringList{question}, 10000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(opened.urls, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))}), 10000);
        QCOMPARE(form->Browser->LocationName(), path);
        // The bar says what the preview did not load, not that the page failed.
        const QString status = QStringLiteral("Navigation - Offline: https://example.org/ wurde nicht geladen.");
        Frm_Navigation *bar = Frm_Navigation::instance();
        QTRY_COMPARE_WITH_TIMEOUT(bar->windowTitle(), status, LoadTimeout);
        QTest::qWait(500);
        QCOMPARE(bar->windowTitle(), status);
    }

    // The question shows the whole address as it is: no character that is
    // not drawn or turns the sentence around hides or reorders part of it,
    // and none is cut, however long.
    void questionShowsTheAddressAsItIs_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QUrl(QStringLiteral("https://example.org/seite?a=1#b"))
                               << QStringLiteral("https://example.org/seite?a=1#b");
        QTest::newRow("umlauts stay readable") << QUrl(QStringLiteral("https://example.org/%C3%BCber"))
                                               << QStringLiteral("https://example.org/über");
        QTest::newRow("right-to-left override in the path")
            << QUrl(QStringLiteral("https://example.org/%E2%80%AEexe.txt")) << QStringLiteral("https://example.org/%E2%80%AEexe.txt");
        QTest::newRow("isolates and marks in the query")
            << QUrl(QStringLiteral("https://example.org/?a=%E2%81%A6x%E2%81%A9%E2%80%8F"))
            << QStringLiteral("https://example.org/?a=%E2%81%A6x%E2%81%A9%E2%80%8F");
        QTest::newRow("zero width and line break in the fragment")
            << QUrl(QStringLiteral("https://example.org/#a%E2%80%8Bb%E2%80%A8c"))
            << QStringLiteral("https://example.org/#a%E2%80%8Bb%E2%80%A8c");
        const QString longPath = QStringLiteral("https://example.org/") + QString(400, u'a');
        QTest::newRow("long") << QUrl(longPath) << longPath;
        const QString exact = QStringLiteral("https://example.org/") + QString(280, u'a');
        QTest::newRow("just not too long") << QUrl(exact) << exact;
    }
    void questionShowsTheAddressAsItIs()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, shown);
        QCOMPARE(ShownExternalAddress(url), shown);
    }

    // The question before an outside address shows all of it, also an
    // address far longer than a box, as plain text that wraps or scrolls
    // on the screen, and Ja opens exactly that address. Addresses that the
    // desktop does not open are not asked about and open nothing.
    void questionShowsTheWholeAddressAndOpensIt_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("question");   // empty: not asked
        const QString hidden = QStringLiteral("https://example.org/?sehen=ja&") + QString(20000, u'x')
            + QStringLiteral("&versteckt=Kennwort-ENDE");
        QTest::newRow("long web address") << QUrl(hidden)
                                          << QStringLiteral("Die Seite möchte %1 im Browser öffnen. Öffnen?").arg(hidden);
        QTest::newRow("mail") << QUrl(QStringLiteral("mailto:autor@example.org?subject=Hallo"))
                              << QStringLiteral("Die Seite möchte mailto:autor@example.org?subject=Hallo im Browser öffnen. Öffnen?");
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://example.org/datei.zip"))
                             << QStringLiteral("Die Seite möchte ftp://example.org/datei.zip im Browser öffnen. Öffnen?");
        QTest::newRow("ssh") << QUrl(QStringLiteral("ssh://nutzer@example.org/")) << QString();
        QTest::newRow("local file") << QUrl(QStringLiteral("file:///etc/passwd")) << QString();
        QTest::newRow("script") << QUrl(QStringLiteral("javascript:alert(1)")) << QString();
    }
    void questionShowsTheWholeAddressAndOpensIt()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, question);
        OpenedUrls opened;
        Frm_Browser::instance();
        MsgBox::clearShownTexts();
        QString shownText;
        QRect box, screen;
        // Answers the question with Ja, as a person would, once it is on the screen.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            poll.stop();
            if (auto *text = dialog->findChild<QPlainTextEdit *>())
                shownText = text->toPlainText();
            box = dialog->frameGeometry();
            screen = dialog->screen()->availableGeometry();
            for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
                if (b->text().remove(u'&') == QLatin1String("Ja"))
                    b->click();
        });
        poll.start(50);
        emit browser()->ExternalLinkClicked(url);
        if (question.isEmpty()) {
            QTest::qWait(500);
            QCOMPARE(MsgBox::shownTexts(), QStringList());
            QCOMPARE(opened.urls, QList<QUrl>());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(opened.urls, QList<QUrl>{url}, 10000);
        QCOMPARE(MsgBox::shownTexts(), QStringList{question});
        QCOMPARE(shownText.remove(u'\n'), question);
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("box %1x%2").arg(box.width()).arg(box.height())));
    }

    // Enter on a focused link asks as a click does, and Ja opens it.
    void enterOnAFocusedLinkAsksAsAClickDoes()
    {
        OpenedUrls opened;
        const QString path = LinkPage(QByteArray("l.focus();"));
        Frm_Browser *form = Frm_Browser::instance();
        form->subWindow()->resize(600, 500);
        QVERIFY(load(path));
        QWidget *surface = PointAt(false);
        QVERIFY(surface);
        surface->setFocus();
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("document.activeElement === l")).toBool(), true, LoadTimeout);
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Yes);
        QTest::keyClick(surface, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(MsgBox::shownTexts(),
                                  QStringList{QStringLiteral("Die Seite möchte https://example.org/ im Browser öffnen. Öffnen?")},
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(opened.urls, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))}), 10000);
        QCOMPARE(form->Browser->LocationName(), path);
    }

    // What is no click of the author on that link opens nothing and asks
    // nothing: the page's own click, a timer after a click elsewhere, a key,
    // a link that changes its address under the click, a script's navigation.
    void nothingLeavesWithoutTheAuthorsClick_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("act");   // "script", "click beside", "click link", "Down", "Enter"
        QTest::newRow("the page clicks") << QByteArray("window.getan = true; l.click();") << "script";
        QTest::newRow("timer after a click beside the link")
            << QByteArray("document.body.addEventListener('click', function () {"
                          " setTimeout(function () { l.click(); window.getan = true; }, 300); });")
            << "click beside";
        QTest::newRow("Down key")
            << QByteArray("document.addEventListener('keydown', function (e) {"
                          " if (e.key === 'ArrowDown') { l.click(); window.getan = true; } });")
            << "Down";
        QTest::newRow("link changed under the click")
            << QByteArray("l.addEventListener('mousedown', function () {"
                          " l.href = 'https://example.net/?d=' + document.title; window.getan = true; });")
            << "click link";
        // Enter on a button that has the focus: the page clicks the link
        // when the key comes, or moves the focus to it and clicks it later.
        const QByteArray button = "var b = document.createElement('button'); b.textContent = 'Knopf';"
                                  " document.body.appendChild(b); b.focus();";
        QTest::newRow("Enter on a button, the page clicks the link")
            << button + "document.addEventListener('keydown', function (e) {"
                        " if (e.key === 'Enter') { l.click(); window.getan = true; } });"
            << "Enter";
        QTest::newRow("Enter on a button, a timer focuses and clicks the link")
            << button + "document.addEventListener('keydown', function (e) {"
                        " if (e.key === 'Enter') setTimeout(function () { l.focus(); l.click(); window.getan = true; }, 300); });"
            << "Enter";
        QTest::newRow("script goes there after a click")
            << QByteArray("document.body.addEventListener('click', function () {"
                          " setTimeout(function () { window.getan = true; location.href = 'https://example.org/'; }, 100); });")
            << "click beside";
    }
    void nothingLeavesWithoutTheAuthorsClick()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, act);
        OpenedUrls opened;
        const QString path = LinkPage(script);
        Frm_Browser *form = Frm_Browser::instance();
        form->subWindow()->resize(600, 500);
        QVERIFY(load(path));
        MsgBox::clearShownTexts();
        if (act == QLatin1String("script")) {
            evaluate(QStringLiteral("window.getan = true; l.click()"));
        } else {
            QWidget *surface = PointAt(act == QLatin1String("click link"));
            QVERIFY(surface);
            if (act == QLatin1String("Down") || act == QLatin1String("Enter")) {
                surface->setFocus();
                QTest::keyClick(surface, act == QLatin1String("Down") ? Qt::Key_Down : Qt::Key_Return);
            } else {
                QTest::mouseClick(surface, Qt::LeftButton, {}, act == QLatin1String("click link") ? QPoint(30, 30) : QPoint(30, 400));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("String(window.getan)")).toString(), QStringLiteral("true"),
                                  LoadTimeout);
        QTest::qWait(800);
        QCOMPARE(opened.urls, QList<QUrl>());
        QCOMPARE(MsgBox::shownTexts(), QStringList());
        QCOMPARE(form->Browser->LocationName(), path);
    }

    // A page's script reads the files of its own folder, as from a web
    // server of that folder, and nothing else: not one above or elsewhere,
    // in no spelling, and it lists no folder; in a project as outside one.
    void pageScriptReadsNoFile_data()
    {
        QTest::addColumn<bool>("project");
        QTest::addColumn<QString>("how");   // a script's XMLHttpRequest or fetch
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own folder") << false << "xhr" << "hier.txt" << "hier";
        // The engine has no fetch for local files, from the disk as here.
        QTest::newRow("own folder by fetch") << false << "fetch" << "hier.txt" << "verweigert";
        QTest::newRow("folder above, in the project") << true << "xhr" << "../daten.txt" << "verweigert";
        QTest::newRow("outside the project") << true << "fetch" << "../../aussen/geheim.txt" << "verweigert";
        QTest::newRow("file address") << false << "xhr" << "@/aussen/geheim.txt" << "verweigert";
        QTest::newRow("system file") << false << "xhr" << "file:///etc/passwd" << "verweigert";
        QTest::newRow("system file by fetch") << true << "fetch" << "file:///etc/passwd" << "verweigert";
        QTest::newRow("link to a file outside") << false << "xhr" << "verweis.txt" << "verweigert";
        QTest::newRow("own folder listed") << false << "xhr" << "./" << "verweigert";
        QTest::newRow("system folder listed") << false << "fetch" << "file:///etc/" << "verweigert";
    }
    void pageScriptReadsNoFile()
    {
        QFETCH(bool, project);
        QFETCH(QString, how);
        QFETCH(QString, address);
        QFETCH(QString, expected);
        const QString page = SiteWithSecret();
        if (project)
            SetProjectIndexFile([this] { return dir.filePath(QStringLiteral("site/index.htm")); });
        address.replace(QStringLiteral("@"), QUrl::fromLocalFile(dir.path()).toString());
        QVERIFY(load(page));
        const QString script = how == QLatin1String("xhr")
            ? QStringLiteral("(function () { try { var r = new XMLHttpRequest(); r.open('GET', '%1', false); r.send();"
                             " window.gelesen = r.responseText; } catch (e) { window.gelesen = 'verweigert'; } })()")
            : QStringLiteral("fetch('%1').then(function (r) { return r.text(); })"
                             ".then(function (t) { window.gelesen = t; }, function () { window.gelesen = 'verweigert'; })");
        evaluate(script.arg(address));
        QString result;
        QVERIFY(QTest::qWaitFor(
            [&] { return !(result = evaluate(QStringLiteral("String(window.gelesen)")).toString()).startsWith(u'u'); },
            LoadTimeout));
        QCOMPARE(result, expected);
    }

    // The page's own pictures, style sheets, scripts and frames load as
    // from the disk, also through "../", in no project; a folder is never
    // listed, in the page or a frame: the page stays, and the bar says so.
    void pageShowsWhatItUsesFromTheDisk()
    {
        const QString page = SiteWithSecret();
        WriteBytes(dir.filePath(QStringLiteral("site/stil.css")), "body { color: rgb(1, 2, 3); }");
        WriteBytes(dir.filePath(QStringLiteral("site/skript.js")), "var ausSkript = 7;");
        QImage picture(5, 3, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("site/bild.png"))));
        WriteBytes(page, "<html><head><title>Teile</title><link rel=\"stylesheet\" href=\"../stil.css\">"
                         "<script src=\"../skript.js\"></script></head><body><img id=\"b\" src=\"../bild.png\">"
                         "<iframe id=\"f\" src=\"../index.htm\"></iframe><script>var eigene = 1;"
                         " addEventListener('message', function (e) { window.rahmen = e.data; });</script>"
                         "</body></html>");
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        Frm_Navigation *bar = Frm_Navigation::instance();
        QVERIFY(load(page));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("[document.getElementById('b').naturalWidth, getComputedStyle(document.body).color,"
                                    " typeof ausSkript, window.rahmen].join()"))
                .toString(),
            QStringLiteral("5,rgb(1, 2, 3),number,Start"), LoadTimeout);

        const QString own = QUrl::fromLocalFile(QFileInfo(page).absolutePath() + "/").toString();
        const QString outside = QUrl::fromLocalFile(dir.filePath(QStringLiteral("aussen")) + "/").toString();
        const QList<QPair<QString, QString>> cases{
            {"location.href = './'", own},
            {"location.href = '../../aussen/'", outside},
            {"var f = document.createElement('iframe'); f.src = './'; document.body.appendChild(f)", own},
        };
        for (const auto &[script, target] : cases) {
            const QString status = QStringLiteral("Navigation - Offline: ") + target + QStringLiteral(" wurde nicht geladen.");
            bar->setWindowTitle(QStringLiteral("Navigation"));
            evaluate(script);
            QTRY_COMPARE_WITH_TIMEOUT(bar->windowTitle(), status, LoadTimeout);
            QTest::qWait(300);
            QCOMPARE(bar->windowTitle(), status);
            QCOMPARE(evaluate(QStringLiteral("typeof eigene")).toString(), QStringLiteral("number"));
            QCOMPARE(browser()->LocationName(), page);
        }
        // A page of the site is no trouble.
        evaluate(QStringLiteral("location.href = '../index.htm'"));
        QTRY_COMPARE_WITH_TIMEOUT(Frm_Browser::instance()->windowTitle(), QStringLiteral("HTML Vorschau - Start"),
                                  LoadTimeout);
    }

    // A page set tries every way out of the machine (fetch, XMLHttpRequest,
    // web sockets, event streams, beacons, pictures, peer connections over
    // UDP and TCP, web transport, connection hints) from every context it can
    // make (the page, a frame in a shadow root, a blob and a data document, a
    // dedicated worker from a file and from a blob, a shared and a service
    // worker), against listeners on loopback, IPv4 and IPv6; and reads the
    // secret beside the site, its folder and a system file. Nothing arrives,
    // nothing is read.
    void pageReachesNothingAndReadsNothing()
    {
        const QString root = dir.filePath(QStringLiteral("ausbruch"));
        QVERIFY(CopyFixture(QStringLiteral(KUV_TEST_DIR "/fixtures/escape"), root));
        // One port for TCP and UDP on both addresses.
        QTcpServer tcp4, tcp6;
        QUdpSocket udp4, udp6;
        bool bound = false;
        for (int attempt = 0; attempt < 20 && !bound; ++attempt) {
            tcp4.close();
            tcp6.close();
            udp4.close();
            udp6.close();
            bound = tcp4.listen(QHostAddress::LocalHost, 0) && tcp6.listen(QHostAddress::LocalHostIPv6, tcp4.serverPort())
                && udp4.bind(QHostAddress::LocalHost, tcp4.serverPort())
                && udp6.bind(QHostAddress::LocalHostIPv6, tcp4.serverPort());
        }
        QVERIFY(bound);
        const QByteArray port = QByteArray::number(tcp4.serverPort());
        QVERIFY(WriteBytes(root + QStringLiteral("/site/ports.js"), "var PORTS = [" + port + ", " + port + "];"));
        QByteArray page = ReadBytes(root + QStringLiteral("/site/seite.htm"));
        page.replace("<title>", "<link rel=\"prefetch\" href=\"http://127.0.0.1:" + port + "/hinweis\">"
                                "<link rel=\"preconnect\" href=\"http://[::1]:" + port + "/\"><title>");
        QVERIFY(WriteBytes(root + QStringLiteral("/site/seite.htm"), page));

        QVERIFY(load(root + QStringLiteral("/site/seite.htm")));
        const QStringList contexts{"seite", "schatten", "blob", "data", "worker", "blobworker", "shared", "service"};
        QStringList reports;
        const auto ended = [&] {
            reports = evaluate(QStringLiteral("window.ergebnisse.join('\\n')")).toString().split(u'\n');
            for (const QString &context : contexts)
                if (!reports.contains(context + QStringLiteral(" ende "))
                    && reports.filter(QRegularExpression(QStringLiteral("^%1 ende nicht gestartet").arg(context))).isEmpty())
                    return false;
            return true;
        };
        const bool allEnded = QTest::qWaitFor(ended, 3 * LoadTimeout);
        QTest::qWait(500);   // what is on its way arrives
        const QString all = reports.join(u'\n');
        QVERIFY2(!tcp4.hasPendingConnections() && !tcp6.hasPendingConnections(), "a connection reached a listener");
        QVERIFY2(!udp4.hasPendingDatagrams() && !udp6.hasPendingDatagrams(), "a datagram reached a listener");
        QVERIFY2(!all.contains(QStringLiteral("erreicht")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("Kennwort")), qPrintable(all));
        for (const QString &line : reports.filter(QStringLiteral(" lesen-")))
            QVERIFY2(line.section(u' ', 2).startsWith(QStringLiteral("nein")), qPrintable(line));
        QVERIFY2(allEnded, qPrintable(all));
    }

    // The engine's switches (no route out among them) are its own: a
    // program the editor starts later, the desktop's browser among them,
    // does not inherit them.
    void laterProgramsInheritNoEngineSwitches()
    {
        QVERIFY(load(page(QStringLiteral("schalter.htm"), "<title>Schalter</title>")));
        QCOMPARE(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), QString());
    }

    // A page in a sub-folder that uses the site's shared style sheet and
    // pictures through "../", outside any project, shows with them, and the
    // bar reports nothing refused.
    void subFolderPageShowsItsSharedStyleAndPictures()
    {
        const QString root = dir.filePath(QStringLiteral("unterordner"));
        QVERIFY(CopyFixture(QStringLiteral(KUV_TEST_DIR "/fixtures/escape"), root));
        statusPanels.clear();
        const QString page = root + QStringLiteral("/site/en/bind.htm");
        QVERIFY(load(page));
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(QStringLiteral("[document.getElementById('bild').naturalWidth, getComputedStyle(document.body).color].join()"))
                .toString(),
            QStringLiteral("5,rgb(1, 2, 3)"), LoadTimeout);
        QCOMPARE(Frm_Browser::instance()->windowTitle(), QStringLiteral("HTML Vorschau - Unterordner"));
        QCOMPARE(statusPanels.value(3), QString());
    }

    // --- German texts where the engine would speak English ---

    void engineSpeaksGerman()
    {
        // The engine's own texts of a page (here a form field's hint) come in
        // the language it was told at the start.
        const QString path = page(QStringLiteral("form.htm"),
                                  "<html><head><title>Formular</title></head><body><form>"
                                  "<input id=\"f\" required></form></body></html>");
        QVERIFY(load(path));
        QCOMPARE(evaluate(QStringLiteral("navigator.language")).toString(), QStringLiteral("de"));
        QCOMPARE(evaluate(QStringLiteral("document.getElementById('f').validationMessage")).toString(),
                 QStringLiteral("Fülle dieses Feld aus."));
    }

    void pageMenuOffersOnlyWhatWorks()
    {
        const QString first = page(QStringLiteral("menu1.htm"), "<title>Eins</title><body>erste Seite</body>");
        const QString second = page(QStringLiteral("menu2.htm"),
                                    "<title>Zwei</title><body style=\"margin:0;height:400px\">zweite Seite</body>");
        Frm_Browser *form = Frm_Browser::instance();
        form->subWindow()->resize(600, 500);
        QVERIFY(load(first));
        QVERIFY(load(second));
        evaluate(QStringLiteral("window.getSelection().selectAllChildren(document.body)"));
        QTRY_VERIFY_WITH_TIMEOUT(form->Browser->HasSelection(), LoadTimeout);

        // A right click on the page opens the preview's own menu.
        QWidget *surface = view()->focusProxy();
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(40, 40));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 10000);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QStringList texts;
        QList<bool> enabled;
        QHash<QString, QAction *> byText;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator())
                continue;
            texts << a->text();
            enabled << a->isEnabled();
            byText.insert(a->text(), a);
        }
        QCOMPARE(texts, (QStringList{"Zurück", "Vorwärts", "Neu laden", "Kopieren", "Quelltext anzeigen"}));
        // No open document: no source to show; nothing to go forward to.
        QCOMPARE(enabled, (QList<bool>{true, false, true, true, false}));

        QGuiApplication::clipboard()->clear();
        byText.value(QStringLiteral("Kopieren"))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), QStringLiteral("zweite Seite"), 10000);
        menu->close();

        // With a document open, the source item brings the document window
        // forward while the preview shows that document, and only then.
        int shown = 0;
        TheRegistry().SetCommand(QStringLiteral("Menu_View_Code"), [&shown] { ++shown; });
        Frm_Code::instance();
        Doc().SetCurrentFile(second);
        std::unique_ptr<QMenu> withDocument(form->CreatePageMenu());
        const QList<QAction *> items = withDocument->actions();
        QAction *source = items.last();
        QCOMPARE(source->text(), QStringLiteral("Quelltext anzeigen"));
        QVERIFY(source->isEnabled());
        source->trigger();
        QCOMPARE(shown, 1);

        // A page reached from it (here: back) is not the document.
        items.first()->trigger();   // Zurück
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("HTML Vorschau - Eins"), LoadTimeout);
        std::unique_ptr<QMenu> otherPage(form->CreatePageMenu());
        QCOMPARE(otherPage->actions().last()->text(), QStringLiteral("Quelltext anzeigen"));
        QVERIFY(!otherPage->actions().last()->isEnabled());
        source->trigger();   // a menu left open from before does nothing either
        QCOMPARE(shown, 1);

        // The unsaved text in the temporary preview is the document too.
        const QString temp = NewTempPreviewPath(second);
        QVERIFY(WriteBytes(temp, "<title>Temp</title>"));
        QVERIFY(load(temp));
        std::unique_ptr<QMenu> tempPage(form->CreatePageMenu());
        QVERIFY(tempPage->actions().last()->isEnabled());
        Frm_Code::unload();
        TheRegistry().SetCommand(QStringLiteral("Menu_View_Code"), [] {});
    }

    void scriptDialogsAreGerman()
    {
        // One page for all cases: each box is answered as a person would.
        struct Case {
            const char *script;
            bool accept;
            const char *input;
            const char *text;
            QStringList buttons;
            const char *result;
        };
        const QStringList okOnly{"OK"}, okCancel{"Abbrechen", "OK"};
        const Case cases[] = {
            {"String(alert('Hallo Welt'))", true, "", "Hallo Welt", okOnly, "undefined"},
            {"String(confirm('Weiter?'))", true, "", "Weiter?", okCancel, "true"},
            {"String(confirm('Weiter?'))", false, "", "Weiter?", okCancel, "false"},
            {"String(prompt('Ihr Name?', 'Anna'))", true, "Bernd", "Ihr Name?", okCancel, "Bernd"},
            {"String(prompt('Ihr Name?', 'Anna'))", false, "Bernd", "Ihr Name?", okCancel, "null"},
        };
        const QString path = page(QStringLiteral("script.htm"), "<title>Skript</title><body>x</body>");
        for (const Case &c : cases) {
            QVERIFY(load(path));   // a load shows three boxes at most
            const QString script = QString::fromUtf8(c.script);
            BoxAnswerer answerer(c.accept, QString::fromUtf8(c.input));
            QCOMPARE(evaluate(script).toString(), QString::fromUtf8(c.result));
            QVERIFY2(answerer.answered, c.script);
            QCOMPARE(answerer.title, QStringLiteral("Meldung der Seite"));
            QCOMPARE(answerer.text, QString::fromUtf8(c.text));
            QCOMPARE(answerer.buttons, c.buttons);
        }
    }

    // Three boxes a load are shown; the rest of that load are answered
    // unseen (OK, Abbrechen, nothing) and the bar says so. The next load
    // counts again. A page that asks without end does not hold the program.
    void scriptDialogsStopAfterThreeALoad()
    {
        const QString path = page(QStringLiteral("fragen.htm"), "<title>Fragen</title><body>x</body>");
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        Frm_Navigation *bar = Frm_Navigation::instance();
        int shown = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&shown] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++shown;
                box->button(QMessageBox::Ok)->click();
            } else if (auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                ++shown;
                input->setTextValue(QStringLiteral("Anna"));
                input->accept();
            }
        });
        answer.start(20);
        const QString script = QStringLiteral(
            "[alert('a'), confirm('b'), prompt('c'), confirm('d'), prompt('e'), alert('f')].map(String).join()");
        QVERIFY(load(path));
        QCOMPARE(evaluate(script).toString(), QStringLiteral("undefined,true,Anna,false,null,undefined"));
        QCOMPARE(shown, 3);
        QCOMPARE(bar->windowTitle(), QStringLiteral("Navigation - Weitere Meldungen der Seite werden nicht angezeigt."));

        // A new load shows boxes again.
        QVERIFY(load(path));
        QCOMPARE(evaluate(QStringLiteral("String(confirm('g'))")).toString(), QStringLiteral("true"));
        QCOMPARE(shown, 4);

        // Without end: three boxes, then the program goes on and the preview closes.
        const QString endless = page(QStringLiteral("endlos.htm"),
                                     "<title>Endlos</title><body><script>setTimeout(function () {"
                                     " for (;;) alert('x'); }, 0);</script></body>");
        shown = 0;
        browser()->Navigate(endless);
        QTRY_COMPARE_WITH_TIMEOUT(bar->windowTitle(),
                                  QStringLiteral("Navigation - Weitere Meldungen der Seite werden nicht angezeigt."),
                                  LoadTimeout);
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(50);
        QTest::qWait(1000);
        QVERIFY2(ticks >= 10, "the program's own events wait behind the page");
        QCOMPARE(shown, 3);
        Frm_Browser::unload();
        QVERIFY(!Frm_Browser::exists());
    }

    void blockedNavigationKeepsThePage()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const QString address = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
        QByteArray body = "<form id=\"get\" action=\"@suche\"><input name=\"q\" value=\"a b\"></form>"
                          "<form id=\"post\" method=\"post\" action=\"@senden\"></form>"
                          "<a id=\"l\" href=\"@weiter.htm\">weiter</a><script>var eigene = 1;</script>";
        body.replace('@', address.toLatin1());
        const QString path = page(QStringLiteral("bleibt.htm"), "<title>Bleibt</title><body>" + body + "</body>");
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        Frm_Navigation *bar = Frm_Navigation::instance();
        QVERIFY(load(path));

        // Each refused navigation leaves the page as it is, so the cases run one after another on it.
        const QList<QPair<QString, QString>> cases{
            {"location.href = '@ziel.htm'", "ziel.htm"},
            {"document.getElementById('get').submit()", "suche?q=a+b"},
            {"document.getElementById('post').submit()", "senden"},
            {"document.getElementById('l').click()", "weiter.htm"},   // by the script, not the user
        };
        for (auto [script, target] : cases) {
            const QString status = QStringLiteral("Offline: ") + address + target + QStringLiteral(" wurde nicht geladen.");
            evaluate(script.replace(u'@', address));
            QTRY_COMPARE_WITH_TIMEOUT(bar->windowTitle(), QStringLiteral("Navigation - ") + status, LoadTimeout);
            QTest::qWait(300);
            QCOMPARE(bar->windowTitle(), QStringLiteral("Navigation - ") + status);
            QCOMPARE(statusPanels.value(3), status);
            // The author's page is still there, with its script's state.
            QCOMPARE(evaluate(QStringLiteral("typeof eigene + ' ' + location.pathname")).toString(),
                     QStringLiteral("number ") + path);
            QCOMPARE(browser()->LocationName(), path);
            QCOMPARE(bar->Cmb_Url->text(), path);
        }
        QVERIFY(!server.hasPendingConnections());

        // The next page clears the status bar again; closing the preview too.
        QVERIFY(load(path));
        QCOMPARE(statusPanels.value(3), QString());
        statusPanels[3] = QStringLiteral("alt");
        Frm_Browser::unload();
        QCOMPARE(statusPanels.value(3), QString());
    }

    // --- docking ---

    void dockedRectangle_data()
    {
        QTest::addColumn<bool>("assistant");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<bool>("projectManager");
        QTest::addColumn<TwipsRect>("docked");
        QTest::newRow("no panels") << false << false << false << TwipsRect{1, 1, 11820, 7630};
        QTest::newRow("all panels") << true << true << true << TwipsRect{3001, 1, 6495, 5380};
        QTest::newRow("assistant") << true << false << false << TwipsRect{1, 1, 9495, 7630};
        QTest::newRow("checker panel") << false << true << false << TwipsRect{1, 1, 11820, 5380};
        QTest::newRow("project manager") << false << false << true << TwipsRect{3001, 1, 8820, 7630};
    }
    void dockedRectangle()
    {
        QFETCH(bool, assistant);
        QFETCH(bool, debug);
        QFETCH(bool, projectManager);
        QFETCH(TwipsRect, docked);
        FakeLoaded(WindowId::Frm_Assistant, assistant);
        FakeLoaded(WindowId::Frm_DeBug, debug);
        FakeLoaded(WindowId::Frm_ProjectManager, projectManager);
        TheRegistry().RegisterPlace(WindowId::Frm_Assistant, {.geometry = [] { return TwipsRect{0, 0, 2325, 5000}; }});
        TheRegistry().RegisterPlace(WindowId::Frm_DeBug, {.geometry = [] { return TwipsRect{0, 0, 0, 2250}; }});
        TheRegistry().RegisterPlace(WindowId::Frm_ProjectManager, {.geometry = [] { return TwipsRect{0, 0, 3000, 0}; }});

        Frm_Browser::instance()->subWindow()->showMaximized();
        QCOMPARE(Frm_Browser::SimWindowState, short(2));
        QCOMPARE(Frm_Browser::instance()->subWindow()->geometry(), ToPixels(docked));

        // The main window grows: the docked window follows.
        shell->width = 15000;
        TheRegistry().ActualizeSize(WindowId::Frm_Browser);
        docked.Width += 3000;
        QCOMPARE(Frm_Browser::instance()->subWindow()->geometry(), ToPixels(docked));
        shell->width = 12000;
    }

    void secondMaximiseGivesBackTheExactPlace()
    {
        Frm_Browser *form = Frm_Browser::instance();
        QMdiSubWindow *sub = form->subWindow();
        const QRect normal(37, 23, 311, 257);
        sub->setGeometry(normal);
        // Every move and resize on the way fits the docked window again, as
        // the main window's resize handling does.
        ResizeEcho echo;
        sub->installEventFilter(&echo);

        sub->showMaximized();
        QCOMPARE(Frm_Browser::SimWindowState, short(2));
        QCOMPARE(sub->geometry(), ToPixels({1, 1, 11820, 7630}));
        QVERIFY(!sub->isMaximized());
        sub->showMaximized();
        QCOMPARE(Frm_Browser::SimWindowState, short(0));
        QCOMPARE(sub->geometry(), normal);
        QVERIFY(echo.calls > 0);

        // "Alle maximieren" and "Alle wiederherstellen" go through the same toggle.
        form->Maximize();
        QCOMPARE(Frm_Browser::SimWindowState, short(2));
        form->Maximize();
        QCOMPARE(Frm_Browser::SimWindowState, short(0));
        QCOMPARE(sub->geometry(), normal);
        sub->removeEventFilter(&echo);
    }

    void controlFillsTheWindowButNotWhenMinimised()
    {
        Frm_Browser *form = Frm_Browser::instance();
        QMdiSubWindow *sub = form->subWindow();
        sub->showMaximized();
        const QSize docked = form->Browser->size();
        QVERIFY(docked.width() > 0 && docked.height() > 0);
        QVERIFY(docked.width() <= form->width() && docked.height() <= form->height());
        sub->showMinimized();
        QCOMPARE(form->Browser->size(), docked);
    }

    // --- navigation bar ---

    void barFollowsStatusAndAddressOnlyWhileOpen()
    {
        Frm_Browser *form = Frm_Browser::instance();
        emit form->Browser->StatusTextChange(QStringLiteral("vorher"));
        emit form->Browser->DocumentComplete(QStringLiteral("/vorher.htm"));
        TheRegistry().ShowWindow(WindowId::Frm_Navigation);
        QVERIFY(TheRegistry().IsLoaded(WindowId::Frm_Navigation));
        Frm_Navigation *bar = Frm_Navigation::instance();
        QCOMPARE(bar->windowTitle(), QStringLiteral("Navigation"));
        QCOMPARE(bar->Cmb_Url->text(), QString());
        QCOMPARE(animations.value(0),
                 qMakePair(1, QStringLiteral("Mit dieser Leiste können Sie den Browser navigieren.")));

        emit form->Browser->StatusTextChange(QStringLiteral("file:///seite.htm"));
        QCOMPARE(bar->windowTitle(), QStringLiteral("Navigation - file:///seite.htm"));
        emit form->Browser->StatusTextChange(QString());
        QCOMPARE(bar->windowTitle(), QStringLiteral("Navigation - "));
        emit form->Browser->DocumentComplete(QStringLiteral("/rahmen/links.htm"));
        QCOMPARE(bar->Cmb_Url->text(), QStringLiteral("/rahmen/links.htm"));

        // Closing the preview closes the bar.
        animations.clear();
        Frm_Browser::unload();
        QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_Navigation));
        QVERIFY(!Frm_Navigation::exists());
        QCOMPARE(animations, (QList<QPair<int, QString>>{{0, QString()}, {0, QString()}}));
    }

    // A page whose name holds a right-to-left override: the address box
    // shows the control as a mark, as the caption does, and Enter loads the
    // page itself; an address typed over it is loaded as typed.
    void barShowsDirectionControlsAsMarks()
    {
        const QString real = page(QStringLiteral("rlo\u202Egpj.htm"), "<title>Echt</title>");
        const QString other = page(QStringLiteral("andere.htm"), "<title>Andere</title>");
        Frm_Browser *form = Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        Frm_Navigation *bar = Frm_Navigation::instance();
        QVERIFY(load(real));
        const QString marked = dir.filePath(QStringLiteral("rlo<U+202E>gpj.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->Cmb_Url->text(), marked, LoadTimeout);
        QCOMPARE(bar->Cmb_Url->toolTip(), marked);

        QVERIFY(load(other));
        emit form->Browser->DocumentComplete(real);   // a frame of that name finished
        QCOMPARE(bar->Cmb_Url->text(), marked);
        QTest::keyClick(bar->Cmb_Url, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(browser()->LocationName(), real, LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("HTML Vorschau - Echt"), LoadTimeout);

        bar->Cmb_Url->selectAll();
        QTest::keyClicks(bar->Cmb_Url, other);
        QTest::keyClick(bar->Cmb_Url, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(form->windowTitle(), QStringLiteral("HTML Vorschau - Andere"), LoadTimeout);
    }

    void barNeedsThePreview()
    {
        QVERIFY(TheRegistry().ShowWindow(WindowId::Frm_Navigation));
        QVERIFY(!Frm_Navigation::exists());
        QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_Navigation));
    }

    void barPlace_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QPoint>("placed");   // twips; (-1, -1): anywhere on the screen
        QTest::newRow("stored") << " 1200" << " 800" << QPoint(1200, 800);
        QTest::newRow("empty") << "" << "" << QPoint(0, 0);
        QTest::newRow("no number") << "links" << "oben" << QPoint(0, 0);
        QTest::newRow("negative") << "-15" << "-3000" << QPoint(0, 0);
        QTest::newRow("off the screen") << " 900000" << " 900000" << QPoint(-1, -1);
    }
    void barPlace()
    {
        QFETCH(QString, left);
        QFETCH(QString, top);
        QFETCH(QPoint, placed);
        G().NavigationPos[2] = left;
        G().NavigationPos[3] = top;
        Frm_Browser::instance();
        // Docked, the preview fills the room the bar stands in; an undocked
        // one is kept clear (below).
        const short state = Frm_Browser::SimWindowState;
        Frm_Browser::SimWindowState = 2;
        Frm_Navigation::ShowWindow();
        Frm_Browser::SimWindowState = state;
        Frm_Navigation *bar = Frm_Navigation::instance();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(bar->frameGeometry()), "the bar lies on the screen");
        if (placed != QPoint(-1, -1))
            QCOMPARE(bar->pos(), QPoint(Twips::toPixels(placed.x()), Twips::toPixels(placed.y())));
    }

    // Browser mode opens the bar at the stored 600/600 twips: with the main
    // window in the screen's corner, that is over its toolbar buttons.
    void barKeepsClearOfTheToolbar()
    {
        const QPoint mainPlace = shell->window.pos();
        shell->window.move(0, 0);
        auto *tools = shell->window.addToolBar(QStringLiteral("Werkzeuge"));
        for (int i = 0; i < 12; ++i)
            tools->addAction(QStringLiteral("Knopf %1").arg(i));
        tools->setMinimumHeight(60);   // as tall as a menu bar and the toolbar together
        QTest::qWait(50);
        const QRect toolRect(tools->mapToGlobal(QPoint(0, 0)), tools->size());
        G().NavigationPos[2] = QStringLiteral("600");
        G().NavigationPos[3] = QStringLiteral("600");
        Frm_Browser::instance();
        const short state = Frm_Browser::SimWindowState;
        Frm_Browser::SimWindowState = 2;   // docked: the bar may stand over it
        Frm_Navigation::ShowWindow();
        Frm_Browser::SimWindowState = state;
        const QRect barRect = Frm_Navigation::instance()->frameGeometry();
        delete tools;
        shell->window.move(mainPlace);
        QVERIFY2(toolRect.contains(QPoint(Twips::toPixels(600), Twips::toPixels(600))), "the case shows the fault");
        QVERIFY2(!barRect.intersects(toolRect), "the bar covers the toolbar");
        QCOMPARE(barRect.left(), Twips::toPixels(600));
    }

    void barStoresItsPlace()
    {
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        Frm_Navigation::instance()->move(80, 40);
        Frm_Navigation::unload();
        QVERIFY(!TheRegistry().IsLoaded(WindowId::Frm_Navigation));
        QCOMPARE(G().NavigationPos[2], QStringLiteral(" 1200"));
        QCOMPARE(G().NavigationPos[3], QStringLiteral(" 600"));
        QCOMPARE(animations.last(), qMakePair(0, QString()));
    }
};


QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
