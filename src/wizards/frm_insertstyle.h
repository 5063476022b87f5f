#pragma once
// The CSS declaration builder: an element, the properties that styles.lst
// offers for it, their values, inserted as a rule or as bare declarations.
// It stays open after inserting.
#include "wizards/insert_markup.h"
#include "wizards/ui_wizard_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class Frm_InsertStyle : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_InsertStyle(QWidget *parent = nullptr);
    QComboBox *Cmb_Object = nullptr;
    QListWidget *Lst_AllAttributes = nullptr;
    QLineEdit *Txt_AttributeValue = nullptr;
    QCheckBox *Chk_Option[2] = {};      // one line, several lines
    QPushButton *Cmd_Control[2] = {};   // Einfügen, Schließen

    // Fills the element box; false (after the message) when styles.lst is unusable.
    bool LoadStyleElements();
    void FillProperties();
    void InsertStyle();
    QStringList TickedEntries() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void ShowValue();
    QString m_stylesText;
    bool m_loaded = false;
};
