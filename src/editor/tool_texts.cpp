/*
 * Builds the fixed texts the tool windows insert: tag pairs wrapped around a selection, character
 * entities, colour codes and the event names. Button tables are function-local statics built on
 * the first call and returned by reference, so callers can keep those references. TagWrap
 * recognises each of the 28 keys that TagButtons lists, and CharacterEntity looks keys up in the
 * CharacterButtons table. The colour table pairs each code with a click rectangle, and
 * NamedColorAt maps a point in that picture back to a table index.
 */
#include "editor/tool_texts.h"

#include "base/options_validation.h"
#include "base/options.h"

#include <algorithm>

namespace ToolTexts {

namespace {
// Shared quote and line-break pieces for the tag texts; a pair of quotes leaves an empty attribute
// value for the author to fill.
const QString Q = QStringLiteral("\"");
const QString CrLf = QStringLiteral("\r\n");
}

const std::vector<TagButton> &TagButtons()
{
    // Built on the first call; the returned reference stays valid for the rest of the program.
    static const std::vector<TagButton> buttons{
        {"Bold", QStringLiteral("Fett")},
        {"Italic", QStringLiteral("Kusiv")},
        {"Underlined", QStringLiteral("Unterstrichen")},
        {"AlignLeft", QStringLiteral("Linksbündig")},
        {"AlignCenter", QStringLiteral("Zentriert")},
        {"AlignRight", QStringLiteral("Rechtsbündig")},
        {"AlignBlock", QStringLiteral("Blocksatz")},
        {"Paragraph", QStringLiteral("Absatz")},
        {"Tab", QStringLiteral("Einrücken")},
        {"Font", QStringLiteral("Schriftart")},
        {"High", QStringLiteral("Hochgestellt")},
        {"Low", QStringLiteral("Tiefgestellt")},
        {"Break", QStringLiteral("Zeilenumbruch")},
        {"SpaceBar", QStringLiteral("Leerzeichen")},
        {"Comment", QStringLiteral("Kommentar")},
        {"Pre", QStringLiteral("Text")},
        {"Anchor", QStringLiteral("Anker")},
        {"Link", QStringLiteral("Link")},
        {"Mail", QStringLiteral("Mail")},
        {"Image", QStringLiteral("Bild")},
        {"HorizontalRule", QStringLiteral("Horizontale Linie")},
        {"Span", QStringLiteral("Span")},
        {"H1", QStringLiteral("Überschrift 1")},
        {"H2", QStringLiteral("Überschrift 2")},
        {"H3", QStringLiteral("Überschrift 3")},
        {"H4", QStringLiteral("Uberschrift 4")},
        {"H5", QStringLiteral("Überschrift 5")},
        {"H6", QStringLiteral("Überschrift 6")},
    };
    return buttons;
}

Wrap TagWrap(const QString &key, const QString &documentType)
{
    // The comparison is exact and case-sensitive, so "xhtml" counts as HTML and gets a plain ">".
    const bool xhtml = documentType == QLatin1String("XHTML");
    const bool wml = documentType == QLatin1String("WML");
    // The end of an empty tag: " />" in XHTML, "/>" in WML, ">" elsewhere.
    const QString close = xhtml ? QStringLiteral(" />") : wml ? QStringLiteral("/>") : QStringLiteral(">");
    // Builds an opening and a closing tag: "b" gives "<b>" and "</b>".
    auto pair = [](const char *tag) {
        const QString t = QLatin1String(tag);
        return Wrap{u'<' + t + u'>', QStringLiteral("</") + t + u'>'};
    };
    auto div = [](const char *align) {
        return Wrap{QStringLiteral("<div align=\"%1\">").arg(QLatin1String(align)), QStringLiteral("</div>")};
    };
    // Keys that map to a plain element pair, checked before the special cases below; "Tab" maps to
    // "ul".
    static const char *const simple[][2] = {
        {"Bold", "b"},   {"Italic", "i"}, {"Underlined", "u"}, {"Paragraph", "p"}, {"Tab", "ul"},
        {"Font", "font"}, {"High", "sup"}, {"Low", "sub"},     {"Pre", "pre"},     {"Span", "span"},
        {"H1", "h1"},     {"H2", "h2"},   {"H3", "h3"},         {"H4", "h4"},       {"H5", "h5"},
        {"H6", "h6"},
    };
    for (const auto &row : simple)
        if (key == QLatin1String(row[0]))
            return pair(row[1]);
    if (key == QLatin1String("AlignLeft"))
        return div("left");
    if (key == QLatin1String("AlignCenter"))
        return div("center");
    if (key == QLatin1String("AlignRight"))
        return div("right");
    if (key == QLatin1String("AlignBlock"))
        return div("justify");
    // A line break puts nothing before the selection and its tag after it, followed by CR LF: "<br
    // />\r\n" for XHTML, "<br>\r\n" for HTML.
    if (key == QLatin1String("Break"))
        return {QString(), QStringLiteral("<br") + close + CrLf};
    if (key == QLatin1String("SpaceBar"))
        return {QStringLiteral("&nbsp;"), QString()};
    if (key == QLatin1String("Comment"))
        return {QStringLiteral("<!--"), QStringLiteral("-->")};
    // Anchor, Link and Mail open with an empty attribute value, such as <a name="">, for the
    // author to fill in.
    if (key == QLatin1String("Anchor"))
        return {QStringLiteral("<a name=") + Q + Q + u'>', QStringLiteral("</a>")};
    if (key == QLatin1String("Link"))
        return {QStringLiteral("<a href=") + Q + Q + u'>', QStringLiteral("</a>")};
    if (key == QLatin1String("Mail"))
        return {QStringLiteral("<a href=") + Q + QStringLiteral("mailto:") + Q + u'>', QStringLiteral("</a>")};
    // Picture and rule have no after text; their end follows the document type in the same way as
    // the line break.
    if (key == QLatin1String("Image"))
        return {QStringLiteral("<img src=") + Q + Q + close, QString()};
    if (key == QLatin1String("HorizontalRule"))
        return {QStringLiteral("<hr size=") + Q + Q + QStringLiteral(" width=") + Q + Q + close, QString()};
    // An unknown key gives two empty strings.
    return {};
}

const std::vector<CharacterButton> &CharacterButtons()
{
    static const std::vector<CharacterButton> buttons{
        {"Copyright", QStringLiteral("©"), QStringLiteral("&copy;")},
        {"RegTrademark", QStringLiteral("®"), QStringLiteral("&reg;")},
        {"Trademark", QStringLiteral("TM"), QStringLiteral("&trade;")},
        // "&&" shows one ampersand in a tooltip.
        {"And", QStringLiteral("&&"), QStringLiteral("&amp;")},
        {"Paragraph", QStringLiteral("§"), QStringLiteral("&sect;")},
        {"ArrowLeft", QStringLiteral("<"), QStringLiteral("&lt;")},
        {"ArrowRight", QStringLiteral(">"), QStringLiteral("&gt;")},
        {"DoubleArrowLeft", QStringLiteral("<<"), QStringLiteral("&laquo;")},
        {"DoubleArrowRight", QStringLiteral(">>"), QStringLiteral("&raquo;")},
        {"Paragraph3", QStringLiteral("¶"), QStringLiteral("&para;")},
    };
    return buttons;
}

QString CharacterEntity(const QString &key)
{
    // A linear search in table order; the first matching key wins.
    for (const CharacterButton &b : CharacterButtons())
        if (key == QLatin1String(b.key))
            return b.entity;
    return {};
}

QString RGBColorText(int red, int green, int blue)
{
    // Each part is clamped before formatting, so (300, 10, -5) gives "#FF0A00": 300 becomes 255
    // ("FF"), 10 is zero-padded to "0A", and -5 becomes 0 ("00").
    auto part = [](int v) {
        return QStringLiteral("%1").arg(std::clamp(v, 0, 255), 2, 16, QLatin1Char('0')).toUpper();
    };
    return u'#' + part(red) + part(green) + part(blue);
}

const std::vector<NamedColor> &NamedColors()
{
    // Each row holds a name, a code, and then the left, top, width and height of its click area;
    // the last four rows have larger 375-twip areas.
    static const std::vector<NamedColor> colors{
        {QStringLiteral("Rot"), QStringLiteral("FF0000"), 360, 0, 255, 255},
        {QStringLiteral("Orange"), QStringLiteral("FF9900"), 600, 0, 255, 255},
        {QStringLiteral("Gelb"), QStringLiteral("FFFF00"), 840, 120, 255, 255},
        {QStringLiteral("Gelbgrün"), QStringLiteral("99FF00"), 960, 360, 255, 255},
        {QStringLiteral("Grün"), QStringLiteral("00FF00"), 960, 600, 255, 255},
        {QStringLiteral("Blaugrün"), QStringLiteral("00FF99"), 840, 840, 255, 255},
        {QStringLiteral("Cyan"), QStringLiteral("00FFFF"), 600, 960, 255, 255},
        {QStringLiteral("Hellblau"), QStringLiteral("0099FF"), 360, 960, 255, 255},
        {QStringLiteral("Blau"), QStringLiteral("0000FF"), 120, 840, 255, 255},
        {QStringLiteral("Violett"), QStringLiteral("9900FF"), 0, 600, 255, 255},
        {QStringLiteral("Magenta"), QStringLiteral("FF00FF"), 0, 360, 255, 255},
        {QStringLiteral("Purpur"), QStringLiteral("FF0099"), 120, 120, 255, 255},
        {QStringLiteral("Schwarz"), QStringLiteral("000000"), 240, 240, 375, 375},
        {QStringLiteral("Weiß"), QStringLiteral("FFFFFF"), 600, 240, 375, 375},
        {QStringLiteral("Hellgrau"), QStringLiteral("999999"), 600, 600, 375, 375},
        {QStringLiteral("Grau"), QStringLiteral("666666"), 240, 600, 375, 375},
    };
    return colors;
}

int NamedColorAt(double x, double y)
{
    const auto &colors = NamedColors();
    // Walks down from the last index, so a later area wins where areas overlap. The point (300,
    // 610) lies in both "Schwarz" (index 12, y 240 to 615) and "Grau" (index 15, y 600 to 975),
    // and the result is 15. Left and top edges are inside an area; right and bottom edges are
    // outside.
    for (int i = int(colors.size()) - 1; i >= 0; --i) {
        const NamedColor &c = colors[size_t(i)];
        if (x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height)
            return i;
    }
    return -1;
}

QStringList EventList(const TextArray100 &eventNames)
{
    // Element 0 gives the count, clamped between 0 and the last index so the loop never reads past
    // the array; int() then drops any fraction. A count of 3 yields elements 1, 2 and 3, and 0
    // yields an empty list.
    const double n = std::clamp(OptionsValidation::LeadingNumber(eventNames[0]), 0.0, double(eventNames.size() - 1));
    QStringList names;
    for (int i = 1; i <= int(n); ++i)
        names << eventNames[size_t(i)];
    return names;
}

}
