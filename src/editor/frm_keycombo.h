#pragma once
// "Tastenkürtzel festlegen": the texts of Ctrl+0 to Ctrl+9 (modal).
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class RichTextBox;

class Frm_KeyCombo : public QDialog {
    Q_OBJECT
public:
    explicit Frm_KeyCombo(QWidget *parent = nullptr);
    ~Frm_KeyCombo() override;

    QLabel *Pic_InsertPicture = nullptr;
    QComboBox *Cmb_Keys = nullptr;
    RichTextBox *Txt_InsertText = nullptr;   // line breaks CR LF
    QPushButton *Cmd_Control[2] = {};        // 0 "Übernehmen", 1 "Schließen"
    QFrame *Frame1 = nullptr;                // the line above the buttons

    void Cmd_Control_Click(int index);

protected:
    bool event(QEvent *e) override;

private:
    void Cmb_Keys_Click();
    int ChosenIndex() const;   // element of KeyCombos, 0 when none is chosen
    void KeepRightEdges();
};

void InstallKeyCombo();
