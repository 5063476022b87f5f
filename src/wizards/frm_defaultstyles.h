#pragma once
// The predefined style sheets dialog: pick a design, save a copy of it where
// the author chooses, and import that copy in the page's head.
#include "wizards/ui_wizard_dialog.h"

class QLabel;
class QListWidget;

class Frm_DefaultStyles : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_DefaultStyles(QWidget *parent = nullptr);
    QListWidget *Lst_Design = nullptr;
    QLabel *Pic_PreView = nullptr;
    QPushButton *Cmd_Control[2] = {};   // Einfügen, Schließen
    bool DesignLinked = false;

    void FillDesignList();
    // The design number of the chosen entry, 0 when none is chosen.
    int ChosenDesign() const;
    void SaveDesignAs(const QString &sourcePath);
    void InsertDesignLink(const QString &sourcePath, const QString &targetPath);

protected:
    void FormUnload() override;
};
