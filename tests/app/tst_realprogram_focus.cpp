// The real kuvedit under a window manager: where the keyboard goes after an
// open while tool windows come back with the document window, and how the
// program ends when it is told to by a signal.
#include "common/real_program.h"

#include <QRegularExpression>

#include <csignal>
#include <sys/types.h>

class TestRealProgramFocus : public QObject, RealProgramFixture {
    Q_OBJECT

    // The page open with "Tags" and the colour mixer shown beside it, then
    // Datei > Schließen: the document window goes and remembers both.
    void closeWithToolsOpen(const QString &first)
    {
        RealProgram &app = *m_app;
        QVERIFY(app.start(first));
        const QString main = app.waitActive(OpenedTitle(QFileInfo(first).fileName()));
        QVERIFY(!main.isEmpty());
        // Ansicht > Tagwerkzeuge, Ansicht > Farben (RGB); each becomes the
        // active window, and a click on the main window brings it back.
        const std::pair<const char *, const char *> tools[] = {{"t", "^Tags$"}, {"b", "^Farbe \\(RGB\\)$"}};
        for (const auto &[key, title] : tools) {
            app.keys({QStringLiteral("alt+a"), QString::fromLatin1(key)});
            QVERIFY2(!app.waitActive(QString::fromLatin1(title)).isEmpty(), title);
            QVERIFY(app.activate(main));
        }
        app.keys({QStringLiteral("alt+d"), QStringLiteral("c")});
        QVERIFY2(app.windowGone(QStringLiteral("^Tags$")), "the tag tool stayed open");
        QVERIFY(!app.waitActive(kMainTitle + QStringLiteral(" 3\\.0$")).isEmpty());
    }

    // Both tool windows came back with the document window.
    void toolsBack() const
    {
        QVERIFY2(!m_app->findWindow(QStringLiteral("^Tags$")).isEmpty(), "the tag tool did not come back");
        QVERIFY2(!m_app->findWindow(QStringLiteral("^Farbe \\(RGB\\)$")).isEmpty(),
                 "the colour mixer did not come back");
    }

    // Keys typed now must reach the document: a tool window that came back
    // may first take the focus a moment later.
    void letWindowsSettle() const { Sleep(1000); }

private slots:
    void initTestCase() { startServer(); }

    void init() { newProgramWithOwnTemp(); }
    void cleanup() { endProgram(); }

    void cleanupTestCase() { stopServer(); }

