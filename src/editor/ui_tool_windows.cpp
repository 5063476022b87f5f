#include "editor/ui_tool_windows.h"

#include "base/ui_neighbours.h"
#include "editor/ui_documents.h"
#include "editor/frm_characters.h"
#include "editor/frm_code.h"
#include "editor/frm_color.h"
#include "editor/frm_events.h"
#include "editor/frm_formatsubclass.h"
#include "editor/frm_qls.h"
#include "editor/frm_tagtools.h"

namespace {

template <class W>
void Register(const char *name, size_t toolIndex)
{
    const QString n = QString::fromLatin1(name);
    Neighbours().show.insert(n, [] { W::Show(); });
    Neighbours().unload.insert(n, [] { W::unload(); });
    CodeWindowHooks::ToolWindow &t = CodeHooks().Tools[toolIndex];
    t.Geometry = [] { return W::exists() ? W::instance()->Geometry() : TwipsRect{}; };
    t.SetGeometry = [](const TwipsRect &r) {
        if (W::exists())
            W::instance()->SetGeometry(r);
    };
}

} // namespace

void UnloadToolWindows()
{
    // By name, as the View menu closes them: each one unloads as if the user closed it.
    for (const char *name : {"Frm_Color", "Frm_QLS", "Frm_TagTools", "Frm_Events", "Frm_Characters",
                             "Frm_FormatSubClass"})
        UnloadNeighbourWindow(QString::fromLatin1(name));
}

void InstallToolWindows()
{
    Register<Frm_TagTools>("Frm_TagTools", 0);
    Register<Frm_Color>("Frm_Color", 1);
    Register<Frm_QLS>("Frm_QLS", 2);
    Register<Frm_Events>("Frm_Events", 3);
    Register<Frm_Characters>("Frm_Characters", 4);
    Register<Frm_FormatSubClass>("Frm_FormatSubClass", 5);
    DocServices().UpdateClassList = [] {
        if (Frm_FormatSubClass::exists())
            Frm_FormatSubClass::instance()->UpdateClassList();
    };
}
