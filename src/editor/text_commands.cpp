/*
 * Reads a number out of selected text and rewrites it in another base, formats dates, times and
 * numbers by locale, and offers small text and file-name helpers. ReadNumber takes either an "&H"
 * or "&O" literal, handed to readLiteral, or a signed decimal with an optional point and an
 * exponent letter E or D; spaces, tabs and line feeds between characters are skipped. Its result
 * carries a double, an exact whole magnitude where one exists, and an overflow flag; ConvertNumber
 * prefers the exact magnitude for binary output and otherwise rounds the double.
 */
#include "editor/text_commands.h"

#include "base/helpers.h"

#include <QDate>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Only these three are skipped, so "1 2 3" reads as 123 while a carriage return ends the number.
bool isSkipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

int digitValue(QChar c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c.unicode() - u'A' + 10;
    // A digit must lie below the base: "8" ends an octal literal.
    return v >= 0 && v < base ? v : -1;
}

// Digits past these lengths change nothing a double can hold, but would make
// the conversion of a huge selection slow.
constexpr qsizetype MaxIntegerDigits = 400;     // 10^400 is beyond every double
constexpr qsizetype MaxFractionDigits = 800;
constexpr qsizetype MaxExponentDigits = 6;

ReadNumberResult readLiteral(const QString &text, qsizetype i, int base)
{
    ReadNumberResult r;
    quint64 magnitude = 0;
    bool any = false;
    const qsizetype n = text.size();
    for (; i < n; ++i) {
        if (isSkipped(text[i]))
            continue;
        const int d = digitValue(text[i], base);
        if (d < 0)
            break;
        any = true;
        // Checks before multiplying that magnitude * base + d still fits in 64 bits; a longer
        // literal reads as infinity with overflow set.
        if (magnitude > (std::numeric_limits<quint64>::max() - quint64(d)) / quint64(base)) {
            r.overflow = true;
            r.value = std::numeric_limits<double>::infinity();
            return r;
        }
        magnitude = magnitude * quint64(base) + quint64(d);
    }
    if (!any)
        return r;
    // A literal of 32 bits is a 32-bit two's complement, so that "&HFFFFFFFF",
    // the hexadecimal of -1, reads back as -1.
    if (magnitude >= 0x80000000ULL && magnitude <= 0xFFFFFFFFULL) {
        // &H80000000 gives magnitude 2147483648, kept with negative set and value -2147483648;
        // &H100000000 lies above 32 bits and stays positive.
        r.negative = true;
        r.wholeMagnitude = 0x100000000ULL - magnitude;
        r.value = -double(*r.wholeMagnitude);
    } else {
        r.wholeMagnitude = magnitude;
        r.value = double(magnitude);
    }
    return r;
}

} // namespace

ReadNumberResult ReadNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skip = [&] {
        while (i < n && isSkipped(text[i]))
            ++i;
    };
    skip();
    // After "&" only H or O, in either case and after any skipped blanks, starts a literal;
    // anything else gives the default result.
    if (i < n && text[i] == u'&') {
        ++i;
        skip();
        if (i < n && (text[i] == u'H' || text[i] == u'h'))
            return readLiteral(text, i + 1, 16);
        if (i < n && (text[i] == u'O' || text[i] == u'o'))
            return readLiteral(text, i + 1, 8);
        return {};
    }

    ReadNumberResult r;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        r.negative = text[i] == u'-';
        ++i;
    }
    QByteArray integer, fraction, exponent;
    bool point = false, tooLong = false;
    for (skip(); i < n; ++i, skip()) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            QByteArray &part = point ? fraction : integer;
            // Leading zeros of the integer part are dropped, so "007" and "7" build the same
            // literal; zeros in the fraction are kept.
            if (!point && part.isEmpty() && c == u'0')
                continue; // leading zeros say nothing
            // Fraction digits past the limit are just dropped; integer digits past it mark the
            // number as too long.
            if (part.size() < (point ? MaxFractionDigits : MaxIntegerDigits))
                part += char(c.unicode());
            else if (!point)
                tooLong = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (integer.isEmpty() && fraction.isEmpty())
        return {}; // no digit, or only zeros: 0 either way
    // An exponent counts only when digits follow its letter.
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        qsizetype j = i + 1;
        while (j < n && isSkipped(text[j]))
            ++j;
        QByteArray sign;
        // "1e-5" and "1 e - 5" both give the exponent sign "-".
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            sign = text[j++] == u'-' ? "-" : "";
        QByteArray digits;
        bool sawDigit = false;
        for (; j < n; ++j) {
            if (isSkipped(text[j]))
                continue;
            if (text[j] < u'0' || text[j] > u'9')
                break;
            sawDigit = true;
            // Leading exponent zeros are dropped; an exponent of only zeros becomes "0".
            if (digits.isEmpty() && text[j] == u'0')
                continue;
            digits += char(text[j].unicode());
        }
        if (sawDigit) {
            // More than six exponent digits become 9999999, which strtod takes beyond any double,
            // to infinity or to zero.
            if (digits.size() > MaxExponentDigits)
                digits = "9999999";
            exponent = sign + (digits.isEmpty() ? QByteArray("0") : digits);
        }
    }
    if (tooLong) {
        r.overflow = true;
        r.value = r.negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return r;
    }
    // The digits are rebuilt as "integer.fraction" with an optional "e" part for strtod, and the
    // sign is applied afterwards: "-1.5D3" becomes "0"-free "1.5e3", 1500, then -1500.
    QByteArray literal = (integer.isEmpty() ? QByteArray("0") : integer) + '.' + fraction;
    if (!exponent.isEmpty())
        literal += 'e' + exponent;
    r.value = std::strtod(literal.constData(), nullptr);
    if (r.negative)
        r.value = -r.value;
    // An exact magnitude is kept only for whole numbers: no exponent, a fraction of zeros or none,
    // and at most 20 digits that toULongLong accepts; "12.00" gets 12, "1e2" gets none.
    const bool wholeDigits = exponent.isEmpty() && fraction.count('0') == fraction.size();
    if (wholeDigits && integer.size() <= 20) {
        bool ok = false;
        const quint64 exact = integer.isEmpty() ? 0 : integer.toULongLong(&ok);
        if (integer.isEmpty() || ok)
            r.wholeMagnitude = exact;
    }
    return r;
}

