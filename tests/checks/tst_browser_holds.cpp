// What a page in the preview must not do to the author: hold the program in
// boxes across its own reloads, load files through a box's text, flood the
// program with titles, keep the author's refresh from happening; and what
// the author is told when a page's process ends.
#include "checks/frm_browser.h"
#include "checks/frm_navigation.h"
#include "common/fake_shell.h"
#include "common/preview_fixture.h"
#include "common/test_files.h"
#include "base/global.h"
#include "base/registry.h"
#include "editor/document.h"
#include "platform/ui_browser_control.h"
#include "platform/ui_msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers every box that opens with OK, as a person would, and keeps what
// the last one showed.
class BoxAnswerer : public QObject {
public:
    int shown = 0;
    QString text;
    QRect buttonOnScreen;   // the OK button of the last box, in screen coordinates

    BoxAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start(20);
    }

private:
    void Poll()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        ++shown;
        if (auto *m = qobject_cast<QMessageBox *>(box)) {
            text = m->text();
            QAbstractButton *ok = m->button(QMessageBox::Ok);
            buttonOnScreen = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            ok->click();
        } else if (auto *d = qobject_cast<QInputDialog *>(box)) {
            text = d->labelText();
            d->accept();
        } else {
            box->close();
        }
    }
    QTimer m_timer;
};

} // namespace

class TestBrowserHolds : public QObject, PreviewFixture {
    Q_OBJECT


    bool load(const QString &path, const QString &title)
    {
        browser()->Navigate(path);
        return QTest::qWaitFor([&] { return browser()->DocumentTitle() == title; }, LoadTimeout);
    }

