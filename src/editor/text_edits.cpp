/*
 * Editing helpers as pure functions over the document text. They cover word completion, the tag
 * under the caret, lookups in the attribute, object and word-change lists, end-tag insertion,
 * compaction, number prefixing, scans for script names, find and replace, and the caret's line.
 * Nothing is kept between calls. NextFinder lets the function and variable scans search each
 * stretch of text once, because their search starts only grow. EntryItems parses the list entries
 * for TagAttributes and ObjectMembers, and SearchNoABC marks word bounds for CompleteWord.
 */
#include "editor/text_edits.h"

#include "editor/text_routines.h"
#include "editor/typing.h"
#include "base/helpers.h"

#include <QSet>
#include <QStringMatcher>
#include <QStringView>

namespace TextEdits {

namespace {

// The document's line break, used to end names, declarations and lines.
const QString CrLf = QStringLiteral("\r\n");

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// A number must begin with a digit; after that, commas and points continue it.
bool IsNumberPart(QChar c) { return IsDigit(c) || c == u',' || c == u'.'; }

// The next occurrence of a needle at or after an offset, remembered so that
// a walk whose starts only grow scans each stretch of the text once.
class NextFinder {
public:
    // The finder holds a reference to the text, so the text must outlive it.
    NextFinder(const QString &text, QString needle) : m_text(text), m_needle(std::move(needle)) {}
    qint64 at(qint64 from)
    {
        // Reuses the last answer when from is not before the last start and the hit (or "none") is
        // not before from. For example, after a search from 10 found 25, at(18) returns 25, while
        // at(30) searches again.
        if (m_known && from >= m_from && (m_found < 0 || m_found >= from))
            return m_found;
        m_from = from;
        m_found = m_text.indexOf(m_needle, from);
        m_known = true;
        return m_found;
    }

private:
    const QString &m_text;
    QString m_needle;
    bool m_known = false;
    qint64 m_from = 0;
    qint64 m_found = -1;
};

// Items of a list entry: after the marker and one separator, each item runs
// up to a "," and is followed by one separator; items end at the "<e-".
QStringList EntryItems(const QString &text, qint64 itemsStart)
{
    QStringList items;
    // Items end at the first "<e-" after their start; with none there are no items.
    const qint64 end = text.indexOf(QLatin1String("<e-"), itemsStart);
    if (end < 0)
        return items;
    qint64 pos = itemsStart;
    while (pos < end) {
        const qint64 comma = text.indexOf(u',', pos);
        // A comma beyond the "<e-" belongs to a later entry, so an item without a trailing comma
        // before the "<e-" is dropped.
        if (comma < 0 || comma > end)
            break;
        items << text.mid(pos, comma - pos);
        // Skips the comma and its one separator. For example, "a, b, <e-" gives "a" and "b".
        pos = comma + 2;
    }
    return items;
}

} // namespace

// --- words ---

bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    // Characters above 255 never count as letters.
    return (u >= 65 && u <= 122) || (u >= 192 && u <= 255);
}

qint64 SearchNoABC(const QString &text, qint64 start, int direction)
{
    const qint64 n = text.size();
    if (direction >= 0) {
        // Positions are 1-based and check text[i - 1]. A start below 1 is raised to 1 forwards,
        // and a start beyond the text is lowered to its end backwards.
        for (qint64 i = std::max<qint64>(start, 1); i <= n; ++i)
            if (!IsLetter(text[i - 1]))
                return i;
    } else {
        for (qint64 i = std::min(start, n); i >= 1; --i)
            if (!IsLetter(text[i - 1]))
                return i;
    }
    return 0;
}

