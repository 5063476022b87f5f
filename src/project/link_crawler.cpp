#include "project/link_crawler.h"

#include "base/file_helpers.h"
#include "project/page_links.h"
#include "base/helpers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <unistd.h>
#include <utility>

namespace {

// A folder is listed once this many names in it were asked for: a page that
// links a few files of a large folder does not pay for reading all of it.
constexpr int AskedBeforeListing = 16;

QString SwapAsciiCase(const QString &name)
{
    QString swapped = name;
    for (QChar &c : swapped) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return swapped;
}

// Whether the folder finds a name in another letter case (a mounted
// Windows disk, a folder that folds case): asked of one of its own names.
bool IgnoresCase(const QString &folder, const QSet<QString> &names)
{
    for (const QString &name : names) {
        const QString swapped = SwapAsciiCase(name);
        if (swapped == name || names.contains(swapped))
            continue;
        return !StatFile(folder + u'/' + swapped).missing;
    }
    return false;
}

// The last extension of the file name in upper case, whole: the kind of a
// file comes from it ("style.min.css" is a style sheet).
QString LastExtension(const QString &path)
{
    return UCaseChars(GetFileExtension(path, QString(), 255));
}

// The page title; the tags in any letter case.
QString TitleOf(const QString &text)
{
    const qsizetype start = IndexOfNoCase(text, QLatin1StringView("<title>"));
    if (start < 0)
        return QString();
    const qsizetype end = IndexOfNoCase(text, QLatin1StringView("</title>"), start + 7);
    return end < 0 ? QString() : text.mid(start + 7, end - start - 7);
}

} // namespace

CrawlItem::Extra &CrawlItem::extra()
{
    if (!m_extra)
        m_extra = new Extra;
    return *m_extra;
}

QStringView CrawlItem::textView() const
{
    if (kind == Kind::Extern)
        return path;
    return QStringView(path).mid(path.lastIndexOf(u'/') + 1);
}

QString CrawlItem::text() const
{
    return kind == Kind::Extern ? path : GetFileName(path);
}

QString CrawlItem::title() const
{
    return m_extra ? m_extra->title : QString();
}

void CrawlItem::setTitle(const QString &title)
{
    if (!title.isEmpty() || m_extra)
        extra().title = title;
}

QString CrawlItem::directory(const QString &base) const
{
    return kind == Kind::Extern ? path : GetRelativePath(path, base);
}

QString CrawlItem::linkText() const
{
    return m_extra && m_extra->ownLinkText ? m_extra->linkText : text();
}

void CrawlItem::setLinkText(const QString &link)
{
    // The link as written is mostly the file name, or the external link itself.
    if (textView() != link) {
        extra().linkText = link;
        m_extra->ownLinkText = true;
    } else if (m_extra) {
        m_extra->linkText = QString();
        m_extra->ownLinkText = false;
    }
}

QString CrawlItem::sortKey() const
{
    switch (kind) {
    case Kind::Unmarked: return QString();
    case Kind::Error: return QStringLiteral("aaa");
    case Kind::Extern: return QStringLiteral("zzz");
    default: return LCaseChars(ReturnExtension(GetFileName(path)));
    }
}

QString CrawlItem::tag() const
{
    switch (kind) {
    case Kind::Unmarked:
    case Kind::Other: return QString();
    case Kind::Error: return QStringLiteral("Error");
    case Kind::Extern: return QStringLiteral("Extern");
    default: return path;
    }
}

QString CrawlItem::icon() const
{
    switch (kind) {
    case Kind::Unmarked:
    case Kind::Other: return QString();
    case Kind::HTMLFile: return QStringLiteral("HTMLFile");
    case Kind::WMLFile: return QStringLiteral("WMLFile");
    case Kind::CSS: return QStringLiteral("CSS");
    case Kind::VBS: return QStringLiteral("VBS");
    case Kind::JS: return QStringLiteral("JS");
    case Kind::UserDef2: return QStringLiteral("UserDef2");
    case Kind::Error: return QStringLiteral("Error3");
    case Kind::Extern: return QStringLiteral("Extern2");
    }
    return QString();
}


