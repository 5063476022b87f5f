// Start-up glue of the assistant pane: its hooks for the main window and the
// selection of the document window for the "Hilfe" button.
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "shell/frm_assistant.h"

void InstallAssistant()
{
    InstallAssistantHooks();
    Frm_Assistant::SelectedCodeText = [] {
        if (!Frm_Code::exists())
            return QString();
        Frm_Code *code = Frm_Code::instance();
        return code->Txt_Code ? code->Txt_Code->SelText() : QString();
    };
}
