#pragma once
// The list dialog: an ordered or unordered list with its type and start value.
#include "wizards/ui_wizard_dialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;

class Frm_List : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_List(QWidget *parent = nullptr);
    QRadioButton *Opt_ListType[2] = {};  // geordnet, ungeordnet
    QComboBox *Cmb_ListType = nullptr;
    QLineEdit *Txt_Start = nullptr;
    QPushButton *Cmd_Control[2] = {};   // Einfügen, Schließen
    void UpdateListType();
    void InsertList();
};
