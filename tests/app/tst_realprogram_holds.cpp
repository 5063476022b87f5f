// Pages in the real kuvedit's preview that try to hold the author: boxes
// that come back with every reload, a leave question that keeps the old
// page after a save, a box whose text names a FIFO as a picture, and a
// title of millions of characters set without pause. Each time the author
// goes on writing and saving.
#include "common/real_program.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString BoxTitle = QStringLiteral("^Meldung der Seite$");

// Notes whether anybody opens the FIFO to read it, and lets such a reader
// go at once (it reads an empty file).
class FifoWatch {
public:
    explicit FifoWatch(const QString &path) : m_path(QFile::encodeName(path))
    {
        ::mkfifo(m_path.constData(), 0600);
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_read = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool read() const { return m_read; }

private:
    QByteArray m_path;
    std::atomic_bool m_stop{false}, m_read{false};
    std::thread m_thread;
};

} // namespace

class TestRealProgramHolds : public QObject, RealProgramFixture {
    Q_OBJECT

    // Answers count boxes of the page with Escape, each after it came.
    bool answerBoxes(int count)
    {
        RealProgram &app = *m_app;
        for (int box = 1; box <= count; ++box) {
            const QString shown = app.waitActive(BoxTitle, kEngineStartMs);
            if (shown.isEmpty()) {
                qWarning("message box %d did not come", box);
                return false;
            }
            app.keys({QStringLiteral("Escape")});
            QDeadlineTimer deadline(10000);
            while (app.windows(BoxTitle).contains(shown) && !deadline.hasExpired())
                Sleep(50);
            if (deadline.hasExpired()) {
                qWarning("Escape did not close message box %d", box);
                return false;
            }
        }
        return true;
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // The temporary preview of unsaved text shows a page that shows a box
    // and reloads itself: three boxes, then the page goes on reloading
    // without any (it turns green after ten loads), and the author types
    // and saves meanwhile.
    void reloadLoopWithUnsavedText()
    {
        RealProgram &app = *m_app;
        const QByteArray tail(
            "\r\n<body bgcolor=\"#FFFFFF\">\r\n<script>\r\n"
            "var n = (parseInt(window.name) || 0) + 1; window.name = String(n);\r\n"
            "if (n >= 10) document.body.style.background = '#00FF00';\r\n"
            "alert('Schleife ' + n);\r\n"
            "setTimeout(function () { location.reload(); }, n >= 10 ? 300 : 0);\r\n"
            "</script>\r\n</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("schleife.htm"), "<html>" + tail);
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("schleife.htm"))).isEmpty());

        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+f")});
        QVERIFY(answerBoxes(3));
        // Ten loads later, and no box among them.
        QVERIFY2(!WaitForGreenPage(60000).isNull(), "the page did not go on reloading without boxes");
        QVERIFY2(app.windows(BoxTitle).isEmpty(), "a fourth message box came");

        // The document, while the page still reloads.
        QVERIFY(!app.waitActive(kMainTitle, 10000).isEmpty());
        app.keys({QStringLiteral("F6"), QStringLiteral("y"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "<html>xy" + tail, 20000), ReadBytes(page).left(40).constData());
        QVERIFY(app.windows(BoxTitle).isEmpty());
        QVERIFY(app.quit());
    }

    // A page that has used up its boxes asks whether it may be left
    // (onbeforeunload, after a click into it). The author changes the text:
    // F5 saves and shows the new version.
    void leaveQuestionAfterSave()
    {
        RealProgram &app = *m_app;
        // Green once an "x" stands before the body, as the author types it.
        const QByteArray tail(
            "\r\n<body bgcolor=\"#FF0000\">\r\n<script>\r\n"
            "var first = document.body.firstChild;\r\n"
            "if (first && first.nodeType == 3 && first.data.trim() == 'x')\r\n"
            "  document.body.style.background = '#00FF00';\r\n"
            "alert('Eins'); alert('Zwei'); alert('Drei');\r\n"
            "window.onbeforeunload = function (e) { e.returnValue = 'Bleiben?'; return 'Bleiben?'; };\r\n"
            "</script>\r\n</body>\r\n</html>\r\n");
        const QByteArray body = "<html>" + tail;
        const QString page = app.writeFile(QStringLiteral("bleiben.htm"), body);
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("bleiben.htm"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        QVERIFY(answerBoxes(3));

        // A click into the red page lets it ask.
        QRect red;
        for (QDeadlineTimer deadline(30000); red.isNull() && !deadline.hasExpired(); Sleep(200)) {
            const QImage shot = Grab(QStringLiteral("root")).convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shot.height() && red.isNull(); y += 4)
                for (int x = 0; x < shot.width() && red.isNull(); x += 4)
                    if (shot.pixel(x, y) == qRgb(255, 0, 0) && x + 40 < shot.width() && y + 40 < shot.height()
                        && shot.pixel(x + 40, y + 40) == qRgb(255, 0, 0))
                        red = QRect(x, y, 40, 40);
        }
        QVERIFY2(!red.isNull(), "the page is not shown");
        ClickOnScreen(red.center());

        // The new version is green; its boxes come again for the author's load.
        QVERIFY(!app.waitActive(kMainTitle, 10000).isEmpty());
        app.keys({QStringLiteral("F6"), QStringLiteral("ctrl+Home"), QStringLiteral("End"), QStringLiteral("x"),
                  QStringLiteral("F5")});
        QVERIFY(answerBoxes(3));
        QVERIFY2(!WaitForGreenPage().isNull(), "F5 kept the old version of the page");
        QCOMPARE(ReadBytes(page), "<html>x" + tail);
        QVERIFY(app.windows(BoxTitle).isEmpty());
        QVERIFY(app.quit());
    }

    // A box whose text names a FIFO as a picture shows the text; nothing
    // opens the FIFO. Then the page sets a title of five million
    // characters every 5 ms: the author types and saves as ever.
    void fifoInABoxAndHugeTitles()
    {
        RealProgram &app = *m_app;
        const QString fifo = app.path(QStringLiteral("rohr"));
        FifoWatch watch(fifo);
        const QByteArray tail(
            "\r\n<body bgcolor=\"#00FF00\">\r\n<script>\r\n"
            "alert('<img src=\"file://" + QFile::encodeName(fifo) + "\">');\r\n"
            "var n = 0, big = 'T'.repeat(5000000);\r\n"
            "setInterval(function () { ++n; document.title = n + big; }, 5);\r\n"
            "</script>\r\n</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("titel.htm"), "<html>" + tail);
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("titel.htm"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        QVERIFY(answerBoxes(1));
        QVERIFY2(!watch.read(), "the box read the FIFO its text names");
        QVERIFY2(!WaitForGreenPage().isNull(), "the page is not shown");

        QVERIFY(!app.waitActive(kMainTitle, 10000).isEmpty());
        app.keys({QStringLiteral("F6"), QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "<html>x" + tail, 20000), ReadBytes(page).left(40).constData());
        QVERIFY(app.quit());
    }
};

QTEST_GUILESS_MAIN(TestRealProgramHolds)
#include "tst_realprogram_holds.moc"
