/*
 * Gives the insert dialogs a common frame: a banner strip on the left, and a heading, body and
 * button row on the right. It also holds helpers those dialogs use to reach the editor and the
 * file system. Subclasses fill m_body through addLabelled and the button row through addButton.
 * Each activation sends the help text to the assistant, and done clears it exactly once through
 * FormUnload.
 */
#include "wizards/ui_wizard_dialog.h"

#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "editor/documents.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "platform/ui_twips.h"
#include "platform/ui_dialog_pictures.h"
#include "base/ui_shell_services.h"
#include "base/ui_shell.h"
#include "editor/document.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

WizardDialog::WizardDialog(const QString &caption, const QString &heading, const QString &helpText, QWidget *parent)
    : QDialog(parent), m_helpText(helpText)
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    Pic_InsertPicture = new QLabel(this);
    Pic_InsertPicture->setObjectName(QStringLiteral("Pic_InsertPicture"));
    Pic_InsertPicture->setFixedWidth(Twips::toPixels(1200));
    // Tall enough for the product name that the strip carries upright.
    Pic_InsertPicture->setMinimumHeight(DialogPictures::BannerLength());

    Label_Heading = new QLabel(heading, this);
    QFont bold(QStringLiteral("Arial"));
    // The heading is Arial, bold, at 1.3 times the dialog's font size.
    bold.setPointSizeF(font().pointSizeF() * 1.3);
    bold.setBold(true);
    Label_Heading->setFont(bold);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(Twips::toPixels(120), 0, 0, 0);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_buttons = new QHBoxLayout;
    // The stretch comes first, so buttons added later line up at the right.
    m_buttons->addStretch();

    auto *right = new QVBoxLayout;
    right->setContentsMargins(Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(120), Twips::toPixels(120));
    right->addWidget(Label_Heading);
    right->addSpacing(Twips::toPixels(200));
    right->addLayout(m_body, 1);
    right->addSpacing(Twips::toPixels(60));
    right->addWidget(line);
    right->addLayout(m_buttons);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(Pic_InsertPicture);
    outer->addLayout(right, 1);
    // The narrowest of the insert dialogs' client areas.
    setMinimumWidth(Twips::toPixels(6360));
}

QPushButton *WizardDialog::addButton(const QString &caption, bool isDefault)
{
    auto *b = new QPushButton(caption, this);
    b->setMinimumWidth(Twips::toPixels(1575));
    // Auto-default is off, so Enter triggers only the button added with isDefault, not whichever
    // button has focus.
    b->setAutoDefault(false);
    b->setDefault(isDefault);
    m_buttons->addWidget(b);
    return b;
}

QHBoxLayout *WizardDialog::addLabelled(const QString &label, QWidget *control)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    row->addWidget(control, 1);
    m_body->addLayout(row);
    return row;
}

void WizardDialog::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // The banner fills the dialog's whole height.
    Pic_InsertPicture->setPixmap(DialogPictures::Banner(Pic_InsertPicture->width(), height(), true));
}

bool WizardDialog::event(QEvent *e)
{
    // Sent on every activation, so the assistant shows this dialog's help again after focus
    // returns.
    if (e->type() == QEvent::WindowActivate && !m_helpText.isEmpty())
        TellAssistant(1, m_helpText);
    return QDialog::event(e);
}

void WizardDialog::FormUnload()
{
    if (!m_helpText.isEmpty())
        TellAssistant(0, QString());
}

void WizardDialog::done(int result)
{
    // m_unloaded makes FormUnload run once, even when done is reached more than once.
    if (!m_unloaded) {
        m_unloaded = true;
        FormUnload();
    }
    QDialog::done(result);
}

// Null when no shell exists.
QWidget *WizardOwner() { return TheShell() ? TheShell()->mainWidget() : nullptr; }

qint64 InsertIntoDocument(const QString &text)
{
    // The undo point is saved before the selection is replaced, so the insertion can be undone.
    // The returned start is where the inserted text begins.
    SaveUndo();
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    const qint64 start = box->SelStart();
    box->SetSelText(text);
    return start;
}

QString AskSaveFile(const QString &title, const QString &filter, const QString &extension, const QString &start)
{
    const QString chosen = AskFile(FileDialogKind::Save, title, filter, start);
    // A cancelled choice stays empty. The extension is added only when the file name has no dot:
    // "seite" with "tbl" gives "seite.tbl", while "seite.v2" stays as it is.
    if (chosen.isEmpty() || extension.isEmpty() || QFileInfo(chosen).fileName().contains(u'.'))
        return chosen;
    return chosen + u'.' + extension;
}

QString PageFolder()
{
    // An unsaved document falls back to the last document folder.
    return Doc().CurrentFile().isEmpty() ? LastDocumentFolder() : QFileInfo(Doc().CurrentFile()).absolutePath();
}

bool ConfirmOverwrite(QWidget *parent, const QString &path)
{
    const QFileInfo info(path);
    // A dangling symbolic link also counts as existing, so the author is asked before it is
    // replaced.
    if (!info.exists() && !info.isSymLink())
        return true;
    return MsgBox::question(parent,
                            QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\n"
                                           "Soll sie überschrieben werden?"),
                            QStringLiteral("Speichern"), false, QMessageBox::Warning)
           == QMessageBox::Yes;
}

QString DocumentText() { return Frm_Code::instance()->Txt_Code->Text(); }
