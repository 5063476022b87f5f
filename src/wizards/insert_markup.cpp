/*
 * Builds the HTML, CSS and script text that the insert dialogs put at the caret. Lines are
 * indented with tabs and joined with CR LF. The helpers tabs, attribute, framesetStart and frame
 * assemble the pieces. frameLines describes each frameset layout as depth-and-text lines, which
 * FramesetMarkup turns into text. AttributeValue escapes attribute values and uses StartsReference
 * to leave entity references alone. MetaNames picks the meta names out of the meta section of
 * attribute.lst.
 */
#include "wizards/insert_markup.h"

#include "base/vocabulary.h"

#include <algorithm>

namespace {
const QString CRLF = QStringLiteral("\r\n");
const QChar Q = u'"';

QString tabs(int n) { return QString(n, u'\t'); }

// Writes a leading blank and the value exactly as given; callers that need escaping pass the value
// through AttributeValue first.
QString attribute(const QString &name, const QString &value)
{
    return u' ' + name + u'=' + Q + value + Q;
}

// One line of a frameset: tabs, the line, CR LF.
struct FrameLine {
    int depth;
    QString text;
};

QString framesetStart(const char *kind, const char *sizes)
{
    return QStringLiteral("<frameset ") + QLatin1String(kind) + u'=' + Q + QLatin1String(sizes) + Q + u'>';
}
QString frame(const char *page) { return QStringLiteral("<frame src=") + Q + QLatin1String(page) + Q + u'>'; }
const QString FramesetEnd = QStringLiteral("</frameset>");

// depth is the number of leading tabs. The key is compared exactly and case-sensitively, and an
// unknown key yields no lines.
QVector<FrameLine> frameLines(const QString &key)
{
    // The six simple layouts: one frameset with its frames one level deeper.
    struct Simple {
        const char *key, *kind, *sizes;
        std::initializer_list<const char *> pages;
    };
    static const Simple simple[] = {
        {"Left", "cols", "30%, 70%", {"links.htm", "rechts.htm"}},
        {"Right", "cols", "70%, 30%", {"links.htm", "rechts.htm"}},
        {"LeftRight", "cols", "30%, 30%, 30%", {"links.htm", "mitte.htm", "rechts.htm"}},
        {"Top", "rows", "30%, 70%", {"oben.htm", "unten.htm"}},
        {"Bottom", "rows", "70%, 30%", {"oben.htm", "unten.htm"}},
        {"TopBottom", "rows", "30%, 30%, 30%", {"oben.htm", "mitte.htm", "unten.htm"}},
    };
    for (const Simple &s : simple) {
        if (key != QLatin1String(s.key))
            continue;
        // Example: "Top" gives depth 1 <frameset rows="30%, 70%">, depth 2 frames for oben.htm and
        // unten.htm, then depth 1 </frameset>.
        QVector<FrameLine> lines{{1, framesetStart(s.kind, s.sizes)}};
        for (const char *page : s.pages)
            lines.append({2, frame(page)});
        lines.append({1, FramesetEnd});
        return lines;
    }
    // In the nested layouts the inner frameset stands at depth 2 beside the outer frame, and its
    // own frames at depth 3.
    if (key == QLatin1String("LeftTop"))
        return {{1, framesetStart("cols", "30%, 70%")}, {2, frame("links.htm")},
                {2, framesetStart("rows", "30%, 70%")}, {3, frame("oben.htm")},
                {3, frame("unten.htm")},                {2, FramesetEnd},
                {1, FramesetEnd}};
    if (key == QLatin1String("TopLeft"))
        return {{1, framesetStart("rows", "30%, 70%")}, {2, frame("oben.htm")},
                {2, framesetStart("cols", "30%, 70%")}, {3, frame("links.htm")},
                {3, frame("rechts.htm")},               {2, FramesetEnd},
                {1, FramesetEnd}};
    // Three rows; the middle row is a three-column frameset, and the bottom frame follows that
    // frameset's end.
    if (key == QLatin1String("LeftRightTopBottom"))
        return {{1, framesetStart("rows", "100%, 400, 100%")}, {2, frame("oben.htm")},
                {2, framesetStart("cols", "100%, 550, 100%")}, {3, frame("links.htm")},
                {3, frame("mitte.htm")},                       {3, frame("rechts.htm")},
                {2, FramesetEnd},                              {2, frame("unten.htm")},
                {1, FramesetEnd}};
    return {};
}
}

