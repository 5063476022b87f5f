#include "shell/ui_dialogs.h"

#include "shell/frm_help.h"
#include "shell/frm_info.h"
#include "shell/frm_options.h"
#include "shell/frm_welcome.h"
#include "base/global.h"
#include "base/ui_hooks.h"

#include <QDesktopServices>

namespace {
UrlOpener &opener()
{
    static UrlOpener o;
    return o;
}
}

bool OpenExternalUrl(const QUrl &url, const QStringList &allowed)
{
    const QUrl openable = OpenableUrl(url, allowed);
    if (!openable.isValid())
        return false;
    if (opener())
        return opener()(openable);
    return QDesktopServices::openUrl(openable);
}

void SetUrlOpener(UrlOpener o) { opener() = std::move(o); }

void TellAssistant(int index, const QString &text)
{
    if (G().AssistantLoaded)
        Hooks().RunAnimation(index, text);
}

void InstallShellDialogs()
{
    WindowHooks &h = Hooks();
    h.ShowWelcome = [] { Frm_Welcome::ShowModal(); };
    h.ShowOptions = [] { Frm_Options::ShowModal(); };
    h.ShowHelp = [] { Frm_Help::ShowWindow(); };
    h.ShowInfo = [] { Frm_Info::ShowModal(); };
}
