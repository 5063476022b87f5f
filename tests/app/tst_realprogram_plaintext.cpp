// The real kuvedit shows a path or a link that a page chose as plain text:
// with the mouse over the navigation bar's address box or a project list
// entry, the tool tip shows text that names a FIFO as a picture, the FIFO is
// never opened (it would block the program for good), and the program
// answers afterwards.
#include "common/fifo_watch.h"
#include "common/real_program.h"

class TestRealProgramPlainText : public QObject, RealProgramFixture {
    Q_OBJECT

    // The mouse comes from outside the program to the point of the window
    // and rests there until a tool tip shows (a tool tip, like a menu, is a
    // window the window manager does not frame); false when none comes.
    bool HoverUntilToolTip(const QString &window, const QPoint &at)
    {
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        if (!m_app->waitMenu(false, 10000))
            return false;
        s_x->run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                             QString::number(at.x()), QString::number(at.y())});
        // Qt wakes a tool tip on a move inside the widget, not on entering it.
        for (int i = 0; i < 3; ++i) {
            Sleep(100);
            s_x->run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("0")});
        }
        return m_app->waitMenu(true, 10000);
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // A page in browser mode sends the preview to a page whose path holds
    // a picture element; the address box shows that path, and the mouse
    // rests on it.
    void navigationBarAddress()
    {
        FifoWatch fifo;
        QVERIFY(fifo.made());
        RealProgram &app = *m_app;
        const QString folder = QStringLiteral("<img src=\"") + fifo.path() + QStringLiteral("\">");
        app.writeFile(folder + QStringLiteral("/seite.htm"),
                      "<html><head><title>Ziel</title></head><body style=\"background:#00FF00\">Ziel</body></html>");
        const QString start = app.writeFile(
            QStringLiteral("start.htm"),
            "<html><head><title>Start</title><script>\n"
            "window.onload = function () { location.href = encodeURI('" + folder.toUtf8() + "/seite.htm'); };\n"
            "</script></head><body>Start</body></html>");
        app.writeOptions({QStringLiteral("Left=0"), QStringLiteral("Top=0"), QStringLiteral("NavigationLeft=600"),
                          QStringLiteral("NavigationTop=600")});
        QVERIFY(app.start());

        const QString bar = app.startBrowserMode();
        QVERIFY2(!bar.isEmpty(), "browser mode shows no navigation bar");
        const QRect barClient = ClientGeometry(bar);
        const QPoint box(barClient.width() - 40, barClient.height() / 2);
        bool typed = false;
        for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
            app.click(bar, box);
            if (!app.activate(bar))
                continue;
            app.keys({QStringLiteral("ctrl+a")});
            app.type(start);
            typed = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}) == bar;
        }
        QVERIFY2(typed, "the navigation bar lost the keyboard while the address was typed");
        app.keys({QStringLiteral("Return")});
        QVERIFY2(!WaitForGreenPage().isNull(), "the page the start page went to was not shown");

        QVERIFY(app.activate(bar));
        QVERIFY2(HoverUntilToolTip(bar, box), "the address box showed no tool tip");
        // The program answers: its own menu ends it. Once it has ended it
        // can read nothing more, so the picture is looked after then.
        QVERIFY(app.activate(app.findWindow(kMainTitle)));
        QVERIFY(app.quit());
        QVERIFY2(!fifo.readerCame(), "the address box's tool tip read the picture its text names");
    }

    // The project list holds an outside link and a broken link of the page
    // whose texts hold a picture element; the mouse rests on each row.
    void projectListLinks()
    {
        FifoWatch fifo;
        QVERIFY(fifo.made());
        RealProgram &app = *m_app;
        // A link's value ends at the next double quote: the picture's name stands without.
        const QByteArray picture = "<img src=" + QFile::encodeName(fifo.path()) + ">";
        const QString page = app.writeFile(QStringLiteral("index.htm"),
                                           "<html>\r\n<a href=\"http://example.invalid/" + picture + "\">Draussen</a>\r\n"
                                           "<a href=\"" + picture + "\">Kaputt</a>\r\n</html>\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("ListLinkErrors=True"),
                          QStringLiteral("ShowExternLinks=True")});
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("index.htm")));
        QVERIFY(!main.isEmpty());

        // The rows' icons once the search is done: the outside link's and
        // the broken link's (the toolbar's red "Löschen" stays grey while no
        // row is chosen). The project manager is docked at the left.
        const int strip = 400;
        const QColor outside(20, 150, 170), broken(200, 40, 40);
        QList<QRect> rows;
        for (QDeadlineTimer deadline(30000); rows.size() != 2 && !deadline.hasExpired(); Sleep(100)) {
            const QImage shot = Grab(main);
            rows = ColourRuns(shot, outside, strip) + ColourRuns(shot, broken, strip);
        }
        QCOMPARE(rows.size(), 2);
        for (const QRect &icon : rows)
            QVERIFY2(HoverUntilToolTip(main, QPoint(icon.right() + 30, icon.center().y())),
                     "a project list row showed no tool tip");
        QVERIFY(app.quit());
        QVERIFY2(!fifo.readerCame(), "a project list tool tip read the picture its text names");
    }
};

QTEST_GUILESS_MAIN(TestRealProgramPlainText)
#include "tst_realprogram_plaintext.moc"
