#include "project/link_crawler.h"

#include "project/file_helpers.h"
#include "project/page_links.h"
#include "shell/helpers.h"

#include <QFileInfo>

#include <utility>

namespace {

// The last extension of the file name in upper case, whole: the kind of a
// file comes from it ("style.min.css" is a style sheet).
QString LastExtension(const QString &path)
{
    return UCaseChars(GetFileExtension(path, QString(), 255));
}

// The page title, found in the lower-cased copy (same positions) instead of
// searching the text without regard to case twice.
QString TitleOf(const QString &text, const QString &lower)
{
    const qsizetype start = lower.indexOf(QLatin1String("<title>"));
    if (start < 0)
        return QString();
    const qsizetype end = lower.indexOf(QLatin1String("</title>"), start + 7);
    return end < 0 ? QString() : text.mid(start + 7, end - start - 7);
}

} // namespace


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
    if (m_listed.contains(target))
        return true;
    if (external)
        return false;
    // The same file under another name (a symbolic link, a folder link in a
    // loop, a name in another letter case on a file system that ignores case)
    // counts as listed, so every loop ends.
    *state = StatFile(target);
    return !state->missing && m_listedFiles.contains(state->id);
}

void LinkCrawler::add(CrawlItem item, const FileState &state)
{
    m_listed.insert(item.toolTip);
    if (!state.missing)
        m_listedFiles.insert(state.id);
    onItem(item);
    m_items.append(std::move(item));
}

QList<CrawlItem> LinkCrawler::crawl(const QString &startPage)
{
    m_items.clear();
    m_listed.clear();
    m_listedFiles.clear();
    m_scanCount = 0;
    m_stopped = false;
    m_startFolderParent = GetDirectory(GetDirectory(startPage)) + u'/';
    const QString siteRoot = m_options.siteRoot.isEmpty() ? SiteRootFolder(startPage) : m_options.siteRoot;

    PageStack pages;
    scanFile(startPage, startPage, GetFileName(startPage), pages);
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
                           const FileState *known)
{
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0) {
        path.truncate(hash);
        known = nullptr;
    }
    if (path.isEmpty())
        return false;
    const FileState state = known ? *known : StatFile(path);
    const QString text = state.missing ? QString() : ReadPageText(path, state);
    const QString lower = LCaseChars(text);
    const QString name = GetFileName(path);
    if (!name.isEmpty()) {
        CrawlItem item;
        const QString ext = UCaseChars(GetFileExtension(path, QStringLiteral("none"), 3));
        if (!state.missing) {
            if (isListedKind(path)) {
                item.icon = QStringLiteral("UserDef2");
                item.tag = path;
            }
            const QString last = LastExtension(path);
            static const char *const marks[][2] = {
                {"HTM", "HTMLFile"}, {"WML", "WMLFile"}, {"CSS", "CSS"}, {"VBS", "VBS"}, {"JS", "JS"}};
            for (const auto &m : marks) {
                if (last.startsWith(QLatin1String(m[0]))) {
                    item.icon = QLatin1String(m[1]);
                    item.tag = path;
                }
            }
            item.sortKey = LCaseChars(ReturnExtension(name));
            item.title = TitleOf(text, lower);
        } else if (m_options.listLinkErrors || isListedKind(path) || ext == QLatin1String("HTM")
                   || ext == QLatin1String("CSS") || ext == QLatin1String("VBS") || ext == QLatin1String("JS")) {
            item.icon = QStringLiteral("Error3");
            item.tag = QStringLiteral("Error");
            item.sortKey = QStringLiteral("aaa");
        }
        item.text = name;
        item.toolTip = path;
        item.directory = GetRelativePath(path, m_startFolderParent);
        item.linkedFrom = linkedFrom;
        item.linkText = linkText;
        add(std::move(item), state);
    }
    ++m_scanCount;
    if (m_scanCount > m_options.maxLinkDeep)
        return false;
    if (state.missing || LastExtension(path).startsWith(QLatin1String("CSS")))
        return false;
    pages.push(path, text, lower, false);
    return true;
}

void LinkCrawler::listForeignLink(const QString &link, const QString &linkedFrom, const QString &linkText,
                                  bool external, const FileState &state)
{
    if (!external && !state.missing)
        return;   // pictures, archives and the like are not listed
    CrawlItem item;
    item.linkedFrom = linkedFrom;
    item.linkText = linkText;
    item.toolTip = link;
    if (external) {
        if (!m_options.showExternLinks)
            return;
        item.icon = QStringLiteral("Extern2");
        item.tag = QStringLiteral("Extern");
        item.text = link;
        item.directory = link;
        item.sortKey = QStringLiteral("zzz");
    } else {
        if (GetFileName(link).isEmpty() || !m_options.listLinkErrors)
            return;
        item.icon = QStringLiteral("Error3");
        item.tag = QStringLiteral("Error");
        item.text = GetFileName(link);
        item.directory = GetRelativePath(link, m_startFolderParent);
        item.sortKey = QStringLiteral("aaa");
    }
    add(std::move(item), FileState{});
}
