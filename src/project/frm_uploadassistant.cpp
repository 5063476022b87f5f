#include "project/frm_uploadassistant.h"

#include "editor/document.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "project/frm_projectbackup.h"
#include "project/ftp.h"
#include "project/transfer_plan.h"
#include "project/wap_preview.h"
#include "base/global.h"
#include "base/helpers.h"
#include "platform/ui_dialog_pictures.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

int px(double twips) { return Twips::toPixels(twips); }

const QString &Introduction()
{
    static const QString text = QStringLiteral(
        "Mit diesem Assistenten können Sie die aktuelle Datei oder ein komplettes Projekt uploaden. Um das ganze "
        "Projekt hochzuladen müssen Sie die Indexseite geöffnet haben.");
    return text;
}

QString StepText(int step)
{
    switch (step) {
    case 1:
        return Introduction() + QStringLiteral("\r\nGeben Sie hier die Adresse des Servers, ihren Benutzernamen und "
                                               "Ihr Kennwort ein. Der Einloggvorgang findet beim Fertigstellen statt.");
    case 2:
        return QStringLiteral(
            "Geben Sie als Zielverzeichnis an, wohin die Dateien kopiert werden sollen. Wenn dieses Verzeichnis nicht "
            "existiert, wird es automatisch erstellt.\r\nSie können nur die aktuelle Datei oder alle untergeordneten "
            "Datein uploaden. Stellen Sie die entsprechende Option ein. Sie können auch auswählen, welche "
            "untergeordneten Dateien nicht kopiert werden sollen.");
    case 3:
        return QStringLiteral("Die Dateien werden upgeloadet. Schließen Sie den Upload Assistenten, wenn der Vorgang "
                              "abgeschlossen wurde.");
    }
    return QString();
}

void TellAssistant(int index, const QString &text)
{
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(index, text);
}

QLabel *AddLabel(const QString &text, QWidget *parent, double left, double top)
{
    auto *label = new QLabel(text, parent);
    label->move(px(left), px(top));
    return label;
}

// A text box right of its label; a label wider than the room left for it in
// this font pushes the box to the right, keeping the box's right edge.
QLineEdit *AddBox(const QString &name, const QLabel *label, double left, double top, double width)
{
    auto *box = new QLineEdit(label->parentWidget());
    box->setObjectName(name);
    const int right = px(left) + px(width);
    const int x = std::max(px(left), label->x() + label->sizeHint().width() + 4);
    box->setGeometry(x, px(top), right - x, px(285));
    return box;
}

QCheckBox *AddCheck(const QString &name, const QString &text, QWidget *parent, double left, double top, bool on)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->move(px(left), px(top));
    box->setChecked(on);
    return box;
}

constexpr int FileIndexRole = Qt::UserRole + 1;

// The wizard while it is shown.
QPointer<Frm_UploadAssistant> s_shown;

} // namespace

