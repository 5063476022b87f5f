#pragma once
// Finds the link values of a page, a style sheet or a script in text order:
// href="...", src="...", url(...), navigate("...") and, where asked,
// background="...", in any letter case; single quotes or blanks around "="
// are not links.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <functional>

// What the file system says of a path.
struct FileState {
    bool missing = true;   // the name leads nowhere (a file that cannot be read is not missing)
    bool regular = false;
    bool folder = false;
    int error = 0;         // errno of a look that failed, missing or not (EACCES: a folder on the way is closed)
    qint64 size = 0;
    QPair<quint64, quint64> id{0, 0};   // device and inode
};
FileState StatFile(const QString &path);
// Whether the folders on the way to a file pass one folder twice, as a
// folder link that leads back up makes them ("loop/loop/a.htm" with loop
// -> "."). A page met so is listed under that name but not read for links:
// its links would lead one level deeper each time. Files are told apart by
// their names only; the identity of folders serves just this check.
// The walk starts at the start page's folder (for a file outside it, at the
// folder both share): a folder link above it that the start page is merely
// opened through (~/www -> ~) is no loop.
class FolderLoops {
public:
    explicit FolderLoops(const QString &startFolder = QString());
    bool passesFolderTwice(const QString &filePath);

private:
    struct Folder {
        bool loops = false;
        QList<QPair<quint64, quint64>> way;   // device and inode of the folder and those above it
    };
    const Folder &folder(const QString &path);
    QString m_startFolder;
    QHash<QString, Folder> m_folders;
};

// The text of a page, style sheet or script: UTF-8 when its bytes are, else
// Windows-1252; empty for anything but a regular file of a page's size.
QString ReadPageText(const QString &path, const FileState &state);

class PageLinks {
public:
    enum class Result { Found, End, Unterminated };

    // The text is shared, not copied.
    PageLinks(const QString &text, bool withBackground);

    // The next link value (it may be empty). Unterminated: a value without
    // its closing ")" or double quote; the page's scan ends there.
    Result next(QString *link);

private:
    QString m_text;
    int m_openings;
    qsizetype m_pos = 0;
    qsizetype m_next[5] = {-2, -2, -2, -2, -2};   // next place of each opening, -2 unknown
};

// The pages being read, depth first: a page's links are walked until a
// linked page is pushed, whose links come next; then the walk goes back.
class PageStack {
public:
    struct Page {
        QString path;
        QString base;   // the page's folder with a closing "/"
        PageLinks links;
    };
    void push(const QString &path, const QString &text, bool withBackground);
    // The next link of the page on top, passing over pages whose links are
    // done. False when every page is done, or when shouldStop said so
    // (*stopped is then set). A value without its closing delimiter ends
    // its page after onError("Unerwarteter Fehler.").
    bool nextLink(QString *link, const std::function<bool()> &shouldStop,
                  const std::function<void(const QString &)> &onError, bool *stopped);
    const Page &top() const { return m_pages.last(); }
    void popTop() { m_pages.removeLast(); }

private:
    QList<Page> m_pages;
};
