#pragma once
// "Upload Assistent": a three-page wizard that sends the open page, alone or
// with every file it needs, to a web server over FTP, with a coloured log.
// The transfer runs on a worker thread; the window stays responsive and its
// close button cancels the run and keeps the window with its log.
#include "project/file_collector.h"
#include "project/upload.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>

class Ftp;
class Frm_ProjectBackUp;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QThread;
class QToolButton;
class QTreeWidget;
class QWidget;

class Frm_UploadAssistant : public QDialog {
    Q_OBJECT
public:
    explicit Frm_UploadAssistant(QWidget *parent = nullptr);
    ~Frm_UploadAssistant() override;

    int Step = 1;
    QWidget *Frm_Step[3] = {nullptr, nullptr, nullptr};
    QLineEdit *Txt_Address = nullptr, *Txt_UserName = nullptr, *Txt_Password = nullptr, *Txt_Path = nullptr;
    QCheckBox *Chk_SaveData = nullptr, *Chk_SavePassword = nullptr, *Chk_SubFiles = nullptr;
    QTreeWidget *Lvw_Files = nullptr;
    QToolButton *Cmd_LoadNew = nullptr, *Cmd_RemoveFile = nullptr;
    QTextEdit *Txt_Status = nullptr;
    QPushButton *Cmd_Control[3] = {nullptr, nullptr, nullptr};   // Weiter/Fertigstellen, Schließen, Zurück

    // Collects the page's files anew into the list ("Dateien wiederherstellen").
    void LoadFiles();
    // Takes the selected items off the list.
    void RemoveSelectedFiles();
    // The files an upload would send, in list order.
    QList<CollectedFile> listedFiles() const;
    bool running() const { return m_thread != nullptr; }
    // The program ends: a run is cancelled as the close button does, its
    // broken-off file removed within a bounded time, its log written to the
    // standard error output (the window goes with the program); then the
    // window closes.
    void EndWithProgram();
    bool collected() const { return m_collected; }

signals:
    void uploadFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Form_Activate();
    void ShowStep();
    void Next();
    void Back();
    void StartUpload();
    void AddStatusLine(const QString &text, UploadLogKind kind);
    void RemoveOutsideFiles();
    void CancelRun();

    QList<CollectedFile> m_files;   // the collection; items point into it
    QStringList m_outside;          // collected files outside the page's folder
    bool m_activated = false;
    bool m_collected = false;
    bool m_collecting = false;
    bool m_closing = false;
    QPointer<Frm_ProjectBackUp> m_collector;   // while collecting
    QThread *m_thread = nullptr;
    std::shared_ptr<Ftp> m_ftp;
    std::atomic_bool m_result{false};
};

// Registers the upload wizard.
void InstallUploadAssistant();

// The WAP preview of the open document: collects the page and every file it
// uses as the backup does, and converts them into folder (kept below the
// page's folder structure); false when that failed.
bool CreateDocumentWAPPreview(const QString &folder);