Completion CompleteWord(const QString &text, qint64 caret)
{
    Completion c;
    caret = std::clamp<qint64>(caret, 0, text.size());
    // The backward search returns the 1-based position of the non-letter before the fragment,
    // which is the fragment's first offset. For example, in "ab cd" with the caret at 5 it returns
    // 3, the offset of "c"; it returns 0 when letters reach the text start.
    const qint64 a = SearchNoABC(text, caret, -1);
    c.fragmentStart = a;
    c.fragmentEnd = caret;
    const QString fragment = UCaseChars(text.mid(a, caret - a));
    const qint64 n = text.size();
    QSet<QString> found;
    qint64 i = 0;   // offset
    while (i < n) {
        const qint64 p = text.indexOf(fragment, i, Qt::CaseInsensitive);
        if (p < 0)
            break;
        // The word runs from the match up to the first non-letter at or after offset p; with none
        // it runs to the text end. For example, in "Haus Hausboot" the match at 5 gives
        // "Hausboot".
        qint64 e = SearchNoABC(text, p + 1);   // 1-based position of the word's end
        if (e == 0)
            e = n + 1;
        const qint64 wordEnd = e - 1;          // offset behind the word
        const QString word = text.mid(p, wordEnd - p);
        // A match inside a word is skipped, since only words beginning with the fragment count.
        if (p == 0 || !IsLetter(text[p - 1])) {
            const QString upper = UCaseChars(word);
            // Comparing in capitals keeps only the first spelling of a word.
            if (upper != fragment && !found.contains(upper)) {
                found.insert(upper);
                c.words << word;
            }
        }
        // Jumps past the word and the character behind it, so the same word is not matched again.
        i = wordEnd + 1;
    }
    return c;
}

// --- popup list ---

TagAtCaret FindTagAtCaret(const QString &text, qint64 caret)
{
    TagAtCaret t;
    caret = std::clamp<qint64>(caret, 0, text.size());
    qint64 lt = -1;
    // A ">" met first means the caret stands outside any tag.
    for (qint64 i = caret - 1; i >= 0; --i) {
        if (text[i] == u'>')
            return t;
        if (text[i] == u'<') {
            lt = i;
            break;
        }
    }
    if (lt < 0)
        return t;
    t.tagStart = lt + 1;
    // Only a blank or ">" ends the name; a further "<" or the text end first gives no tag.
    for (qint64 i = lt + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'<')
            return t;
        if (c == u' ' || c == u'>') {
            // Counts the "<" and the whole name. For example, "<br/>" gives length 4, and the name
            // "br/" becomes "br".
            t.tagNameLength = i - lt;
            QString name = text.mid(lt + 1, t.tagNameLength - 1);
            if (name.endsWith(u'/'))
                name.chop(1);
            t.name = name;
            t.found = true;
            return t;
        }
    }
    return t;
}

QStringList TagAttributes(const QString &attributeListText, const QString &tagList, const QString &name)
{
    if (!Typing::IsKnownTag(tagList, name))
        return {};
    const QString marker = u'-' + UCaseChars(name) + u'-';
    const qint64 at = UCaseChars(attributeListText).indexOf(marker);
    if (at < 0)
        return {};
    // The +1 passes over the one separator behind the marker.
    return EntryItems(attributeListText, at + marker.size() + 1);
}

QList<Member> ObjectMembers(const QString &javaScriptObjectText, const QString &objectName)
{
    QList<Member> members;
    const QString marker = u'-' + UCaseChars(objectName) + u'-';
    const qint64 at = UCaseChars(javaScriptObjectText).indexOf(marker);
    if (at < 0)
        return members;
    for (QString item : EntryItems(javaScriptObjectText, at + marker.size() + 1)) {
        // With blanks removed, the first character is the kind mark; for example, "* open" gives
        // "open" as a Function.
        item.remove(u' ');
        if (item.isEmpty())
            continue;
        const QChar kind = item[0];
        members.append({item.mid(1), kind == u'#'   ? QStringLiteral("Attribute")
                                     : kind == u'*' ? QStringLiteral("Function")
                                                    : QStringLiteral("Object")});
    }
    return members;
}

