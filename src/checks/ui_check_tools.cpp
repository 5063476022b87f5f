/*
 * Holds the pieces the check dialogs share. Controls are placed from rectangles in twips, and the
 * banner, heading and separator are common parts of each dialog. The document's text is read and
 * written in one place: the code window's text box when that window exists, otherwise the
 * document's kept text. DocumentText and ReplaceDocumentText choose their source by the same test,
 * so a check writes back to the same place it read from.
 */
#include "checks/ui_check_tools.h"

#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/templates.h"
#include "base/global.h"
#include "platform/ui_dialog_pictures.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

namespace CheckTools {

QWidget *Owner()
{
    Shell *shell = TheShell();
    return shell ? shell->mainWidget() : nullptr;
}

void UseDialogFont(QWidget *dialog)
{
    // The layouts in twips were made for a small dialog font.
    QFont font = dialog->font();
    font.setPointSizeF(8);
    dialog->setFont(font);
}

void Place(QWidget *w, double left, double top, double width, double height)
{
    QRect r = ToPixels({left, top, width, height});
    // Captions keep their whole text where this system's font is wider.
    const auto *label = qobject_cast<QLabel *>(w);
    // Only buttons and labels that do not wrap are widened. A wrapping label keeps its twips width
    // and breaks its lines instead.
    if (qobject_cast<QAbstractButton *>(w) || (label && !label->wordWrap()))
        r.setWidth(std::max(r.width(), w->sizeHint().width()));
    w->setGeometry(r);
}

QLabel *Banner(QWidget *parent, double width, double height)
{
    auto *banner = new QLabel(parent);
    banner->setObjectName(QStringLiteral("Pic_InsertPicture"));
    banner->setAutoFillBackground(true);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::Window, Qt::white);
    banner->setPalette(pal);
    // The picture is sized from the same twips as the placement, so it fills the banner box.
    banner->setPixmap(DialogPictures::Banner(Twips::toPixels(width), Twips::toPixels(height), true));
    Place(banner, 0, 0, width, height);
    return banner;
}

QLabel *Heading(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    label->setFont(font);
    Place(label, 1320, 120, 4935, 375);
    return label;
}

void Separator(QWidget *parent, double left, double top, double width)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Frame1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    Place(line, left, top, width, 120);
}

QString DocumentText()
{
    if (Frm_Code::exists())
        return Frm_Code::instance()->Txt_Code->Text();
    return Doc().CodeText();
}

void ReplaceDocumentText(const QString &text)
{
    if (!Frm_Code::exists()) {
        // Without the code window, the modified flag is set only when the text really changes.
        if (Doc().CodeText() != text) {
            Doc().SetCodeText(text);
            Doc().SetDocumentModified(true);
        }
        return;
    }
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    if (box->Text() == text)
        return;
    // The caret is read before the text is replaced and then clamped to the new length. For
    // example, a caret at 120 in text shortened to 80 characters lands at 80.
    const qint64 caret = box->SelStart();
    // The text from before is the newest snapshot (a second one of the same
    // text is not kept), so one Undo brings it back.
    SaveUndo();
    box->SetText(text);
    box->SetSelStart(std::min<qint64>(caret, box->TextLength()));
}

void Message(QWidget *parent, const QString &text)
{
    MsgBox::plain(parent, text, Templates::ProductTitle());
}

void Assistant(const QString &text)
{
    // An empty text is sent with 0 and any other text with 1.
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(text.isEmpty() ? 0 : 1, text);
}

}
