#include "shell/ui_dialogs.h"

#include "base/ui_hooks.h"
#include "shell/frm_help.h"
#include "shell/frm_info.h"
#include "shell/frm_options.h"
#include "shell/frm_welcome.h"

void InstallShellDialogs()
{
    WindowHooks &h = Hooks();
    h.ShowWelcome = [] { Frm_Welcome::ShowModal(); };
    h.ShowOptions = [] { Frm_Options::ShowModal(); };
    h.ShowHelp = [] { Frm_Help::ShowWindow(); };
    h.ShowInfo = [] { Frm_Info::ShowModal(); };
}
