#include "webview/page_encoding.h"

#include <QFile>

#include <algorithm>
#include <array>

namespace PageEncoding {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithAt(QByteArrayView bytes, qsizetype at, QByteArrayView what)
{
    if (at + what.size() > bytes.size())
        return false;
    for (qsizetype i = 0; i < what.size(); ++i)
        if (Lower(bytes[at + i]) != what[i])
            return false;
    return true;
}

qsizetype FindFrom(QByteArrayView bytes, qsizetype from, QByteArrayView what)
{
    for (qsizetype at = from; at + what.size() <= bytes.size(); ++at)
        if (StartsWithAt(bytes, at, what))
            return at;
    return -1;
}

QByteArray Trimmed(QByteArrayView text)
{
    QByteArray out = text.toByteArray().trimmed();
    for (char &c : out)
        c = Lower(c);
    return out;
}

// "charset" followed by "=" in a <meta http-equiv> content.
bool ContentNamesCharset(QByteArrayView content)
{
    for (qsizetype at = FindFrom(content, 0, "charset"); at >= 0; at = FindFrom(content, at + 1, "charset")) {
        qsizetype i = at + 7;
        while (i < content.size() && IsSpace(content[i]))
            ++i;
        if (i < content.size() && content[i] == '=')
            return true;
    }
    return false;
}

// The XML declaration at the start with an encoding in it.
bool XmlDeclarationNamesEncoding(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && IsSpace(bytes[i]))
        ++i;
    if (!StartsWithAt(bytes, i, "<?xml"))
        return false;
    const qsizetype end = FindFrom(bytes, i, ">");
    const QByteArrayView declaration = bytes.sliced(i, (end < 0 ? bytes.size() : end) - i);
    for (qsizetype at = FindFrom(declaration, 0, "encoding"); at >= 0; at = FindFrom(declaration, at + 1, "encoding")) {
        qsizetype k = at + 8;
        while (k < declaration.size() && IsSpace(declaration[k]))
            ++k;
        if (k >= declaration.size() || declaration[k] != '=')
            continue;
        ++k;
        while (k < declaration.size() && IsSpace(declaration[k]))
            ++k;
        if (k + 1 < declaration.size() && (declaration[k] == '"' || declaration[k] == '\'') && declaration[k + 1] != declaration[k])
            return true;
    }
    return false;
}

