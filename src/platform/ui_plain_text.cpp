#include "platform/ui_plain_text.h"

#include <QLabel>
#include <QTextDocument>

#include <algorithm>

namespace {

// Direction marks, embeddings, overrides and isolates; the zero-width space,
// the word joiner and the invisible operators; the deprecated format
// characters; the byte order mark (a zero-width no-break space) and the
// annotation marks. The zero-width joiner and non-joiner stay: scripts and
// emoji need them, and they reorder nothing.
bool Hidden(char32_t c)
{
    return c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

} // namespace

namespace PlainText {

QString Shown(const QString &text)
{
    // All of these lie in the Basic Multilingual Plane: one UTF-16 unit each.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return Hidden(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (Hidden(c.unicode()))
            out += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString ToolTip(const QString &text)
{
    const QString shown = Shown(text);
    if (!Qt::mightBeRichText(shown))
        return shown;
    // Markup that holds the escaped text only, so nothing in it is fetched.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + LineBreaks(shown).toHtmlEscaped()
         + QStringLiteral("</p>");
}

QLabel *Label(QLabel *label)
{
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString LineBreaks(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

}
