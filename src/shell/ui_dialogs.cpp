#include "shell/ui_dialogs.h"

#include "base/registry.h"
#include "shell/frm_help.h"
#include "shell/frm_info.h"
#include "shell/frm_options.h"
#include "shell/frm_welcome.h"

void InstallShellDialogs()
{
    // The start dialog is modal and closes itself: it registers no unload.
    Registry &r = TheRegistry();
    r.RegisterWindow(WindowId::Frm_Welcome, {.show = [] { Frm_Welcome::ShowModal(); }});
    r.RegisterWindow(WindowId::Frm_Options, {.show = [] { Frm_Options::ShowModal(); }});
    r.RegisterWindow(WindowId::Frm_Help, {.show = [] { Frm_Help::ShowWindow(); }});
    r.RegisterWindow(WindowId::Frm_Info, {.show = [] { Frm_Info::ShowModal(); }});
}