// The elements a page's head holds: a start tag of any other ends the
// head, after which the engine looks no further than its first kilobyte.
bool BelongsToHead(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 8> names{"script", "noscript", "style", "link",
                                                          "meta",   "object",   "title", "base"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content is text, not markup: a "<meta" in it is no tag.
bool HoldsText(QByteArrayView name)
{
    static constexpr std::array<QByteArrayView, 9> names{"script", "style",  "title",   "textarea", "xmp",
                                                          "iframe", "noembed", "noframes", "noscript"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool DeclaresEncoding(QByteArrayView bytes)
{
    if (XmlDeclarationNamesEncoding(bytes))
        return true;
    // The engine's look for a <meta>: tags only, comments and the text of
    // scripts and styles skipped, through the whole head and at least the
    // first kilobyte.
    constexpr qsizetype Unconditionally = 1024;
    const qsizetype n = bytes.size();
    bool inHead = true;
    qsizetype pos = 0;
    while (pos < n && (inHead || pos < Unconditionally)) {
        const qsizetype open = bytes.indexOf('<', pos);
        // Text counts as read as well: outside the head, a tag beyond the
        // first kilobyte is not looked at.
        if (open < 0 || open + 1 >= n || (!inHead && open >= Unconditionally))
            break;
        if (StartsWithAt(bytes, open, "<!--")) {
            const qsizetype close = FindFrom(bytes, open + 4, "-->");
            if (close < 0)
                break;
            pos = close + 3;
            continue;
        }
        const char next = bytes[open + 1];
        if (next == '!' || next == '?') {
            const qsizetype close = bytes.indexOf('>', open);
            if (close < 0)
                break;
            pos = close + 1;
            continue;
        }
        const bool end = next == '/';
        qsizetype i = open + (end ? 2 : 1);
        if (i >= n || !IsLetter(bytes[i])) {
            pos = open + 1;
            continue;
        }
        const qsizetype nameStart = i;
        while (i < n && !IsSpace(bytes[i]) && bytes[i] != '/' && bytes[i] != '>')
            ++i;
        const QByteArray name = Trimmed(bytes.sliced(nameStart, i - nameStart));
        // The attributes up to the tag's end; quoted values may hold ">".
        QByteArray charset, httpEquiv, content;
        bool hasCharset = false;
        while (i < n && bytes[i] != '>') {
            if (IsSpace(bytes[i]) || bytes[i] == '/') {
                ++i;
                continue;
            }
            const qsizetype attrStart = i;
            while (i < n && !IsSpace(bytes[i]) && bytes[i] != '=' && bytes[i] != '>' && (i == attrStart || bytes[i] != '/'))
                ++i;
            const QByteArray attr = Trimmed(bytes.sliced(attrStart, i - attrStart));
            while (i < n && IsSpace(bytes[i]))
                ++i;
            QByteArrayView value;
            if (i < n && bytes[i] == '=') {
                ++i;
                while (i < n && IsSpace(bytes[i]))
                    ++i;
                if (i < n && (bytes[i] == '"' || bytes[i] == '\'')) {
                    const char quote = bytes[i];
                    const qsizetype close = bytes.indexOf(quote, i + 1);
                    const qsizetype stop = close < 0 ? n : close;
                    value = bytes.sliced(i + 1, stop - i - 1);
                    i = close < 0 ? n : close + 1;
                } else {
                    const qsizetype valueStart = i;
                    while (i < n && !IsSpace(bytes[i]) && bytes[i] != '>')
                        ++i;
                    value = bytes.sliced(valueStart, i - valueStart);
                }
            }
            if (attr == "charset") {
                hasCharset = true;
                charset = Trimmed(value);
            } else if (attr == "http-equiv") {
                httpEquiv = Trimmed(value);
            } else if (attr == "content") {
                content = value.toByteArray();
            }
        }
        pos = i + 1;
        if (end) {
            if (!BelongsToHead(name))
                inHead = false;
            continue;
        }
        if (name == "meta"
            && ((hasCharset && !charset.isEmpty()) || (httpEquiv == "content-type" && ContentNamesCharset(content))))
            return true;
        if (!BelongsToHead(name) && name != "html" && name != "head")
            inHead = false;
        if (name == "plaintext")
            break;
        if (HoldsText(name)) {
            const qsizetype close = FindFrom(bytes, pos, "</" + name);
            if (close < 0)
                break;
            pos = close;
        }
    }
    return false;
}

QByteArray ReplyCharset(const QString &type, QByteArrayView bytes)
{
    const bool page = type == QLatin1String("text/html");
    if (!page && type != QLatin1String("text/plain"))
        return QByteArray();
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return QByteArray();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (ascii || !bytes.isValidUtf8() || (page && DeclaresEncoding(bytes)))
        return QByteArray();
    return QByteArrayLiteral("utf-8");
}

QByteArray ContentType(const QString &type, QFile &file)
{
    const QByteArray plain = type.toLatin1();
    if (type != QLatin1String("text/html") && type != QLatin1String("text/plain"))
        return plain;
    const qint64 size = file.size();
    if (size <= 0)
        return plain;
    // Mapped, not copied: a page of many megabytes is looked at in place.
    QByteArray charset;
    if (uchar *mapped = file.map(0, size)) {
        charset = ReplyCharset(type, QByteArrayView(reinterpret_cast<const char *>(mapped), size));
        file.unmap(mapped);
    } else {
        charset = ReplyCharset(type, file.readAll());
        file.seek(0);
    }
    return charset.isEmpty() ? plain : plain + ";charset=" + charset;
}

} // namespace PageEncoding
