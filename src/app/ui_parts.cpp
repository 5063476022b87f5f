/*
 * Brings the program up in two layers: PrepareApplication runs the process-wide setup in sequence
 * and ends by calling InstallParts, which calls each part's install function in a fixed order.
 * Neither function checks a result; whatever a part registers is left in place as a side effect.
 */
#include "app/ui_parts.h"

#include "app/frm_main.h"
#include "app/ui_docked_layout.h"

#include "checks/frm_browser.h"
#include "checks/frm_debug.h"
#include "checks/frm_navigation.h"
#include "checks/ui_check_windows.h"
#include "editor/frm_code.h"
#include "editor/ui_editing_tools.h"
#include "editor/ui_tool_windows.h"
#include "project/frm_projectbackup.h"
#include "project/frm_projectmanager.h"
#include "project/frm_uploadassistant.h"
#include "shell/frm_assistant.h"
#include "shell/ui_dialogs.h"
#include "editor/ui_documents.h"
#include "platform/folders.h"
#include "platform/ui_alt_letters.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_window_hints.h"
#include "wizards/ui_wizards.h"

void InstallParts()
{
    InstallDocumentWindow();
    InstallDockedLayout();
    InstallToolWindows();
    InstallDocumentCommands();
    InstallAssistant();
    InstallShellDialogs();
    InstallCheckTools();
    InstallBrowserPreview();
    InstallNavigationBar();
    InstallDebugPanel();
    InstallEditingTools();
    InstallProjectManager();
    InstallProjectBackup();
    InstallUploadAssistant();
    InstallWizards();
}

// Runs its steps in order, and InstallParts comes last, after MsgBox, WindowHints and AltLetters
// have been installed.
void PrepareApplication()
{
    SetApplicationIdentity();
    // Folders of earlier runs that ended without their shutdown (a crash, a kill).
    Folders::removeStaleTempDirs();
    MsgBox::installGermanTranslation();
    WindowHints::Install();
    AltLetters::Install();
    // The parts that build other windows connect them to the main window.
    InstallParts();
}
