// The real kuvedit under a window manager: where the keyboard goes after an
// open while tool windows come back with the document window and after a
// click on a tool window, tool windows above the main window, files and text
// dragged onto the page, and how the program ends when it is told to by a
// signal.
#include "common/drag_source.h"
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

    // The program started on page.htm (kPage) with the usual options: the
    // main window's id once it is active, empty when it did not come.
    QString startOnPage() const
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        if (!app.start(app.writeFile(QStringLiteral("page.htm"), kPage)))
            return QString();
        return app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
    }

    // Keys typed now must reach the document: a tool window that came back
    // may first take the focus a moment later.
    void letWindowsSettle() const { Sleep(1000); }

    // A point on the page's text in the document window, in the main
    // window's client area (the project manager stands left of the text, the
    // checker below it).
    static QPoint OnText(const QString &main)
    {
        const QRect client = ClientGeometry(main);
        return QPoint(client.width() / 2, client.height() / 3);
    }

    // Top to bottom is the end of the list: the window manager's stacking
    // of its windows, bottom first.
    static QStringList Stacking()
    {
        const QString list = s_x->run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QStringList ids;
        for (const QString &hex : list.section(u'#', 1).split(u',', Qt::SkipEmptyParts))
            ids << QString::number(hex.trimmed().toULongLong(nullptr, 16));
        return ids;
    }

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

    // Click into the page, then on a tool's button or list, then a letter:
    // the letter follows what the tool inserted, although the click made the
    // tool window active (the right click on the class list inserts nothing).
    void keysBackAfterToolClick_data()
    {
        QTest::addColumn<QStringList>("menuKeys");   // under Ansicht
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("buttonIndex");   // of the picture buttons; -1: the list's first entry
        QTest::addColumn<int>("mouseButton");
        QTest::addColumn<QByteArray>("inserted");
        QTest::newRow("Tags P") << QStringList{"t"} << "^Tags$" << 7 << 1 << QByteArray("<p></p>");
        // "Farben (QLS)" shares the S with "Sonderzeichen": the second S picks it.
        QTest::newRow("Sonderzeichen ©") << QStringList{"s", "s", "Return"} << "^Sonderzeichen$" << 0 << 1 << QByteArray("&copy;");
        QTest::newRow("Klassen") << QStringList{"k"} << "^Klassen$" << -1 << 1 << QByteArray("intro");
        QTest::newRow("Klassen right click") << QStringList{"k"} << "^Klassen$" << -1 << 3 << QByteArray();
    }
    void keysBackAfterToolClick()
    {
        QFETCH(QStringList, menuKeys);
        QFETCH(QString, title);
        QFETCH(int, buttonIndex);
        QFETCH(int, mouseButton);
        QFETCH(QByteArray, inserted);
        RealProgram &app = *m_app;
        app.writeOptions({});
        const QByteArray bytes("<html>\r\n<head><style>.intro { color: red; }</style></head>\r\n<body>\r\nhello\r\n"
                               "</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("page.htm"), bytes);
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!main.isEmpty());
        app.keys(QStringList{QStringLiteral("alt+a")} + menuKeys);
        const QString tool = app.waitActive(title);
        QVERIFY2(!tool.isEmpty(), qPrintable(title));
        app.click(main, OnText(main));
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("ctrl+Home")});
        // Picture buttons are 22 pixels square, as many a row as the bar
        // holds: the window's outer width less 140 twips (9 pixels).
        QPoint at(20, 8);
        if (buttonIndex >= 0) {
            const int perRow = std::max(1, (FrameGeometry(tool).width() - 9) / 22);
            at = QPoint(buttonIndex % perRow * 22 + 11, buttonIndex / perRow * 22 + 11);
        }
        // Until the pointer stands on the button, so that the click lands there.
        app.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), tool,
                     QString::number(at.x()), QString::number(at.y())});
        app.xdotool({QStringLiteral("click"), QString::number(mouseButton)});
        app.type(QStringLiteral("Z"));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, inserted + "Z" + bytes), ReadBytes(page).left(80).constData());
    }

    // The tool is the active window, a click on its button (or a choice in
    // its list) gives the keys to the document, and the author switches
    // back to the tool at once: the tool stays active and a letter typed
    // then does not reach the page.
    void toolKeepsKeysWhenSwitchedBackTo_data()
    {
        QTest::addColumn<QStringList>("menuKeys");   // under Ansicht
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("chooseKeys");   // after the click at the tool's top left
        QTest::addColumn<QByteArray>("inserted");
        QTest::newRow("Tags") << QStringList{"t"} << "^Tags$" << QStringList() << QByteArray("<b></b>");
        QTest::newRow("Sonderzeichen") << QStringList{"s", "s", "Return"} << "^Sonderzeichen$" << QStringList()
                                       << QByteArray("&copy;");
        // The click opens the list; the keys choose its first entry.
        QTest::newRow("ScriptEvents") << QStringList{"e"} << "^ScriptEvents$" << QStringList{"Home", "Return"}
                                      << QByteArray("onload");
    }
    void toolKeepsKeysWhenSwitchedBackTo()
    {
        QFETCH(QStringList, menuKeys);
        QFETCH(QString, title);
        QFETCH(QStringList, chooseKeys);
        QFETCH(QByteArray, inserted);
        RealProgram &app = *m_app;
        const QString main = startOnPage();
        QVERIFY(!main.isEmpty());
        const QString page = app.path(QStringLiteral("page.htm"));
        app.keys(QStringList{QStringLiteral("ctrl+Home"), QStringLiteral("alt+a")} + menuKeys);
        const QString tool = app.waitActive(title);
        QVERIFY2(!tool.isEmpty(), qPrintable(title));
        app.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), tool,
                     QStringLiteral("11"), QStringLiteral("11")});
        app.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        if (!chooseKeys.isEmpty()) {
            QVERIFY2(app.waitMenu(true), "the list did not open");
            app.keys(chooseKeys);
        }
        QVERIFY2(!app.waitActive(kMainTitle).isEmpty(), "the click did not give the keys back");
        QVERIFY2(app.activate(tool), "the tool did not become active again");
        app.type(QStringLiteral("Z"));
        QCOMPARE(s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}), tool);
        QVERIFY(app.activate(main));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, inserted + kPage), ReadBytes(page).left(80).constData());
    }

    // Hilfe > Assistent (Strg+F1) while the author writes: the pane comes
    // up and the letters typed next still go into the page.
    void assistantLeavesKeysInDocument()
    {
        RealProgram &app = *m_app;
        QVERIFY(!startOnPage().isEmpty());
        const QString page = app.path(QStringLiteral("page.htm"));
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+F1")});
        app.type(QStringLiteral("abc"));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "abc" + kPage), ReadBytes(page).left(80).constData());
        // It was switched on: the options say so.
        QVERIFY(app.quit());
        QVERIFY2(ReadBytes(app.optionsFile()).contains("Assistant=True"), "the assistant was not switched on");
    }

    // A tool window opened before the first preview stays above the main
    // window, whose native window the preview's browser makes anew, also
    // after a click into the document.
    void toolAboveMainAfterFirstPreview()
    {
        RealProgram &app = *m_app;
        const QString main = startOnPage();
        QVERIFY(!main.isEmpty());
        app.keys({QStringLiteral("alt+a"), QStringLiteral("t")});
        const QString tags = app.waitActive(QStringLiteral("^Tags$"));
        QVERIFY(!tags.isEmpty());
        app.click(main, OnText(main));
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("F5")});
        QString renewed;
        for (QDeadlineTimer deadline(kEngineStartMs); !deadline.hasExpired(); Sleep(100)) {
            renewed = app.findWindow(kMainTitle);
            if (!renewed.isEmpty() && renewed != main)
                break;
        }
        QVERIFY2(!renewed.isEmpty() && renewed != main, "the preview did not make the main window anew");
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        // Back to the code, and a click into it: the window manager raises
        // the main window and what it owns.
        app.keys({QStringLiteral("F6")});
        app.click(renewed, OnText(renewed));
        QStringList stacking;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); Sleep(100)) {
            stacking = Stacking();
            if (stacking.contains(renewed) && stacking.indexOf(tags) > stacking.indexOf(renewed))
                break;
        }
        QVERIFY2(stacking.contains(tags) && stacking.indexOf(tags) > stacking.indexOf(renewed),
                 qPrintable(QStringLiteral("Tags %1 below the main window %2: %3").arg(tags, renewed, stacking.join(u' '))));
    }

    // Text dragged from another program onto the page's text is inserted
    // there; a file dragged onto the text opens, as dropped anywhere else on
    // the main window, and leaves the page as it was.
    void dropsOntoText()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        const QString other = app.writeFile(QStringLiteral("t5.htm"), "<html>\r\n<body>\r\nt5\r\n</body>\r\n</html>\r\n");
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!main.isEmpty());
        const QPoint onText = ClientGeometry(main).topLeft() + OnText(main);
        // Dropped below the last line: the text ends the page, and the save
        // ends its line.
        const QByteArray withText = kPage + "Zieh\r\n";
        QString error;
        {
            DragSource source;
            QVERIFY2(source.dragAndDrop(QStringLiteral("text"), QStringLiteral("Zieh"), onText, &error),
                     qPrintable(error));
            QVERIFY(app.activate(main));
            app.keys({QStringLiteral("ctrl+s")});
            QVERIFY2(WaitForContent(page, withText), ReadBytes(page).toPercentEncoding().constData());
        }

        DragSource source;
        QVERIFY2(source.dragAndDrop(QStringLiteral("file"), other, onText, &error), qPrintable(error));
        QVERIFY2(!app.findWindow(OpenedTitle(QStringLiteral("t5.htm"))).isEmpty(), "the dropped file did not open");
        // Opened without the question about a modified page: nothing was
        // pasted into it.
        QCOMPARE(ReadBytes(page), withText);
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
        const QString main = startOnPage();
        QVERIFY(!main.isEmpty());
        const QString page = app.path(QStringLiteral("page.htm"));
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

int main(int argc, char **argv)
{
    // The program the drop cases drag from.
    if (const int status = RunDragSourceIfAsked(argc, argv); status >= 0)
        return status;
    QCoreApplication app(argc, argv);
    TestRealProgramFocus test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_realprogram_focus.moc"
