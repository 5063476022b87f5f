#include "base/registry.h"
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
        TheRegistry().TellAssistant(index, text);
}

void InstallShellDialogs()
{
    // The start dialog is modal and closes itself: it registers no unload.
    Registry &r = TheRegistry();
    r.RegisterWindow(WindowId::Frm_Welcome, {.show = [] { Frm_Welcome::ShowModal(); }});
    r.RegisterWindow(WindowId::Frm_Options, {.show = [] { Frm_Options::ShowModal(); }});
    r.RegisterWindow(WindowId::Frm_Help, {.show = [] { Frm_Help::ShowWindow(); }});
    r.RegisterWindow(WindowId::Frm_Info, {.show = [] { Frm_Info::ShowModal(); }});
}