QStringList WordAlternatives(const QString &wordChangeList, const QString &selection)
{
    QStringList words;
    if (selection.isEmpty())
        return words;
    const QString list = LCaseChars(wordChangeList);
    const qint64 at = list.indexOf(u'ß' + LCaseChars(selection) + u'ß');
    if (at < 0)
        return words;
    // The group is the last "<wß" before the match, ending at the next "<e-".
    const qint64 groupStart = list.lastIndexOf(QStringLiteral("<wß"), at);
    if (groupStart < 0)
        return words;
    const qint64 groupEnd = list.indexOf(QLatin1String("<e-"), groupStart);
    if (groupEnd < 0)
        return words;
    // A selection with no letters equals its capitals and so counts as upper case.
    const bool upper = selection == UCaseChars(selection);
    const bool lower = !upper && selection == LCaseChars(selection);
    qint64 pos = groupStart + 2;   // the "ß" of "<wß"
    // Each word lies between two "ß" and is taken from the unchanged list. For example,
    // "<wßbigßlargeß<e-" with the selection "BIG" gives "BIG" and "LARGE".
    while (true) {
        const qint64 next = wordChangeList.indexOf(u'ß', pos + 1);
        if (next < 0 || next > groupEnd)
            break;
        const QString word = wordChangeList.mid(pos + 1, next - pos - 1);
        words << (upper ? UCaseChars(word) : lower ? LCaseChars(word) : word);
        pos = next;
    }
    return words;
}

// --- text routines on the document ---

std::optional<QString> EndTagBefore(const QString &text, qint64 position, const QString &noCloseTagList)
{
    const QString noClose = UCaseChars(noCloseTagList);
    position = std::min<qint64>(position, text.size());
    // Tags without end tags send the search on before them: a loop, so any
    // number of them is fine.
    while (position > 0) {
        const qint64 lt = text.lastIndexOf(u'<', position - 1);
        if (lt < 0)
            return std::nullopt;
        // The ">" that closes the nearest "<"; a blank counts only before it.
        const qint64 gt = text.indexOf(u'>', lt);
        qint64 sp = -1;
        if (gt >= 0) {
            const qint64 inTag = QStringView(text).mid(lt, gt - lt).indexOf(u' ');
            sp = inTag >= 0 ? lt + inTag : -1;
        } else {
            sp = text.indexOf(u' ', lt);
        }
        // The tag's ">" at or after the caret means the caret is inside the tag. For example,
        // "<p>" with position 3 passes (gt = 2) and gives "</p>".
        if (gt >= 0 && gt + 1 > position)
            return std::nullopt;
        if (gt < 0 && sp < 0)
            return std::nullopt;
        const qint64 nameEnd = sp >= 0 ? sp : gt;
        QString name = text.mid(lt + 1, nameEnd - lt - 1);
        const qint64 crlf = name.indexOf(CrLf);
        // A line break or tab cuts the name, unless it stands at the name's start.
        if (crlf >= 1)
            name.truncate(crlf);
        const qint64 tab = name.indexOf(u'\t');
        if (tab >= 1)
            name.truncate(tab);
        if (name.startsWith(u'/'))
            return std::nullopt;
        // List entries are "ßNAMEß". For example, in "<p>x<br>" with br listed, the search moves
        // before "<br>" and returns "</p>".
        if (noClose.contains(u'ß' + UCaseChars(name) + u'ß')) {
            position = lt;
            continue;
        }
        return QStringLiteral("</") + name + u'>';
    }
    return std::nullopt;
}

