/*
 * Registers each insert dialog with the registry under its window id, as show, unload and isLoaded
 * callbacks that reach the dialog through DialogInstance of its type. It then adds the
 * Menu_Insert_Table_Open command on top of the registered Frm_Table window.
 */
#include "wizards/ui_wizards.h"

#include "base/registry.h"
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
void registerDialog(WindowId id)
{
    // Nothing is built here: each lambda captures nothing and calls into DialogInstance<D> only
    // when the registry runs it.
    TheRegistry().RegisterWindow(id, {.show = [] { DialogInstance<D>::ShowModal(); },
                                      .unload = [] { DialogInstance<D>::Unload(); },
                                      .isLoaded = [] { return DialogInstance<D>::exists(); }});
}
}

void InstallWizards()
{
    registerDialog<Frm_Table>(WindowId::Frm_Table);
    registerDialog<Frm_Frames>(WindowId::Frm_Frames);
    registerDialog<Frm_List>(WindowId::Frm_List);
    registerDialog<Frm_MetaTags>(WindowId::Frm_MetaTags);
    registerDialog<Frm_InsertScript>(WindowId::Frm_InsertScript);
    registerDialog<Frm_InsertStyle>(WindowId::Frm_InsertStyle);
    registerDialog<Frm_DefaultStyles>(WindowId::Frm_DefaultStyles);
    InstallZintaro();
    // Insert > Table > Open: loads a table file first, then shows the dialog.
    TheRegistry().SetCommand(QStringLiteral("Menu_Insert_Table_Open"), [] {
        // The file is loaded into the dialog before the registry shows it, so the dialog opens on
        // the loaded table.
        DialogInstance<Frm_Table>::instance()->LoadFile();
        TheRegistry().ShowWindow(WindowId::Frm_Table);
    });
}
