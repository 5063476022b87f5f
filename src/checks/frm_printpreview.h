#pragma once
// "Syntaxfarben-Vorschau": the document coloured as for printing, in a
// window that covers the main window.
#include <QDialog>

class QTextEdit;

class Frm_PrintPreView : public QDialog {
    Q_OBJECT
public:
    explicit Frm_PrintPreView(QWidget *parent = nullptr);
    static void ShowModal();
    static void Unload();
    static Frm_PrintPreView *current();

    QTextEdit *Txt_Code = nullptr;
};
