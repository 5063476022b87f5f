#pragma once
// The meta tags dialog: the meta names of attribute.lst with a value each;
// the ticked ones are inserted.
#include "wizards/insert_markup.h"
#include "wizards/ui_wizard_dialog.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

class Frm_MetaTags : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_MetaTags(QWidget *parent = nullptr);
    QListWidget *Lst_Attributes = nullptr;
    QLineEdit *Txt_AttributeValue = nullptr;
    QPushButton *Cmd_Control[2] = {};   // Einfügen, Schließen

    void LoadMetaAttributes();
    void InsertMetaTags();
    // The list's entries with their ticks and values.
    QVector<MetaEntry> Entries() const;

private:
    QListWidgetItem *highlighted() const;   // the selected entry, or none
    void loadValue(QListWidgetItem *item);
    void clearValue();
    static void showEntry(QListWidgetItem *item);
};
