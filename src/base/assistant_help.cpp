/*
 * Helpers behind the assistant pane: the help file becomes one joined string, HelpEntryText cuts a
 * tag's entry out of it, and HelpForText judges the given text against the tag list and that
 * string. Tip stepping reads the stored count with LeadingNumber and wraps at both ends. The
 * animation helpers map numbers to files and playing times.
 */
#include "base/assistant_help.h"

#include "platform/textfile.h"
#include "base/helpers.h"

namespace {
// The match ignores case on both sides; callers wrap the tag in dashes, so "-B-" is not found
// inside "-BR-".
bool Contains(const QString &list, const QString &item)
{
    return UCaseChars(list).contains(UCaseChars(item));
}

// The leading number of a text as the tip list stores its count ("12" -> 12, "abc" -> 0).
int LeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Only ASCII digits count, and reading stops once the value passes 1000000, so "99999999"
    // yields 9999999 and the int cannot overflow.
    long long value = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        value = value * 10 + (t[i].unicode() - '0');
        if (value > 1000000)
            break;
    }
    return int(negative ? -value : value);
}

bool TipIndexShown(int index) { return index >= 0 && index <= 100; }
}

QString JoinHelpLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += u' ';
    }
    return text;
}

std::optional<QString> LoadHelpFile(const QString &path)
{
    const auto lines = TextFile::readLines(path);
    if (!lines)
        return std::nullopt;
    for (const QString &line : *lines) {
        if (line.contains(QChar(0)))
            return std::nullopt;   // not a text file
    }
    return JoinHelpLines(*lines);
}

std::optional<QString> HelpEntryText(const QString &helpText, const QString &tagName)
{
    // Character by character, so positions in the copy match the original.
    const QString upper = UCaseChars(helpText);
    const qsizetype start = upper.indexOf(UCaseChars(QStringLiteral("<h-") + tagName + u'-'));
    if (start < 0)
        return std::nullopt;
    // The end mark is searched for from the marker, not from the blank: in "<h-B-x Fett <e-" the
    // blank follows "x", and the entry is "Fett " with its trailing blank.
    const qsizetype blank = upper.indexOf(u' ', start);
    const qsizetype end = upper.indexOf(QStringLiteral("<E-"), start);
    if (blank < 0 || end < 0 || blank + 1 > end)
        return std::nullopt;
    return helpText.mid(blank + 1, end - blank - 1);
}

QString UnknownTagMessage(const QString &text)
{
    return QStringLiteral("Diesen Tag kenne ich nicht. Überprüfen Sie, ob Sie ihn richtig geschrieben haben. "
                          "Falscher Tag: <") + text + u'>';
}

HelpAnswer HelpForText(const QString &text, const QString &tagList, const QString &helpText)
{
    HelpAnswer answer;
    if (text.isEmpty()) {
        answer.show = true;
        answer.animationIndex = 2;
        answer.message = NoTagGivenMessage;
        return answer;
    }
    if (Contains(tagList, u'-' + text + u'-')) {
        if (const auto entry = HelpEntryText(helpText, text)) {
            answer.show = true;
            answer.animationIndex = 1;
            answer.message = *entry;
        }
        return answer;
    }
    // A known tag with one extra character at its end, such as "B>" when "-B-" is listed, gets no
    // answer at all; any other unknown text gets the warning.
    const QString shorter = text.left(text.size() - 1);
    if (!Contains(tagList, u'-' + shorter + u'-')) {
        answer.show = true;
        answer.animationIndex = 2;
        answer.message = UnknownTagMessage(text);
    }
    return answer;
}

int NextTip(int current, const QString &countText, bool *show)
{
    // Past the count it wraps to 1: with count "12", tip 12 goes to 1; a count without a leading
    // number reads as 0.
    int tip = current + 1;
    if (LeadingNumber(countText) < tip)
        tip = 1;
    if (show)
        *show = TipIndexShown(tip);
    return tip;
}

int PreviousTip(int current, const QString &countText, bool *show)
{
    // Below 1 it wraps to the count: tip 1 with count "12" goes to 12.
    int tip = current - 1;
    if (tip < 1)
        tip = LeadingNumber(countText);
    if (show)
        *show = TipIndexShown(tip);
    return tip;
}

AnimationChoice IdleAnimationFor(int randomValue)
{
    switch (randomValue) {
    case 11: return {2, 0.8};
    case 12: return {5, 0.9};
    case 13: return {6, 0.8};
    case 14: return {7, 1.8};
    case 15: return {8, 2.8};
    case 16: return {9, 3.5};
    default: return {1, 0.8};
    }
}

int RunAnimationFile(int index)
{
    if (index == 1)
        return 3;
    if (index == 2)
        return 4;
    return 0;
}

QString AnimationFileName(int file)
{
    return QStringLiteral("anim%1.anm").arg(file);
}
