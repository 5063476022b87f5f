#pragma once
// The dialog that shows the notes of an installed update (update.log) at
// every start until the author ticks the box that deletes the file.
#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class Frm_UpdateMessage : public QDialog {
    Q_OBJECT
public:
    // logPath: the update notes; by default UpdateLogPath().
    explicit Frm_UpdateMessage(const QString &logPath = QString(), QWidget *parent = nullptr);

    void Cmd_Control_Click(int index);

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *Txt_UpdateInfo = nullptr;
    QCheckBox *Chk_DontShowThisInFuture = nullptr;
    QPushButton *Cmd_Control[1] = {nullptr};

    // However the dialog closes: a ticked box deletes the notes file.
    void done(int result) override;

private:
    void Form_Load();
    QString m_logPath;
};
