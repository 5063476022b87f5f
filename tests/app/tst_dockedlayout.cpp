/*
 * Tests how the main window's client area places windows: the code window's filled layout, the
 * room it leaves for docked panels, where the assistant goes when the main window is resized, and
 * the tile commands. One FakeShell serves every case. Each case starts from reset globals, an
 * empty document and a cleared registry that holds only the document window and the docked layout.
 * The expected geometry assumes a 12000 by 9000 twips client, so any case that changes the shell's
 * width or height sets it back at its end.
 */
#include "common/fake_windows.h"
#include "app/ui_docked_layout.h"
#include "base/global.h"
#include "base/registry.h"
#include "common/fake_shell.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_twips.h"

#include <QMdiSubWindow>
#include <QTest>

namespace {

// Converts each of the four twips fields on its own, so the expected rectangle is rounded the same
// way as the layout's result.
QRect Pixels(const TwipsRect &r)
{
    return QRect(Twips::toPixels(r.Left), Twips::toPixels(r.Top), Twips::toPixels(r.Width), Twips::toPixels(r.Height));
}

} // namespace

// The main window's client area: the document window's filled layout, the
// docked panels' room, the assistant placed on a resize and the tile commands.
class TestDockedLayout : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;

private slots:
    void initTestCase()
    {
        // Created once for all cases and kept as the shell until the test ends.
        shell = new FakeShell;
        shell->showAt(1200, 900);
        SetShell(shell);
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        G().MenuHelpAssistant = false;
        // Clearing the registry drops the commands and places an earlier case registered, before
        // the two installs add them back.
        TheRegistry().Clear();
        InstallDocumentWindow();
        InstallDockedLayout();
        Frm_Code::SimWindowState = 0;
    }

    void cleanup()
    {
        // Unloading and flushing deferred deletes lets the next case's instance() build a fresh
        // code window.
        Frm_Code::unload();
        QVERIFY(!Frm_Code::exists());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void filledLayoutToggles()
    {
        Frm_Code *form = Frm_Code::instance();
        QMdiSubWindow *sub = form->subWindow();
        sub->setGeometry(30, 40, 400, 300);
        sub->showMaximized();
        // Maximizing on the filled layout sets state 2 but leaves the sub window unmaximized,
        // sized by CodeFilled instead.
        QCOMPARE(Frm_Code::SimWindowState, short(2));
        QVERIFY(!sub->isMaximized());
        QCOMPARE(sub->geometry(), Pixels(Layout::CodeFilled(12000, 9000, DockedPanels{})));
        // The main window resized: the filled window follows.
        shell->width = 9000;
        TheRegistry().ActualizeDocked();
        QCOMPARE(sub->geometry(), Pixels(Layout::CodeFilled(9000, 9000, DockedPanels{})));
        // "Alle maximieren" on a filled window does nothing.
        TheRegistry().RunCommand(QStringLiteral("Menu_Window_MaximizeAll"));
        QCOMPARE(Frm_Code::SimWindowState, short(2));
        TheRegistry().RunCommand(QStringLiteral("Menu_Window_MinimizeAll"));
        QCOMPARE(Frm_Code::SimWindowState, short(0));
        // MinimizeAll returns to state 0 and to the geometry set before maximizing, 30, 40, 400 by
        // 300.
        QCOMPARE(sub->geometry(), QRect(30, 40, 400, 300));
        // A normal window stays where it is when the main window changes.
        TheRegistry().ActualizeDocked();
        QCOMPARE(sub->geometry(), QRect(30, 40, 400, 300));
        shell->width = 12000;
    }

    void filledLayoutLeavesRoomForPanels()
    {
        // Each loaded panel's geometry gives its room: the assistant is 2400 wide, debug is 1500
        // high and the project manager is 3000 wide.
        for (WindowId id : {WindowId::Frm_Assistant, WindowId::Frm_DeBug, WindowId::Frm_ProjectManager})
            FakeLoaded(id, true);
        Registry &r = TheRegistry();
        r.RegisterPlace(WindowId::Frm_Assistant, {.geometry = [] { return TwipsRect{0, 0, 2400, 5000}; }});
        r.RegisterPlace(WindowId::Frm_DeBug, {.geometry = [] { return TwipsRect{0, 0, 0, 1500}; }});
        r.RegisterPlace(WindowId::Frm_ProjectManager, {.geometry = [] { return TwipsRect{0, 0, 3000, 0}; }});
        Frm_Code::instance();
        TheRegistry().RunCommand(QStringLiteral("Menu_Window_MaximizeAll"));
        // Worked numbers: x is 3001 and y is 1, width is 12000 - 180 - 2400 - 3000 = 6420, and
        // height is 9000 - 1370 - 1500 = 6130.
        QCOMPARE(Frm_Code::instance()->subWindow()->geometry(),
                 Pixels(TwipsRect{3001, 1, 12000 - 180 - 2400 - 3000, 9000 - 1370 - 1500}));
    }

    void mainResizePlacesTheAssistant()
    {
        G().MenuHelpAssistant = true;
        TwipsRect placed;
        bool stays = true;
        int unloads = 0;
        // The placer records the rectangle it gets; returning false reports that the pane unloaded
        // itself.
        TheRegistry().RegisterPlace(WindowId::Frm_Assistant, {.geometry = [] { return TwipsRect{50, 60, 2500, 3000}; },
                                                              .setGeometry =
                                                                  [&](const TwipsRect &r) {
                                                                      placed = r;
                                                                      return stays;
                                                                  }});
        TheRegistry().RegisterWindow(WindowId::Frm_Assistant, {.show = [] {}, .unload = [&] { ++unloads; }});
        Frm_Code *form = Frm_Code::instance();
        TheRegistry().ActualizeDocked();
        // x = 12000 - 2500 - 180 = 9320, with the assistant's width 2500 kept and height 9000 -
        // 1110 = 7890.
        QVERIFY((placed == TwipsRect{12000 - 2500 - 180, 0, 2500, 9000 - 1110}));
        // The pane unloaded itself while being placed: it is closed and the rest waits.
        stays = false;
        Frm_Code::SimWindowState = 2;
        const QRect before = form->subWindow()->geometry();
        TheRegistry().ActualizeDocked();
        // unload runs once, and the filled code window keeps its geometry even though its state is
        // 2.
        QCOMPARE(unloads, 1);
        QCOMPARE(form->subWindow()->geometry(), before);
    }

    void tiles()
    {
        FakeLoaded(WindowId::Frm_Browser, true);
        TwipsRect browser;
        TheRegistry().RegisterPlace(WindowId::Frm_Browser, {.setGeometry = [&](const TwipsRect &r) {
                                                                browser = r;
                                                                return true;
                                                            }});
        // The height changes for this case only and is restored at the end.
        shell->height = 8000;
        Frm_Code *form = Frm_Code::instance();
        TheRegistry().RunCommand(QStringLiteral("Menu_Window_SetH"));
        const Layout::Tiles t = Layout::TileHorizontal(12000, 8000, DockedPanels{});
        QCOMPARE(form->subWindow()->geometry(), Pixels(t.Code));
        QVERIFY(browser == t.Browser);
        // (8000 - 1360) / 2 - 15 = 3320 - 15 = 3305 twips.
        QCOMPARE(browser.Height, (8000 - 1360) / 2.0 - 15);
        TheRegistry().RunCommand(QStringLiteral("Menu_Window_SetV"));
        QCOMPARE(form->subWindow()->geometry(), Pixels(Layout::TileVertical(12000, 8000, DockedPanels{}).Code));
        // Tiling leaves the code window in the normal state.
        QCOMPARE(Frm_Code::SimWindowState, short(0));
        shell->height = 9000;
    }
};

QTEST_MAIN(TestDockedLayout)
#include "tst_dockedlayout.moc"
