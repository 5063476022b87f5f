#pragma once
// "Umlautkorrektur": umlauts and the sharp s of the whole document to HTML
// entities, or back. One conversion is one change of the document: one Undo
// gives back the text from before.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class Frm_UmlCorrection : public QDialog {
    Q_OBJECT
public:
    explicit Frm_UmlCorrection(QWidget *parent = nullptr);
    static void ShowModal();
    static void Unload();
    static Frm_UmlCorrection *current();

    QLabel *Pic_InsertPicture = nullptr;
    QRadioButton *Opt_UmlOptions[2] = {};
    QPushButton *Cmd_Control[2] = {};

    void Cmd_Control_Click(int index);
    void ConvertUmlauts();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_activated = false;
    bool m_unloaded = false;
};
