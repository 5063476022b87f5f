#pragma once
// The frameset dialog: nine layouts as pictures; the highlighted one is inserted.
#include "wizards/ui_wizard_dialog.h"

class QListWidget;

class Frm_Frames : public WizardDialog {
    Q_OBJECT
public:
    explicit Frm_Frames(QWidget *parent = nullptr);
    QListWidget *Lvw_Frames = nullptr;
    QPushButton *Cmd_Control[2] = {};   // Einfügen, Schließen
    QString FrameLayout = QStringLiteral("Left");
    void InsertFrameset();
};

// The picture "Frame_" + key of a layout, drawn at run time.
QIcon FrameLayoutIcon(const QString &key);