Frm_UploadAssistant::Frm_UploadAssistant(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_UploadAssistant"));
    setWindowTitle(QStringLiteral("Upload Assistent"));
    setFixedSize(px(7080), px(4785));

    AddWindowFrame(this, QStringLiteral("Projekt / Datei uploaden..."));

    for (int i = 0; i < 3; ++i) {
        Frm_Step[i] = new QWidget(this);
        Frm_Step[i]->setObjectName(QStringLiteral("Frm_Step%1").arg(i));
        Frm_Step[i]->setGeometry(px(1440), px(600), px(5415), px(3015));
        Frm_Step[i]->hide();
    }

    // Page 1: login.
    QWidget *login = Frm_Step[0];
    AddLabel(QStringLiteral("Login:"), login, 0, 0);
    QLabel *labels[3] = {AddLabel(QStringLiteral("Adresse:"), login, 120, 360),
                         AddLabel(QStringLiteral("Benutzername:"), login, 120, 720),
                         AddLabel(QStringLiteral("Passwort:"), login, 120, 1080)};
    Txt_Address = AddBox(QStringLiteral("Txt_Address"), labels[1], 1440, 360, 3015);
    Txt_UserName = AddBox(QStringLiteral("Txt_UserName"), labels[1], 1440, 720, 3015);
    Txt_Password = AddBox(QStringLiteral("Txt_Password"), labels[1], 1440, 1080, 3015);
    Txt_Password->setEchoMode(QLineEdit::Password);
    Chk_SaveData = AddCheck(QStringLiteral("Chk_SaveData"), QStringLiteral("Adresse und Benutzername speichern"), login,
                            120, 1560, true);
    Chk_SavePassword = AddCheck(QStringLiteral("Chk_SavePassword"), QStringLiteral("Passwort temporär speichern"),
                                login, 120, 1920, true);

    // Page 2: target folder and files.
    QWidget *files = Frm_Step[1];
    Txt_Path = AddBox(QStringLiteral("Txt_Path"), AddLabel(QStringLiteral("Zielverzeichnis:"), files, 0, 0), 1200, 0, 3375);
    Txt_Path->setText(QStringLiteral("/"));
    AddLabel(QStringLiteral("Dateien:"), files, 0, 480);
    Chk_SubFiles = AddCheck(QStringLiteral("Chk_SubFiles"), QStringLiteral("Untergeordnete Dateien uploaden"), files,
                            120, 720, false);
    Lvw_Files = new QTreeWidget(files);
    Lvw_Files->setObjectName(QStringLiteral("Lvw_Files"));
    Lvw_Files->setRootIsDecorated(false);
    Lvw_Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Lvw_Files->setHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Verzeichnis"), QStringLiteral("Dateityp")});
    Lvw_Files->setGeometry(px(120), px(1080), px(4455), px(1905));
    Cmd_LoadNew = new QToolButton(files);
    Cmd_LoadNew->setObjectName(QStringLiteral("Cmd_LoadNew"));
    Cmd_LoadNew->setToolTip(QStringLiteral("Dateien wiederherstellen"));
    // A picture alone tells a screen reader nothing.
    Cmd_LoadNew->setAccessibleName(Cmd_LoadNew->toolTip());
    Cmd_LoadNew->setIcon(DialogPictures::PageIcon(QStringLiteral("↻"), QColor(40, 100, 190)));
    Cmd_LoadNew->setGeometry(px(4680), px(1920), px(495), px(495));
    Cmd_RemoveFile = new QToolButton(files);
    Cmd_RemoveFile->setObjectName(QStringLiteral("Cmd_RemoveFile"));
    Cmd_RemoveFile->setToolTip(QStringLiteral("Datei entfernen"));
    Cmd_RemoveFile->setAccessibleName(Cmd_RemoveFile->toolTip());
    Cmd_RemoveFile->setIcon(DialogPictures::PageIcon(QStringLiteral("−"), QColor(200, 40, 40)));
    Cmd_RemoveFile->setGeometry(px(4680), px(2480), px(495), px(495));
    Cmd_RemoveFile->setEnabled(false);
    connect(Cmd_LoadNew, &QToolButton::clicked, this, &Frm_UploadAssistant::LoadFiles);
    connect(Cmd_RemoveFile, &QToolButton::clicked, this, &Frm_UploadAssistant::RemoveSelectedFiles);
    connect(Lvw_Files, &QTreeWidget::itemClicked, this, [this] { Cmd_RemoveFile->setEnabled(true); });

    // Page 3: the log.
    QWidget *log = Frm_Step[2];
    AddLabel(QStringLiteral("Kopiervorgang:"), log, 0, 0);
    AddLabel(QStringLiteral("Status:"), log, 120, 360);
    Txt_Status = new QTextEdit(log);
    Txt_Status->setObjectName(QStringLiteral("Txt_Status"));
    Txt_Status->setReadOnly(true);
    Txt_Status->setGeometry(px(120), px(600), px(5055), px(2415));

    AddButtonRow(this, Cmd_Control, {{{"&Weiter >", 5280, 1575}, {"S&chließen", 1320, 1695}, {"< &Zurück", 3600, 1575}}});
    Cmd_Control[0]->setDefault(true);
    Cmd_Control[0]->setEnabled(false);
    connect(Cmd_Control[0], &QPushButton::clicked, this, &Frm_UploadAssistant::Next);
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { close(); });
    connect(Cmd_Control[2], &QPushButton::clicked, this, &Frm_UploadAssistant::Back);

    Step = 1;
    ShowStep();
    Cmd_Control[0]->setEnabled(false);
}

Frm_UploadAssistant::~Frm_UploadAssistant()
{
    m_closing = true;
    CancelRun();
}

void Frm_UploadAssistant::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Collected on the first showing only: coming back from another program
    // keeps the files the author took off the list.
    if (!m_activated) {
        m_activated = true;
        QMetaObject::invokeMethod(this, [this] { Form_Activate(); }, Qt::QueuedConnection);
    }
}

void Frm_UploadAssistant::Form_Activate()
{
    TellAssistant(1, Introduction());
    LoadFiles();
    if (!m_closing)
        TellAssistant(1, StepText(1));
}

