// The checker panel: docking along the bottom, the check on activation, a
// click on a fault line, and large documents checked without blocking.
#include "common/fake_windows.h"
#include "checks/frm_debug.h"
#include "common/fake_shell.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "base/registry.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTreeView>

namespace {
// Twips to whole pixels; the expected geometries below are built from twips through this same
// rounding.
int px(double twips) { return Twips::toPixels(twips); }

// Where the sub-window's title bar draws one of its buttons.
QRect TitleBarButton(QMdiSubWindow *sub, QStyle::SubControl button)
{
    // The option carries the sub-window's flags, state, title and icon so the style lays the
    // buttons out as it paints them; the title bar rect starts at the origin, so the result is in
    // sub-window coordinates.
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    opt.text = sub->windowTitle();
    opt.icon = sub->windowIcon();
    opt.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, button, sub);
}

QStringList Texts(const QList<FaultLine> &lines)
{
    // Only the message texts, in list order, for comparing against expected sentences.
    QStringList out;
    for (const FaultLine &l : lines)
        out << l.Text;
    return out;
}
}

// One FakeShell with its document window and panel serves every test; init resets the globals and
// cleanup unloads the panel and the document window, so each test starts with no panel.
class TestDebugPanel : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    // Each assistant sentence the registry signals, as index and text.
    QList<QPair<int, QString>> animations;
    // Width in twips that the registered assistant place reports; it is read each time the
    // geometry is asked for.
    double assistantWidth = 0;

    RichTextBox *box() { return Frm_Code::instance()->Txt_Code; }
    Frm_DeBug *panel() { return Frm_DeBug::instance(); }
    // Clicks the middle of a row as drawn; the row must have a valid rect, or the check fails.
    void ClickLine(int row)
    {
        QTreeView *list = panel()->Lvw_Errors;
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QVERIFY(r.isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

private slots:
    void initTestCase()
    {
        // Created once for the whole run; the windows installed here stay registered across all
        // tests.
        shell = new FakeShell;
        shell->showAt(1200, 900);
        SetShell(shell);
        InstallDocumentWindow();
        InstallDebugPanel();
        // The main window's hidden JavaScript item, found by name.
        auto *js = new QAction(&shell->window);
        js->setObjectName(QStringLiteral("Menu_Debug_JavaScript"));
        // Checkable, so the activation test can see the panel clear it.
        js->setCheckable(true);
    }

    void init()
    {
        ResetGlobal();
        FakeLoaded(WindowId::Frm_Assistant, false);
        Doc().Reset();
        G().TagList = QStringLiteral("-b-/b-p-/p-br-/br-style-/style");
        G().NoCloseTagList = QStringLiteral("ßbrß");
        G().DebugAccuracy = 100;
        G().ShowDebugReport = true;
        G().MenuHelpAssistant = false;
        animations.clear();
        assistantWidth = 0;
        // init runs before every test; dropping the old connection first keeps a single handler,
        // so each sentence is recorded once.
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int i, const QString &t) { animations << qMakePair(i, t); });
        // The geometry lambda reads assistantWidth when called, so a test may set the width after
        // init.
        TheRegistry().RegisterPlace(WindowId::Frm_Assistant,
                                    {.geometry = [this] { return TwipsRect{0, 0, assistantWidth, 5000}; }});
        Frm_Code::SimWindowState = 0;
        // Restored here because the worker test lowers it to 1000.
        Frm_DeBug::AsyncThreshold = 256 * 1024;
    }

    void cleanup()
    {
        TheRegistry().UnloadWindow(WindowId::Frm_DeBug);
        Frm_Code::unload();
        // The panel is deleted later; flushing the deferred deletes lets the checks below see it
        // gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Frm_DeBug::exists());
        QVERIFY(!Frm_DeBug::exists());
        QVERIFY(!shell->window.findChild<Frm_DeBug *>());   // closing destroys it
    }

    void loadsDockedAlongTheBottom()
    {
        FakeLoaded(WindowId::Frm_Assistant, true);
        assistantWidth = 2400;
        // With the assistant 2400 twips wide the band is 12000 - 180 - 2400 = 9420 twips wide and
        // ends at 9000 - 1370 = 7630 twips.
        QVERIFY(TheRegistry().ShowWindow(WindowId::Frm_DeBug));
        QVERIFY(Frm_DeBug::exists());
        QMdiSubWindow *sub = panel()->subWindow();
        QVERIFY(sub);
        // The band: 2250 high, its bottom at main height - 1370, narrower by the assistant pane.
        QCOMPARE(sub->geometry(), QRect(0, px(9000 - 1370) - px(2250), px(12000 - 180 - 2400), px(2250)));
        // Showing the panel sends exactly one assistant sentence, numbered 1.
        QCOMPARE(animations.size(), 1);
        QCOMPARE(animations[0].first, 1);
        QCOMPARE(animations[0].second,
                 QStringLiteral("Dieser Debugger überprüft den HTML-Code und den CSS-Code gleich beim Schreiben. "
                                "Klicken Sie auf eine Fehlermeldung und der Fehler wird markiert. Im Menü 'Debugger' "
                                "können Sie wählen, welcher Code geprüft werden soll. Wenn der Debugvorgang zu langsam "
                                "sein sollte, können Sie eine Funktion abschalten, um so den Vorgang zu beschleunigen."));

        // The pane closes: its unload lays the docked windows out again.
        FakeLoaded(WindowId::Frm_Assistant, false);
        // Without the assistant the band widens to 12000 - 180 = 11820 twips.
        TheRegistry().ActualizeSize(WindowId::Frm_DeBug);
        QCOMPARE(sub->width(), px(12000 - 180));

        // Only the height is the author's: the band keeps its bottom edge.
        sub->resize(sub->width() - 50, px(3000));
        QCOMPARE(sub->geometry(), QRect(0, px(9000 - 1370) - px(3000), px(12000 - 180), px(3000)));
        // The stored height is the pixel height turned back into twips, so it is compared after
        // the same round trip, not as 3000.
        QCOMPARE(TheRegistry().Geometry(WindowId::Frm_DeBug).Height, Twips::fromPixels(px(3000)));
    }

    void documentWindowLeavesTheBandFree()
    {
        box()->SetText(QStringLiteral("x"));
        // The document window is made to fill the area, so showing the panel has to shrink it.
        Frm_Code::instance()->ToggleFilledLayout();
        QMdiSubWindow *code = Frm_Code::instance()->subWindow();
        const int fullHeight = code->height();
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        // The document's height is 7630 twips less the band height after its trip through pixels,
        // which keeps its bottom above the band.
        QCOMPARE(code->height(), px(9000 - 1370 - Twips::fromPixels(px(2250))));
        QVERIFY(code->geometry().bottom() < panel()->subWindow()->geometry().top());
        TheRegistry().UnloadWindow(WindowId::Frm_DeBug);
        QVERIFY(!Frm_DeBug::exists());
        // Unloading the panel gives the document window its full height back.
        QCOMPARE(code->height(), fullHeight);
    }

    // The author closes the band by its close box; it has no minimise or
    // maximise button, and its frame leaves the main window's Ctrl+W alone.
    void closesByItsCloseBox()
    {
        // A main window action holding Ctrl+W; the spy counts how often it fires.
        auto *mainCtrlW = new QAction(&shell->window);
        mainCtrlW->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        shell->window.addAction(mainCtrlW);
        QSignalSpy triggered(mainCtrlW, &QAction::triggered);
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        QMdiSubWindow *sub = panel()->subWindow();
        QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

        // Ctrl+W in the document, then in the active panel, reaches the main window.
        shell->window.activateWindow();
        // Window shortcuts reach only the active window, so the test waits for it first.
        QVERIFY(QTest::qWaitForWindowActive(&shell->window));
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_W, Qt::ControlModifier);
        shell->area->setActiveSubWindow(sub);
        panel()->Lvw_Errors->setFocus();
        QTest::keyClick(panel()->Lvw_Errors, Qt::Key_W, Qt::ControlModifier);
        // One trigger per key press: neither the document nor the panel keeps Ctrl+W for itself,
        // and the panel stays open.
        QCOMPARE(triggered.count(), 2);
        QVERIFY(Frm_DeBug::exists());
        // Deleted here so the shortcut does not outlive this test.
        delete mainCtrlW;

        const QRect closeBox = TitleBarButton(sub, QStyle::SC_TitleBarCloseButton);
        QVERIFY(!closeBox.isEmpty());
        QTest::mouseMove(sub, closeBox.center());   // the frame knows its button from hovering
        // The click alone must remove the panel; exists() is asked straight after it, with no
        // deferred deletes flushed.
        QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, closeBox.center());
        QVERIFY(!Frm_DeBug::exists());
        QVERIFY(!Frm_DeBug::exists());
    }

    void activationChecksAndClearsTheJavaScriptMark()
    {
        box()->SetText(QStringLiteral("<b>x</b>"));
        auto *js = shell->window.findChild<QAction *>(QStringLiteral("Menu_Debug_JavaScript"));
        // Both the action and the global flag are set; showing the panel has to clear both.
        js->setChecked(true);
        G().MenuDebugJavaScript = true;
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        // Clean text: the last line is the no-errors summary, and the title carries no fault
        // count.
        QCOMPARE(Texts(panel()->Lines()).last(), QStringLiteral("Im gesamten Dokument wurden keine Fehler gefunden."));
        QCOMPARE(panel()->windowTitle(), QStringLiteral("Debugger 3.2"));
        QVERIFY(!js->isChecked());
        QVERIFY(!G().MenuDebugJavaScript);

        // A change, then the panel becomes active again: checked again.
        box()->SetText(QStringLiteral("</p>"));
        // Bringing the document to the front first makes the panel's activation a real change,
        // which runs the check again.
        Frm_Code::instance()->BringToFront();
        shell->area->setActiveSubWindow(panel()->subWindow());
        // Row 0 is a header line, so the first fault sits at index 1; the title now counts 1
        // error.
        QCOMPARE(Texts(panel()->Lines())[1], QStringLiteral("     Der Tag </p> wurde zu oft geschlossen"));
        QCOMPARE(panel()->windowTitle(), QStringLiteral("Debugger 3.2 - 1 Fehler"));

        // A mouse press in the document checks as well.
        box()->SetText(QStringLiteral("<b>"));
        // No activation here: the press in the document's viewport starts the check.
        QTest::mouseClick(box()->viewport(), Qt::LeftButton);
        QCOMPARE(Texts(panel()->Lines())[1], QStringLiteral("     Der Tag <b> wurde nicht geschlossen."));
    }

    void clickSelectsTheFaultyText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("selStart");
        QTest::addColumn<QString>("selected");
        // 37 x and a line break make 39 characters, so the < is the 40th; SelStart counts from 0,
        // so 40 is the q after it.
        const QString forty = QString(37, u'x') + QStringLiteral("\r\n");   // the "<" at position 40
        // A click selects the tag name after the <, or the value after a colon.
        QTest::newRow("end tag alone") << "</p>" << 1 << qint64(1) << "/p";
        QTest::newRow("unlisted tag at 40") << forty + "<q>" << 1 << qint64(40) << "q";
        QTest::newRow("style value") << "<p style=\"width:12\"></p>" << 3 << qint64(16) << "12";
        // The missing semicolon selects one character, the r just after the colon at index 14.
        QTest::newRow("missing semicolon")
            << "<style>p{color:red margin:0;}</style>" << 3 << qint64(15) << "r";
        // Row 0 is the header line.
        QTest::newRow("header line selects nothing") << "<p>abc</p>" << 0 << qint64(2) << "";
    }

    void clickSelectsTheFaultyText()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        box()->SetText(text);
        // A known start, so a click that selects nothing leaves the selection at 2.
        box()->SetSelStart(2);
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        QVERIFY(row < panel()->Lines().size());
        ClickLine(row);
        // The click hands activation back to the document window.
        QCOMPARE(shell->area->activeSubWindow(), Frm_Code::instance()->subWindow());
        QTEST(box()->SelStart(), "selStart");
        QTEST(box()->SelText(), "selected");
    }

    void clickIntoAnInactivePanelAfterScrolling()
    {
        QString text;
        // 300 tags that the TagList does not name fill the list past row 450, so it can scroll.
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("<x%1>\r\n").arg(i);
        box()->SetText(text);
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        QTreeView *list = panel()->Lvw_Errors;
        list->scrollTo(list->model()->index(450, 0), QAbstractItemView::PositionAtTop);
        // Lets the scroll be laid out before indexAt reads the top row.
        QCoreApplication::processEvents();
        Frm_Code::instance()->BringToFront();
        QVERIFY(shell->area->activeSubWindow() != panel()->subWindow());
        // The press activates the panel, which checks again; the line under
        // the mouse is still the one clicked.
        const QModelIndex index = list->indexAt(QPoint(5, 5));
        QVERIFY(index.row() > 100);
        const FaultLine line = panel()->Lines()[index.row()];
        QVERIFY(line.Tag.startsWith(QStringLiteral("ukt@>x")));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
        // After the recheck the selection matches the copied line: its position, and the tag's
        // text after the prefix.
        QCOMPARE(box()->SelStart(), line.Position);
        QCOMPARE(QStringLiteral("ukt@>") + box()->SelText(), line.Tag);
    }

    void syntaxColorsEndAtALessThanWithoutGreaterThan()
    {
        // 20000 < characters with no > follow the last complete tag.
        box()->SetText(QStringLiteral("<b>x</b>\r\n<p") + QStringLiteral("<").repeated(20000));
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        // Called directly, so colouring runs on the text as set.
        panel()->ActualizeSyntaxColors();
        // The selection stays on the last coloured tag, without its ">".
        QCOMPARE(box()->SelStart(), qint64(4));
        QCOMPARE(box()->SelText(), QStringLiteral("</b"));
        QTextCursor c(box()->document());
        // charFormat gives the format of the character before the cursor, here the < of </b at
        // index 4.
        c.setPosition(5);
        QCOMPARE(c.charFormat().foreground().color(), QColor(50, 50, 100));
    }

    void largeDocumentIsCheckedOnAWorker()
    {
        // Lowered so the 200-line page of 5400 characters is checked on the worker.
        Frm_DeBug::AsyncThreshold = 1000;
        const QString page = QStringLiteral("<p>Absatz <b>fett</b></p>\r\n").repeated(200);
        box()->SetText(page + QStringLiteral("</q>"));
        TheRegistry().ShowWindow(WindowId::Frm_DeBug);
        // QTRY_VERIFY polls with the event loop running until the worker's result has landed.
        QTRY_VERIFY(!panel()->CheckRunning());
        QVERIFY(Texts(panel()->Lines()).contains(QStringLiteral("     Der Tag </q> wurde zu oft geschlossen")));

        // Enter after a change starts a check and returns at once; the text
        // changes again before the result lands: the old result is dropped
        // and the text as it now stands is checked.
        box()->SetText(page + QStringLiteral("</i>"));
        box()->setFocus();
        QTest::keyClick(box(), Qt::Key_Return);
        // Still running right after Return: the key press only started the check.
        QVERIFY(panel()->CheckRunning());
        // Changed while the worker runs, so the </i> result must be dropped.
        box()->SetText(page + QStringLiteral("</u>"));
        QTRY_VERIFY(!panel()->CheckRunning());
        const QStringList lines = Texts(panel()->Lines());
        QVERIFY(lines.contains(QStringLiteral("     Der Tag </u> wurde zu oft geschlossen")));
        QVERIFY(!lines.contains(QStringLiteral("     Der Tag </i> wurde zu oft geschlossen")));
        QVERIFY(!lines.contains(QStringLiteral("     Der Tag </q> wurde zu oft geschlossen")));
    }
};

QTEST_MAIN(TestDebugPanel)
#include "tst_debugpanel.moc"
