/*
 * Builds the "Sonderzeichen" tool window with one button per entry of ToolTexts::CharacterButtons,
 * each keyed by the entry's key, and on a click inserts the text ToolTexts::CharacterEntity gives
 * for that key.
 */
#include "editor/frm_characters.h"

#include "editor/tool_texts.h"


Frm_Characters::Frm_Characters()
    : SingleToolWindow({&Global::CharactersToolPos, QStringLiteral("Sonderzeichen"),
                        QStringLiteral("Mit diesem Tool können Sie Sonderzeichen in die HTML-Seite einfügen."), true,
                        1875, 1065})
{
    Tlb_Characters = new ButtonBar(this);
    m_fittedBar = Tlb_Characters;
    for (const ToolTexts::CharacterButton &b : ToolTexts::CharacterButtons()) {
        // "&&" stands for one ampersand, and a Qt tooltip shows its text as
        // it is. The picture shows the character.
        QString toolTip = b.toolTip;
        toolTip.replace(QLatin1String("&&"), QLatin1String("&"));
        QString shown = toolTip;
        // Only the drawn picture shows "<<" and ">>" as one guillemet character each; the tooltip
        // keeps the two characters.
        if (shown == QLatin1String("<<"))
            shown = QStringLiteral("«");
        else if (shown == QLatin1String(">>"))
            shown = QStringLiteral("»");
        Tlb_Characters->AddButton(QLatin1String(b.key), toolTip, TextPicture(shown, true));
    }
    connect(Tlb_Characters, &ButtonBar::ButtonClick, this,
            [this](const QString &key) { Tlb_Characters_ButtonClick(key); });
}

void Frm_Characters::Tlb_Characters_ButtonClick(const QString &key)
{
    // When the insertion fails the focus stays in the tool window; only a successful insertion
    // hands the focus back to the document.
    if (!InsertText(ToolTexts::CharacterEntity(key)))
        return;
    FocusDocument();
}
