/*
 * Lets the author pick one of two script languages. Nothing is chosen at the start, so Ok stays
 * disabled until the combo's text is non-empty. InsertScriptTag asks ScriptBlockMarkup for the tag
 * text and a caret offset. It inserts the text, moves the code editor's caret inside the new
 * element, and closes the dialog.
 */
#include "wizards/frm_insertscript.h"

#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "wizards/insert_markup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Frm_InsertScript::Frm_InsertScript(QWidget *parent)
    : WizardDialog(QStringLiteral("Script einfügen"), QStringLiteral("Script einfügen..."),
                   QStringLiteral("Wählen Sie hier eine Scriptsprache aus, für die ein Script-Tag eingefügt werden soll."),
                   parent)
{
    setObjectName(QStringLiteral("Frm_InsertScript"));
    Cmb_Language = new QComboBox(this);
    Cmb_Language->setObjectName(QStringLiteral("Cmb_Language"));
    Cmb_Language->addItems({QStringLiteral("JavaScript"), QStringLiteral("VBScript")});
    // Index -1 leaves the combo text empty, which keeps Ok disabled through the currentTextChanged
    // handler below.
    Cmb_Language->setCurrentIndex(-1);
    Cmb_Language->setMinimumWidth(Twips::toPixels(2055));
    addLabelled(QStringLiteral("Wählen Sie eine Scriptsprache aus:"), Cmb_Language);
    body()->addStretch();
    Cmd_Control[1] = addButton(QStringLiteral("S&chließen"));
    Cmd_Control[0] = addButton(QStringLiteral("&Ok"), true);
    Cmd_Control[0]->setEnabled(false);
    connect(Cmb_Language, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { Cmd_Control[0]->setEnabled(!text.isEmpty()); });
    connect(Cmd_Control[0], &QPushButton::clicked, this, [this] { InsertScriptTag(); });
    connect(Cmd_Control[1], &QPushButton::clicked, this, [this] { reject(); });
}

void Frm_InsertScript::InsertScriptTag()
{
    const ScriptBlock block = ScriptBlockMarkup(Cmb_Language->currentText());
    // With no markup text, nothing is inserted and the dialog stays open.
    if (block.text.isEmpty())
        return;
    // InsertIntoDocument returns where the text began, and the offset is counted from there. For
    // example, start 200 and offset 31 put the caret at 231.
    const qint64 start = InsertIntoDocument(block.text);
    Frm_Code::instance()->Txt_Code->SetSelStart(start + block.caretOffset);
    accept();
}
