#include "platform/page_declaration.h"

#include <algorithm>
#include <array>
#include <optional>

namespace PageDeclaration {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

qsizetype SkipSpace(QByteArrayView s, qsizetype i)
{
    while (i < s.size() && IsSpace(s[i]))
        ++i;
    return i;
}

// Whether s holds what (lower case) at i, in any case.
bool StartsWithAt(QByteArrayView s, qsizetype at, QByteArrayView what)
{
    if (at < 0 || at + what.size() > s.size())
        return false;
    for (qsizetype i = 0; i < what.size(); ++i)
        if (Lower(s[at + i]) != what[i])
            return false;
    return true;
}

qsizetype FindFrom(QByteArrayView s, qsizetype from, QByteArrayView what)
{
    for (qsizetype at = from; at + what.size() <= s.size(); ++at)
        if (StartsWithAt(s, at, what))
            return at;
    return -1;
}

bool Equals(QByteArrayView s, QByteArrayView lower) { return s.size() == lower.size() && StartsWithAt(s, 0, lower); }

// A part of the page: where it starts and how long it is.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    QByteArrayView in(QByteArrayView page) const { return page.sliced(start, length); }
};

// The span without the blanks around it.
Span Trimmed(QByteArrayView page, Span span)
{
    while (span.length > 0 && IsSpace(page[span.start])) {
        ++span.start;
        --span.length;
    }
    while (span.length > 0 && IsSpace(page[span.start + span.length - 1]))
        --span.length;
    return span;
}

// The encoding the XML declaration at the start names: in quotes, not empty.
std::optional<Label> XmlDeclarationLabel(QByteArrayView page)
{
    const qsizetype start = SkipSpace(page, 0);
    if (!StartsWithAt(page, start, "<?xml") || start + 5 >= page.size() || !IsSpace(page[start + 5]))
        return std::nullopt;
    const qsizetype close = FindFrom(page, start, "?>");
    const qsizetype end = close < 0 ? page.size() : close;
    for (qsizetype at = FindFrom(page, start, "encoding"); at >= 0 && at < end; at = FindFrom(page, at + 1, "encoding")) {
        if (!IsSpace(page[at - 1]))
            continue;
        qsizetype i = SkipSpace(page, at + 8);
        if (i >= end || page[i] != '=')
            continue;
        i = SkipSpace(page, i + 1);
        if (i >= end || (page[i] != '"' && page[i] != '\''))
            return std::nullopt;
        const qsizetype quote = page.indexOf(page[i], i + 1);
        if (quote < 0 || quote > end || quote == i + 1)
            return std::nullopt;
        return Label{i + 1, quote - i - 1};
    }
    return std::nullopt;
}

// The encoding named after "charset=" in the content of a <meta http-equiv>
// ("text/html; charset=windows-1252"), as a browser takes it out: the first
// "charset" followed by "=", its value quoted or up to a blank or ";".
std::optional<Label> ContentLabel(QByteArrayView page, Span content)
{
    const QByteArrayView s = content.in(page);
    for (qsizetype at = FindFrom(s, 0, "charset"); at >= 0; at = FindFrom(s, at + 1, "charset")) {
        qsizetype i = SkipSpace(s, at + 7);
        if (i >= s.size() || s[i] != '=')
            continue;
        i = SkipSpace(s, i + 1);
        qsizetype start = i, end = i;
        if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
            // A quote that is never closed names nothing.
            end = s.indexOf(s[i], i + 1);
            if (end < 0)
                return std::nullopt;
            start = i + 1;
        } else {
            while (end < s.size() && !IsSpace(s[end]) && s[end] != ';')
                ++end;
        }
        if (end == start)
            return std::nullopt;
        return Label{content.start + start, end - start};
    }
    return std::nullopt;
}

// The elements a page's head holds: a start tag of any other ends the
// head, after which a browser looks no further than its first kilobyte.
bool BelongsToHead(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 8> names{"script", "noscript", "style", "link",
                                                          "meta",   "object",   "title", "base"};
    return std::any_of(names.begin(), names.end(), [name](QByteArrayView n) { return Equals(name, n); });
}

// Elements whose content is text, not markup: a "<meta" in it is no tag.
bool HoldsText(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 9> names{"script", "style",  "title",   "textarea", "xmp",
                                                          "iframe", "noembed", "noframes", "noscript"};
    return std::any_of(names.begin(), names.end(), [name](QByteArrayView n) { return Equals(name, n); });
}

} // namespace