FileState FolderLookup::stat(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return StatFile(path);
    const QStringView name = QStringView(path).mid(slash + 1);
    if (name.isEmpty() || name == u"." || name == u"..")
        return StatFile(path);
    const QStringView folder = QStringView(path).left(slash);
    if (!m_last || folder != m_lastFolder) {
        m_lastFolder = folder.toString();
        m_last = &m_folders[m_lastFolder];
    }
    Folder &f = *m_last;
    if (!f.listed) {
        if (++f.asked < AskedBeforeListing)
            return StatFile(path);
        list(m_lastFolder.isEmpty() ? QStringLiteral("/") : m_lastFolder, f);
    }
    if (f.missing)
        return FileState{};
    // A listed name is still asked of the file system: it may be a symbolic
    // link that leads nowhere, and its identity is needed.
    if (!f.complete || f.names.contains(name.toString()))
        return StatFile(path);
    return FileState{};
}

void FolderLookup::list(const QString &folder, Folder &f)
{
    f.listed = true;
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir) {
        // As a stat of any name in it would say; a folder that cannot be
        // read has its names asked one by one.
        f.missing = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP;
        return;
    }
    bool complete = true;
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray raw(e->d_name);
        const QString name = QFile::decodeName(raw);
        // A name that is no text in the file names' encoding cannot be
        // matched from the listing: a miss is then asked of the file system.
        if (QFile::encodeName(name) != raw)
            complete = false;
        f.names.insert(name);
        errno = 0;
    }
    if (errno != 0)
        complete = false;
    ::closedir(dir);
    // A name missing from a folder that may not be searched is no broken
    // link for a stat (it cannot tell), nor one in another letter case on a
    // folder that ignores case.
    f.complete = complete && ::access(native.constData(), X_OK) == 0 && !IgnoresCase(folder, f.names);
}

bool LinkCrawler::isListedKind(const QString &path) const
{
    const QString ext = UCaseChars(GetFileExtension(path, QStringLiteral("none"), 3));
    return m_projectKinds.contains(u'-' + ext + u'-');
}

bool LinkCrawler::isCrawledKind(const QString &path) const
{
    const QString ext = UCaseChars(GetFileExtension(path, QStringLiteral("none"), 3));
    static const QStringList kinds = {QStringLiteral("HTM"), QStringLiteral("WML"), QStringLiteral("CSS"),
                                      QStringLiteral("VBS"), QStringLiteral("JS")};
    return kinds.contains(ext) || m_projectKinds.contains(ext);
}

bool LinkCrawler::isListed(const QString &target, bool external, FileState *state) const
{
    // Names are compared as the file system does: "A.HTM" is another file
    // than "a.htm", and broken when there is none.
    // A second name of a file (a symbolic or hard link) is a page of its own
    // name; loops end by the name being listed and at folder links that lead
    // back up (scanFile).
    if (m_listed.contains(target))
        return true;
    if (!external)
        *state = m_files.stat(target);
    return false;
}

void LinkCrawler::add(CrawlItem item)
{
    m_listed.insert(item.path);
    m_items.append(std::move(item));
}

