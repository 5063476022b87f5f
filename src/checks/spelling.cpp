/*
 * Finds the words of a page that a word list does not hold. RemoveTags strips the markup first, so
 * tag names and attributes never become words. ForEachPiece then cuts the text at blanks,
 * CleanWord drops punctuation, and pieces that end up empty or hold a digit are skipped. WordList
 * stores its words upper-cased and upper-cases each lookup, so letter case never decides a match.
 */
#include "checks/spelling.h"

#include "base/helpers.h"

namespace {
bool IsSeparator(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t';
}

template <typename F>
void ForEachPiece(const QString &text, F f)
{
    const QStringView view(text);
    qsizetype start = -1;
    // The loop runs one step past the end so that a last piece with no blank after it is still
    // given out: in "ab cd" the end (i = 5) gives "cd". A run of blanks gives no empty piece,
    // since start is -1 between pieces.
    for (qsizetype i = 0; i <= view.size(); ++i) {
        if (i == view.size() || IsSeparator(view[i])) {
            if (start >= 0)
                f(view.mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
}
}

WordList::WordList(const QString &listText)
{
    ForEachPiece(listText, [this](QStringView word) { m_words.insert(UCaseChars(word.toString())); });
}

bool WordList::Contains(const QString &word) const { return m_words.contains(UCaseChars(word)); }

// Counts single blanks only: "a b c " gives 3, while "a  b" gives 2 for two words.
int WordListCount(const QString &firstLine) { return int(firstLine.count(u' ')); }

QString RemoveTags(const QString &text)
{
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    // Example "a<b>c": lt = 1, gt = 3, "a" is copied and copied becomes 4. No "<" follows, so "c"
    // is appended, giving "ac".
    while (true) {
        const qsizetype lt = text.indexOf(u'<', copied);
        if (lt < 0)
            break;
        const qsizetype gt = text.indexOf(u'>', lt);
        if (gt < 0)
            break;
        out += QStringView(text).mid(copied, lt - copied);
        copied = gt + 1;
    }
    out += QStringView(text).mid(copied);
    return out;
}

QString CleanWord(const QString &word)
{
    static const QString punctuation = QStringLiteral(".,:;-()!?$&/\\={}'\"");
    QString out;
    out.reserve(word.size());
    for (const QChar c : word)
        if (!punctuation.contains(c))
            out += c;
    return out;
}

QStringList UnknownWords(const QString &text, const WordList &list)
{
    QStringList unknown;
    ForEachPiece(RemoveTags(text), [&](QStringView piece) {
        const QString word = CleanWord(piece.toString());
        if (word.isEmpty())
            return;
        // A word holding any digit is skipped whole, so "abc1" is never reported.
        for (const QChar c : word)
            if (c >= u'0' && c <= u'9')
                return;
        if (!list.Contains(word))
            unknown << word;
    });
    return unknown;
}

QString CheckedWordListName(const QString &name)
{
    // The name is rejected when it is "." or "..", or holds a slash, backslash or NUL, because any
    // of these would make it more than a plain file name.
    const QString n = name.trimmed();
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(u'/') || n.contains(u'\\')
        || n.contains(QChar(0)))
        return QString();
    return n;
}
