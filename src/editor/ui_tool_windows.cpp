#include "editor/ui_tool_windows.h"

#include "base/registry.h"
#include "editor/frm_characters.h"
#include "editor/frm_color.h"
#include "editor/frm_events.h"
#include "editor/frm_formatsubclass.h"
#include "editor/frm_qls.h"
#include "editor/frm_tagtools.h"

namespace {

template <class W>
void Register(WindowId id, std::function<void()> refresh = {})
{
    TheRegistry().RegisterWindow(id, {.show = [] { W::Show(); },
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