// The size comes from rows and columns, not from cells. The border attribute is always written;
// bgcolor, width and height are written only when not empty. Example: rows 2, columns 3 and cells
// {{"a"}} give a first row of "a" and two EmptyCellText cells, then a second row of three
// EmptyCellText cells.
QString TableMarkup(const TableOptions &options, const QVector<QStringList> &cells, int rows, int columns)
{
    QString t = QStringLiteral("\t<table border=") + Q + QString::number(options.TableBorder) + Q;
    if (!options.TableBgColor.isEmpty())
        t += attribute(QStringLiteral("bgcolor"), options.TableBgColor);
    if (!options.TableWidth.isEmpty())
        t += attribute(QStringLiteral("width"), options.TableWidth);
    if (!options.TableHeight.isEmpty())
        t += attribute(QStringLiteral("height"), options.TableHeight);
    t += u'>' + CRLF;
    for (int r = 0; r < rows; ++r) {
        t += tabs(1) + QStringLiteral("<tr>") + CRLF;
        const QStringList row = r < cells.size() ? cells[r] : QStringList();
        for (int c = 0; c < columns; ++c) {
            const QString text = c < row.size() ? row[c] : QString();
            t += tabs(2) + QStringLiteral("<td>") + (text.isEmpty() ? options.EmptyCellText : text)
                 + QStringLiteral("</td>") + CRLF;
        }
        t += tabs(1) + QStringLiteral("</tr>") + CRLF;
    }
    // The text starts with a tab and ends at </table> without a line break, so it fits into the
    // caret's line.
    return t + tabs(1) + QStringLiteral("</table>");
}

QStringList FrameLayoutKeys()
{
    return {QStringLiteral("Left"),      QStringLiteral("Right"),     QStringLiteral("Top"),
            QStringLiteral("Bottom"),    QStringLiteral("LeftRight"), QStringLiteral("TopBottom"),
            QStringLiteral("LeftTop"),   QStringLiteral("TopLeft"),   QStringLiteral("LeftRightTopBottom")};
}

QString FramesetMarkup(const QString &layoutKey)
{
    QString t;
    for (const FrameLine &line : frameLines(layoutKey))
        t += tabs(line.depth) + line.text + CRLF;
    return t;
}

QStringList ListTypes(bool ordered)
{
    if (ordered)
        return {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("i"), QStringLiteral("I")};
    return {QStringLiteral("disc"), QStringLiteral("square"), QStringLiteral("circle")};
}

// type is always written, even when empty. Example: ordered, "a", "3" gives \t<ol type="a"
// start="3">, CR LF, \t\t<li></li>, CR LF, \t</ol>.
QString ListMarkup(bool ordered, const QString &type, const QString &start)
{
    const QString tag = ordered ? QStringLiteral("ol") : QStringLiteral("ul");
    QString t = QStringLiteral("\t<") + tag + attribute(QStringLiteral("type"), type);
    if (ordered && !start.isEmpty())
        t += attribute(QStringLiteral("start"), start);
    return t + u'>' + CRLF + tabs(2) + QStringLiteral("<li></li>") + CRLF + tabs(1) + QStringLiteral("</") + tag + u'>';
}

// The name is written unescaped. The value is cut to MaxMetaValueLength before escaping, so the
// escaped text may be longer than that.
QString MetaTagsMarkup(const QVector<MetaEntry> &entries, const QString &documentType)
{
    const bool xhtml = documentType == QLatin1String("XHTML");
    const QString end = xhtml ? QStringLiteral(" />") : QStringLiteral(">");
    QString t;
    for (const MetaEntry &e : entries) {
        if (!e.ticked)
            continue;
        t += tabs(2) + QStringLiteral("<meta name=") + Q + e.name + Q
             + attribute(QStringLiteral("content"), AttributeValue(e.value.left(MaxMetaValueLength), xhtml, true))
             + end
             + CRLF;
    }
    return t;
}

