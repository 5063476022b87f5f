#pragma once
// The dialog that offers a newer update for download.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

class Frm_NewUpdate : public QDialog {
    Q_OBJECT
public:
    // downloadAddress: where the update archive lies; only http and https
    // addresses are ever opened.
    explicit Frm_NewUpdate(const QString &downloadAddress, QWidget *parent = nullptr);

    // Both buttons: store the check box in DontShowNewUpdate, open the
    // download for index 1, close.
    void Cmd_Control_Click(int index);

    QLabel *Label1 = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *Chk_DontShowThisInFuture = nullptr;
    QPushButton *Cmd_Control[2] = {nullptr, nullptr};

private:
    QString m_downloadAddress;
};

// Runs the update check at start-up: nothing when the author turned it off
// or no address is set; otherwise a background fetch that shows
// Frm_NewUpdate when the page announces a newer update; when it times out,
// "Timeout..." on the splash window (while it is still open) and a beep a
// second later. Returns at once.
void StartUpdateCheck(const QString &checkAddress, const QString &downloadAddress,
                      int timeoutMs = 5000);

// Runs then once no check runs any more and its dialog is closed: at once
// when none was started.
void WhenUpdateCheckDone(std::function<void()> then);

// The check at start-up: reads the switch "DontShowNewUpdate" into the shared
// state and, unless it is set, starts the check with the addresses of the
// links file (the splash says so while an address is set). Returns at once.
void RunUpdateCheck();
// The notes of an update just installed, as a modal dialog.
void ShowUpdateMessage();
