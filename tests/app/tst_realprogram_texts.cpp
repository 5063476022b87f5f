// Captions in the real program under openbox: dialogs, message boxes and
// tool windows carry a close box only, and a message box is wide enough for
// its whole caption.
#include "common/real_program.h"

#include <QFont>
#include <QFontMetrics>

class TestRealProgramTexts : public QObject, RealProgramFixture {
    Q_OBJECT

    static QString AllowedActions(const QString &window)
    {
        return s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
    }

    // The window manager offers closing, but neither minimising nor maximising.
    static void closeBoxOnly(const QString &window, const char *what)
    {
        const QString actions = AllowedActions(window);
        QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_CLOSE")), qPrintable(what + (u' ' + actions)));
        QVERIFY2(!actions.contains(QLatin1String("MINIMIZE")) && !actions.contains(QLatin1String("MAXIMIZE")),
                 qPrintable(what + (u' ' + actions)));
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // "Tags", the key-combination dialog and the page's own message box.
    void captionsWithCloseBoxOnly()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("meldung.htm"),
                                           "<html>\r\n<body onload=\"alert('a')\">\r\nhallo\r\n</body>\r\n</html>\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("meldung.htm")));
        QVERIFY(!main.isEmpty());

        // "Ansicht" > "Tagwerkzeuge".
        app.keys({QStringLiteral("alt+a"), QStringLiteral("t")});
        const QString tags = app.findWindow(QStringLiteral("^Tags$"));
        QVERIFY2(!tags.isEmpty(), "no tool window \"Tags\"");
        closeBoxOnly(tags, "Tags:");
        QVERIFY(app.activate(main));

        // "Tools" > "Tastenkürzel..." (the second item with the access key k).
        app.keys({QStringLiteral("alt+t"), QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("Return")});
        const QString keys = app.waitActive(QStringLiteral("^Tastenkürtzel festlegen$"));
        QVERIFY2(!keys.isEmpty(), "no key-combination dialog");
        closeBoxOnly(keys, "Tastenkürtzel festlegen:");
        app.keys({QStringLiteral("Escape")});
        QVERIFY(app.windowGone(QStringLiteral("^Tastenkürtzel festlegen$")));

        // The preview runs the page's alert.
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("meldung.htm"))).isEmpty());
        app.keys({QStringLiteral("F5")});
        const QString box = app.waitActive(QStringLiteral("^Meldung der Seite$"), kEngineStartMs);
        QVERIFY2(!box.isEmpty(), "the page's message box did not come up");
        closeBoxOnly(box, "Meldung der Seite:");
        // openbox writes captions in a bold 8 point sans font beside the
        // window icon and the close box, each as wide as its bar is high.
        QFont font(QStringLiteral("Sans"));
        font.setPointSize(8);
        font.setBold(true);
        const QRect frame = FrameGeometry(box);
        const int bar = frame.height() - ClientGeometry(box).height();
        const int needed = QFontMetrics(font).horizontalAdvance(QStringLiteral("Meldung der Seite")) + 2 * bar + 16;
        QVERIFY2(frame.width() >= needed,
                 qPrintable(QStringLiteral("box %1 px wide, caption needs %2 px").arg(frame.width()).arg(needed)));
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(QStringLiteral("^Meldung der Seite$")));
    }
};

QTEST_MAIN(TestRealProgramTexts)
#include "tst_realprogram_texts.moc"
