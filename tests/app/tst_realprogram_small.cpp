// The real kuvedit on its own X server, driven with xdotool: the insert
// dialogs with the keyboard only, as a person works them.
#include "common/real_program.h"

class TestRealProgramSmall : public QObject, RealProgramFixture {
    Q_OBJECT

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // The CSS builder: the element typed, Tab into the property list, the
    // arrow keys down to "font-size:12pt", Space ticks it, Enter inserts the
    // rule. The keyboard stays in the list the whole way.
    void styleBuilderByKeyboard()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        // "Einfügen" > "Style" > "Style Element...".
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("alt+e"), QStringLiteral("e"), QStringLiteral("e")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Syle einfügen$")).isEmpty(), "no CSS builder");
        app.type(QStringLiteral("body"));
        // The first entry becomes current when the list takes the focus.
        app.keys({QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                  QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("Escape")});
        QVERIFY2(app.windowGone(QStringLiteral("^Syle einfügen$")), "Escape did not close the CSS builder");
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        app.keys({QStringLiteral("ctrl+s")});
        const QByteArray rule("\t\t\tbody {\r\n\t\t\tfont-size:12pt;\r\n\t\t\t}\r\n");
        QVERIFY2(WaitForContent(page, rule + kPage), ReadBytes(page).constData());
    }
};

QTEST_GUILESS_MAIN(TestRealProgramSmall)
#include "tst_realprogram_small.moc"