namespace {
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(QChar c) { return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Whether the '&' at i starts a named, decimal or hexadecimal reference.
bool StartsReference(const QString &text, qsizetype i)
{
    // Traced on "&#xE4;": '#' selects decimal digits and 'x' switches to hex. E and 4 are read,
    // and the ';' makes it true. "&#;" fails because no digit follows, and a name that runs to the
    // end of the text without a ';' fails as well.
    qsizetype j = i + 1;
    bool (*digit)(QChar) = nullptr;
    if (j < text.size() && text.at(j) == u'#') {
        ++j;
        digit = IsAsciiDigit;
        if (j < text.size() && (text.at(j) == u'x' || text.at(j) == u'X')) {
            ++j;
            digit = IsHexDigit;
        }
    } else if (j >= text.size() || !IsAsciiLetter(text.at(j))) {
        return false;
    }
    const qsizetype first = j;
    while (j < text.size() && (digit ? digit(text.at(j)) : IsAsciiLetter(text.at(j)) || IsAsciiDigit(text.at(j))))
        ++j;
    return j > first && j < text.size() && text.at(j) == u';';
}
}

// Example in XHTML: a"&amp;< becomes a&quot;&amp;&lt; when references are kept. Without
// keepReferences it becomes a&quot;&amp;amp;&lt;. Outside XHTML only the quote changes.
QString AttributeValue(const QString &value, bool xhtml, bool keepReferences)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'"')
            out += QStringLiteral("&quot;");
        else if (xhtml && c == u'&' && !(keepReferences && StartsReference(value, i)))
            out += QStringLiteral("&amp;");
        else if (xhtml && c == u'<')
            out += QStringLiteral("&lt;");
        else
            out += c;
    }
    return out;
}

// Only '%' is rewritten; blanks and every other character stay as they are.
QString AddressOfPath(const QString &path)
{
    return QString(path).replace(u'%', QLatin1String("%25"));
}

// The address is returned bare when no character needs quoting. Inside quotes, '"' and '\' get a
// backslash, and control characters become a hex escape closed by a blank: a tab becomes "\9 ".
// Blanks and parentheses are only quoted, not escaped. Example: a b.gif becomes "a b.gif".
QString CssUrl(const QString &address)
{
    const auto needsQuotes = [](QChar c) {
        return c.isSpace() || c == u'"' || c == u'\'' || c == u'(' || c == u')' || c == u'\\' || c.unicode() < 32
               || c.unicode() == 127;
    };
    if (std::none_of(address.begin(), address.end(), needsQuotes))
        return address;
    QString out(u'"');
    for (const QChar c : address) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 32 || c.unicode() == 127)
            out += QStringLiteral("\\%1 ").arg(c.unicode(), 0, 16);   // a line break cannot stand in a string
        else
            out += c;
    }
    return out + u'"';
}

// A section opens at the field exactly "<m-metatags-" and closes at "<e-". Names from several
// sections add up, fields outside any section are ignored, and an unclosed section runs to the end
// of the text.
QStringList MetaNames(const QString &attributeListText)
{
    QStringList names;
    bool inSection = false;
    for (const QString &field : SplitItems(attributeListText)) {
        if (!inSection)
            inSection = field == QLatin1String("<m-metatags-");
        else if (field == QLatin1String("<e-"))
            inSection = false;
        else
            names.append(field);
    }
    return names;
}

ScriptBlock ScriptBlockMarkup(const QString &language)
{
    QString start;
    if (language == QLatin1String("JavaScript"))
        start = QStringLiteral("<script language=") + Q + language + Q + u'>';
    else if (language == QLatin1String("VBScript"))
        start = QStringLiteral("<script language=") + Q + language + Q + attribute(QStringLiteral("type"), QStringLiteral("text/vbscript")) + u'>';
    else
        return {};
    ScriptBlock b;
    // caretOffset is the length up to the three tabs on the empty line between "<!--" and "-->",
    // so the caret lands inside the script comment.
    b.text = tabs(2) + start + CRLF + tabs(3) + QStringLiteral("<!--") + CRLF + tabs(3);
    b.caretOffset = int(b.text.size());
    b.text += CRLF + tabs(3) + QStringLiteral("-->") + CRLF + tabs(2) + QStringLiteral("</script>") + CRLF + tabs(2)
              + QStringLiteral("<noscript></noscript>");
    return b;
}

// OneLine gives "color:red;margin;" with no blanks or line break. SeveralLines puts each entry on
// its own line with three tabs. Only Rule uses element, wrapping the entries in "element {" and
// "}".
QString StyleMarkup(const QString &element, const QStringList &entries, StyleLayout layout)
{
    QString t;
    switch (layout) {
    case StyleLayout::OneLine:
        for (const QString &e : entries)
            t += e + u';';
        break;
    case StyleLayout::SeveralLines:
        for (const QString &e : entries)
            t += tabs(3) + e + u';' + CRLF;
        break;
    case StyleLayout::Rule:
        t = tabs(3) + element + QStringLiteral(" {") + CRLF;
        for (const QString &e : entries)
            t += tabs(3) + e + u';' + CRLF;
        t += tabs(3) + u'}' + CRLF;
        break;
    }
    return t;
}
