/*
 * Checks one block of style text for declaration values that lack a semicolon, a unit or a value,
 * or that follow a blank after the colon. CheckCSSSyntax copies the text, appends a semicolon,
 * overwrites comments with slashes, then walks colon-to-semicolon spans with searchers that count
 * from 1. Each finding raises Counts and appends a FaultLine with its document position;
 * CssNumber::Leading and Text together spot a value that is nothing but a number.
 */
#include "checks/css_checker.h"

#include "checks/text_search.h"

#include <cmath>
#include <cstdlib>

namespace CssNumber {

float Leading(QStringView value)
{
    qsizetype x = 0;
    const qsizetype n = value.size();
    auto isBlank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    while (x < n && isBlank(value[x]))
        ++x;
    QByteArray number;
    if (x < n && (value[x] == u'+' || value[x] == u'-'))
        number += char(value[x++].unicode());
    bool digits = false;
    // Long runs of digits change nothing a float can hold; keep the text short.
    auto take = [&](QChar c) {
        // The kept text is capped at 400 characters; later digits are dropped, so fraction digits
        // past the cap are lost.
        if (number.size() < 400)
            number += char(c.unicode());
    };
    qsizetype intDigits = 0;
    while (x < n && isDigit(value[x])) {
        if (intDigits < 300)
            take(value[x]);
        ++intDigits;
        ++x;
        digits = true;
    }
    // Example: 300 digits before the point make at least 1e299, far past the float limit of about
    // 3.4e38, so 0.
    if (intDigits >= 300)
        return 0;   // beyond a float: no number worth a warning
    if (x < n && value[x] == u'.') {
        take(value[x++]);
        while (x < n && isDigit(value[x])) {
            take(value[x++]);
            digits = true;
        }
    }
    if (!digits)
        return 0;
    // An exponent counts only when a digit follows the e and its optional sign, so "5em" stays 5.
    if (x < n && (value[x] == u'e' || value[x] == u'E')) {
        qsizetype y = x + 1;
        QByteArray exponent("e");
        if (y < n && (value[y] == u'+' || value[y] == u'-'))
            exponent += char(value[y++].unicode());
        if (y < n && isDigit(value[y])) {
            while (y < n && isDigit(value[y])) {
                if (exponent.size() < 8)
                    exponent += char(value[y].unicode());
                ++y;
            }
            number += exponent;
        }
    }
    const double d = std::strtod(number.constData(), nullptr);
    // strtod yields infinity or a value beyond the float range for such input; both count as no
    // number.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38)
        return 0;
    return float(d);
}

QString Text(float value)
{
    QString t = QString::number(double(value), 'g', 7).toUpper();
    // Example: 0.5 prints as "0.5" and becomes ".5"; -0.25 becomes "-.25"; 1e20 prints as "1E+20".
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

}

namespace {
bool OnlyBlanks(QStringView v)
{
    for (QChar c : v)
        if (c != u' ')
            return false;
    return true;
}
}

void CheckCSSSyntax(QStringView StyleCode, const QString &StyleType, qint64 StyleCodeStart,
                    QList<FaultLine> &Lines, CssCounts &Counts)
{
    Q_UNUSED(StyleType);
    QString code;
    code.reserve(StyleCode.size() + 1);
    code.append(StyleCode);
    // The appended semicolon ends a last declaration that has none.
    code.append(u';');
    const qsizetype L = code.size();
    // Positions in code count from 1, as the searchers return them (0 meaning not found); docPos
    // maps position x to StyleCodeStart + x - 1.
    auto docPos = [&](qsizetype x) { return StyleCodeStart + x - 1; };

    // Comments become "/" characters, so positions stay where they are.
    {
        ForwardSearch open(code, u"/*"), close(code, u"*/");
        qsizetype i = 1;
        while (i <= L) {
            const qsizetype c = open.From(i);
            if (c == 0)
                break;
            const qsizetype star = close.From(c);
            if (star != 0) {
                const qsizetype z = star + 1;
                // z is the slash of the closing marker, so the whole comment with both markers
                // becomes slashes.
                for (qsizetype x = c; x <= z; ++x)
                    code[x - 1] = u'/';
                i = z + 1;
            } else {
                // An unclosed comment is overwritten up to, but not including, the appended
                // semicolon.
                for (qsizetype x = c; x < L; ++x)
                    code[x - 1] = u'/';
                break;
            }
        }
    }

    const QStringView text(code);
    ForwardSearch colon(text, u":"), colonInValue(text, u":"), semicolon(text, u";"),
        closeInValue(text, u"}"), openAfterColon(text, u"{"), openAfterClose(text, u"{");
    BackwardSearch closeBeforeEnd(text, u'}');
    qsizetype i = 1;
    while (i <= L) {
        const qsizetype c = colon.From(i);
        if (c == 0)
            break;
        qsizetype s = semicolon.From(i);
        if (s == 0)
            s = L;
        // Example: in "@import x; a: b" the first colon lies after the first semicolon, so the
        // scan resumes just past that semicolon.
        if (s < c) {
            // A ";" before the colon (an at-rule such as an import or a
            // character set, or ";;"): no declaration ends there.
            i = s + 1;
            continue;
        }
        // The text after the colon up to the character before the semicolon.
        const QStringView value = text.mid(c, s - c - 1);
        i = s;
        const qsizetype nextColon = colonInValue.From(c + 1);
        const qsizetype nextClose = closeInValue.From(c + 1);
        const bool hasColon = nextColon != 0 && nextColon < s;
        const bool hasClose = nextClose != 0 && nextClose < s;
        if (hasColon || hasClose) {
            // The value runs on into the next declaration or rule.
            const qsizetype b = closeBeforeEnd.AtOrBefore(s) + 1;
            qsizetype o = openAfterColon.From(c);
            if (o == 0)
                o = L;
            // When a "}" lies between the colon's next "{" and the end (o < b),
            // the range is empty: the value ran to the end of its rule.
            bool missing = false;
            if (o >= b) {
                const qsizetype brace = openAfterClose.From(b);
                missing = brace != 0 && brace < o;
            }
            if (missing) {
                ++Counts.Errors;
                Lines.append({QStringLiteral("Error3"), QStringLiteral("     Am Ende eines Wertes steht kein Semikolon."),
                              FaultTag(u"_"), docPos(c)});
            }
            // Together with the step below, scanning resumes just after this colon, so the next
            // colon inside the run-on value starts its own check.
            i = c;
        } else {
            const float num = CssNumber::Leading(value);
            const QString valueText = value.toString();
            // A value counts as a bare number when its length equals the short form of its leading
            // number: "12" matches "12", "12px" does not.
            if (num != 0 && value.size() == CssNumber::Text(num).size()) {
                ++Counts.Warnings;
                Lines.append({QStringLiteral("Alert"),
                              QStringLiteral("     Es wurde keine Einheit für den Wert '") + valueText +
                                  QStringLiteral("' eingegeben."),
                              FaultTag(valueText), docPos(c)});
            }
            // A single blank fails the size test and falls to the branch below, which reports it
            // as an empty value.
            if (value.startsWith(u' ') && value.size() > 1 && !OnlyBlanks(value)) {
                ++Counts.Warnings;
                Lines.append({QStringLiteral("Alert"),
                              QStringLiteral("     Zwischen dem Doppelpunkt und dem Wert '") + valueText +
                                  QStringLiteral("' steht ein Leerzeichen."),
                              FaultTag(valueText), docPos(c)});
            } else if (OnlyBlanks(value)) {
                ++Counts.Errors;
                Lines.append({QStringLiteral("Error3"), QStringLiteral("     Es ist kein Wert eingetragen."),
                              FaultTag(valueText), docPos(c)});
            }
        }
        ++i;
    }
}
