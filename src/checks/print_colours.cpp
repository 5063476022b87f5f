/*
 * Colouring for printing and the colour preview, plus the print dialog's number parsing and header
 * text. ColoursMarkup decides from the file's extension whether the tag and comment passes run.
 * SyntaxColourRuns lists runs in the order they apply: a plain reset, then tags, tag names and
 * comments, then quoted texts. ApplyColourRuns paints them in that order onto one look per
 * character, so later runs override earlier ones.
 */
#include "checks/print_colours.h"

#include "base/helpers.h"

#include <QLocale>

bool ColoursMarkup(const QString &currentFile)
{
    const QString x = UCaseChars(GetFileExtension(currentFile, QStringLiteral("none"), 3));
    // Both sides are in upper case, so "css" and "Css" alike switch markup colouring off.
    return x != QLatin1String("CSS") && x != QLatin1String("JS") && x != QLatin1String("VBS");
}

std::vector<ColourRun> SyntaxColourRuns(const QString &text, qint64 headerLength, bool markup)
{
    using Kind = ColourRun::Kind;
    std::vector<ColourRun> runs;
    const qint64 l = text.size();
    // Clamps every run: a negative start becomes 0, a start at or past the end is dropped, and the
    // length is cut at the text's end, so callers may pass overlong lengths such as l.
    auto add = [&](qint64 start, qint64 length, Kind kind) {
        if (start < 0)
            start = 0;
        if (start >= l)
            return;
        length = std::min(length, l - start);
        if (length > 0)
            runs.push_back({start, length, kind});
    };
    // Searches count from 1 and begin at the header's last character (or at
    // the first character without a header); below they are 0-based.
    const qint64 first = headerLength > 0 ? headerLength - 1 : 0;
    // With a header of 10 characters the reset runs from index 11, its length l clipped to l - 11.
    add(headerLength + 1, l, Kind::Plain);

    if (markup) {
        static const QLatin1StringView commentOpen("<!--");
        static const QLatin1StringView commentClose("-->");
        qint64 i = first;
        while (i < l) {
            const qint64 p = text.indexOf(u'<', i);
            if (p < 0)
                break;
            const qint64 q = text.indexOf(u'>', p);
            if (q < 0)
                break;   // no ">" after this "<" means none after any later one either
            if (QStringView(text).mid(p).startsWith(commentOpen)) {
                qint64 e = text.indexOf(commentClose, p);
                if (e < 0)
                    e = l - 1;   // grey to the end of the text
                // The length e - p + 3 takes in all of "-->"; with no close, e = l - 1 overshoots
                // by two and add cuts it back.
                add(p, e - p + 3, Kind::Comment);
                i = e + 1;
            } else {
                // A tag run covers "<" through ">". For "<a href=x>" at 0, q = 9 and the blank is
                // at 2, so the bold name run is index 1, length 1. A blank after ">" is ignored in
                // favour of q.
                add(p, q - p + 1, Kind::Tag);
                const qint64 blank = text.indexOf(u' ', p);
                const qint64 nameEnd = blank >= 0 && blank < q ? blank : q;
                add(p + 1, nameEnd - p - 1, Kind::TagName);
                i = q + 1;
            }
        }
    }

    // Quotes are coloured for every file type and after the markup runs, so quoted values inside
    // tags take the quote colour while keeping a tag name's bold.
    qint64 i = first;
    while (i < l) {
        const qint64 p = text.indexOf(u'"', i);
        if (p < 0)
            break;
        qint64 e = text.indexOf(u'"', p + 1);
        if (e < 0)
            e = l - 1;
        add(p, e - p + 1, Kind::Quote);
        // The search resumes two characters past the closing quote.
        i = e + 2;
    }
    return runs;
}

void ApplyColourRuns(std::vector<CharLook> &looks, const std::vector<ColourRun> &runs)
{
    using Kind = ColourRun::Kind;
    const qint64 size = qint64(looks.size());
    for (const ColourRun &run : runs) {
        const qint64 end = std::min(size, run.start + run.length);
        for (qint64 i = run.start; i < end; ++i) {
            CharLook &c = looks[size_t(i)];
            switch (run.kind) {
            case Kind::Plain:
                // Plain resets colour, bold and italic together.
                c = CharLook{};
                break;
            case Kind::Tag:
                c.colour = kTagColour;
                break;
            case Kind::TagName:
                // TagName touches only bold; its colour comes from the Tag run applied before it.
                c.bold = true;
                break;
            case Kind::Comment:
                c.colour = kCommentColour;
                c.italic = true;
                break;
            case Kind::Quote:
                c.colour = kQuoteColour;
                break;
            }
        }
    }
}

std::optional<int> ParsePrintNumber(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::RejectGroupSeparator);
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    // German first, then C. "3,5" parses as German 3.5, while "3.5" fails in German because "." is
    // its group separator and group separators are rejected, so C gives 3.5.
    double value = german.toDouble(t, &ok);
    if (!ok)
        value = c.toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    // The range check follows rounding: 32767.4 becomes 32767 and is accepted, 32767.5 rounds to
    // the even 32768 and is rejected.
    value = RoundHalfEven(value);
    if (value < -32768 || value > 32767)
        return std::nullopt;
    return int(value);
}

QString PrintHeaderText(bool fileInfo, bool ownHeader, const QString &name, const QString &documentType,
                        const QString &date, const QString &time, const QString &ownText)
{
    static const QString crlf = QStringLiteral("\r\n");
    static const QString gap = QStringLiteral("     ");
    QString header;
    if (fileInfo)
        header = crlf + u' ' + name + gap + UCaseChars(documentType) + gap + date + gap + time;
    if (ownHeader)
        header += crlf + u' ' + ownText;
    return header;
}
