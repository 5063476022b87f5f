/*
 * Shows the current document text, coloured by Frm_Print's highlighter, in a read-only, unwrapped
 * text box that fills the window. The constructor builds the whole view in one go: it colours
 * every character from the first on, hands the styled document to the box and then sizes the
 * window over the main window. ShowModal, Unload and current all go through the one shared
 * instance pointer.
 */
#include "checks/frm_printpreview.h"

#include "checks/frm_print.h"
#include "checks/ui_check_tools.h"
#include "platform/ui_twips.h"

#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
QPointer<Frm_PrintPreView> s_instance;
}

Frm_PrintPreView::Frm_PrintPreView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_PrintPreView"));
    setWindowTitle(QStringLiteral("Syntaxfarben-Vorschau"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(Twips::toPixels(7890), Twips::toPixels(5865));
    Txt_Code = new QTextEdit(this);
    Txt_Code->setObjectName(QStringLiteral("Txt_Code"));
    Txt_Code->setReadOnly(true);
    Txt_Code->setLineWrapMode(QTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Txt_Code);

    // Form_Load: the whole document, coloured from its first character.
    const QString text = CheckTools::DocumentText();
    std::vector<CharLook> looks(size_t(text.size()));
    Frm_Print::GenerateSyntaxHighLights(text, looks, 0);
    // sizedFrom equals the text length, so no character gets the 9.75-point size and the whole
    // text keeps the plain print font.
    std::unique_ptr<QTextDocument> doc = Frm_Print::StyledDocument(text, looks, text.size(), 9.75);
    // The text edit does not own a document it did not create, so parenting it to the box ties its
    // deletion to the box once it leaves the unique_ptr.
    doc->setParent(Txt_Code);
    Txt_Code->setDocument(doc.release());
    Txt_Code->moveCursor(QTextCursor::End);

    if (QWidget *main = CheckTools::Owner()) {
        if (main->isMaximized())
            setWindowState(Qt::WindowMaximized);
        else
            setGeometry(main->geometry());
    }
}

Frm_PrintPreView *Frm_PrintPreView::current() { return s_instance; }

void Frm_PrintPreView::ShowModal() { CheckTools::ShowModalOnce(s_instance); }

void Frm_PrintPreView::Unload() { CheckTools::CloseOpen(s_instance); }
