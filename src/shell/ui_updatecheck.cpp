// Start-up glue of the update check: reads the switch and the addresses; and
// the update notes.
#include "shell/frm_newupdate.h"
#include "shell/frm_updatemessage.h"
#include "base/global.h"
#include "base/links.h"
#include "base/options.h"
#include "base/ui_shell.h"

void RunUpdateCheck()
{
    if (GetOption(QStringLiteral("DontShowNewUpdate"), false) == u"True") {
        G().DontShowNewUpdate = true;
        return;
    }
    G().DontShowNewUpdate = false;
    const QString address = LinkSetting(QStringLiteral("UpdateCheck"));
    if (!address.isEmpty() && TheShell())
        TheShell()->SetSplashText(QStringLiteral("Suche neues Update im Internet..."));
    StartUpdateCheck(address, LinkSetting(QStringLiteral("UpdateDownload")));
}

void ShowUpdateMessage()
{
    Shell *shell = TheShell();
    Frm_UpdateMessage dialog(QString(), shell ? shell->mainWidget() : nullptr);
    dialog.exec();
}
