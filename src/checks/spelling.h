#pragma once
// The spelling check: words of a page without its markup, looked up in a
// word list of words separated by blanks (line breaks and tabs count as
// blanks too), without regard to letter case.
#include <QSet>
#include <QString>
#include <QStringList>

class WordList {
public:
    WordList() = default;
    explicit WordList(const QString &listText);
    bool Contains(const QString &word) const;   // any letter case
    qsizetype Size() const { return m_words.size(); }

private:
    QSet<QString> m_words;   // upper case
};

// The count the dialog shows: pieces of the first line split at every single
// blank, minus one (the number of words when each is followed by one blank).
int WordListCount(const QString &firstLine);

// The text with every "<" ... ">" removed; from a "<" without ">" on the
// rest stays text.
QString RemoveTags(const QString &text);

// The words of text (markup removed, punctuation stripped, words holding a
// digit skipped) that the list does not hold, in text order, repeats included.
QStringList UnknownWords(const QString &text, const WordList &list);

// The word without the punctuation characters that the check ignores.
QString CleanWord(const QString &word);

// The name of the word list file as typed: a plain file name only, so that
// the file stays in the program's folders. Empty when it is none.
QString CheckedWordListName(const QString &name);
