#pragma once
// The script block dialog: an empty JavaScript or VBScript element, the caret
// left inside it.
#include "wizards/ui_wizard_dialog.h"

class QComboBox;

class Frm_InsertScript : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_InsertScript(QWidget *parent = nullptr);
    QComboBox *Cmb_Language = nullptr;
    QPushButton *Cmd_Control[2] = {};   // Ok, Schließen
    void InsertScriptTag();
};
