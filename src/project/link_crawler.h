#pragma once
// Follows the links of a page through its site and lists every page, style
// sheet and script it reaches, with the broken and external links as the
// options say. Works on the file system only; the project manager shows the
// result.
#include "project/page_links.h"
#include "base/helpers.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

// One listed link. A large page lists tens of thousands of them, so an item
// keeps only what cannot be worked out again: the columns that follow from
// the path and the kind are made when they are asked for, the linking page
// is one string for all its links, and the title and a link text other than
// the file name are kept only by the items that have them.
struct CrawlItem {
    enum class Kind : quint8 {
        Unmarked,   // a missing file that is not listed as broken: no icon, no tag, no sort key
        Other,      // a file of no known kind: no icon, no tag
        HTMLFile,   // these six: the icon of that name, the path as tag
        WMLFile,
        CSS,
        VBS,
        JS,
        UserDef2,
        Error,      // broken link: icon "Error3", tag "Error", sort key "aaa"
        Extern,     // external link: icon "Extern2", tag "Extern", sort key "zzz"
    };

    // The full path, or an external link as written: the identity and tool
    // tip. The crawler's own string is kept, not a copy.
    QString path;
    QString linkedFrom;   // "Verlinkt von"
    Kind kind = Kind::Other;

    const QString &toolTip() const { return path; }
    QString title() const;   // "Titel"
    void setTitle(const QString &title);
    QString text() const;   // "Datei": file name, or the external link
    // "Verzeichnis": relative to base, the folder above the start page's
    // folder (LinkCrawler::relativeBase); an external link as written.
    QString directory(const QString &base) const;
    QString linkText() const;   // "Linkname": the link as written
    void setLinkText(const QString &link);
    QString sortKey() const;    // "Dateityp": extension, "aaa" broken, "zzz" external
    QString tag() const;        // full path of a crawled file, "Error", "Extern" or empty
    QString icon() const;       // "HTMLFile", "WMLFile", "CSS", "VBS", "JS", "UserDef2", "Error3", "Extern2" or empty

private:
    struct Extra : QSharedData {
        QString title;
        QString linkText;
        bool ownLinkText = false;   // else the link text is the item's text
    };
    Extra &extra();
    QStringView textView() const;

    QSharedDataPointer<Extra> m_extra;   // null while there is no title and the link text is the name
};

// Strings, a shared pointer and numbers: moved in memory as a block when a list grows.
Q_DECLARE_TYPEINFO(CrawlItem, Q_RELOCATABLE_TYPE);

struct CrawlOptions {
    int maxLinkDeep = 50;          // how many files one search follows the links of
    bool listLinkErrors = true;
    bool showExternLinks = true;
    QString projectFiles;          // extra crawled kinds, "PHP-ASP-"
    // The folder a link starting with "/" names. Empty: asked of the site
    // (the project's start page); a search on another thread is told it.
    QString siteRoot;
    bool operator==(const CrawlOptions &) const = default;
};

// What the file system says of the paths a search asks for. A page of many
// links to one folder costs one listing of that folder instead of a stat a
// link: a name the listing lacks is missing (the compare keeps letter case,
// as the file system does), a name it holds is asked of the file system for
// its kind and identity. A folder that changes during a search may be seen
// as it was when it was listed.
class FolderLookup {
public:
    FileState stat(const QString &path);

private:
    struct Folder {
        int asked = 0;
        bool listed = false;
        bool missing = false;    // the folder leads nowhere: so does every name in it
        bool complete = false;   // a name the listing lacks is missing
        QSet<QString> names;
    };
    struct Hash {
        size_t operator()(const QString &s) const noexcept { return qHash(s); }
    };
    void list(const QString &folder, Folder &f);

    std::unordered_map<QString, Folder, Hash> m_folders;
    QString m_lastFolder;
    Folder *m_last = nullptr;
};

class LinkCrawler {
public:
    explicit LinkCrawler(CrawlOptions options)
        : m_options(std::move(options)), m_projectKinds(u'-' + UCaseChars(m_options.projectFiles))
    {
    }

    // Asked before every link; true ends the search (the window closed, or a
    // new search was asked for). Called on the thread that crawls.
    std::function<bool()> shouldStop = [] { return false; };
    // A link value without its closing delimiter: "Unerwarteter Fehler.".
    std::function<void(const QString &text)> onError = [](const QString &) {};

    // Crawls from the start page; the items in the order they were found.
    // startText: the start page's text when the caller has just read and
    // decoded it, so that it is not read a second time.
    QList<CrawlItem> crawl(const QString &startPage, const QString *startText = nullptr);

    int scanCount() const { return m_scanCount; }
    // The folder the items' directories are relative to (CrawlItem::directory).
    const QString &relativeBase() const { return m_startFolderParent; }
    bool stopped() const { return m_stopped; }

    // Whether the file kind is followed / listed with the user's icon.
    bool isCrawledKind(const QString &path) const;
    bool isListedKind(const QString &path) const;


private:
    bool scanFile(QString path, const QString &linkedFrom, const QString &linkText, PageStack &pages,
                  const FileState *known = nullptr, const QString *knownText = nullptr);
    void listForeignLink(const QString &link, const QString &linkedFrom, const QString &linkText, bool external,
                         const FileState &state);
    bool isListed(const QString &target, bool external, FileState *state) const;
    void add(CrawlItem item);

    CrawlOptions m_options;
    QString m_projectKinds;   // "-" and the extra kinds in upper case, asked for every link
    QString m_startFolderParent;   // GetDirectory of the start page, for relative paths
    QList<CrawlItem> m_items;
    QSet<QString> m_listed;
    FolderLoops m_loops;
    mutable FolderLookup m_files;   // a cache: asking it does not change what the crawler says
    int m_scanCount = 0;
    bool m_stopped = false;
};
