/*
 * Gives the window menu its maximise, restore and tile commands and answers the registry's
 * docked-layout request. Sizes come from the shell in twips, and each step touches only windows
 * reported loaded. On a resize the assistant pane is placed first, then every other loaded window
 * recomputes its own size.
 */
#include "app/ui_docked_layout.h"

#include "base/global.h"
#include "base/registry.h"
#include "base/ui_shell.h"
#include "checks/frm_browser.h"
#include "editor/frm_code.h"
#include "editor/layout.h"

#include <QMdiSubWindow>

namespace {

// Zero when no shell exists, so the layout functions then work on a zero-sized main area.
double MainWidth() { return TheShell() ? TheShell()->widthTwips() : 0; }
double MainHeight() { return TheShell() ? TheShell()->heightTwips() : 0; }

// "Alle maximieren" (skipState 2) and "Alle wiederherstellen" (0): each
// window not yet in the wanted state switches its filled layout.
void MaximizeOrRestoreAll(short skipState)
{
    // A window whose SimWindowState already equals skipState is left as it is.
    if (Frm_Code::IsLoaded() && Frm_Code::SimWindowState != skipState) {
        Frm_Code *form = Frm_Code::instance();
        // Inside an MDI sub-window the code form maximises that sub-window; otherwise it switches
        // its own filled layout.
        if (form->subWindow())
            form->subWindow()->showMaximized();
        else
            form->ToggleFilledLayout();
    }
    if (TheRegistry().IsLoaded(WindowId::Frm_Browser) && Frm_Browser::exists()
        && Frm_Browser::SimWindowState != skipState)
        Frm_Browser::instance()->Maximize();
}

void Tile(bool horizontal)
{
    const DockedPanels panels = CurrentPanels();
    // Both tilings place the code form and the browser around the same docked panels, read once
    // per call.
    const Layout::Tiles t = horizontal ? Layout::TileHorizontal(MainWidth(), MainHeight(), panels)
                                       : Layout::TileVertical(MainWidth(), MainHeight(), panels);
    if (Frm_Code::IsLoaded())
        Frm_Code::instance()->SetGeometry(t.Code);
    if (TheRegistry().IsLoaded(WindowId::Frm_Browser))
        TheRegistry().SetGeometry(WindowId::Frm_Browser, t.Browser);
}

void MainWindowResized()
{
    Registry &r = TheRegistry();
    if (G().MenuHelpAssistant) {
        TwipsRect a = r.Geometry(WindowId::Frm_Assistant);
        // The assistant keeps its width; its height changes only when the layout returns one.
        const Layout::AssistantPlace place = Layout::AssistantOnResize(MainWidth(), MainHeight(), a.Width);
        a.Left = place.Left;
        a.Top = place.Top;
        if (place.Height)
            a.Height = *place.Height;
        if (!r.SetGeometry(WindowId::Frm_Assistant, a)) {
            // The pane unloaded itself: its mark goes too, so that the next
            // resize does not load it again.
            r.UnloadWindow(WindowId::Frm_Assistant);
            G().MenuHelpAssistant = false;
            if (Shell *shell = TheShell())
                shell->SetAssistantChecked(false);
            return;
        }
    }
    // Reached only while the assistant, if marked, still exists, since its failure returns early.
    if (TheRegistry().IsLoaded(WindowId::Frm_DeBug))
        r.ActualizeSize(WindowId::Frm_DeBug);
    if (Frm_Code::IsLoaded())
        Frm_Code::instance()->ActualizeSize();
    if (TheRegistry().IsLoaded(WindowId::Frm_Browser))
        r.ActualizeSize(WindowId::Frm_Browser);
    if (TheRegistry().IsLoaded(WindowId::Frm_ProjectManager))
        r.ActualizeSize(WindowId::Frm_ProjectManager);
}

} // namespace

void InstallDockedLayout()
{
    Registry &r = TheRegistry();
    // Installing again replaces the connection: one layout a request.
    static QMetaObject::Connection layout;
    // Disconnecting the first, empty connection does nothing, so the first install needs no
    // special case.
    QObject::disconnect(layout);
    layout = QObject::connect(&r, &Registry::dockedLayoutNeeded, MainWindowResized);
    r.SetCommand(QStringLiteral("Menu_Window_MaximizeAll"), [] { MaximizeOrRestoreAll(2); });
    // The MinimizeAll command runs the restore path with skipState 0.
    r.SetCommand(QStringLiteral("Menu_Window_MinimizeAll"), [] { MaximizeOrRestoreAll(0); });
    r.SetCommand(QStringLiteral("Menu_Window_SetH"), [] { Tile(true); });
    r.SetCommand(QStringLiteral("Menu_Window_SetV"), [] { Tile(false); });
}
