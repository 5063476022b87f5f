#include "wizards/ui_wizards.h"

#include "base/ui_neighbours.h"
#include "wizards/frm_defaultstyles.h"
#include "wizards/frm_frames.h"
#include "wizards/frm_insertscript.h"
#include "wizards/frm_insertstyle.h"
#include "wizards/frm_list.h"
#include "wizards/frm_metatags.h"
#include "wizards/frm_table.h"
#include "wizards/frm_ztr.h"
#include "wizards/ui_wizard_dialog.h"

namespace {
template <class D>
void registerDialog(const char *name)
{
    Neighbours().show.insert(QLatin1String(name), [] { DialogInstance<D>::ShowModal(); });
    Neighbours().unload.insert(QLatin1String(name), [] { DialogInstance<D>::Unload(); });
}
}

void InstallWizards()
{
    registerDialog<Frm_Table>("Frm_Table");
    registerDialog<Frm_Frames>("Frm_Frames");
    registerDialog<Frm_List>("Frm_List");
    registerDialog<Frm_MetaTags>("Frm_MetaTags");
    registerDialog<Frm_InsertScript>("Frm_InsertScript");
    registerDialog<Frm_InsertStyle>("Frm_InsertStyle");
    registerDialog<Frm_DefaultStyles>("Frm_DefaultStyles");
    InstallZintaro();
    Neighbours().TableLoadFile = [] { DialogInstance<Frm_Table>::instance()->LoadFile(); };
}
