// The real kuvedit under Xvfb and openbox (a 1600x1000 screen): how the main
// window comes up and is stored again, the access keys of its menu bar and
// what the assistant pane shows after a command.
#include "common/real_program.h"

#include <sys/stat.h>
#include <unistd.h>

class TestRealProgramStart : public QObject, RealProgramFixture {
    Q_OBJECT

    static bool maximised(const QString &window)
    {
        return s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
            .contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    static QString describe(const QString &window)
    {
        const QRect r = FrameGeometry(window);
        return QStringLiteral("frame %1,%2 %3x%4, %5")
            .arg(r.x())
            .arg(r.y())
            .arg(r.width())
            .arg(r.height())
            .arg(s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")}));
    }

    QString storedOptions() const { return QString::fromLatin1(ReadBytes(m_app->optionsFile())); }

    // The window as the X server shows it once it is drawn (not one colour
    // all over) and its drawing has come to an end (two looks in a row
    // alike), however long a loaded machine takes.
    static QImage SettledGrab(const QString &window, int timeoutMs = 20000)
    {
        const auto drawn = [](const QImage &shot) {
            const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
            const QRgb first = rgb.pixel(0, 0);
            for (int y = 0; y < rgb.height(); ++y)
                for (int x = 0; x < rgb.width(); ++x)
                    if (rgb.pixel(x, y) != first)
                        return true;
            return false;
        };
        QImage last;
        for (QDeadlineTimer deadline(timeoutMs); !deadline.hasExpired(); Sleep(300)) {
            const QImage now = Grab(window);
            if (!now.isNull() && now == last && drawn(now))
                return now;
            last = now;
        }
        return last;
    }

private slots:
    void initTestCase() { startServer(); }

    void init() { newProgram(); }
    void cleanup() { endProgram(); }

    void cleanupTestCase() { stopServer(); }

    // Without an options file the defaults are written and the window comes
    // up maximised; a stored maximised window, with the assistant pane on,
    // comes back maximised. Either way "WindowState=2" is stored at the end.
    void startsMaximised_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::newRow("no options file") << true;
        QTest::newRow("stored maximised, assistant on") << false;
    }
    void startsMaximised()
    {
        QFETCH(bool, firstStart);
        RealProgram &app = *m_app;
        if (!firstStart)
            app.writeOptions({QStringLiteral("WindowState=2"), QStringLiteral("Assistant=True"),
                              QStringLiteral("Left=1"), QStringLiteral("Top=1"), QStringLiteral("Width=12000"),
                              QStringLiteral("Height=9000")});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        const QString window = app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000);
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY2_WITH_TIMEOUT(maximised(window), qPrintable(describe(window)), 5000);
        // Still so once the start-up and the docked panels have settled.
        Sleep(1500);
        QVERIFY2(maximised(window), qPrintable(describe(window)));
        QVERIFY(app.quit());
        QVERIFY2(storedOptions().contains(QLatin1String("\r\nWindowState=2\r\n")), qPrintable(storedOptions()));
    }