void Frm_UploadAssistant::LoadFiles()
{
    if (m_collecting || running())
        return;
    m_collecting = true;
    Cmd_Control[0]->setEnabled(false);
    Cmd_LoadNew->setEnabled(false);
    QPointer<Frm_UploadAssistant> self(this);
    // The backup window collects, unseen, as for the backup itself.
    m_collector = new Frm_ProjectBackUp(this);
    m_collector->StartCheck();
    if (!self || m_closing)
        return;   // closed meanwhile: the collection was ended, nothing is touched
    m_files = m_collector ? m_collector->files() : QList<CollectedFile>();
    delete m_collector.data();
    Lvw_Files->clear();
    for (int i = 0; i < m_files.size(); ++i) {
        const CollectedFile &f = m_files.at(i);
        auto *item = new QTreeWidgetItem(
            Lvw_Files, {PlainText::Shown(GetFileName(f.path)), PlainText::Shown(f.directory), PlainText::Shown(f.type)});
        item->setToolTip(0, PlainText::ToolTip(f.path));
        item->setIcon(0, CollectedFileIcon(f.icon));
        item->setData(0, FileIndexRole, i);
    }
    RemoveOutsideFiles();
    m_collecting = false;
    m_collected = true;
    Cmd_LoadNew->setEnabled(true);
    Cmd_RemoveFile->setEnabled(false);
    Cmd_Control[0]->setEnabled(Step < 3);
}

void Frm_UploadAssistant::RemoveOutsideFiles()
{
    // Decided on the absolute paths as well: a file beside the page's folder
    // has a relative path without "../" and is still no file of the site.
    const QStringList outside = PlanTransfer(m_files, Doc().CurrentFile()).outside;
    m_outside.clear();
    for (int i = 0; i < Lvw_Files->topLevelItemCount();) {
        QTreeWidgetItem *item = Lvw_Files->topLevelItem(i);
        const CollectedFile &file = m_files.at(item->data(0, FileIndexRole).toInt());
        const QString &path = file.path;
        // The stored folder, not the list's text: that shows marks in place of hidden characters.
        if (CountString(file.directory, QStringLiteral("../")) > 0 || outside.contains(path)) {
            if (!m_outside.contains(path))
                m_outside << path;
            delete Lvw_Files->takeTopLevelItem(i);
        }
        else
            ++i;
    }
}

void Frm_UploadAssistant::RemoveSelectedFiles()
{
    qDeleteAll(Lvw_Files->selectedItems());
    Cmd_RemoveFile->setEnabled(false);
}

QList<CollectedFile> Frm_UploadAssistant::listedFiles() const
{
    QList<CollectedFile> out;
    for (int i = 0; i < Lvw_Files->topLevelItemCount(); ++i)
        out.append(m_files.at(Lvw_Files->topLevelItem(i)->data(0, FileIndexRole).toInt()));
    return out;
}

void Frm_UploadAssistant::ShowStep()
{
    if (Step < 1 || Step > 3)
        return;
    for (int i = 0; i < 3; ++i)
        Frm_Step[i]->setVisible(i == Step - 1);
    Cmd_Control[0]->setText(Step == 1 ? QStringLiteral("&Weiter >") : QStringLiteral("F&ertigstellen"));
    switch (Step) {
    case 1:
        Txt_Address->setText(G().FTPAddress);
        Txt_UserName->setText(G().FTPUserName);
        Txt_Password->setText(G().FTPPassword);
        Cmd_Control[0]->setEnabled(m_collected);
        Cmd_Control[2]->setEnabled(false);
        break;
    case 2:
        Cmd_Control[0]->setEnabled(m_collected);
        Cmd_Control[2]->setEnabled(true);
        break;
    case 3:
        Cmd_Control[0]->setEnabled(false);
        Cmd_Control[2]->setEnabled(false);
        break;
    }
    TellAssistant(1, StepText(Step));
}

void Frm_UploadAssistant::Next()
{
    if (running() || m_collecting || Step >= 3)
        return;
    ++Step;
    ShowStep();
    if (Step == 2) {
        // A login typed into the address goes into its boxes: the address
        // is kept in the options file, the password only in memory.
        const AddressLogin login = SplitAddressLogin(Txt_Address->text());
        if (login.hasUser) {
            Txt_Address->setText(login.address);
            Txt_UserName->setText(login.user);
            if (login.hasPassword)
                Txt_Password->setText(login.password);
        }
        G().FTPAddress = Chk_SaveData->isChecked() ? Txt_Address->text() : QString();
        G().FTPUserName = Chk_SaveData->isChecked() ? Txt_UserName->text() : QString();
        // Kept in memory only; the options file never holds it.
        G().FTPPassword = Chk_SavePassword->isChecked() ? Txt_Password->text() : QString();
    } else if (Step == 3) {
        StartUpload();
    }
}

void Frm_UploadAssistant::Back()
{
    if (running() || Step <= 1)
        return;
    --Step;
    ShowStep();
}

