// What the real kuvedit writes for characters typed with a German keyboard:
// Shift+Enter makes the page's own line break, and umlauts go into the
// file in the encoding the page declares for itself (a page in plain ASCII
// that says UTF-8 gets UTF-8, one that says nothing stays Windows-1252).
#include "common/real_program.h"

class TestRealProgramChars : public QObject, RealProgramFixture {
    Q_OBJECT

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // "Grüße", Shift+Enter and "x" typed at the end of the title, Ctrl+S:
    // the file holds the umlauts in the page's encoding and a CR LF where
    // Shift+Enter was pressed, and nothing asks about characters the
    // encoding could not hold.
    void typedCharactersInThePagesEncoding_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("ASCII, declares UTF-8")
            << QByteArray("<html><head><META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n")
            << QByteArray("<title>Gr\xc3\xbc\xc3\x9f" "e\r\nx</title>\r\n");
        QTest::newRow("ASCII, declares nothing")
            << QByteArray("<html><head>\r\n") << QByteArray("<title>Gr\xfc\xdf" "e\r\nx</title>\r\n");
        QTest::newRow("ASCII, declares ISO-8859-1")
            << QByteArray("<html><head><meta charset=\"iso-8859-1\">\r\n")
            << QByteArray("<title>Gr\xfc\xdf" "e\r\nx</title>\r\n");
        QTest::newRow("UTF-8 with umlauts") << QByteArray("<html><head><!-- \xc3\xa4 -->\r\n")
                                            << QByteArray("<title>Gr\xc3\xbc\xc3\x9f" "e\r\nx</title>\r\n");
    }
    void typedCharactersInThePagesEncoding()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, title);
        const KeyboardLayout german(QStringLiteral("de"));
        RealProgram &app = *m_app;
        const QByteArray tail("</head>\r\n<body>\r\n</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("seite.htm"), head + "<title></title>\r\n" + tail);
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        // Into the title: the second line, behind "<title>".
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("Down")});
        for (int i = 0; i < 7; ++i)
            app.keys({QStringLiteral("Right")});
        app.keys({QStringLiteral("shift+g"), QStringLiteral("r"), QStringLiteral("udiaeresis"), QStringLiteral("ssharp"),
                  QStringLiteral("e"), QStringLiteral("shift+Return"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, head + title + tail), ReadBytes(page).toHex(' ').constData());
        QVERIFY(app.windows(QStringLiteral("^Speichern$")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRealProgramChars)
#include "tst_realprogram_chars.moc"