std::optional<QString> ConvertNumber(const QString &text, NumberBase base)
{
    const ReadNumberResult r = ReadNumber(text);
    if (r.overflow)
        return std::nullopt;
    constexpr double MinLong = -2147483648.0;
    if (base == NumberBase::Binary) {
        // With an exact magnitude a negative number is written as its 32-bit two's complement: -1
        // gives m 1 and 0xFFFFFFFF, thirty-two ones; below -2147483648 there is no answer.
        if (r.wholeMagnitude) {
            const quint64 m = *r.wholeMagnitude;
            if (!r.negative || m == 0)
                return QString::number(m, 2);
            if (m > 0x80000000ULL)
                return std::nullopt;
            return QString::number(quint32(0x100000000ULL - m), 2);
        }
        // Otherwise the value is rounded half to even (2.5 to 2, binary "10"); negatives down to
        // -2147483648 pass through qint32 as 32 bits, non-negatives go up to just below 2^64.
        const double v = RoundHalfEven(r.value);
        if (!std::isfinite(v) || v < MinLong || v >= 18446744073709551616.0)
            return std::nullopt;
        if (v < 0)
            return QString::number(quint32(qint32(v)), 2);
        return QString::number(quint64(v), 2);
    }
    // The other bases take the value as a signed 32-bit number, negatives as their two's
    // complement, with the enum's value as the radix and letters upper-cased: -1 in base 16 gives
    // "FFFFFFFF".
    const double v = RoundHalfEven(r.value);
    if (!std::isfinite(v) || v < MinLong || v > 2147483647.0)
        return std::nullopt;
    return QString::number(quint32(qint32(v)), int(base)).toUpper();
}

QString DateText(const QDate &date, const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year widens to four: "dd.MM.yy" becomes "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

QString TimeText(const QTime &time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds go after the last minutes field: "HH:mm" becomes "HH:mm:ss"; a format without "mm"
    // is replaced by "HH:mm:ss" outright.
    if (!format.contains(u's')) {
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
        else
            format = QStringLiteral("HH:mm:ss");
    }
    return locale.toString(time, format);
}

QString NumberText(double value, const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Up to 15 significant digits, no group separators, in the locale's decimal sign.
    return l.toString(value, 'g', 15);
}

QString StyleBlock()
{
    // An empty style element with CRLF line ends and tab indents, its body inside an HTML comment.
    return QStringLiteral("\t\t<style type=\"text/css\">\r\n"
                          "\t\t\t<!--\r\n"
                          "\r\n"
                          "\t\t\t-->\r\n"
                          "\t\t</style>");
}

QString BaseFolderOf(const QString &currentFile)
{
    const qsizetype slash = currentFile.lastIndexOf(u'/');
    // The folder keeps its trailing slash; a name without one gives an empty folder.
    return slash < 0 ? QString() : currentFile.left(slash + 1);
}

bool PreviewPossible(const QString &path)
{
    const QString kind = UCaseChars(GetFileExtension(path, QStringLiteral("none"), 3));
    // The ß marks bound each entry, so only a whole JS, VBS or CSS matches; "S" or "CS" find
    // nothing.
    return !QStringLiteral("ßJSßVBSßCSSß").contains(u'ß' + kind + u'ß');
}

QString TempPreviewFileName(const QString &currentFile)
{
    return QStringLiteral("temp.") + GetFileExtension(currentFile, QStringLiteral("htm"), 3);
}

QString TempPreviewText(const QString &text)
{
    const qsizetype p = text.lastIndexOf(QLatin1String("\r\n"));
    if (p < 0)
        return text;
    // Only a last CRLF followed by nothing but blanks and control characters (codes below 33) is
    // cut: "abc\r\n  " gives "abc", "abc\r\nx" stays whole.
    for (qsizetype i = p; i < text.size(); ++i)
        if (text[i].unicode() >= 33)
            return text;
    return text.left(p);
}

QString WapPreviewFileName(const QString &currentFile)
{
    const QString name = GetFileName(currentFile);
    const QString stem = CutFileExtension(name);
    return (stem.isEmpty() ? name + u'.' : stem) + QStringLiteral("htm");
}