QString CompactCode(const QString &text)
{
    const QString stripped = RemoveHTMLComments(text);
    const qint64 n = stripped.size();
    // The output is never longer than the input, so it is written into one buffer and then
    // truncated.
    QString out(n, Qt::Uninitialized);
    const QChar *in = stripped.constData();
    QChar *to = out.data();
    qint64 k = 0;
    bool blank = false;
    for (qint64 i = 0; i < n; ++i) {
        QChar c = in[i];
        // A CR LF pair becomes one blank; a lone CR or LF stays as it is.
        if (c == u'\r' && i + 1 < n && in[i + 1] == u'\n') {
            ++i;
            c = u' ';
        } else if (c == u'\t') {
            c = u' ';
        }
        // Blanks made from line breaks and tabs join the run too, so "a \t\r\nb" becomes "a b".
        if (c == u' ') {
            if (blank)
                continue;
            blank = true;
        } else {
            blank = false;
        }
        to[k++] = c;
    }
    out.truncate(k);
    return out;
}

QString PrefixNumbersIn(const QString &selection, const QString &prefix)
{
    if (prefix.isEmpty())
        return selection;
    QString out;
    out.reserve(selection.size() + selection.size() / 4);
    const qint64 n = selection.size();
    qint64 i = 0;
    while (i < n) {
        if (!IsDigit(selection[i])) {
            out += selection[i++];
            continue;
        }
        // Each number gets the prefix once, before its first digit. For example, with "$", "x 12,5
        // y7" becomes "x $12,5 y$7".
        out += prefix;
        while (i < n && IsNumberPart(selection[i]))
            out += selection[i++];
    }
    return out;
}

// --- JavaScript bar ---

QStringList FunctionNames(const QString &text)
{
    QStringList names;
    QSet<QString> listed;   // the list compares exactly; a set keeps many names quick
    const QLatin1String keyword("function ");
    NextFinder paren(text, QStringLiteral("("));
    NextFinder brace(text, QStringLiteral("{"));
    qint64 p = 0;
    while (true) {
        const qint64 f = text.indexOf(keyword, p);
        if (f < 0)
            break;
        const qint64 after = f + keyword.size();
        // The name ends at the first "(" after the keyword, otherwise at the first "{".
        qint64 end = paren.at(after);
        if (end < 0)
            end = brace.at(after);
        // Later keywords start further on, so they have neither character after them either.
        if (end < 0)
            break;   // neither follows this one nor any later one
        const QString name = text.mid(after, end - after);
        // A rejected name makes the search resume one character past the keyword, so a "function "
        // inside it is still found.
        if (!name.contains(CrLf) && !name.contains(QLatin1String("function")) && !listed.contains(name)) {
            listed.insert(name);
            names << name;
            p = end + 1;
        } else {
            p = f + 1;
        }
    }
    return names;
}

QStringList VariableNames(const QString &text)
{
    QStringList names;
    QSet<QString> listed;
    const auto add = [&](const QString &name) {
        listed.insert(name);
        names << name;
    };
    const QLatin1String keyword("var ");
    NextFinder lineEnd(text, CrLf);
    NextFinder semicolon(text, QStringLiteral(";"));
    NextFinder equals(text, QStringLiteral("="));
    qint64 p = 0;
    while (true) {
        const qint64 v = text.indexOf(keyword, p);
        if (v < 0)
            break;
        const qint64 after = v + keyword.size();
        // A line break anywhere after the keyword is preferred over a nearer ";"; the ";" is used
        // only when no line break follows.
        qint64 end = lineEnd.at(after);
        if (end < 0)
            end = semicolon.at(after);
        if (end < 0)
            break;   // no declaration end after this one nor any later one
        const qint64 eq = equals.at(after);
        // An "=" before the end cuts the declaration, so initial values are not read as names.
        if (eq >= 0 && eq < end)
            end = eq;
        QString declaration = text.mid(after, end - after);
        if (declaration.contains(u',')) {
            declaration += QStringLiteral(" ,");
            for (QString piece : declaration.split(u',')) {
                piece = CutStringAt(RemoveChar(RemoveChar(piece, QStringLiteral(" ")), QStringLiteral("\t")),
                                    QStringLiteral(";"));
                if (!piece.isEmpty() && !listed.contains(piece))
                    add(piece);
            }
            // A comma list always resumes behind its end, even when every piece was already
            // listed.
            p = end + 1;
            continue;
        }
        QString name = CutStringAt(declaration, QStringLiteral(" "));
        name = CutStringAt(name, QStringLiteral("\t"));
        name = CutStringAt(name, QStringLiteral(";"));
        if (!name.contains(CrLf) && !name.contains(QLatin1String("var")) && !listed.contains(name)) {
            add(name);
            p = end + 1;
        } else {
            // Resuming one past "var " lets a keyword inside a rejected name still be found.
            p = v + 1;
        }
    }
    return names;
}

