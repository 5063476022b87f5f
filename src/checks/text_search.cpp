#include "checks/text_search.h"

#include <QChar>
#include <algorithm>

namespace {
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether c upper-cased as UCaseChars does it is w.
inline bool UppersTo(char16_t c, char16_t w)
{
    if (c == w)
        return true;
    if (c < 0x80)
        return c >= u'a' && c <= u'z' && c - 32 == w;
    // A few signs upper-case to an ASCII letter (the long s to "S").
    return QChar::toUpper(c) == w;
}

bool MatchesAt(const QChar *data, QLatin1StringView needle, qsizetype start)
{
    const char *w = needle.data();
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (!UppersTo(data[start + i].unicode(), char16_t(uchar(w[i]))))
            return false;
    }
    return true;
}
} // namespace

qsizetype IndexOfUpperCase(QStringView text, QLatin1StringView needle, qsizetype from)
{
    const qsizetype n = needle.size();
    from = std::max<qsizetype>(from, 0);
    if (n == 0)
        return from <= text.size() ? from : -1;
    const QChar *data = text.data();
    // The scan looks for the needle's first sign that is no letter: only
    // that sign itself upper-cases to it, and a vectorised search for one
    // character skips the text between.
    qsizetype k = 0;
    while (k < n && IsAsciiLetter(needle[k].toLatin1()))
        ++k;
    if (k == n) {
        for (qsizetype start = from; start + n <= text.size(); ++start) {
            if (MatchesAt(data, needle, start))
                return start;
        }
        return -1;
    }
    const QChar anchor(char16_t(uchar(needle[k].toLatin1())));
    for (qsizetype at = from + k;;) {
        at = text.indexOf(anchor, at);
        if (at < 0)
            return -1;
        const qsizetype start = at - k;
        if (start + n > text.size())
            return -1;
        if (MatchesAt(data, needle, start))
            return start;
        ++at;
    }
}
