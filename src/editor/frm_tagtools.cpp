/*
 * Builds the "Tags" tool window: one bar button per entry of ToolTexts::TagButtons, each with a
 * 16-pixel icon drawn here either as lines or as a short text. A click asks ToolTexts::TagWrap for
 * the text to put before and after the selection for the current document type, inserts the
 * wrapped selection and gives the focus back to the document.
 */
#include "editor/frm_tagtools.h"

#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/tool_texts.h"
#include "platform/ui_richtextbox.h"

#include <QPainter>

namespace {

// Pictures drawn as lines: the four alignments, indenting, the rule, the picture.
QPixmap LinesPicture(const QString &key)
{
    // Each picture is 16 by 16 pixels on a transparent ground, drawn with a one-pixel pen.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0x20, 0x20, 0x60), 1));
    if (key == QLatin1String("HorizontalRule")) {
        p.drawLine(1, 8, 14, 8);
        p.drawLine(1, 9, 14, 9);
        return pm;
    }
    if (key == QLatin1String("Image")) {
        p.drawRect(1, 3, 13, 10);
        p.setBrush(QColor(0x40, 0x90, 0x40));
        p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(13, 12)}));
        return pm;
    }
    // Four rows at y 3, 6, 9 and 12. Lines start at x 2 by default, as for "AlignLeft";
    // "AlignBlock" makes every row 12 long, "AlignCenter" centres each within 12 pixels (length 8:
    // x 4 to 11), "AlignRight" ends all at x 13, and "Tab" indents the middle two rows to x 6 with
    // length 8.
    const int lengths[4] = {12, 8, 12, 6};
    for (int row = 0; row < 4; ++row) {
        const int y = 3 + row * 3;
        int len = key == QLatin1String("AlignBlock") ? 12 : lengths[row];
        int x = 2;
        if (key == QLatin1String("AlignCenter"))
            x = 2 + (12 - len) / 2;
        else if (key == QLatin1String("AlignRight"))
            x = 14 - len;
        else if (key == QLatin1String("Tab") && row > 0 && row < 3) {
            x = 6;
            len = 8;
        }
        p.drawLine(x, y, x + len - 1, y);
    }
    return pm;
}

QPixmap TagPicture(const QString &key)
{
    // Only these keys get line pictures; all others are drawn as letters or signs.
    static const char *const lines[] = {"AlignLeft", "AlignCenter", "AlignRight", "AlignBlock", "Tab",
                                        "HorizontalRule", "Image"};
    for (const char *l : lines)
        if (key == QLatin1String(l))
            return LinesPicture(key);
    if (key == QLatin1String("Bold"))
        return TextPicture(QStringLiteral("B"), true);
    if (key == QLatin1String("Italic"))
        return TextPicture(QStringLiteral("I"), true, true);
    if (key == QLatin1String("Underlined"))
        return TextPicture(QStringLiteral("U"), false, false, true);
    // Each key and the text drawn for it; Bold, Italic and Underlined above get their own text
    // styles.
    static const char *const texts[][2] = {
        {"Paragraph", "P"}, {"Font", "A"},   {"High", "x²"},     {"Low", "x₂"},   {"Break", "↵"},
        {"SpaceBar", "␣"},  {"Comment", "!"}, {"Pre", "T"},       {"Anchor", "#"}, {"Link", "a"},
        {"Mail", "@"},      {"Span", "S"},
    };
    for (const auto &t : texts)
        if (key == QLatin1String(t[0]))
            return TextPicture(QString::fromUtf8(t[1]), true);
    // Any key not matched so far is drawn as its own text.
    return TextPicture(key, true);   // the headings: "H1" to "H6"
}

} // namespace

Frm_TagTools::Frm_TagTools()
    : SingleToolWindow({&Global::TagToolPos, QStringLiteral("Tags"),
                        QStringLiteral("Dieses Tool erleichtert das Bearbeiten von Text. Markieren Sie einen Text "
                                       "und klicken Sie auf ein Icon."),
                        true, 2625, 1695})
{
    Tlb_Tag = new ButtonBar(this);
    m_fittedBar = Tlb_Tag;
    for (const ToolTexts::TagButton &b : ToolTexts::TagButtons()) {
        const QString key = QLatin1String(b.key);
        Tlb_Tag->AddButton(key, b.toolTip, TagPicture(key));
    }
    connect(Tlb_Tag, &ButtonBar::ButtonClick, this, [this](const QString &key) { Tlb_Tag_ButtonClick(key); });
}

void Frm_TagTools::Tlb_Tag_ButtonClick(const QString &key)
{
    // Without the document window a click does nothing.
    if (!Frm_Code::IsLoaded())
        return;
    const ToolTexts::Wrap w = ToolTexts::TagWrap(key, Doc().DocumentType());
    const QString selected = Frm_Code::instance()->Txt_Code->SelText();
    // An empty selection yields just the two parts side by side.
    InsertText(w.before + selected + w.after);
    FocusDocument();
}
