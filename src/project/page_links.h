#pragma once
// Finds the link values of a page, a style sheet or a script in text order:
// href="...", src="...", url(...), navigate("...") and, where asked,
// background="...", in any letter case; single quotes or blanks around "="
// are not links.
#include <QPair>
#include <QString>

// What the file system says of a path.
struct FileState {
    bool missing = true;   // the name leads nowhere (a file that cannot be read is not missing)
    bool regular = false;
    qint64 size = 0;
    QPair<quint64, quint64> id{0, 0};   // device and inode
};
FileState StatFile(const QString &path);
// The text of a page, style sheet or script: UTF-8 when its bytes are, else
// Windows-1252; empty for anything but a regular file of a page's size.
QString ReadPageText(const QString &path, const FileState &state);

class PageLinks {
public:
    enum class Result { Found, End, Unterminated };

    // lower is text in lower case (the same positions). Both are shared, not copied.
    PageLinks(const QString &text, const QString &lower, bool withBackground);

    // The next link value (it may be empty). Unterminated: a value without
    // its closing ")" or double quote; the page's scan ends there.
    Result next(QString *link);

private:
    QString m_text;
    QString m_lower;
    int m_openings;
    qsizetype m_pos = 0;
    qsizetype m_next[5] = {-2, -2, -2, -2, -2};   // next place of each opening, -2 unknown
};
