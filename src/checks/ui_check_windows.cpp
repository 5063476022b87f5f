/*
 * Registers each check dialog in the registry under its window id, giving each one a show action
 * and an unload action. Speed check, umlaut correction, print and print preview open through their
 * ShowModal entry. Spelling check and delete comments open through ShowWindow. Every dialog
 * unloads through its own Unload.
 */
#include "checks/ui_check_windows.h"

#include "base/registry.h"
#include "checks/frm_deletecomments.h"
#include "checks/frm_print.h"
#include "checks/frm_printpreview.h"
#include "checks/frm_speedcheck.h"
#include "checks/frm_spellingcheck.h"
#include "checks/frm_umlcorrection.h"

void InstallCheckTools()
{
    Registry &r = TheRegistry();
    r.RegisterWindow(WindowId::Frm_SpeedCheck, {.show = [] { Frm_SpeedCheck::ShowModal(); }, .unload = [] { Frm_SpeedCheck::Unload(); }});
    r.RegisterWindow(WindowId::Frm_UmlCorrection, {.show = [] { Frm_UmlCorrection::ShowModal(); }, .unload = [] { Frm_UmlCorrection::Unload(); }});
    r.RegisterWindow(WindowId::Frm_Print, {.show = [] { Frm_Print::ShowModal(); }, .unload = [] { Frm_Print::Unload(); }});
    r.RegisterWindow(WindowId::Frm_PrintPreView, {.show = [] { Frm_PrintPreView::ShowModal(); }, .unload = [] { Frm_PrintPreView::Unload(); }});
    r.RegisterWindow(WindowId::Frm_SpellingCheck, {.show = [] { Frm_SpellingCheck::ShowWindow(); }, .unload = [] { Frm_SpellingCheck::Unload(); }});
    r.RegisterWindow(WindowId::Frm_DeleteComments, {.show = [] { Frm_DeleteComments::ShowWindow(); }, .unload = [] { Frm_DeleteComments::Unload(); }});
}