    // With tool windows open, Datei > Schließen and Strg+O of a page: the
    // document window brings them back, and End, x, Strg+S still go into the page.
    void keysAfterOpenWithToolWindows()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        closeWithToolsOpen(app.writeFile(QStringLiteral("first.htm"), kPage));
        if (QTest::currentTestFailed())
            return;
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        app.keys({QStringLiteral("ctrl+o")});
        QVERIFY2(!app.waitActive(QStringLiteral("ffnen$")).isEmpty(), "no open dialog");
        app.type(page);
        app.keys({QStringLiteral("Return")});
        toolsBack();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty(), "the page did not open");
        letWindowsSettle();
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());
    }

    // The same with a new document: Strg+N, the start dialog's first kind,
    // typing, and Strg+S with the name typed into the save dialog.
    void keysAfterNewDocumentWithToolWindows()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        closeWithToolsOpen(app.writeFile(QStringLiteral("first.htm"), kPage));
        if (QTest::currentTestFailed())
            return;
        app.keys({QStringLiteral("ctrl+n")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Neues Dokument$")).isEmpty(), "no start dialog");
        app.keys({QStringLiteral("Return")});
        toolsBack();
        if (QTest::currentTestFailed())
            return;
        letWindowsSettle();
        app.type(QStringLiteral("neu"));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern")).isEmpty(), "no save dialog");
        const QString page = app.path(QStringLiteral("neu.htm"));
        app.type(page);
        app.keys({QStringLiteral("Return")});
        // The typed word stands before the new page's template text.
        QDeadlineTimer deadline(10000);
        while (!ReadBytes(page).startsWith("neu<!DOCTYPE") && !deadline.hasExpired())
            Sleep(50);
        QVERIFY2(ReadBytes(page).startsWith("neu<!DOCTYPE"), ReadBytes(page).left(60).constData());
    }

    // SIGTERM, SIGHUP and SIGINT end the program through its own shutdown,
    // without questions, even with unsaved changes: the options are written
    // and the private temporary folder is gone.
    void signalEndsThroughShutdown_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalEndsThroughShutdown()
    {
        QFETCH(int, signal);
        RealProgram &app = *m_app;
        app.writeOptions({});
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!main.isEmpty());
        // Asked now: the preview's browser gives the main window a new id.
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), main});
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        // An unsaved change, and a temporary preview that makes the private folder.
        app.keys({QStringLiteral("End"), QStringLiteral("x")});
        app.keys({QStringLiteral("ctrl+f")});
        QDeadlineTimer deadline(20000);
        while (ownTempFolders().isEmpty() && !deadline.hasExpired())
            Sleep(100);
        QCOMPARE(ownTempFolders().size(), 1);
        QFile::remove(app.optionsFile());
        QCOMPARE(::kill(pid_t(pid.toLongLong()), signal), 0);
        // The process's end reaches the QProcess through the event loop. The
        // shutdown with the web engine running takes its time on a loaded machine.
        QDeadlineTimer end(60000);
        while (app.running() && !end.hasExpired())
            QTest::qWait(50);
        QVERIFY2(!app.running(), "the program did not end");
        QVERIFY2(QFileInfo::exists(app.optionsFile()), "no options written");
        QVERIFY(ReadBytes(app.optionsFile()).contains("AutoDebug="));
        QCOMPARE(ownTempFolders(), QStringList());
        // Ended without saving: the page is as it was.
        QCOMPARE(ReadBytes(page), kPage);
    }

    // The same at the start dialog, which runs before the program's own
    // event loop: the program ends and writes its options.
    void signalAtStartDialog()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        QVERIFY(app.start());
        const QString dialog = app.waitActive(QStringLiteral("^Neues Dokument$"), 60000);
        QVERIFY(!dialog.isEmpty());
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), dialog});
        QVERIFY2(pid.toLongLong() > 0, qPrintable(pid));
        QFile::remove(app.optionsFile());
        QCOMPARE(::kill(pid_t(pid.toLongLong()), SIGTERM), 0);
        QDeadlineTimer end(10000);
        while (app.running() && !end.hasExpired())
            QTest::qWait(50);
        QVERIFY2(!app.running(), "the program did not end");
        QVERIFY2(QFileInfo::exists(app.optionsFile()), "no options written");
        QCOMPARE(ownTempFolders(), QStringList());
    }

    // A start removes the temporary folders that earlier runs of the program
    // left behind when their process is gone, and nothing else.
    void startRemovesStaleTempFolders()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        const QString tmp = m_tmp->path();
        // A pid that no process has: the largest the kernel hands out.
        const QString dead = ReadBytes(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed();
        const QString stale = tmp + QStringLiteral("/kuvedit-%1-aBcDeF").arg(dead);
        QVERIFY(WriteBytes(stale + QStringLiteral("/kuvedit.pid"), dead.toLatin1()));
        QVERIFY(WriteBytes(stale + QStringLiteral("/temp.htm"), "alt"));
        // A live process's folder, a folder not marked as the program's own,
        // and a foreign file of the same pattern stay.
        const QString live = tmp + QStringLiteral("/kuvedit-%1-GhIjKl").arg(QCoreApplication::applicationPid());
        QVERIFY(WriteBytes(live + QStringLiteral("/kuvedit.pid"),
                           QByteArray::number(QCoreApplication::applicationPid())));
        const QString unmarked = tmp + QStringLiteral("/kuvedit-%1-MnOpQr").arg(dead);
        QVERIFY(WriteBytes(unmarked + QStringLiteral("/daten.txt"), "fremd"));
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        QVERIFY2(!QFileInfo::exists(stale), "the stale folder stayed");
        QVERIFY(QFileInfo::exists(live + QStringLiteral("/kuvedit.pid")));
        QVERIFY(QFileInfo::exists(unmarked + QStringLiteral("/daten.txt")));
        QVERIFY(app.quit());
    }
};

QTEST_GUILESS_MAIN(TestRealProgramFocus)
#include "tst_realprogram_focus.moc"
