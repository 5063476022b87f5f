#include "editor/text_routines.h"

#include "base/helpers.h"

#include <QHash>

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Compares a run of text with an ASCII word in any letter case.
bool StartsWithNoCase(const QString &text, qsizetype pos, QLatin1StringView word)
{
    if (pos < 0 || text.size() - pos < word.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (text.at(pos + i).toUpper() != QChar(word.at(i)).toUpper())
            return false;
    }
    return true;
}

// Whether a tag name counts as known: a plain substring of the upper-cased
// tag list. Pages repeat few names many times, so each answer is kept.
class KnownNames {
public:
    explicit KnownNames(const QString &tagList) : m_list(UCaseChars(tagList)) {}
    bool contains(const QString &upperName)
    {
        auto it = m_seen.constFind(upperName);
        if (it != m_seen.constEnd())
            return *it;
        const bool known = m_list.contains(upperName);
        m_seen.insert(upperName, known);
        return known;
    }

private:
    QString m_list;
    QHash<QString, bool> m_seen;
};

} // namespace

QString GetTitle(const QString &text)
{
    // Only the bare tag counts: "<title lang=de>" is not a title tag here.
    const qsizetype start = text.indexOf(QLatin1String("<title>"), 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype from = start + 7;
    const qsizetype end = text.indexOf(QLatin1String("</title>"), from, Qt::CaseInsensitive);
    if (end < 0)
        return {};
    return text.mid(from, end - from);
}

QString ChangeTagCase(const QString &code, const QString &tagList, bool upper)
{
    QString result = code;
    KnownNames known(tagList);
    const qsizetype n = code.size();
    // The next ">" and blank at or after a position only move forward while
    // the walk does, so each is searched for once per stretch of text.
    qsizetype nextGt = -2, nextBlank = -2;
    qsizetype p = 0;
    while (p < n) {
        const qsizetype lt = code.indexOf(u'<', p);
        if (lt < 0)
            break;
        if (nextGt != -1 && nextGt < lt)
            nextGt = code.indexOf(u'>', lt);
        if (nextGt < 0)
            break;   // no ">" after this "<", so none after any later one either
        if (nextBlank != -1 && nextBlank < lt)
            nextBlank = code.indexOf(u' ', lt);
        const qsizetype end = (nextBlank >= 0 && nextBlank < nextGt) ? nextBlank : nextGt;
        const qsizetype len = end - lt - 1;
        // "<!DOCTYPE" and "<?xml" keep their case: taglist.lst names them only
        // so that the checker knows them, and XHTML and WML need them as written.
        if (len > 0 && code.at(lt + 1) != u'!' && code.at(lt + 1) != u'?') {
            const QString name = code.mid(lt + 1, len);
            if (known.contains(UCaseChars(name))) {
                const QString changed = upper ? UCaseChars(name) : LCaseChars(name);
                result.replace(lt + 1, len, changed);
            }
        }
        p = end + 1;
    }
    return result;
}

namespace {
// "script" or "style" when a start tag of that element begins at lt (any
// case); empty otherwise.
QLatin1StringView RawTextElementAt(const QString &text, qsizetype lt)
{
    for (QLatin1StringView name : {QLatin1StringView("script"), QLatin1StringView("style")}) {
        const qsizetype after = lt + 1 + name.size();
        if (!StartsWithNoCase(text, lt + 1, name))
            continue;
        if (after == text.size() || text.at(after).isSpace() || text.at(after) == u'>' || text.at(after) == u'/')
            return name;
    }
    return {};
}
}

QString RemoveHTMLComments(const QString &text)
{
    static const QLatin1StringView open("<!--");
    static const QLatin1StringView close("-->");
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;   // text before this index is in out
    qsizetype p = 0;
    bool noMoreClose = false;   // no "-->" after an unclosed "<!--", none after later ones either
    while (true) {
        const qsizetype lt = text.indexOf(u'<', p);
        if (lt < 0)
            break;
        if (QStringView(text).mid(lt).startsWith(open)) {
            const qsizetype stop = noMoreClose ? -1 : text.indexOf(close, lt);
            if (stop < 0) {
                noMoreClose = true;
                // A "<!--" that never ends stays as written.
                p = lt + 1;
                continue;
            }
            out.append(QStringView(text).mid(copied, lt - copied));
            copied = p = stop + close.size();
            continue;
        }
        // Scripts and style sheets hide their contents from old browsers
        // with comment marks, and a script may write "<!--" as text: all
        // of a script or style element stays as written.
        if (const QLatin1StringView name = RawTextElementAt(text, lt); !name.isEmpty()) {
            const QString endName = QStringLiteral("</") + name;
            const qsizetype endTag = text.indexOf(endName, lt, Qt::CaseInsensitive);
            if (endTag < 0)
                break;
            p = endTag + 2 + name.size();
            continue;
        }
        p = lt + 1;
    }
    out.append(QStringView(text).mid(copied));
    return out;
}

double CalculateText(const QString &text, int mode)
{
    const QString t = text + u' ';
    float sum = 0;
    qint64 count = 0;
    qsizetype p = 0;
    while (p < t.size()) {
        qsizetype d = p;
        while (d < t.size() && !IsDigit(t.at(d)))
            ++d;
        if (d >= t.size())
            break;
        qsizetype e = d;
        while (e < t.size() && (IsDigit(t.at(e)) || t.at(e) == u',' || t.at(e) == u'.'))
            ++e;
        QString number = t.mid(d, e - d);
        CommaToPoint(number);
        if (number.count(u'.') <= 1) {
            // The longest leading part that forms a decimal number: digits,
            // then at most one point and its digits ("1.5,3" reads 1.5).
            qsizetype k = 0;
            while (k < number.size() && IsDigit(number.at(k)))
                ++k;
            if (k < number.size() && number.at(k) == u'.') {
                ++k;
                while (k < number.size() && IsDigit(number.at(k)))
                    ++k;
            }
            sum += number.left(k).toFloat();
            ++count;
        }
        p = e;
    }
    auto round3 = [](float v) { return RoundHalfEven(double(v) * 1000.0) / 1000.0; };
    if (mode == 3)
        return double(count);
    if (mode == 2)
        return count == 0 ? 0.0 : round3(float(sum / float(count)));
    return round3(sum);
}