    // A click into the page: the engine asks a page whether it may be left
    // only once the user has acted in it.
    void clickIntoPage()
    {
        QWidget *target = view()->focusProxy() ? view()->focusProxy() : view();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(QTest::qWaitFor([&] { return evaluate(QStringLiteral("navigator.userActivation.hasBeenActive")).toBool(); },
                                LoadTimeout));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // A small script heap: a page that takes all memory gets there quickly.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--js-flags=--max-old-space-size=32");
        MsgBox::installGermanTranslation();
        shell = new FakeShell;
        shell->showAt(0, 0);
        SetShell(shell);
        InstallBrowserPreview();
        InstallNavigationBar();
        connect(&TheRegistry(), &Registry::panelChanged, this,
                [this](int panel, const QString &text) { statusPanels[panel] = text; });
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        statusPanels.clear();
        MsgBox::clearShownTexts();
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

    // A page that shows a box and reloads itself: three boxes, then none
    // however often it reloads or goes elsewhere, and the bar says why. The
    // author's refresh counts anew.
    void boxesCountAcrossThePagesOwnReloads()
    {
        page(QStringLiteral("weiter.htm"),
             "<title>Weiter</title><script>alert('Weiter'); setTimeout(function () { location.reload(); }, 50);</script>");
        const QString path = page(QStringLiteral("neu.htm"),
                                  "<title>Neu</title><script>alert('Neu');"
                                  " setTimeout(function () { location.href = 'weiter.htm'; }, 50);</script>");
        Frm_Browser::instance();
        BoxAnswerer answerer;
        QSignalSpy loads(view(), &QWebEngineView::loadFinished);
        browser()->Navigate(path);
        QVERIFY(QTest::qWaitFor([&] { return loads.size() >= 6; }, 3 * LoadTimeout));
        QCOMPARE(answerer.shown, 3);

        browser()->Refresh();
        QVERIFY(QTest::qWaitFor([&] { return answerer.shown >= 4; }, LoadTimeout));
        const int afterRefresh = int(loads.size());
        QVERIFY(QTest::qWaitFor([&] { return loads.size() >= afterRefresh + 6; }, 3 * LoadTimeout));
        QCOMPARE(answerer.shown, 6);
    }

    // A box shows the page's text as it stands: no markup is drawn and no
    // picture it names is read (a FIFO would hold the program, /dev/zero
    // would fill its memory); a text of any length is cut so that the box
    // and its OK button stay on the screen.
    void boxTextIsPlainAndFitsTheScreen_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("shownStart");
        const QString fifo = dir.filePath(QStringLiteral("rohr"));
        QTest::newRow("picture from a FIFO") << QStringLiteral("alert('<img src=\"file://%1\">')").arg(fifo)
                                             << QStringLiteral("<img src=\"file://%1\">").arg(fifo);
        QTest::newRow("picture from /dev/zero") << QStringLiteral("alert('<img src=\"file:///dev/zero\">x')")
                                                << QStringLiteral("<img src=\"file:///dev/zero\">x");
        QTest::newRow("markup") << QStringLiteral("confirm('<b>fett</b><table><tr><td>Zelle</table>')")
                                << QStringLiteral("<b>fett</b><table><tr><td>Zelle</table>");
        QTest::newRow("two million words") << QStringLiteral("alert('Wort '.repeat(2000000))")
                                           << QStringLiteral("Wort Wort Wort ");
        QTest::newRow("one long word") << QStringLiteral("alert('x'.repeat(1000000))") << QStringLiteral("xxxxxxxxxx");
        QTest::newRow("many lines") << QStringLiteral("alert('Zeile\\n'.repeat(100000))")
                                    << QStringLiteral("Zeile\nZeile\n");
        QTest::newRow("prompt") << QStringLiteral("prompt('<img src=\"file://%1\">' + ' Frage'.repeat(100000), 'a')")
                                       .arg(fifo)
                                << QStringLiteral("<img src=\"file://%1\"> Frage").arg(fifo);
    }
    void boxTextIsPlainAndFitsTheScreen()
    {
        QFETCH(QString, script);
        QFETCH(QString, shownStart);
        const QString fifo = dir.filePath(QStringLiteral("rohr"));
        QFile::remove(fifo);
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Whoever opens the FIFO to read it is seen here (and let go at once).
        std::atomic_bool stop{false}, read{false};
        std::thread watcher([&] {
            while (!stop) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    read = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const QString path = page(QStringLiteral("box.htm"), "<title>Box</title><body>x</body>");
        Frm_Browser::instance();
        QVERIFY(load(path, QStringLiteral("Box")));
        BoxAnswerer answerer;
        evaluate(script);
        stop = true;
        watcher.join();
        QCOMPARE(answerer.shown, 1);
        QVERIFY2(!read, "the box read the picture its text names");
        QVERIFY2(answerer.text.startsWith(shownStart), qPrintable(answerer.text.left(200)));
        QVERIFY2(answerer.text.size() <= 5000, qPrintable(QString::number(answerer.text.size())));
        if (!answerer.buttonOnScreen.isNull()) {
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            QVERIFY2(screen.contains(answerer.buttonOnScreen),
                     qPrintable(QStringLiteral("OK at %1,%2").arg(answerer.buttonOnScreen.x()).arg(answerer.buttonOnScreen.y())));
        }
    }

    // The page asks whether it may be left (it has been clicked, so the
    // engine lets it ask): the author's own load never waits for that, also
    // when the page has used up its boxes, and no box is shown for it.
    void authorsLoadNeverWaitsForTheLeaveQuestion_data()
    {
        QTest::addColumn<int>("boxesBefore");
        QTest::newRow("no box before") << 0;
        QTest::newRow("after three boxes") << 3;
    }
    void authorsLoadNeverWaitsForTheLeaveQuestion()
    {
        QFETCH(int, boxesBefore);
        const QByteArray leave = "<script>window.onbeforeunload = function (e) { e.preventDefault();"
                                 " e.returnValue = 'Bleiben?'; return 'Bleiben?'; };</script><body>x</body>";
        const QString path = page(QStringLiteral("bleiben.htm"), "<title>Alt</title>" + leave);
        Frm_Browser::instance();
        QVERIFY(load(path, QStringLiteral("Alt")));
        BoxAnswerer answerer;
        for (int i = 0; i < boxesBefore; ++i)
            evaluate(QStringLiteral("alert('Meldung')"));
        QCOMPARE(answerer.shown, boxesBefore);
        clickIntoPage();

        WriteBytes(path, "<title>Neu</title>" + leave);
        browser()->Navigate(path);
        QVERIFY2(QTest::qWaitFor([&] { return browser()->DocumentTitle() == QLatin1String("Neu"); }, LoadTimeout),
                 "the preview stayed on the old page");
        QCOMPARE(answerer.shown, boxesBefore);
        // And the refresh of the bar.
        clickIntoPage();
        WriteBytes(path, "<title>Neuer</title>" + leave);
        browser()->Refresh();
        QVERIFY2(QTest::qWaitFor([&] { return browser()->DocumentTitle() == QLatin1String("Neuer"); }, LoadTimeout),
                 "the refresh stayed on the old page");
        QCOMPARE(answerer.shown, boxesBefore);
    }

    // A page that asks without end (confirm, prompt, alert, print) and
    // asks before it is left: once its boxes are used up, the author's
    // next page and the author's refresh leave it at once; the page asks
    // neither its leave question nor any more boxes meanwhile.
    void authorLeavesAPageThatAsksWithoutEnd_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::newRow("another page") << false;
        QTest::newRow("refresh") << true;
    }
    void authorLeavesAPageThatAsksWithoutEnd()
    {
        QFETCH(bool, refresh);
        const QByteArray endless =
            "<title>Endlos</title><body>x</body><script>window.onbeforeunload = function (e) { e.preventDefault();"
            " e.returnValue = 'Bleiben?'; return 'Bleiben?'; };"
            " document.addEventListener('click', function () { setTimeout(function () {"
            " for (;;) { confirm('a'); prompt('b'); alert('c'); print(); } }, 1000); });</script>";
        const QString path = page(QStringLiteral("endlos.htm"), endless);
        const QString other = page(QStringLiteral("anders/seite.htm"), "<title>Anders</title><body>x</body>");
        Frm_Browser::instance();
        QVERIFY(load(path, QStringLiteral("Endlos")));
        BoxAnswerer answerer;
        QSignalSpy ended(browser(), &BrowserControl::PageTerminated);
        clickIntoPage();
        QVERIFY(QTest::qWaitFor([&] { return answerer.shown >= 3; }, LoadTimeout));
        QTest::qWait(500);
        QCOMPARE(answerer.shown, 3);

        if (refresh) {
            WriteBytes(path, "<title>Neu</title><body>x</body>");
            browser()->Refresh();
        } else {
            browser()->Navigate(other);
        }
        const QString title = refresh ? QStringLiteral("Neu") : QStringLiteral("Anders");
        QVERIFY2(QTest::qWaitFor([&] { return browser()->DocumentTitle() == title; }, LoadTimeout),
                 qPrintable(QStringLiteral("still %1 after %2 boxes").arg(browser()->DocumentTitle()).arg(answerer.shown)));
        QCOMPARE(answerer.shown, 3);
        // Left as the author asked, not as a page whose process ended.
        QVERIFY(ended.isEmpty());
    }

    // A page that opens a window on a click and writes a script into it:
    // that unseen page ends with the page that opened it, when the author
    // loads another page and when the page goes elsewhere itself. Its
    // script, waiting for its opener to go, then shows no box and does not
    // replace the page the author sees.
    void openedWindowsEndWithTheirOpener_data()
    {
        QTest::addColumn<bool>("author");
        QTest::newRow("the author loads another page") << true;
        QTest::newRow("the page goes elsewhere itself") << false;
    }
    void openedWindowsEndWithTheirOpener()
    {
        QFETCH(bool, author);
        const QString other = page(QStringLiteral("anders.htm"), "<title>Anders</title><body>x</body>");
        const QString target = page(QStringLiteral("ziel.htm"), "<title>Ziel</title><body>x</body>");
        const QByteArray hidden =
            "var t = setInterval(function () { try { if (opener.document.title) return; } catch (e) {}"
            " clearInterval(t); alert('Geist'); location.href = '" + QUrl::fromLocalFile(target).toEncoded() + "'; }, 100);";
        const QString path = page(
            QStringLiteral("oeffner.htm"),
            "<title>Oeffner</title><body style='height: 500px'>x</body><script>"
            "document.addEventListener('click', function () { var w = window.open();"
            " w.document.write(\"<script>" + hidden + "<\\/script>\"); w.document.close(); window.geoeffnet = true;"
            + (author ? "" : " setTimeout(function () { location.href = 'anders.htm'; }, 100);") + " });</script>");
        Frm_Browser::instance();
        QVERIFY(load(path, QStringLiteral("Oeffner")));
        BoxAnswerer answerer;
        QTest::mouseClick(view()->focusProxy() ? view()->focusProxy() : view(), Qt::LeftButton, {}, QPoint(10, 10));
        if (author) {
            QTRY_COMPARE_WITH_TIMEOUT(evaluate(QStringLiteral("String(window.geoeffnet)")).toString(),
                                      QStringLiteral("true"), LoadTimeout);
            browser()->Navigate(other);
        }
        QVERIFY(QTest::qWaitFor([&] { return browser()->DocumentTitle() == QLatin1String("Anders"); }, LoadTimeout));
        // The hidden script acts within a tenth of a second of its opener's going.
        QVERIFY2(!QTest::qWaitFor([&] { return answerer.shown > 0 || browser()->DocumentTitle() != QLatin1String("Anders"); },
                                  3000),
                 qPrintable(QStringLiteral("%1 boxes, title %2").arg(answerer.shown).arg(browser()->DocumentTitle())));
        QCOMPARE(browser()->LocationName(), other);
    }

    // A page that sets a title of millions of characters without pause:
    // the caption shows its start only, the title is read a few times a
    // second at most, and the program goes on answering.
    void hugeTitlesAreCutAndTakenSeldom()
    {
        const QString path = page(QStringLiteral("titel.htm"),
                                  "<title>Start</title><script>var n = 0, big = 'T'.repeat(5000000);"
                                  " setInterval(function () { ++n; document.title = n + big; }, 5);</script>");
        Frm_Browser *form = Frm_Browser::instance();
        QSignalSpy titles(browser(), &BrowserControl::TitleChange);
        QElapsedTimer clock;
        clock.start();
        browser()->Navigate(path);
        QVERIFY(QTest::qWaitFor([&] { return evaluate(QStringLiteral("n")).toInt() >= 20; }, LoadTimeout));
        QVERIFY(QTest::qWaitFor([&] { return form->windowTitle().contains(QLatin1String("TTTT")); }, LoadTimeout));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(titles.size() <= elapsed / 200 + 3,
                 qPrintable(QStringLiteral("%1 titles in %2 ms").arg(titles.size()).arg(elapsed)));
        const QString caption = form->windowTitle();
        QVERIFY2(caption.startsWith(QLatin1String("HTML Vorschau - ")) && caption.size() <= 16 + 256,
                 qPrintable(QString::number(caption.size())));
        // The program's own events are not stuck behind the titles.
        bool answered = false;
        QTimer::singleShot(0, this, [&] { answered = true; });
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 5000));
    }

    // A page whose process ends leaves a word in the bar, and the refresh
    // shows the page again.
    void endedPageSaysWhyAndRefreshes_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<QString>("message");
        QTest::newRow("killed") << true
                                << QStringLiteral("Die Seite wurde beendet, weil sie von außen beendet wurde. "
                                                  "Aktualisieren lädt sie neu.");
        QTest::newRow("out of memory") << false
                                       << QStringLiteral("Die Seite wurde beendet, weil ihr der Speicher ausging. "
                                                         "Aktualisieren lädt sie neu.");
    }
    void endedPageSaysWhyAndRefreshes()
    {
        QFETCH(bool, killed);
        QFETCH(QString, message);
        const QString path = page(QStringLiteral("ende.htm"),
                                  "<title>Ende</title><script>function fill() { var a = [];"
                                  " for (;;) a.push(new Array(100000).fill(1.5)); }</script><body>x</body>");
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        QVERIFY(load(path, QStringLiteral("Ende")));
        if (killed) {
            const qint64 pid = view()->page()->renderProcessPid();
            QVERIFY(pid > 0);
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        } else {
            view()->page()->runJavaScript(QStringLiteral("fill()"));
        }
        QTRY_COMPARE_WITH_TIMEOUT(statusPanels.value(3), message, LoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(Frm_Navigation::instance()->windowTitle(), "Navigation - " + message, LoadTimeout);

        WriteBytes(path, "<title>Wieder da</title><body>x</body>");
        browser()->Refresh();
        QVERIFY2(QTest::qWaitFor([&] { return browser()->DocumentTitle() == QLatin1String("Wieder da"); }, LoadTimeout),
                 "the refresh did not show the page again");
    }

    // Hundreds of frames with addresses of 100 KB that the preview does not
    // load: the bar and the status panel say so with the address cut to
    // what they show, and the program goes on answering. (The wait is a
    // generous upper bound, no measure of speed.) Last: the engine is busy
    // with the frames for a while after.
    void manyLongBlockedAddressesLeaveTheEditorAnswering()
    {
        constexpr int Frames = 400;
        const QString path = page(QStringLiteral("rahmen.htm"),
                                  "<title>Rahmen</title><body><script>window.onload = function () {"
                                  " var lang = 'x'.repeat(100000);"
                                  " for (var i = 0; i < " + QByteArray::number(Frames) + "; ++i) {"
                                  " var f = document.createElement('iframe');"
                                  " f.src = 'https://example.org/?' + i + lang; document.body.appendChild(f); } };"
                                  "</script></body>");
        Frm_Browser::instance();
        Frm_Navigation::ShowWindow();
        Frm_Navigation *bar = Frm_Navigation::instance();
        QSignalSpy blocked(browser(), &BrowserControl::NavigationBlocked);
        QStringList panel;   // every text of the status panel
        connect(&TheRegistry(), &Registry::panelChanged, this, [&](int i, const QString &t) {
            if (i == 3 && !t.isEmpty())
                panel << t;
        });
        browser()->Navigate(path);
        QVERIFY2(QTest::qWaitFor([&] { return blocked.size() >= Frames; }, 4 * LoadTimeout),
                 qPrintable(QString::number(blocked.size())));
        bool answered = false;
        QTimer::singleShot(0, this, [&] { answered = true; });
        QVERIFY2(QTest::qWaitFor([&] { return answered; }, 10000), "the program did not answer");
        QTRY_VERIFY_WITH_TIMEOUT(bar->windowTitle().startsWith(QStringLiteral("Navigation - Offline: ")), LoadTimeout);
        const QString start = QStringLiteral("Offline: https://example.org/?");
        for (const QString &text : panel + QStringList{bar->windowTitle().mid(int(qstrlen("Navigation - ")))}) {
            QVERIFY2(text.startsWith(start) && text.endsWith(QStringLiteral("… wurde nicht geladen.")),
                     qPrintable(text.left(200)));
            QVERIFY2(text.size() <= 400, qPrintable(QString::number(text.size())));
        }
        QCOMPARE(panel.size(), Frames);
    }
};

QTEST_MAIN(TestBrowserHolds)
#include "tst_browser_holds.moc"
