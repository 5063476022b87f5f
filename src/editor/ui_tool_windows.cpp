#include "editor/ui_tool_windows.h"

#include "base/registry.h"
#include "editor/frm_characters.h"
#include "editor/frm_color.h"
#include "editor/frm_events.h"
#include "editor/frm_formatsubclass.h"
#include "editor/frm_qls.h"
#include "editor/frm_tagtools.h"

namespace {

// Set while the document window brings a tool window back.
bool s_reopening = false;

template <class W>
void ShowTool()
{
    if (!s_reopening) {
        W::Show();
        return;
    }
    W *w = W::instance();
    // Mapped with a user time of 0: the window manager does not focus it.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    w->raise();
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

template <class W>
void Register(WindowId id, std::function<void()> refresh = {})
{
    TheRegistry().RegisterWindow(id, {.show = [] { ShowTool<W>(); },
                                      .unload = [] { W::unload(); },
                                      .isLoaded = [] { return W::exists(); },
                                      .refresh = std::move(refresh)});
    PlaceEntry place;
    place.geometry = [] { return W::exists() ? W::instance()->Geometry() : TwipsRect{}; };
    place.setGeometry = [](const TwipsRect &r) {
        if (W::exists())
            W::instance()->SetGeometry(r);
        return true;
    };
    TheRegistry().RegisterPlace(id, place);
}

} // namespace

void UnloadToolWindows()
{
    // As the View menu closes them: each one unloads as if the user closed it.
    for (WindowId id : {WindowId::Frm_Color, WindowId::Frm_QLS, WindowId::Frm_TagTools, WindowId::Frm_Events,
                        WindowId::Frm_Characters, WindowId::Frm_FormatSubClass})
        TheRegistry().UnloadWindow(id);
}

void ReopenToolWindow(WindowId id)
{
    s_reopening = true;
    TheRegistry().ShowWindow(id);
    s_reopening = false;
}

void InstallToolWindows()
{
    Register<Frm_TagTools>(WindowId::Frm_TagTools);
    Register<Frm_Color>(WindowId::Frm_Color);
    Register<Frm_QLS>(WindowId::Frm_QLS);
    Register<Frm_Events>(WindowId::Frm_Events);
    Register<Frm_Characters>(WindowId::Frm_Characters);
    // Its refresh reads the classes of the document again.
    Register<Frm_FormatSubClass>(WindowId::Frm_FormatSubClass,
                                 [] { Frm_FormatSubClass::instance()->UpdateClassList(); });
}
