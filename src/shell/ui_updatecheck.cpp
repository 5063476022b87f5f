// Start-up glue of the update check: reads the switch and the addresses and
// puts the check and the update notes into the main window's hooks.
#include "platform/folders.h"
#include "platform/textfile.h"
#include "shell/frm_newupdate.h"
#include "shell/frm_updatemessage.h"
#include "shell/global.h"
#include "shell/options.h"
#include "shell/ui_hooks.h"
#include "shell/ui_shell.h"

namespace {
// A key of the shipped links file ("Key=Value" lines); empty when absent.
QString LinkValue(const QString &key)
{
    const auto lines = TextFile::readLines(Folders::dataFile(QStringLiteral("links.ini")));
    if (!lines)
        return {};
    const QString prefix = key + u'=';
    for (const QString &line : *lines) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

void RunUpdateCheck()
{
    if (GetOption(QStringLiteral("DontShowNewUpdate"), false) == u"True") {
        G().DontShowNewUpdate = true;
        return;
    }
    G().DontShowNewUpdate = false;
    StartUpdateCheck(LinkValue(QStringLiteral("UpdateCheck")), LinkValue(QStringLiteral("UpdateDownload")));
}

void ShowUpdateMessage()
{
    Shell *shell = TheShell();
    Frm_UpdateMessage dialog(QString(), shell ? shell->mainWidget() : nullptr);
    dialog.exec();
}
}

void InstallUpdateCheck()
{
    Hooks().RunUpdateCheck = RunUpdateCheck;
    Hooks().ShowUpdateMessage = ShowUpdateMessage;
}