QList<Label> Labels(QByteArrayView page)
{
    QList<Label> labels;
    if (const auto xml = XmlDeclarationLabel(page))
        labels << *xml;
    // Tags only, through the whole head and at least the first kilobyte.
    constexpr qsizetype Unconditionally = 1024;
    const qsizetype n = page.size();
    bool inHead = true;
    qsizetype pos = 0;
    while (pos < n && (inHead || pos < Unconditionally)) {
        const qsizetype open = page.indexOf('<', pos);
        // Text counts as read as well: outside the head, a tag beyond the
        // first kilobyte is not looked at.
        if (open < 0 || open + 1 >= n || (!inHead && open >= Unconditionally))
            break;
        if (StartsWithAt(page, open, "<!--")) {
            const qsizetype close = FindFrom(page, open + 4, "-->");
            if (close < 0)
                break;
            pos = close + 3;
            continue;
        }
        const char next = page[open + 1];
        if (next == '!' || next == '?') {
            const qsizetype close = page.indexOf('>', open);
            if (close < 0)
                break;
            pos = close + 1;
            continue;
        }
        const bool end = next == '/';
        qsizetype i = open + (end ? 2 : 1);
        if (i >= n || !IsLetter(page[i])) {
            pos = open + 1;
            continue;
        }
        const qsizetype nameStart = i;
        while (i < n && !IsSpace(page[i]) && page[i] != '/' && page[i] != '>')
            ++i;
        const QByteArrayView name = page.sliced(nameStart, i - nameStart);
        // The attributes up to the tag's end, the first of each name; quoted
        // values may hold ">". A quote never closed ends the page's look.
        std::optional<Span> charset, httpEquiv, content;
        bool cutOff = false;
        while (i < n && page[i] != '>') {
            if (IsSpace(page[i]) || page[i] == '/') {
                ++i;
                continue;
            }
            const qsizetype attrStart = i;
            while (i < n && !IsSpace(page[i]) && page[i] != '=' && page[i] != '>' && (i == attrStart || page[i] != '/'))
                ++i;
            const QByteArrayView attr = page.sliced(attrStart, i - attrStart);
            i = SkipSpace(page, i);
            Span value{i, 0};
            if (i < n && page[i] == '=') {
                i = SkipSpace(page, i + 1);
                if (i < n && (page[i] == '"' || page[i] == '\'')) {
                    const qsizetype close = page.indexOf(page[i], i + 1);
                    if (close < 0) {
                        cutOff = true;
                        break;
                    }
                    value = Span{i + 1, close - i - 1};
                    i = close + 1;
                } else {
                    const qsizetype valueStart = i;
                    while (i < n && !IsSpace(page[i]) && page[i] != '>')
                        ++i;
                    value = Span{valueStart, i - valueStart};
                }
            }
            if (Equals(attr, "charset") && !charset)
                charset = Trimmed(page, value);
            else if (Equals(attr, "http-equiv") && !httpEquiv)
                httpEquiv = Trimmed(page, value);
            else if (Equals(attr, "content") && !content)
                content = value;
        }
        if (cutOff || i >= n)
            break;
        pos = i + 1;
        if (end) {
            if (!BelongsToHead(name))
                inHead = false;
            continue;
        }
        if (Equals(name, "meta")) {
            if (charset) {
                if (charset->length > 0)
                    labels << Label{charset->start, charset->length};
            } else if (httpEquiv && content && Equals(httpEquiv->in(page), "content-type")) {
                if (const auto label = ContentLabel(page, *content))
                    labels << *label;
            }
        }
        if (!BelongsToHead(name) && !Equals(name, "html") && !Equals(name, "head"))
            inHead = false;
        if (Equals(name, "plaintext"))
            break;
        if (HoldsText(name)) {
            QByteArray closing = "</";
            for (char c : name)
                closing += Lower(c);
            const qsizetype close = FindFrom(page, pos, closing);
            if (close < 0)
                break;
            pos = close;
        }
    }
    return labels;
}

QByteArray Latin1Form(const QString &text) { return text.toLatin1(); }

bool NamesUtf8(QByteArrayView label)
{
    label = label.trimmed();
    for (const char *name : {"utf-8", "utf8", "unicode-1-1-utf-8"})
        if (Equals(label, name))
            return true;
    return false;
}

QList<Change> Utf8Changes(const QString &text)
{
    const QByteArray page = Latin1Form(text);
    QList<Change> changes;
    for (const Label &label : Labels(page)) {
        const QByteArrayView name = QByteArrayView(page).sliced(label.start, label.length);
        if (NamesUtf8(name))
            continue;
        const bool lower = std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        changes.append(Change{label, lower ? QStringLiteral("utf-8") : QStringLiteral("UTF-8")});
    }
    return changes;
}

QString DeclareUtf8(const QString &text)
{
    const QList<Change> changes = Utf8Changes(text);
    QString out = text;
    // From the end, so that the positions before stay where they were.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it)
        out.replace(it->label.start, it->label.length, it->name);
    return out;
}

} // namespace PageDeclaration