void Frm_UploadAssistant::StartUpload()
{
    Txt_Status->clear();
    UploadJob job;
    job.address = Txt_Address->text();
    job.user = Txt_UserName->text();
    job.password = Txt_Password->text();
    job.target = Txt_Path->text();
    job.currentFile = Doc().CurrentFile();
    job.subFiles = Chk_SubFiles->isChecked();
    job.files = listedFiles();
    job.outside = m_outside;

    m_ftp = std::make_shared<Ftp>();
    std::shared_ptr<Ftp> ftp = m_ftp;
    m_result = false;
    // Each line reaches the window through its own event queue; the window
    // waits for the thread before it goes, so "this" outlives every call.
    m_thread = QThread::create([this, ftp, job] {
        const bool ok = RunUpload(*ftp, job, [this](const QString &text, UploadLogKind kind) {
            QMetaObject::invokeMethod(this, [this, text, kind] { AddStatusLine(text, kind); }, Qt::QueuedConnection);
        });
        m_result = ok;
    });
    QThread *thread = m_thread;
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread != thread)
            return;   // already waited for and deleted by a close
        thread->deleteLater();
        m_thread = nullptr;
        m_ftp.reset();
        if (m_closing)
            return;
        const bool ok = m_result;
        // A failed login leaves the way back open; a finished run only the close button.
        Cmd_Control[2]->setEnabled(!ok);
        if (ok)
            QApplication::beep();
        emit uploadFinished(ok);
    }, Qt::QueuedConnection);
    m_thread->start();
}

void Frm_UploadAssistant::AddStatusLine(const QString &text, UploadLogKind kind)
{
    QColor colour(0, 0, 153);
    if (kind == UploadLogKind::Success)
        colour = QColor(0, 153, 0);
    else if (kind == UploadLogKind::Failure)
        colour = QColor(153, 0, 0);
    QTextCursor cursor(Txt_Status->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    if (!Txt_Status->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    Txt_Status->setTextCursor(cursor);
    Txt_Status->ensureCursorVisible();
}

void Frm_UploadAssistant::CancelRun()
{
    if (!m_thread)
        return;
    m_ftp->cancel = true;
    m_thread->wait();
    // The queued line deliveries of the run are dropped with the window.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    delete m_thread;
    m_thread = nullptr;
    m_ftp.reset();
}

void Frm_UploadAssistant::EndWithProgram()
{
    if (m_thread) {
        m_closing = true;
        // Time to remove the broken-off file from a server that may no
        // longer answer; the program's end waits no longer than this.
        const int cleanUp = int(Ftp::WaitSeconds) * 1000;
        m_ftp->cancelWithin(cleanUp);
        const bool ended = m_thread->wait(QDeadlineTimer(cleanUp + 2000));
        // The lines the run sent meanwhile.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        QByteArray log;
        for (const QString &line : Txt_Status->toPlainText().split(u'\n'))
            log += "Upload Assistent: " + line.toUtf8() + '\n';
        std::fwrite(log.constData(), 1, size_t(log.size()), stderr);
        std::fflush(stderr);
        // A run that does not end in time is not waited for again (the
        // window's end would wait for it without a limit): the program's
        // own end is done, so the process ends here.
        if (!ended)
            ::_exit(0);
        if (m_thread) {
            delete m_thread;
            m_thread = nullptr;
            m_ftp.reset();
        }
    }
    done(QDialog::Rejected);
}

void Frm_UploadAssistant::done(int result)
{
    // Closing during a run ends the run, not the window: the log tells what
    // reached the server and which file was cut off.
    if (running()) {
        m_ftp->cancel = true;
        return;
    }
    m_closing = true;
    // Ends a collection that runs meanwhile.
    if (m_collector)
        m_collector->close();
    CancelRun();
    if (Shell *shell = TheShell(); shell && shell->mainWidget())
        if (QWidget *wait = shell->mainWidget()->findChild<QWidget *>(QStringLiteral("Pic_PleaceWait")))
            wait->hide();
    TellAssistant(0, QString());
    QDialog::done(result);
}

void InstallUploadAssistant()
{
    TheRegistry().RegisterWindow(WindowId::Frm_UploadAssistant,
                                 {.show =
                                      [] {
                                          // The files are sent from the disk: unsaved edits would not go with them.
                                          if (!AskSaveChanges(QStringLiteral("Upload Assistent")))
                                              return;
                                          Shell *shell = TheShell();
                                          Frm_UploadAssistant dialog(shell ? shell->mainWidget() : nullptr);
                                          s_shown = &dialog;
                                          dialog.exec();
                                      },
                                  .unload =
                                      [] {
                                          if (s_shown)
                                              s_shown->EndWithProgram();
                                      },
                                  .isLoaded = [] { return !s_shown.isNull(); }});
}

bool CreateDocumentWAPPreview(const QString &folder)
{
    Frm_ProjectBackUp collector(TheShell() ? TheShell()->mainWidget() : nullptr);
    collector.StartCheck();
    return CreateWAPPreview(collector.files(), Doc().CurrentFile(), folder);
}
