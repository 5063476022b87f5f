#pragma once
// "Kommentare löschen": removes the comments of the document that do not
// belong to a style or script block, after a backup copy or a confirmation.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

class Frm_DeleteComments : public QDialog {
    Q_OBJECT
public:
    explicit Frm_DeleteComments(QWidget *parent = nullptr);
    static void ShowWindow();   // modeless, owned by the main window
    static void Unload();
    static Frm_DeleteComments *current();

    QLabel *Pic_InsertPicture = nullptr;
    QRadioButton *Opt_BackUp[2] = {};
    QPushButton *Cmd_Control[2] = {};

    void Cmd_Control_Click(int index);
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Activate();
    bool m_unloaded = false;
};
