// The real kuvedit under Xvfb and openbox: keys that must not land in the
// page (after the end of a search, Alt with a letter no menu uses), the
// project manager's commands after the keyboard moved the highlight (a
// file deleted from another file system keeps its date in the trash), and
// Undo and Redo by their keys after long typing. Keys go wherever the
// program puts the focus; the files are checked on disk.
#include "common/private_mounts.h"
#include "common/real_program.h"

#include <QScopeGuard>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class TestRealProgramKeys : public QObject, RealProgramFixture {
    Q_OBJECT

    static QString activeWindow() { return s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}); }

    static QString windowName(const QString &window)
    {
        return s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
    }

    // Waits until a window with the name other than except is the active one.
    static QString waitActiveOther(const QString &name, const QString &except, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            const QString active = activeWindow();
            if (!active.isEmpty() && active != except && windowName(active) == name)
                return active;
            Sleep(50);
        } while (!deadline.hasExpired());
        return QString();
    }

    // 70 characters.
    inline static const QString Sentence =
        QStringLiteral("Dies ist ein ganz normaler Absatz, den ein Autor gerade getippt hatte.");

    // The program on a page "START", the caret at its end (saving ends the
    // last line again); the page's path, empty when the program did not
    // come up.
    QString startOnPage()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), "START\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        if (!app.start(page) || app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty())
            return QString();
        app.keys({QStringLiteral("ctrl+End")});
        return page;
    }

    static bool waitActiveId(const QString &window, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        do {
            if (activeWindow() == window)
                return true;
            Sleep(50);
        } while (!deadline.hasExpired());
        return false;
    }

    // The list row beside the icon shows the highlight colour.
    static bool Highlighted(const QImage &shot, const QRect &icon)
    {
        int count = 0;
        for (int x = icon.right() + 2; x < std::min(icon.right() + 120, shot.width()); ++x) {
            const QColor c = shot.pixelColor(x, icon.center().y());
            count += c.blue() > 150 && c.blue() > c.red() + 80;
        }
        return count > 20;
    }
    static bool WaitHighlighted(const QString &window, const QRect &icon)
    {
        for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); Sleep(100))
            if (Highlighted(Grab(window), icon))
                return true;
        return false;
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    // "Das Durchsuchen ist beendet." closed with Enter, after a replace-all
    // and after a search that finds nothing: the Suchen dialog is active
    // again, and the next search word typed stays out of the page.
    void searchEndGivesTheKeysBack_data()
    {
        QTest::addColumn<bool>("replaceAll");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("replace all") << true << QByteArray("X<nav>a</nav>\r\n<fuss>b</fuss>\r\n<fuss>c</fuss>\r\n");
        QTest::newRow("nothing found") << false
                                       << QByteArray("X<nav>a</nav>\r\n<footer>b</footer>\r\n<footer>c</footer>\r\n");
    }
    void searchEndGivesTheKeysBack()
    {
        QFETCH(bool, replaceAll);
        QFETCH(QByteArray, saved);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"),
                                           "<nav>a</nav>\r\n<footer>b</footer>\r\n<footer>c</footer>\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        app.keys({QStringLiteral("F3")});
        const QString dialog = app.waitActive(QStringLiteral("^Suchen$"));
        QVERIFY2(!dialog.isEmpty(), "F3 showed no search dialog");
        if (replaceAll) {
            app.type(QStringLiteral("footer"));
            // "Text ersetzen" and "alles" in the frame "Suchoptionen" (2280,
            // 960 twips), the replacement's box, in a client area 7110 twips wide.
            const double perTwip = ClientGeometry(dialog).width() / 7110.0;
            auto at = [perTwip](double x, double y) { return QPoint(qRound(x * perTwip), qRound(y * perTwip)); };
            app.click(dialog, at(2280 + 240 + 300, 960 + 360 + 127));
            app.click(dialog, at(2280 + 2280 + 300, 960 + 360 + 127));
            app.click(dialog, at(1320 + 2000, 480 + 142));
            app.type(QStringLiteral("fuss"));
            app.keys({QStringLiteral("alt+e")});
        } else {
            app.type(QStringLiteral("fehlt"));
            app.keys({QStringLiteral("alt+n")});
        }
        QVERIFY2(!waitActiveOther(QStringLiteral("Suchen"), dialog).isEmpty(), "no message at the end of the search");
        app.keys({QStringLiteral("Return")});
        QDeadlineTimer gone(10000);
        while (app.windows(QStringLiteral("^Suchen$")).size() > 1 && !gone.hasExpired())
            Sleep(50);
        QCOMPARE(app.windows(QStringLiteral("^Suchen$")), QStringList{dialog});
        QVERIFY2(waitActiveId(dialog), qPrintable(QStringLiteral("active: ") + windowName(activeWindow())));
        app.type(QStringLiteral("nav"));
        app.keys({QStringLiteral("Escape")});
        QVERIFY2(app.windowGone(QStringLiteral("^Suchen$")), "Escape left the search dialog on screen");
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("X"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, saved), ReadBytes(page).constData());
    }

    // With a German keyboard: Alt with C, X and Q, which no menu uses, types
    // nothing over the selected word; AltGr still types its characters.
    void altLettersTypeNothing()
    {
        const KeyboardLayout german(QStringLiteral("de"));
        QVERIFY(s_x->run(QStringLiteral("setxkbmap"), {QStringLiteral("-query")})
                    .contains(QRegularExpression(QStringLiteral("layout:\\s+de"))));
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), "<p>\r\neins drei vier\r\n</p>\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Right"),
                  QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                  QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                  QStringLiteral("shift+Right")});
        app.keys({QStringLiteral("alt+c"), QStringLiteral("alt+x"), QStringLiteral("alt+q")});
        // AltGr with Q, 8, 9, 7, 0, ß and + on the German layout.
        QStringList altGr;
        for (const char *key : {"q", "8", "9", "7", "0", "ssharp", "plus"})
            altGr << QStringLiteral("ISO_Level3_Shift+") + QLatin1String(key);
        app.keys(altGr);
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "<p>\r\neins @[]{}\\~ vier\r\n</p>\r\n"), ReadBytes(page).constData());
    }

    // Alt with letters that no access key of the window takes, on a German
    // and a US keyboard: after Alt+S (the letter of the hidden "Script"
    // menu) the next keys go into the page; in the Suchen box and in Zoom
    // Alt with X, Q and G types nothing, so the search finds what was typed
    // and Zoom writes back only the typed letter.
    void altLettersInBoxesAndHiddenMenu_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::newRow("German") << QStringLiteral("de");
        QTest::newRow("US") << QStringLiteral("us");
    }
    void altLettersInBoxesAndHiddenMenu()
    {
        QFETCH(QString, layout);
        const KeyboardLayout keyboard(layout);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), "eins zwei\r\n1 abc 2\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("seite.htm")));
        QVERIFY(!main.isEmpty());
        // "zwei" selected, Alt+S, then the new word.
        app.keys({QStringLiteral("ctrl+Home"), QStringLiteral("End"), QStringLiteral("shift+Left"),
                  QStringLiteral("shift+Left"), QStringLiteral("shift+Left"), QStringLiteral("shift+Left"),
                  QStringLiteral("alt+s")});
        QVERIFY(!app.menuShown());
        app.keys({QStringLiteral("d"), QStringLiteral("r"), QStringLiteral("e"), QStringLiteral("i")});
        // The search word with Alt letters between its letters.
        app.keys({QStringLiteral("F3")});
        const QString dialog = app.waitActive(QStringLiteral("^Suchen$"));
        QVERIFY2(!dialog.isEmpty(), "F3 showed no search dialog");
        app.keys({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("alt+x"), QStringLiteral("alt+q"),
                  QStringLiteral("alt+g"), QStringLiteral("c")});
        // An access key clicks its button a moment later: Escape waits until
        // the document shows the found word (the document has no caret that
        // blinks while the dialog has the keys).
        const QImage before = Grab(main);
        app.keys({QStringLiteral("alt+n")});
        for (QDeadlineTimer deadline(10000); Grab(main) == before && !deadline.hasExpired();)
            Sleep(100);
        app.keys({QStringLiteral("Escape")});
        QVERIFY2(app.windowGone(QStringLiteral("^Suchen$")), "the search dialog stayed (the word was not found?)");
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        app.keys({QStringLiteral("shift+x")});
        // Zoom of that line: Alt+X, then "y" and Enter.
        app.keys({QStringLiteral("ctrl+w")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Zoom$")).isEmpty(), "Ctrl+W showed no Zoom window");
        app.keys({QStringLiteral("End"), QStringLiteral("alt+x"), QStringLiteral("y"), QStringLiteral("Return")});
        QVERIFY(app.windowGone(QStringLiteral("^Zoom$")));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "eins drei\r\n1 X 2y\r\n"), ReadBytes(page).constData());
    }

    // Alt+Shift+D opens "Datei" as Alt+D does: its "Beenden" then ends the
    // program.
    void altShiftOpensTheMenu_data() { altLettersInBoxesAndHiddenMenu_data(); }
    void altShiftOpensTheMenu()
    {
        QFETCH(QString, layout);
        const KeyboardLayout keyboard(layout);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("seite.htm"), "eins\r\n");
        app.writeOptions({QStringLiteral("AutoDebug=False"), QStringLiteral("AutoProjectManager=False")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("seite.htm"))).isEmpty());
        app.keys({QStringLiteral("alt+shift+d")});
        QVERIFY2(app.waitMenu(true, 10000), "Alt+Shift+D opened no menu");
        app.keys({QStringLiteral("b")});
        // The process's end is seen through the event loop.
        QTRY_VERIFY2_WITH_TIMEOUT(!app.running(), "the menu that opened had no \"Beenden\"", 30000);
        QCOMPARE(ReadBytes(page), QByteArray("eins\r\n"));
    }

    // Typing at the end of a page, then Ctrl+Y while the Redo button is off
    // (nothing was undone, or a key came after the undos): the page stays as
    // typed. 70 keys fill every undo slot, so the oldest snapshot waits at
    // the slot where Undo sets texts aside.
    void redoKeepsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("right after 70 typed") << Sentence << QStringList{QStringLiteral("ctrl+y")}
                                              << QByteArray("START\r\n") + Sentence.toLatin1() + "\r\n";
        QTest::newRow("a key after two undos")
            << QStringLiteral("abcdefghij")
            << QStringList{QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z"), QStringLiteral("X"),
                           QStringLiteral("ctrl+y")}
            << QByteArray("START\r\nabcdefghX\r\n");
    }
    void redoKeepsWhatWasTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, keys);
        QFETCH(QByteArray, saved);
        RealProgram &app = *m_app;
        const QString page = startOnPage();
        QVERIFY(!page.isEmpty());
        app.type(typed);
        app.keys(keys);
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, saved), ReadBytes(page).constData());
    }

    // 70 keys typed, 70 times Ctrl+Z: Undo goes back as far as the 64
    // snapshots reach, to the page with the first 7 keys. 70 times Ctrl+Y
    // then brings every step back: all 70 characters stand in the page.
    void seventyUndosAndRedos()
    {
        RealProgram &app = *m_app;
        const QString page = startOnPage();
        QVERIFY(!page.isEmpty());
        app.type(Sentence);
        app.keys(QStringList(70, QStringLiteral("ctrl+z")));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, QByteArray("START\r\n") + Sentence.left(7).toLatin1() + "\r\n"),
                 ReadBytes(page).constData());
        app.keys(QStringList(70, QStringLiteral("ctrl+y")));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, QByteArray("START\r\n") + Sentence.toLatin1() + "\r\n"),
                 ReadBytes(page).constData());
    }

    void projectManagerDeletesTheHighlightedFile_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::newRow("on the home's file system") << false;
        QTest::newRow("from another file system to the home trash") << true;
    }

    // The project manager lists the page's two style sheets. A click on the
    // first, Down to the second, "Löschen", "Ja": the second goes to the
    // trash, the first stays. From another file system whose own trash is
    // another user's, it is copied to the home trash: with its date.
    void projectManagerDeletesTheHighlightedFile()
    {
        QFETCH(bool, otherFileSystem);
        RealProgram &app = *m_app;
        QString folder;
        QByteArray mounted;
        const auto unmount = qScopeGuard([&] {
            if (!mounted.isEmpty())
                ::umount2(mounted.constData(), MNT_DETACH);
        });
        if (otherFileSystem) {
            // A tmpfs as /dev/shm is, seen by this test and the program it starts only.
            if (const QString why = PrivateMounts(); !why.isEmpty())
                QSKIP(qPrintable(why));
            folder = QStringLiteral("fremd/");
            const QString at = app.path(QStringLiteral("fremd"));
            QVERIFY(QDir().mkpath(at));
            QCOMPARE(::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, "mode=1777,size=16m"), 0);
            mounted = QFile::encodeName(at);
            const QByteArray own = QFile::encodeName(at + "/.Trash-" + QString::number(::geteuid()));
            QVERIFY(QDir().mkpath(QFile::decodeName(own)));
            QCOMPARE(::chmod(own.constData(), 0777), 0);
            QCOMPARE(::chown(own.constData(), 65534, 65534), 0);
        }
        const QString eins = app.writeFile(folder + "eins.css", "p { color: red; }\r\n");
        const QString zwei = app.writeFile(folder + "zwei.css", "p { color: blue; }\r\n");
        const QString page = app.writeFile(folder + "index.htm",
                                           "<html>\r\n<a href=\"eins.css\">eins</a>\r\n"
                                           "<a href=\"zwei.css\">zwei</a>\r\n</html>\r\n");
        // Last changed in 2020.
        const timespec times[2] = {{1600000000, 0}, {1580000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(zwei).constData(), times, 0), 0);
        app.writeOptions({QStringLiteral("AutoDebug=False")});
        QVERIFY(app.start(page));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("index.htm")));
        QVERIFY(!main.isEmpty());
        // The list's rows show the style sheets' icons once the search is done;
        // the project manager is docked at the left.
        const int strip = 400;
        const QColor sheetBand(140, 60, 160);
        QList<QRect> sheets;
        for (QDeadlineTimer deadline(30000); sheets.size() != 2 && !deadline.hasExpired(); Sleep(100))
            sheets = ColourRuns(Grab(main), sheetBand, strip);
        QCOMPARE(sheets.size(), 2);
        app.click(main, QPoint(sheets[0].right() + 30, sheets[0].center().y()));
        QVERIFY2(WaitHighlighted(main, sheets[0]), "the click highlighted no row");
        app.keys({QStringLiteral("Down")});
        QVERIFY2(WaitHighlighted(main, sheets[1]), "Down did not move the highlight");
        // "Löschen", the red tile in the project manager's toolbar above the list.
        QList<QRect> red;
        for (const QRect &r : ColourRuns(Grab(main), QColor(200, 40, 40), strip))
            if (r.bottom() < sheets[0].top())
                red << r;
        QCOMPARE(red.size(), 1);
        app.click(main, red[0].center());
        QVERIFY2(!app.waitActive(QStringLiteral("^Löschen$")).isEmpty(), "no question before the trash");
        app.keys({QStringLiteral("j")});
        QDeadlineTimer deadline(10000);
        while (QFile::exists(zwei) && !deadline.hasExpired())
            Sleep(50);
        QVERIFY2(QFile::exists(eins), "eins.css, the file clicked first, was moved to the trash");
        QVERIFY2(!QFile::exists(zwei), "zwei.css, the highlighted file, was not moved to the trash");
        const QString trashed = app.path(QStringLiteral("../data/Trash/files/zwei.css"));
        QVERIFY(QFile::exists(trashed));
        QCOMPARE(QFileInfo(trashed).lastModified().toSecsSinceEpoch(), 1580000000);
        QCOMPARE(ReadBytes(trashed), QByteArray("p { color: blue; }\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestRealProgramKeys)
#include "tst_realprogram_keys.moc"
