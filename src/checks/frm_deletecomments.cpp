/*
 * Runs the modeless "Kommentare löschen" dialog, which removes the document's comments after a
 * backup copy or a confirmation. The file-scope QPointer holds the one open dialog for ShowWindow,
 * Unload and current, and clears itself when the dialog is deleted on close. A click on "Löschen"
 * either saves a backup copy (and stops if that fails) or asks for confirmation. It then takes an
 * undo snapshot, deletes the comments and closes. Each activation puts the tool's hint into the
 * assistant, and the first close clears it.
 */
#include "checks/frm_deletecomments.h"

#include "checks/ui_check_tools.h"
#include "editor/frm_code.h"
#include "editor/ui_text_routines.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "editor/ui_documents.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace
{
QPointer<Frm_DeleteComments> s_instance;
}

Frm_DeleteComments::Frm_DeleteComments(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_DeleteComments"));
    // The dialog is deleted when it closes, so a later current() returns null until ShowWindow
    // opens a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kommentare löschen"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::toPixels(6390), Twips::toPixels(2235));
    CheckTools::UseDialogFont(this);

    Pic_InsertPicture = CheckTools::Banner(this, 1200, 2250);
    CheckTools::Heading(this, QStringLiteral("Kommentare löschen..."));
    Opt_BackUp[0] = CheckTools::Captioned<QRadioButton>(this, QStringLiteral("Sicherheitskopie dieser Seite erstellen"),
                                                        QStringLiteral("Opt_BackUp_0"), 1440, 720, 3135, 255);
    Opt_BackUp[1] = CheckTools::Captioned<QRadioButton>(this, QStringLiteral("keine Sicherheitskopie erstellen"),
                                                        QStringLiteral("Opt_BackUp_1"), 1440, 1080, 2655, 255);
    CheckTools::Separator(this, 1320, 1485, 4935);
    Cmd_Control[1] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("A&bbrechen"),
                                                        QStringLiteral("Cmd_Control_1"), 3000, 1740, 1575, 375);
    Cmd_Control[0] = CheckTools::Captioned<QPushButton>(this, QStringLiteral("&Löschen"),
                                                        QStringLiteral("Cmd_Control_0"), 4680, 1740, 1575, 375);
    Cmd_Control[0]->setDefault(true);
    // Each button passes its own index: 0 is "Löschen" and 1 is "Abbrechen".
    for (int i = 0; i < 2; ++i)
        connect(Cmd_Control[i], &QPushButton::clicked, this, [this, i] { Cmd_Control_Click(i); });

    // A page never saved has no path for a backup copy.
    const bool saved = !G().CurrentFile.isEmpty();
    // A saved page starts on the backup choice; an unsaved page starts on "keine Sicherheitskopie"
    // with the backup choice disabled.
    Opt_BackUp[saved ? 0 : 1]->setChecked(true);
    Opt_BackUp[0]->setEnabled(saved);
}

Frm_DeleteComments *Frm_DeleteComments::current() { return s_instance; }

void Frm_DeleteComments::ShowWindow() { CheckTools::ShowModeless(s_instance); }

void Frm_DeleteComments::Unload() { CheckTools::CloseOpen(s_instance); }

void Frm_DeleteComments::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

void Frm_DeleteComments::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives both when the dialog gains focus and when it loses it; only a gain
    // refreshes the assistant text.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void Frm_DeleteComments::Form_Activate()
{
    CheckTools::Assistant(QStringLiteral(
        "Dieser Tool löscht alle Kommentare in dieser Datei, die nicht für Scripte oder Styles verwendet werden. "
        "Achten Sie darauf, das eine Sicherheitskopie erstellt wird, wenn Sie die Kommentare nicht vollständig "
        "verlieren wollen."));
}

void Frm_DeleteComments::Cmd_Control_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    // The path is checked again because the current file may have changed since the dialog was
    // built; with no path, the confirmation question is asked instead.
    if (Opt_BackUp[0]->isChecked() && !G().CurrentFile.isEmpty()) {
        // Without its copy the author would lose the comments for good.
        if (!SaveBackUpFile())
            return;
    } else if (MsgBox::question(this, QStringLiteral("Sind Sie sicher, dass Sie keine Sicherheitskopie machen wollen?"),
                                QStringLiteral("Kommentare löschen"), false,
                                QMessageBox::Warning) != QMessageBox::Yes) {
        // Any answer but Yes leaves the text untouched and the dialog open.
        return;
    }
    // The text from before stays the newest snapshot: one Undo brings the comments back.
    SaveUndo();
    DeleteHTMLComments();
    close();
}

void Frm_DeleteComments::closeEvent(QCloseEvent *event)
{
    // The flag makes sure the assistant is cleared only once, even if close runs more than once.
    if (!m_unloaded) {
        m_unloaded = true;
        CheckTools::Assistant(QString());
    }
    QDialog::closeEvent(event);
}

void Frm_DeleteComments::done(int result)
{
    // Escape: the dialog closes as through its frame.
    QDialog::done(result);
    // QDialog::done only ends the dialog; close() after it runs closeEvent, so Escape clears the
    // assistant just as the frame's close button does.
    close();
}
