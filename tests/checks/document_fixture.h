#pragma once
// The document window inside a stand-in main window, for the tests of the
// dialogs that work on the open document.
#include "common/fake_shell.h"
#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"

inline void SetUpDocumentWindow()
{
    static FakeShell *shell = nullptr;
    if (shell)
        return;
    shell = new FakeShell;
    shell->showAt(1000, 800);
    SetShell(shell);
    InstallDocumentWindow();
}

// The document window's text box (loads the window when needed).
inline RichTextBox *DocumentBox() { return Frm_Code::instance()->Txt_Code; }