    // Started without a page, the start dialog comes up over a main window
    // that is drawn, not left blank or greyed by the start-up; a second start
    // reads the kept pictures and shows the same bars and dialog. (Without the
    // assistant: its animations are chosen at random.)
    void startDialogOverDrawnWindow()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        // The first start draws the pictures: none kept from other cases.
        QDir kept(app.cacheFolder() + QStringLiteral("/kuvedit"));
        for (const QString &folder : kept.entryList({QStringLiteral("pictures-*")}, QDir::Dirs))
            QVERIFY(QDir(kept.filePath(folder)).removeRecursively());
        QImage mains[2], dialogs[2];
        for (int run = 0; run < 2; ++run) {
            QVERIFY(app.start());
            const QString dialog = app.waitActive(QStringLiteral("^Neues Dokument$"), 60000);
            QVERIFY(!dialog.isEmpty());
            const QString main = app.findWindow(kMainTitle + QStringLiteral(" 3\\.0$"), 5000);
            QVERIFY(!main.isEmpty());
            const QImage shot = mains[run] = SettledGrab(main);
            dialogs[run] = SettledGrab(dialog);
            QVERIFY(!shot.isNull() && !dialogs[run].isNull());
            // The menu bar: light ground with the dark letters of its titles.
            int light = 0, dark = 0;
            const QRect bar(0, 0, std::min(shot.width(), 400), 20);
            for (int y = bar.top(); y <= bar.bottom(); ++y)
                for (int x = bar.left(); x <= bar.right(); ++x) {
                    const int grey = qGray(shot.pixel(x, y));
                    light += grey > 200 ? 1 : 0;
                    dark += grey < 90 ? 1 : 0;
                }
            QVERIFY2(light > bar.width() * bar.height() / 2 && dark > 40,
                     qPrintable(QStringLiteral("menu bar: %1 light, %2 dark pixels").arg(light).arg(dark)));
            // The "Datei" title is drawn enabled: its letters are black, not greyed.
            int black = 0;
            for (int y = bar.top(); y <= bar.bottom(); ++y)
                for (int x = 0; x < 60; ++x)
                    black += qGray(shot.pixel(x, y)) < 40 ? 1 : 0;
            QVERIFY2(black > 10, qPrintable(QStringLiteral("%1 black pixels in \"Datei\"").arg(black)));
            app.keys({QStringLiteral("Escape")});
            QVERIFY(!app.waitActive(kMainTitle, 5000).isEmpty());
            QVERIFY(app.quit());
        }
        // The menu bar and the toolbar; the window manager may place the
        // dialog, which hides the rest, elsewhere on the second start.
        const QRect bars(0, 0, mains[0].width(), 50);
        QCOMPARE(mains[1].copy(bars), mains[0].copy(bars));
        QCOMPARE(dialogs[1], dialogs[0]);
    }

    // A pipe or a link to /dev/zero as edit.ini: the program neither waits
    // for a writer nor reads without end. It says that the settings cannot
    // be stored, starts with the defaults and opens the page, and SIGTERM
    // ends it; the pipe and the link stay as they were.
    void optionsFileNoPlainFile_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("pipe") << true;
        QTest::newRow("link to /dev/zero") << false;
    }
    void optionsFileNoPlainFile()
    {
        QFETCH(bool, pipe);
        RealProgram &app = *m_app;
        const QByteArray options = QFile::encodeName(app.optionsFile());
        if (pipe)
            QCOMPARE(::mkfifo(options.constData(), 0600), 0);
        else
            QCOMPARE(::symlink("/dev/zero", options.constData()), 0);
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(QStringLiteral("^Optionen$"), 60000).isEmpty());
        app.keys({QStringLiteral("Return")});
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000).isEmpty());
        QVERIFY(app.terminate());
        struct stat st {};
        QCOMPARE(::lstat(options.constData(), &st), 0);
        QVERIFY(pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode));
    }

    // A 2 GB edit.ini with a second name: neither read nor written over,
    // at start nor at the end (where a save would write it in place). The
    // settings message comes as for a pipe, the page opens, and the
    // program never holds more than a few hundred MB.
    void optionsFileTooLarge()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        const QByteArray options = QFile::encodeName(app.optionsFile());
        QCOMPARE(::truncate(options.constData(), off_t(2) << 30), 0);
        const QByteArray second = options + ".zweit";
        QCOMPARE(::link(options.constData(), second.constData()), 0);
        struct stat before {};
        QCOMPARE(::stat(options.constData(), &before), 0);
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        const QString box = app.waitActive(QStringLiteral("^Optionen$"), 60000);
        QVERIFY(!box.isEmpty());
        const QString pid = s_x->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), box});
        app.keys({QStringLiteral("Return")});
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000).isEmpty());
        const QString status = QString::fromLatin1(ReadBytes(QStringLiteral("/proc/%1/status").arg(pid)));
        const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+) kB")).match(status);
        QVERIFY2(peak.hasMatch(), qPrintable(status));
        QVERIFY2(peak.captured(1).toLongLong() < 400 * 1024, qPrintable(peak.captured(0)));
        QVERIFY(app.quit());
        struct stat after {};
        QCOMPARE(::stat(options.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_nlink, nlink_t(2));
    }

    // "&Datei" and "&Debugger" share D. Whenever no menu is open, Alt+D
    // opens "Datei", whose C closes the document; only the letter alone,
    // while the menu bar is active, moves on to "Debugger", whose C
    // switches "CSS debuggen".
    void sharedAccessKey_data()
    {
        // Each key with whether a menu is shown after it: a person presses
        // the next key once the screen shows the last one's effect.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QList<bool>>("menuAfter");
        QTest::addColumn<bool>("documentClosed");
        QTest::addColumn<QString>("debugCss");
        QTest::newRow("menu closed in between")
            << QStringList{QStringLiteral("alt+d"), QStringLiteral("Escape"), QStringLiteral("Escape"),
                           QStringLiteral("alt+d"), QStringLiteral("c")}
            << QList<bool>{true, false, false, true, false} << true << QStringLiteral("DebugCSS=True");
        // Alt closes the open menu before the D comes; a letter that left
        // before the menu closed would go to the menu's window.
        QTest::newRow("twice in a row")
            << QStringList{QStringLiteral("alt+d"), QStringLiteral("keydown alt"), QStringLiteral("d"),
                           QStringLiteral("keyup alt"), QStringLiteral("c")}
            << QList<bool>{true, false, true, true, false} << true << QStringLiteral("DebugCSS=True");
        QTest::newRow("D while the menu bar is active")
            << QStringList{QStringLiteral("alt+d"), QStringLiteral("Escape"), QStringLiteral("d"),
                           QStringLiteral("Down"), QStringLiteral("c")}
            << QList<bool>{true, false, true, true, false} << false << QStringLiteral("DebugCSS=False");
    }
    void sharedAccessKey()
    {
        QFETCH(QStringList, keys);
        QFETCH(QList<bool>, menuAfter);
        QFETCH(bool, documentClosed);
        QFETCH(QString, debugCss);
        RealProgram &app = *m_app;
        app.writeOptions({QStringLiteral("DebugCSS=True")});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm")), 60000).isEmpty());
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (keys.at(i).startsWith(QLatin1String("key")))
                app.xdotool(keys.at(i).split(u' '));
            else
                app.keys({keys.at(i)});
            QVERIFY2(app.waitMenu(menuAfter.at(i)), qPrintable(QString::number(i) + u' ' + keys.at(i)));
        }
        if (documentClosed)
            QVERIFY2(!app.findWindow(kMainTitle + QStringLiteral(" 3\\.0$")).isEmpty(), "the document stayed open");
        else
            QVERIFY(!app.findWindow(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        QVERIFY(app.quit());
        QVERIFY2(storedOptions().contains(QStringLiteral("\r\n") + debugCss + QStringLiteral("\r\n")),
                 qPrintable(storedOptions()));
    }
};

QTEST_GUILESS_MAIN(TestRealProgramStart)
#include "tst_realprogram_start.moc"
