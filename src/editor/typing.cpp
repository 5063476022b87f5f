/*
 * Decides what the document window does while the author types: the toolbar caption and preview by
 * document kind, umlaut replacements, live tag hints, and the object whose members follow a typed
 * dot. Each function reads the whole text and the caret offset and returns a value. None edits the
 * text or keeps state, so the caller applies the result. Tag and object knowledge comes from lists
 * passed in, searched as "-NAME-" entries.
 */
#include "editor/typing.h"

#include "base/assistant_help.h"
#include "base/helpers.h"

namespace Typing {

const QString ForgottenCloseHint = QStringLiteral("Ich glaube Sie haben vergessen den letzten Tag zu schließen.");
const QString EmptyTagHint = QStringLiteral(
    "Haaalt, so etwas gibt es nicht. Nach einem Kleiner-Zeichen beginnt sofort der Name des Tag's");

QString UpperExtension(const QString &path)
{
    // A dot in a folder name is no extension ("/old.css/readme" has none).
    return UCaseChars(GetFileExtension(path, QStringLiteral("none"), 3));
}

ToolBarState ToolBarFor(const QString &currentFile, const QString &documentType, bool showJavaScriptBar)
{
    const QString ext = UpperExtension(currentFile);
    ToolBarState s;
    s.BarUncovered = showJavaScriptBar;
    // JavaScript is recognised by extension or by document type and always uncovers the bar.
    // VBScript and CSS are recognised only by extension and keep the caller's bar setting. For
    // example, "app.js" with type "HTML" still gets the script caption and no preview.
    if (ext == QLatin1String("JS") || documentType == QLatin1String("JS")) {
        s.Caption = QStringLiteral("JavaScript Code");
        s.BarUncovered = true;
        s.PreviewEnabled = false;
    } else if (ext == QLatin1String("VBS")) {
        s.Caption = QStringLiteral("VBScript Code");
        s.PreviewEnabled = false;
    } else if (ext == QLatin1String("CSS")) {
        s.Caption = QStringLiteral("StyleSheet Code");
        s.PreviewEnabled = false;
    } else {
        s.Caption = QStringLiteral("HTML Code");
    }
    return s;
}

QString UmlautInsertion(const QString &text, qsizetype caret)
{
    if (caret > text.size())
        return QString();
    // The entity form is tested first: with "&" two places back, the same umlaut would otherwise
    // match the plain case below and get "ae".
    if (caret >= 2 && text.at(caret - 2) == QLatin1Char('&')) {
        switch (text.at(caret - 1).unicode()) {
        case 0xE4: return QStringLiteral("auml;");
        case 0xC4: return QStringLiteral("Auml;");
        case 0xF6: return QStringLiteral("ouml;");
        case 0xD6: return QStringLiteral("Ouml;");
        case 0xFC: return QStringLiteral("uuml;");
        case 0xDC: return QStringLiteral("Uuml;");
        default: break;
        }
    }
    if (caret >= 1) {
        switch (text.at(caret - 1).unicode()) {
        case 0xE4: return QStringLiteral("ae");
        case 0xC4: return QStringLiteral("Ae");
        case 0xF6: return QStringLiteral("oe");
        case 0xD6: return QStringLiteral("Oe");
        case 0xFC: return QStringLiteral("ue");
        case 0xDC: return QStringLiteral("Ue");
        default: break;
        }
    }
    return QString();
}

bool IsKnownTag(const QString &tagList, const QString &name)
{
    // The dashes stop partial matches: "b" looks for "-b-", which a list holding only "-body-"
    // lacks.
    return tagList.contains(QLatin1Char('-') + name + QLatin1Char('-'), Qt::CaseInsensitive);
}

TagHint CheckTypedTag(const QString &text, qsizetype caret, const QString &tagList, const QString &helpText)
{
    TagHint hint;
    // Needs the typed character and at least one character before it; a caret past the end gives
    // no hint.
    if (caret < 2 || caret > text.size())
        return hint;
    const QChar c = text.at(caret - 1);
    if (c == QLatin1Char('<')) {
        // Scans back from just before the typed "<": reaching another "<" before any ">" means the
        // previous tag was left open.
        for (qsizetype i = caret - 2; i >= 0; --i) {
            if (text.at(i) == QLatin1Char('>'))
                break;
            if (text.at(i) == QLatin1Char('<')) {
                hint.kind = TagHint::Label;
                hint.text = ForgottenCloseHint;
                break;
            }
        }
        return hint;
    }
    if (c != QLatin1Char(' ') && c != QLatin1Char('>'))
        return hint;
    // A typed space or ">" ends a tag name, which runs from the last "<" up to the first space or
    // ">" before the typed character. For example, "<table " with caret 7 gives "table".
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'), caret - 1);
    if (open < 0)
        return hint;
    qsizetype end = open + 1;
    while (end < caret - 1 && text.at(end) != QLatin1Char(' ') && text.at(end) != QLatin1Char('>'))
        ++end;
    const QString name = text.mid(open + 1, end - open - 1);
    // A "<" followed directly by the space or ">" has no name.
    if (name.isEmpty()) {
        hint.kind = TagHint::Animation;
        hint.index = 2;
        hint.text = EmptyTagHint;
    } else if (IsKnownTag(tagList, name)) {
        // The assistant pane's own entry lookup; an entry without text gives no hint.
        if (const auto entry = ::HelpEntryText(helpText, name); entry && !entry->isEmpty()) {
            hint.kind = TagHint::Animation;
            hint.index = 1;
            hint.text = *entry;
        }
    } else if (c == QLatin1Char('>') && !IsKnownTag(tagList, name.left(name.size() - 1))) {
        hint.kind = TagHint::Animation;
        hint.index = 2;
        hint.text = UnknownTagMessage(name);
    }
    return hint;
}

std::optional<QString> ObjectBeforeDot(const QString &text, qsizetype caret, const QString &javaScriptObjectText)
{
    if (caret < 1 || caret > text.size())
        return std::nullopt;
    // The delimiter nearest before the typed character (a line break counts
    // from its CR; its LF is dropped from the name below).
    qsizetype p = -1;
    for (const char *d : {".", "(", ")", " ", ";", "=", "\t", "\r\n"}) {
        // The whole delimiter lies before the typed character.
        const QLatin1String delimiter(d);
        // The delimiter must end before the typed dot at caret - 1; the nearest start over all
        // delimiters wins.
        const qsizetype from = caret - 1 - delimiter.size();
        if (from >= 0)
            p = std::max(p, text.lastIndexOf(delimiter, from));
    }
    const qsizetype from = p + 1;
    QString name = text.mid(from, caret - 1 - from);
    if (name.startsWith(QLatin1Char('\n')))
        name.remove(0, 1);
    // An index is dropped, so "arr[0]." looks up "arr".
    const qsizetype bracket = name.indexOf(QLatin1Char('['));
    if (bracket >= 0)
        name.truncate(bracket);
    if (javaScriptObjectText.contains(QLatin1Char('-') + name + QLatin1Char('-'), Qt::CaseInsensitive))
        return name;
    // Otherwise the object is the constructor the name was assigned from. For "x = new
    // Date();\r\nx." the name is "x", and start is 0 + 1 + 7 = 8, which skips " = new" and the
    // space after it. The text up to the "(" at index 12 gives "Date".
    const qsizetype q = text.indexOf(name + QLatin1String(" = new"));
    if (q < 0)
        return std::nullopt;
    const qsizetype start = q + name.size() + 7;
    qsizetype paren = text.indexOf(QLatin1Char('('), q);
    if (paren < 0)
        paren = text.size();
    // A "(" found before start, searching from the assignment, leaves no constructor name to
    // return.
    if (paren < start || start > text.size())
        return std::nullopt;
    return text.mid(start, paren - start);
}

}
