#pragma once
// The class and id selectors that a saved page and its style sheets define,
// for the class list tool. Reads the page's file (not the text in the
// editor), its style blocks (or the whole file for a style sheet) and every
// ".css" file it links or imports, recursively. Files are only read.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace ClassList {

class Collector {
public:
    // Told when a reference has no closing delimiter ("Unerwarteter Fehler.").
    std::function<void(const QString &text)> message = [](const QString &) {};

    // Entries in the order they were added ("." or "#" and a name).
    const QStringList &entries() const { return m_entries; }

    // Reads FileName and the style sheets it refers to, relative to Folder.
    // A file already read in this collection is not read again, so sheets
    // that import each other end.
    void CollectClasses(const QString &FileName, const QString &Folder);
    // The selectors of one style text (comments are blanked in place first).
    void ParseClasses(QString StyleText);
    bool ListContains(const QString &Entry) const { return m_known.contains(Entry); }

private:
    void Add(const QString &entry);

    QStringList m_entries;
    QSet<QString> m_known;
    QSet<QString> m_read;
};

// Comments "/*...*/" replaced by as many blanks; a comment that is never
// closed runs to the end of the text.
QString BlankComments(QString text);

// The whole list for the document saved at currentFile: empty for an unsaved
// document; sorted as the list shows it (case-insensitive, then by case).
QStringList Collect(const QString &currentFile, const std::function<void(const QString &)> &message);
void SortEntries(QStringList &entries);

}
