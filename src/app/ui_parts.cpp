#include "app/ui_parts.h"

#include "checks/frm_browser.h"
#include "checks/frm_debug.h"
#include "checks/ui_check_tools.h"
#include "editor/frm_code.h"
#include "editor/ui_editing_tools.h"
#include "editor/ui_tool_window.h"
#include "project/frm_projectbackup.h"
#include "project/frm_projectmanager.h"
#include "shell/frm_assistant.h"
#include "shell/frm_newupdate.h"
#include "shell/ui_dialogs.h"
#include "editor/ui_documents.h"
#include "wizards/ui_wizards.h"

void InstallParts()
{
    InstallDocumentWindow();
    InstallToolWindows();
    InstallDocumentCommands();
    InstallAssistant();
    InstallUpdateCheck();
    InstallShellDialogs();
    InstallCheckTools();
    InstallBrowserPreview();
    InstallDebugPanel();
    InstallEditingTools();
    InstallProjectManager();
    InstallProjectBackup();
    InstallWizards();
}
