/*
 * Fills a read-only drop-down with the names EventList builds from EventNames and inserts the
 * chosen one. Focus goes back to the document only when InsertText reports success.
 */
#include "editor/frm_events.h"

#include "editor/tool_texts.h"
#include "platform/ui_twips.h"

#include <QComboBox>

Frm_Events::Frm_Events()
    : SingleToolWindow({&Global::EventToolPos, QStringLiteral("ScriptEvents"),
                        QStringLiteral("Mit diesem Tool können Sie die Events der Scriptsprachen einfügen."), false,
                        2415, 315})
{
    Cmb_Event = new QComboBox(this);
    Cmb_Event->setEditable(false);
    Cmb_Event->setGeometry(0, 0, Twips::toPixels(2415), Twips::toPixels(315));
    FillEventList();
    // activated: every choice by the mouse or the keyboard, also of the same name again.
    connect(Cmb_Event, &QComboBox::activated, this, [this] { Cmb_Event_Click(); });
}

void Frm_Events::FillEventList()
{
    Cmb_Event->clear();
    Cmb_Event->addItems(ToolTexts::EventList(G().EventNames));
    // Nothing is shown as chosen after filling, so the list starts without a preselected event.
    Cmb_Event->setCurrentIndex(-1);
}

void Frm_Events::Cmb_Event_Click()
{
    // Index -1 means no entry is chosen, so there is nothing to insert.
    if (Cmb_Event->currentIndex() < 0)
        return;
    if (InsertText(Cmb_Event->currentText()))
        FocusDocument();
}
