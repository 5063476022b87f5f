// The real kuvedit on its own X server (Xvfb with a window manager), driven
// with xdotool as a person would: keys go to whatever window has the focus,
// and the files on disk are checked afterwards. Faults of focus, window
// activation, dialogs and window placement show only here.
#include "common/real_program.h"

class TestRealProgram : public QObject, RealProgramFixture {
    Q_OBJECT

    // The three ways a person opens a page at the start of a run; the
    // window with the page is active afterwards.
    void openPage(const QString &how, const QString &page)
    {
        RealProgram &app = *m_app;
        if (how == QLatin1String("command line")) {
            app.writeOptions({});
            QVERIFY(app.start(page));
        } else if (how == QLatin1String("start dialog")) {
            // "Vorhanden" tab, its last entry "Letzte Datei: ... öffnen", Enter.
            app.writeOptions({QStringLiteral("LastFile=") + page});
            QVERIFY(app.start());
            QVERIFY2(!app.waitActive(QStringLiteral("^Neues Dokument$")).isEmpty(), "no start dialog");
            app.keys({QStringLiteral("shift+Tab"), QStringLiteral("Right"), QStringLiteral("Tab"),
                      QStringLiteral("End"), QStringLiteral("Return")});
        } else {
            // Another page first, then Strg+O and the file's path in the dialog.
            app.writeOptions({});
            QVERIFY(app.start(app.writeFile(QStringLiteral("first.htm"), kPage)));
            QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("first.htm"))).isEmpty());
            app.keys({QStringLiteral("ctrl+o")});
            QVERIFY2(!app.waitActive(QStringLiteral("ffnen$")).isEmpty(), "no open dialog");
            app.type(page);
            app.keys({QStringLiteral("Return")});
        }
        QVERIFY2(!app.waitActive(OpenedTitle(QFileInfo(page).fileName())).isEmpty(), "the page did not open");
    }

    // A page, the program started on it with the options as shipped, and
    // the checker band's close box (dark: the document is the active window).
    struct Band {
        QString page;
        QString main;
        QPoint box;
    };
    void startWithCheckerBand(Band *band)
    {
        RealProgram &app = *m_app;
        band->page = app.writeFile(QStringLiteral("page.htm"), kPage);
        app.writeOptions({});
        QVERIFY(app.start(band->page));
        band->main = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!band->main.isEmpty());
        QDeadlineTimer deadline(10000);
        while ((band->box = BandCloseBox(Grab(band->main))).isNull() && !deadline.hasExpired())
            Sleep(100);
        QVERIFY2(!band->box.isNull(), "the checker panel shows no close box");
    }