qint64 FunctionDefinition(const QString &text, const QString &name)
{
    // The match is case-sensitive, with no blank between the name and "(".
    return text.indexOf(QStringLiteral("function ") + name + u'(');
}

QString NewFunctionSkeleton()
{
    // Going four back from the end puts the caret behind the tab of the empty middle line.
    return QStringLiteral("function NeueFunktion()\r\n\t{\r\n\t\r\n\t}");
}

// --- search and replace ---

qint64 FindText(const QString &text, const QString &what, qint64 from, bool matchCase)
{
    // A from one past the text's end also gives 0.
    if (what.isEmpty() || from < 1 || from > text.size())
        return 0;
    // Case-insensitive comparison folds character by character, so a match
    // has the length of the search text, as in an upper-cased copy.
    const qint64 at = text.indexOf(what, from - 1, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // Converts the offset back to 1-based; for example, "c" in "abcabc" from 4 gives 6.
    return at < 0 ? 0 : at + 1;
}

ReplaceAllResult ReplaceAll(const QString &text, const QString &what, const QString &with, qint64 rangeStart,
                            qint64 rangeEnd, bool matchCase)
{
    ReplaceAllResult r;
    // Only the start is clamped. A match that begins before rangeEnd counts even if it runs past
    // the end of the range.
    rangeStart = std::clamp<qint64>(rangeStart, 0, text.size());
    r.replacedTo = rangeStart;
    r.newRangeEnd = rangeEnd;
    if (what.isEmpty())
        return r;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Each search starts behind the last replacement, and the text there is
    // the unchanged text's: so the matches are those of the given text, one after
    // the other without overlap, and the result is built in one pass.
    const QStringMatcher matcher(what, cs);
    r.result.reserve(std::max<qint64>(0, std::min<qint64>(rangeEnd, text.size()) - rangeStart) + 16);
    qint64 pos = rangeStart;
    while (true) {
        const qint64 at = matcher.indexIn(text, pos);
        if (at < 0 || at >= rangeEnd)
            break;
        // Copies the unchanged text between the matches; text after replacedTo is left for the
        // caller.
        r.result += QStringView(text).mid(pos, at - pos);
        r.result += with;
        pos = at + what.size();
        ++r.count;
    }
    r.replacedTo = pos;
    // For example, three replacements of "ab" by "x" move the range's end back by 3.
    r.newRangeEnd = rangeEnd + r.count * (with.size() - what.size());
    return r;
}

// --- line zoom ---

LineRange CurrentLine(const QString &text, qint64 caret)
{
    // A caret at 0 is read as 1; both give a line starting at 0.
    const qint64 c = std::clamp<qint64>(caret == 0 ? 1 : caret, 0, text.size());
    qint64 start = 0;
    if (c >= 2) {
        // Searching from c - 2 ignores a CR LF that straddles the caret. For example, in
        // "ab\r\ncd" caret 4 gives start 4, while caret 3 (between CR and LF) gives start 0.
        const qint64 lastBreak = text.lastIndexOf(CrLf, c - 2);
        if (lastBreak >= 0)
            start = lastBreak + 2;
    }
    // The line ends at the next line break or at the text end, and the length leaves the line
    // break out.
    qint64 end = text.indexOf(CrLf, start);
    if (end < 0)
        end = text.size();
    return {start, end - start};
}

}