QList<CrawlItem> LinkCrawler::crawl(const QString &startPage, const QString *startText)
{
    m_items.clear();
    m_listed.clear();
    m_loops = FolderLoops(GetDirectory(startPage));
    m_files = FolderLookup();
    m_scanCount = 0;
    m_stopped = false;
    m_startFolderParent = GetDirectory(GetDirectory(startPage)) + u'/';
    const QString siteRoot = m_options.siteRoot.isEmpty() ? SiteRootFolder(startPage) : m_options.siteRoot;

    // A page of real lines holds a link in about every hundred characters:
    // room for that many rows at once spares the list and the name set
    // growing step by step, each step a copy into fresh memory. Room not
    // filled is never touched, and the caller gives it back.
    if (startText) {
        const qsizetype expected = startText->size() / 96;
        m_items.reserve(expected);
        m_listed.reserve(expected);
    }
    PageStack pages;
    scanFile(startPage, startPage, GetFileName(startPage), pages, nullptr, startText);
    QString link;
    while (pages.nextLink(&link, shouldStop, onError, &m_stopped)) {
        const QString linkingPage = pages.top().path;
        const LinkTarget to = ResolveLink(link, pages.top().base, siteRoot);
        QString target = to.path;
        if (target.isEmpty()) {
            pages.popTop();   // the rest of this page is not scanned
            continue;
        }
        // A local value that ends a script call loses its "')"; an external
        // link (a "javascript:" call among them) is shown as written.
        if (!to.external && target.endsWith(QLatin1String("')")))
            target.chop(2);
        FileState state;
        if (isListed(target, to.external, &state))
            continue;
        if (!to.external && HasFileExtension(target) && isCrawledKind(target))
            scanFile(target, linkingPage, link, pages, &state);
        else
            listForeignLink(target, linkingPage, link, to.external, state);
    }
    // Handed over, not shared: the caller owns the list (it can be large).
    return std::exchange(m_items, {});
}

bool LinkCrawler::scanFile(QString path, const QString &linkedFrom, const QString &linkText, PageStack &pages,
                           const FileState *known, const QString *knownText)
{
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0) {
        path.truncate(hash);
        known = nullptr;
        knownText = nullptr;
    }
    if (path.isEmpty())
        return false;
    const FileState state = known ? *known : m_files.stat(path);
    const QString text = state.missing ? QString() : knownText ? *knownText : ReadPageText(path, state);
    const QString name = GetFileName(path);
    if (!name.isEmpty()) {
        CrawlItem item;
        item.kind = CrawlItem::Kind::Unmarked;
        const QString ext = UCaseChars(GetFileExtension(path, QStringLiteral("none"), 3));
        if (!state.missing) {
            item.kind = isListedKind(path) ? CrawlItem::Kind::UserDef2 : CrawlItem::Kind::Other;
            const QString last = LastExtension(path);
            static const std::pair<const char *, CrawlItem::Kind> marks[] = {
                {"HTM", CrawlItem::Kind::HTMLFile}, {"WML", CrawlItem::Kind::WMLFile}, {"CSS", CrawlItem::Kind::CSS},
                {"VBS", CrawlItem::Kind::VBS},      {"JS", CrawlItem::Kind::JS}};
            for (const auto &[mark, kind] : marks) {
                if (last.startsWith(QLatin1String(mark)))
                    item.kind = kind;
            }
            item.setTitle(TitleOf(text));
        } else if (m_options.listLinkErrors || isListedKind(path) || ext == QLatin1String("HTM")
                   || ext == QLatin1String("CSS") || ext == QLatin1String("VBS") || ext == QLatin1String("JS")) {
            item.kind = CrawlItem::Kind::Error;
        }
        item.path = path;
        item.linkedFrom = linkedFrom;
        item.setLinkText(linkText);
        add(std::move(item));
    }
    ++m_scanCount;
    if (m_scanCount > m_options.maxLinkDeep)
        return false;
    if (state.missing || LastExtension(path).startsWith(QLatin1String("CSS")) || m_loops.passesFolderTwice(path))
        return false;
    pages.push(path, text, false);
    return true;
}

void LinkCrawler::listForeignLink(const QString &link, const QString &linkedFrom, const QString &linkText,
                                  bool external, const FileState &state)
{
    if (!external && !state.missing)
        return;   // pictures, archives and the like are not listed
    CrawlItem item;
    item.path = link;
    item.linkedFrom = linkedFrom;
    if (external) {
        if (!m_options.showExternLinks)
            return;
        item.kind = CrawlItem::Kind::Extern;
    } else {
        if (GetFileName(link).isEmpty() || !m_options.listLinkErrors)
            return;
        item.kind = CrawlItem::Kind::Error;
    }
    item.setLinkText(linkText);
    add(std::move(item));
}