private slots:
    void initTestCase() { startServer(); }
    void init() { newProgram(); }
    void cleanup() { endProgram(); }
    void cleanupTestCase() { stopServer(); }

    void openPaths_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("command line") << QStringLiteral("command line");
        QTest::newRow("start dialog") << QStringLiteral("start dialog");
        QTest::newRow("Strg+O") << QStringLiteral("Strg+O");
    }

    // What the author types right after opening goes into the page, and
    // Ctrl+S puts it into the file: the docked panels shown on the way do
    // not keep the keyboard focus.
    void typingAfterOpen_data() { openPaths_data(); }
    void typingAfterOpen()
    {
        QFETCH(QString, how);
        const QString page = m_app->writeFile(QStringLiteral("page.htm"), kPage);
        openPage(how, page);
        m_app->keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());
    }

    // A large page with many links opens with the check and the link search
    // running beside the open: the keys typed at once still reach the page.
    // Pages with LF line ends are laid out as read while their CR LF form is
    // made beside, and saved with LF again.
    void typingWhileALargePageIsChecked_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("lineEnd");
        for (const char *how : {"command line", "start dialog", "Strg+O"}) {
            QTest::addRow("%s, CR LF", how) << QString::fromLatin1(how) << QByteArray("\r\n");
            QTest::addRow("%s, LF", how) << QString::fromLatin1(how) << QByteArray("\n");
        }
    }
    void typingWhileALargePageIsChecked()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, lineEnd);
        QByteArray body;
        for (int i = 0; body.size() < 2'000'000; ++i)
            body += "<p class=\"x" + QByteArray::number(i) + "\"><a href=\"seite" + QByteArray::number(i)
                    + ".htm\">Verweis</a> <b>offen</p>" + lineEnd;
        const QByteArray tail = lineEnd + "<body>" + lineEnd + body + "</body>" + lineEnd + "</html>" + lineEnd;
        const QString page = m_app->writeFile(QStringLiteral("gross.htm"), "<html>" + tail);
        openPage(how, page);
        m_app->keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "<html>x" + tail, 30000), ReadBytes(page).left(40).constData());
    }

    // Closing the preview gives the keyboard back to the page: what the
    // author types next goes into the document, not into the assistant's
    // search field, which the window would otherwise hand the focus to.
    void typingAfterClosingThePreview()
    {
        RealProgram &app = *m_app;
        // The green background shows where the preview is and when it is gone.
        const QByteArray tail("\r\n<body bgcolor=\"#00FF00\">\r\nhello\r\n</body>\r\n</html>\r\n");
        const QString page = app.writeFile(QStringLiteral("page.htm"), "<html>" + tail);
        app.writeOptions({QStringLiteral("Assistant=True")});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());

        // "Ansicht" > "Vorschau" > "Diese Seite"; the preview has the keyboard then.
        app.keys({QStringLiteral("F5")});
        const QRect preview = WaitForGreenPage();
        QVERIFY2(!preview.isNull(), "F5 showed no preview of the page");

        // Its close box, as a person clicks it.
        const QPoint box = SubWindowCloseBox(Grab(QStringLiteral("root")), preview);
        QVERIFY2(!box.isNull(), "the preview shows no active title bar");
        ClickOnScreen(box);
        QTRY_VERIFY2_WITH_TIMEOUT(GreenArea(Grab(QStringLiteral("root"))).isNull(),
                                  qPrintable(QStringLiteral("a click at %1,%2 left the preview open")
                                                 .arg(box.x())
                                                 .arg(box.y())),
                                  5000);

        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, "<html>x" + tail), ReadBytes(page).constData());
    }

    // Undo before any edit changes nothing: the opened text is the only
    // snapshot, also for the first document of a run.
    void undoRightAfterOpen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("command line") << QStringLiteral("command line");
        QTest::newRow("start dialog") << QStringLiteral("start dialog");
    }
    void undoRightAfterOpen()
    {
        QFETCH(QString, how);
        const QString page = m_app->writeFile(QStringLiteral("page.htm"), kPage);
        openPage(how, page);
        m_app->keys({QStringLiteral("ctrl+z"), QStringLiteral("ctrl+s")});
        // An edit after it shows that the keys before it have been handled.
        m_app->keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());
    }

    // Saving over a file that another program changed asks first; Escape
    // ("Nein") keeps the other program's text, "Ja" writes the document.
    void saveOverChangedFile_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("edited") << true;
        QTest::newRow("not edited") << false;
    }
    void saveOverChangedFile()
    {
        QFETCH(bool, edited);
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        if (edited)
            app.keys({QStringLiteral("End"), QStringLiteral("x")});

        const QByteArray other("<p>written by another program</p>\r\n");
        QVERIFY(WriteBytes(page, other));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern$")).isEmpty(), "no question before overwriting");
        app.keys({QStringLiteral("Escape")});
        QVERIFY2(app.windowGone(QStringLiteral("^Speichern$")), "Escape did not close the question");
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        QCOMPARE(ReadBytes(page), other);

        // The document is still there to be saved: the question comes again.
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Speichern$")).isEmpty(), "no question the second time");
        app.keys({QStringLiteral("j")});
        QVERIFY2(WaitForContent(page, edited ? kPageWithX : kPage), ReadBytes(page).constData());
        QVERIFY(app.windowGone(QStringLiteral("^Speichern$")));

        // Written by the editor itself: the next save asks nothing.
        app.keys({QStringLiteral("ctrl+End"), QStringLiteral("y"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, (edited ? kPageWithX : kPage) + "y\r\n"), ReadBytes(page).constData());
    }

    // The main window comes up whole on the screen, frame, title bar and
    // status bar included, whatever size and place the options file holds.
    void windowOnScreen_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("larger than the screen")
            << QStringList{QStringLiteral("Left=0"), QStringLiteral("Top=0"), QStringLiteral("Width=30000"),
                           QStringLiteral("Height=20000")};
        QTest::newRow("screen size, moved right and down")
            << QStringList{QStringLiteral("Left=3000"), QStringLiteral("Top=3000"), QStringLiteral("Width=24000"),
                           QStringLiteral("Height=15000")};
        QTest::newRow("beyond the bottom right corner")
            << QStringList{QStringLiteral("Left=22000"), QStringLiteral("Top=13000"), QStringLiteral("Width=9000"),
                           QStringLiteral("Height=6000")};
    }
    void windowOnScreen()
    {
        QFETCH(QStringList, stored);
        RealProgram &app = *m_app;
        app.writeOptions(stored);
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        const QString window = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!window.isEmpty());
        const QRect screen(0, 0, 1600, 1000);
        // The window manager's frame may come a moment after the window.
        QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(FrameGeometry(window)),
                                  qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                 .arg(FrameGeometry(window).x())
                                                 .arg(FrameGeometry(window).y())
                                                 .arg(FrameGeometry(window).width())
                                                 .arg(FrameGeometry(window).height())),
                                  20000);
        // What the program stores at its end brings it back the same way.
        QVERIFY(app.quit());
        const QString options = QString::fromLatin1(ReadBytes(app.optionsFile()));
        auto twips = [&options](const char *key) {
            const QRegularExpression re(QStringLiteral("(?m)^%1=(-?\\d+)").arg(QLatin1String(key)));
            return re.match(options).captured(1).toInt() / 15;
        };
        QVERIFY(screen.contains(QRect(twips("Left"), twips("Top"), twips("Width"), twips("Height"))));
        QVERIFY(options.contains(QLatin1String("WindowState=0")));
    }

    // "Suchen" is one window, and each way of closing it takes it off the
    // screen: Escape, its button "Schließen", the window manager's close
    // (Alt+F4) and closing the document.
    void searchDialogCloses()
    {
        RealProgram &app = *m_app;
        app.writeOptions({});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        const QString main = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!main.isEmpty());
        const QString search = QStringLiteral("^Suchen$");
        // F3 from the main window; the dialog is active afterwards.
        auto showSearch = [&] {
            if (!app.activate(main))
                return QString();
            app.keys({QStringLiteral("F3")});
            return app.waitActive(search, 10000);
        };

        QVERIFY2(!showSearch().isEmpty(), "F3 showed no search dialog");
        // F3 again brings the open dialog back.
        QVERIFY(!showSearch().isEmpty());
        QCOMPARE(app.windows(search).size(), 1);
        app.keys({QStringLiteral("Escape")});
        QVERIFY2(app.windowGone(search), "Escape left the search dialog on screen");

        const QString dialog = showSearch();
        QVERIFY(!dialog.isEmpty());
        QCOMPARE(app.windows(search).size(), 1);
        // "S&chließen" stands at 5640, 1680 twips, 1335 x 375, in a client
        // area 7110 twips wide.
        const double pixelsPerTwip = ClientGeometry(dialog).width() / 7110.0;
        app.click(dialog, QPoint(qRound((5640 + 1335 / 2.0) * pixelsPerTwip), qRound((1680 + 375 / 2.0) * pixelsPerTwip)));
        QVERIFY2(app.windowGone(search), "its button \"Schließen\" left the search dialog on screen");

        QVERIFY(!showSearch().isEmpty());
        QCOMPARE(app.windows(search).size(), 1);
        app.keys({QStringLiteral("alt+F4")});
        QVERIFY2(app.windowGone(search), "the window manager's close left the search dialog on screen");

        // Datei > "S&chließen" with the dialog open.
        QVERIFY(!showSearch().isEmpty());
        QVERIFY(app.activate(main));
        app.keys({QStringLiteral("alt+d"), QStringLiteral("c")});
        QVERIFY2(app.windowGone(search), "closing the document left the search dialog on screen");
        QVERIFY(app.running());
    }

    // Closing the checker panel with its close box gives the keyboard back to
    // the page: what the author types next goes into the document, not into
    // the project manager's list.
    void typingAfterClosingTheCheckerPanel()
    {
        Band band;
        startWithCheckerBand(&band);
        QVERIFY(!band.box.isNull());
        const QString &page = band.page, &main = band.main;
        RealProgram &app = *m_app;
        app.click(main, band.box);
        QTRY_VERIFY_WITH_TIMEOUT(BandCloseBox(Grab(main)).isNull(), 5000);
        app.keys({QStringLiteral("End"), QStringLiteral("x"), QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPageWithX), ReadBytes(page).constData());
    }

    // The checker band has a close box; it closes the band, whose room goes
    // back to the document window. While the band is the active window,
    // Ctrl+W still reaches the main window's line zoom.
    void checkerPanelCloseBox()
    {
        // The band comes with the document, which is the active window.
        Band band;
        startWithCheckerBand(&band);
        QVERIFY(!band.box.isNull());
        const QString &page = band.page, &main = band.main;
        const QPoint box = band.box;
        RealProgram &app = *m_app;
        const int width = ClientGeometry(main).width();

        // A click on its title bar makes the band active: its close box turns light.
        app.click(main, QPoint(width / 4, box.y()));
        QTRY_VERIFY_WITH_TIMEOUT(BandCloseBox(Grab(main)).isNull(), 5000);
        app.keys({QStringLiteral("ctrl+w")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Zoom$"), 5000).isEmpty(),
                 "Ctrl+W did not open the line zoom while the checker panel was active");
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(QStringLiteral("^Zoom$")));
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());

        // A click into its list hands the activation back to the document.
        // (Qt's sub-window title bar loses the first click on its buttons
        // that follows a click on the title bar itself.)
        const QPoint list(width / 2, box.y() + 60);
        app.click(main, list);
        QTRY_COMPARE_WITH_TIMEOUT(BandCloseBox(Grab(main)), box, 5000);
        app.click(main, box);
        // Where the list was, a click now lands in the document below its
        // last line: the caret goes to the end of the text.
        app.click(main, list);
        app.type(QStringLiteral("x"));
        app.keys({QStringLiteral("ctrl+s")});
        QVERIFY2(WaitForContent(page, kPage + "x\r\n"), ReadBytes(page).constData());
    }

    // The modal line zoom comes up on the screen whatever place and size
    // the options file holds for it: one beyond it would block the program
    // behind a window nobody sees. (The window manager already brings a
    // dialog at a place beyond the screen back onto it; the size is the
    // program's to fit.)
    void lineZoomOnScreen()
    {
        RealProgram &app = *m_app;
        app.writeOptions({QStringLiteral("LineZoomLeft=40000"), QStringLiteral("LineZoomTop=20000"),
                          QStringLiteral("LineZoomWidth=40000"), QStringLiteral("LineZoomHeight=30000")});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        app.keys({QStringLiteral("ctrl+w")});
        const QString zoom = app.waitActive(QStringLiteral("^Zoom$"), 10000);
        QVERIFY2(!zoom.isEmpty(), "Ctrl+W showed no line zoom");
        const QRect screen(0, 0, 1600, 1000);
        // Its size is fitted to the screen ...
        const QSize client = ClientGeometry(zoom).size();
        QVERIFY(client.width() <= screen.width() && client.height() <= screen.height());
        // ... and its frame, which the window manager adds a moment later,
        // is on it as well.
        QRect frame = FrameGeometry(zoom);
        for (QDeadlineTimer deadline(3000); !screen.contains(frame) && !deadline.hasExpired(); frame = FrameGeometry(zoom))
            Sleep(50);
        QVERIFY(screen.contains(frame.topLeft()));
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        app.keys({QStringLiteral("Return")});
        QVERIFY(app.windowGone(QStringLiteral("^Zoom$")));
    }

    // The save dialog of "Image-Tag" belongs to the main window, which
    // takes the front when it closes: the clip browser comes back to the
    // front for the next clip, and the picture lands beside the page.
    void clipBrowserBackInFront()
    {
        RealProgram &app = *m_app;
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        app.writeFile(QStringLiteral("../data/kuvedit/zintaro/pfeil.gif"),
                      ReadBytes(QStringLiteral(KUV_TEST_DIR "/../wizards/fixtures/pfeil.gif")));
        app.writeOptions({});
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(OpenedTitle(QStringLiteral("page.htm"))).isEmpty());
        // "Einfügen", its last entry "Zintaro...".
        app.keys({QStringLiteral("alt+e"), QStringLiteral("Up"), QStringLiteral("Return")});
        const QString browser = app.waitActive(QStringLiteral("^KUV Zintaro$"), 10000);
        QVERIFY2(!browser.isEmpty(), "no clip browser");

        // Selecting the picture enables the insert button: the rightmost
        // pixel of the toolbar that changes is the edge of its menu arrow.
        // The toolbar once it is drawn and stays so.
        auto toolbar = [&browser] { return Grab(browser).copy(0, 0, 2000, 20); };
        QImage before = toolbar();
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); Sleep(200)) {
            const QImage again = toolbar();
            if (!before.isNull() && again == before)
                break;
            before = again;
        }
        app.click(browser, QPoint(60, 77));
        int arrow = -1;
        for (QDeadlineTimer deadline(5000); arrow < 0 && !deadline.hasExpired(); Sleep(100)) {
            const QImage after = toolbar();
            for (int x = std::min(before.width(), after.width()) - 1; x >= 0 && arrow < 0; --x) {
                for (int y = 0; y < std::min(before.height(), after.height()) && arrow < 0; ++y) {
                    if (before.pixel(x, y) != after.pixel(x, y))
                        arrow = x;
                }
            }
        }
        QVERIFY2(arrow >= 0, "selecting the picture enabled no button");
        app.click(browser, QPoint(arrow - 4, 12));
        // Its second entry, "Image-Tag".
        app.keys({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
        QVERIFY2(!app.waitActive(QStringLiteral("^Grafik speichern unter$"), 10000).isEmpty(), "no save dialog");
        app.keys({QStringLiteral("ctrl+a")});
        app.type(QStringLiteral("bild"));
        app.keys({QStringLiteral("Return")});
        QVERIFY2(app.windowGone(QStringLiteral("^Grafik speichern unter$")), "the save dialog stayed");

        QVERIFY2(WaitForContent(app.path(QStringLiteral("bild.gif")),
                                ReadBytes(QStringLiteral(KUV_TEST_DIR "/../wizards/fixtures/pfeil.gif"))),
                 "the picture was not written beside the page");
        QVERIFY2(!app.waitActive(QStringLiteral("^KUV Zintaro$"), 3000).isEmpty(),
                 qPrintable(QStringLiteral("active window afterwards: ")
                            + s_x->run(QStringLiteral("xdotool"),
                                       {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})));
    }

    // A maximised window is stored as maximised and comes back so.
    void maximisedStaysMaximised()
    {
        RealProgram &app = *m_app;
        app.writeOptions({QStringLiteral("WindowState=2")});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        const QString window = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!window.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window,
                                                                    QStringLiteral("_NET_WM_STATE")})
                                     .contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ")),
                                 5000);
        QVERIFY(QRect(0, 0, 1600, 1000).contains(FrameGeometry(window)));
        QVERIFY(app.quit());
        QVERIFY(QString::fromLatin1(ReadBytes(app.optionsFile())).contains(QLatin1String("WindowState=2")));
    }

    // The two sizable tool windows come back at the place and in the size
    // they were closed at, frame and title bar included: after closing and
    // opening the document again, and after quitting and starting again,
    // neither the windows nor the stored numbers have grown.
    void toolWindowsKeepTheirSize()
    {
        RealProgram &app = *m_app;
        struct Tool {
            const char *key;
            QString title;
            QStringList keys;   // from the main window: "Ansicht", the item
            QRect twips;
        };
        // "Farben (QL&S)" shares the S: the second S selects "&Sonderzeichen".
        const std::vector<Tool> tools{
            {"TagTool", QStringLiteral("^Tags$"), {QStringLiteral("alt+a"), QStringLiteral("t")},
             QRect(3000, 3000, 3000, 2070)},
            {"CharactersTool", QStringLiteral("^Sonderzeichen$"),
             {QStringLiteral("alt+a"), QStringLiteral("s"), QStringLiteral("s"), QStringLiteral("Return")},
             QRect(9000, 3000, 2700, 1800)},
        };
        QStringList stored;
        for (const Tool &t : tools) {
            const QString key = QLatin1String(t.key);
            stored << key + QStringLiteral("Left=%1").arg(t.twips.x()) << key + QStringLiteral("Top=%1").arg(t.twips.y())
                   << key + QStringLiteral("Width=%1").arg(t.twips.width())
                   << key + QStringLiteral("Height=%1").arg(t.twips.height());
        }
        app.writeOptions(stored);
        const QString page = app.writeFile(QStringLiteral("page.htm"), kPage);
        const QString title = OpenedTitle(QStringLiteral("page.htm"));

        // Compares the tools' frames with the stored twips (15 to a pixel
        // here); opens them from the menu first where asked.
        auto checkTools = [&](const char *when, bool fromMenu) {
            for (const Tool &t : tools) {
                if (fromMenu) {
                    // The tool opened before has the focus: the menu is the main window's.
                    QVERIFY(app.activate(app.findWindow(title)));
                    app.keys(t.keys);
                }
                const QString window = app.findWindow(t.title, 10000);
                QVERIFY2(!window.isEmpty(), qPrintable(t.title + QStringLiteral(" did not open ") + QLatin1String(when)));
                const QRect expected(t.twips.x() / 15, t.twips.y() / 15, t.twips.width() / 15, t.twips.height() / 15);
                QRect frame;
                for (QDeadlineTimer deadline(5000); !deadline.hasExpired(); Sleep(100))
                    if ((frame = FrameGeometry(window)) == expected)
                        break;
                QVERIFY2(frame == expected, qPrintable(QStringLiteral("%1 %2: frame %3,%4 %5x%6, stored %7,%8 %9x%10")
                                                            .arg(t.title, QLatin1String(when))
                                                            .arg(frame.x())
                                                            .arg(frame.y())
                                                            .arg(frame.width())
                                                            .arg(frame.height())
                                                            .arg(expected.x())
                                                            .arg(expected.y())
                                                            .arg(expected.width())
                                                            .arg(expected.height())));
            }
        };

        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(title).isEmpty());
        checkTools("at the start", true);
        if (QTest::currentTestFailed())
            return;

        // Datei > "S&chließen" closes the tools with the document; Strg+O opens it again.
        QVERIFY(app.activate(app.findWindow(title)));
        app.keys({QStringLiteral("alt+d"), QStringLiteral("c")});
        for (const Tool &t : tools)
            QVERIFY2(app.windowGone(t.title), "closing the document left a tool window open");
        QVERIFY(!app.waitActive(kMainTitle).isEmpty());
        app.keys({QStringLiteral("ctrl+o")});
        QVERIFY2(!app.waitActive(QStringLiteral("ffnen$")).isEmpty(), "no open dialog");
        app.type(page);
        app.keys({QStringLiteral("Return")});
        // The tools that were open come back with the document.
        QVERIFY(!app.findWindow(title).isEmpty());
        checkTools("after the document was opened again", false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.activate(app.findWindow(title)));
        QVERIFY(app.quit());

        auto storedTwips = [&app](const Tool &t) {
            const QString options = QString::fromLatin1(ReadBytes(app.optionsFile()));
            auto value = [&](const char *suffix) {
                const QRegularExpression re(
                    QStringLiteral("(?m)^%1%2= *(-?\\d+)\r?$").arg(QLatin1String(t.key), QLatin1String(suffix)));
                return re.match(options).captured(1).toInt();
            };
            return QRect(value("Left"), value("Top"), value("Width"), value("Height"));
        };
        for (const Tool &t : tools)
            QCOMPARE(storedTwips(t), t.twips);

        // A second run opens them where the first one left them.
        QVERIFY(app.start(page));
        QVERIFY(!app.waitActive(title).isEmpty());
        checkTools("after a restart", true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(app.activate(app.findWindow(title)));
        QVERIFY(app.quit());
        for (const Tool &t : tools)
            QCOMPARE(storedTwips(t), t.twips);
    }

    // A damaged options file gives a window that shows its menu bar, toolbar
    // and status bar whole, and the window manager is told not to go below that.
    void damagedSizeKeepsBarsWhole()
    {
        RealProgram &app = *m_app;
        app.writeOptions({QStringLiteral("Left=1500"), QStringLiteral("Top=1500"), QStringLiteral("Width=-5"),
                          QStringLiteral("Height=abc")});
        QVERIFY(app.start(app.writeFile(QStringLiteral("page.htm"), kPage)));
        const QString window = app.waitActive(OpenedTitle(QStringLiteral("page.htm")));
        QVERIFY(!window.isEmpty());
        const QString hints =
            s_x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_NORMAL_HINTS")});
        const QRegularExpressionMatch minimum =
            QRegularExpression(QStringLiteral("minimum size: (\\d+) by (\\d+)")).match(hints);
        QVERIFY2(minimum.hasMatch(), qPrintable(hints));
        const QSize least(minimum.captured(1).toInt(), minimum.captured(2).toInt());
        // The 33 toolbar places with 18-pixel icons, the nine menus and five
        // status panels (110, 90, 70, 70 pixels and one more) need at least this.
        QVERIFY2(least.width() >= 27 * 18 + 6 && least.height() >= 60,
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        const QString geometry = s_x->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        auto field = [&geometry](const char *name) {
            return QRegularExpression(QStringLiteral("%1:\\s*(\\d+)").arg(QLatin1String(name)))
                .match(geometry)
                .captured(1)
                .toInt();
        };
        QVERIFY2(field("Width") >= least.width() && field("Height") >= least.height(), qPrintable(geometry));
        QVERIFY(QRect(0, 0, 1600, 1000).contains(FrameGeometry(window)));
        QVERIFY(app.quit());
    }
};

QTEST_GUILESS_MAIN(TestRealProgram)
#include "tst_realprogram.moc"
