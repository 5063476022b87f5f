#include "project/file_collector.h"

#include "base/file_helpers.h"
#include "project/page_links.h"
#include "base/helpers.h"


namespace {

FileCategory CategoryOf(const QString &ext4)
{
    static const QStringList pictures = {"JPG", "GIF", "PNG", "ICO", "WBMP"};
    static const QStringList pages = {"HTM", "HTML", "WML"};
    if (pictures.contains(ext4))
        return FileCategory::Pictures;
    if (pages.contains(ext4))
        return FileCategory::Pages;
    if (ext4 == QLatin1String("SWF"))
        return FileCategory::Flash;
    if (ext4 == QLatin1String("CSS"))
        return FileCategory::StyleSheets;
    if (ext4 == QLatin1String("ZIP"))
        return FileCategory::Archives;
    if (ext4 == QLatin1String("VBS") || ext4 == QLatin1String("JS"))
        return FileCategory::Scripts;
    return FileCategory::Other;
}

QString Ext(const QString &path, int length)
{
    return UCaseChars(GetFileExtension(path, QStringLiteral("none"), length));
}

} // namespace

QList<CollectedFile> FileCollector::collect(const QString &currentFile)
{
    m_files.clear();
    m_tags.clear();
    m_loops = FolderLoops(GetDirectory(currentFile));
    m_stats = CollectStatistics{};
    m_stopped = false;
    m_startFolderParent = GetDirectory(GetDirectory(currentFile)) + u'/';
    const FileState start = StatFile(currentFile);
    m_stats.files[int(FileCategory::Pages)] = 1;
    m_stats.bytes[int(FileCategory::Pages)] = start.missing ? 0 : start.size;

    const QString siteRoot = SiteRootFolder(currentFile);

    PageStack pages;
    collectFile(currentFile, pages);
    QString link;
    while (pages.nextLink(&link, shouldStop, onError, &m_stopped)) {
        const LinkTarget to = ResolveLink(link, pages.top().base, siteRoot);
        // Web and mail addresses, "//host" and "javascript:" links are no
        // files of the site: nothing is listed or counted for them.
        if (to.external)
            continue;
        QString target = to.path;
        if (target.endsWith(QLatin1String("')")))
            target.chop(2);
        if (target.isEmpty()) {
            pages.popTop();   // the rest of this page is not scanned
            continue;
        }
        // A link is new unless an item has exactly its path: a second name of
        // a file (a symbolic or hard link) is listed and copied under that
        // name too, or the copied pages would link files that are not there.
        if (m_tags.contains(target))
            continue;
        const FileState state = StatFile(target);
        // A folder ("#top" leads to the page's own) is no file. A file that
        // cannot be looked at (a folder on the way is closed), a pipe or a
        // device is listed: whoever sends the files says why it stays behind.
        if (state.folder)
            continue;
        const QString ext4 = Ext(target, 4);
        const FileCategory category = CategoryOf(ext4);
        const bool crawled = QStringList{"HTM", "HTML", "WML", "CSS", "VBS", "JS"}.contains(ext4);
        // Only a name with an extension is a file of the site ("bild.klein.png"
        // is a picture like "bild.png"); the statistics count what is listed.
        const bool siteFile = HasFileExtension(target);
        if (siteFile) {
            ++m_stats.files[int(category)];
            if (!state.missing && state.regular)
                m_stats.bytes[int(category)] += state.size;
        }
        if (crawled && siteFile) {
            collectFile(target, pages);
        } else if (siteFile) {
            const QString icon = state.missing ? QStringLiteral("Error3")
                                 : QStringList{"GIF", "JPG", "PNG", "ICO", "WBMP"}.contains(ext4) ? QStringLiteral("Image")
                                                                                                  : QStringLiteral("Unknown");
            addFile(target, target, icon, state.missing);
        }
    }
    return m_files;
}

void FileCollector::addFile(const QString &path, const QString &tag, const QString &icon, bool missing)
{
    CollectedFile file;
    file.path = path;
    file.tag = tag;
    file.icon = icon;
    file.missing = missing;
    file.directory = GetRelativePath(path, m_startFolderParent);
    file.type = Ext(path, 3);
    m_files.append(file);
    // A file that is there is listed once, whatever its mark: a start page of
    // another kind ("Error") linked back from a page is not listed again.
    if (!missing || tag != QLatin1String("Error"))
        m_tags.insert(path);
}

void FileCollector::collectFile(QString path, PageStack &pages)
{
    const qsizetype hash = path.indexOf(u'#');
    if (hash >= 0)
        path.truncate(hash);
    if (path.isEmpty())
        return;
    const FileState state = StatFile(path);
    QString text;
    if (!state.missing) {
        text = ReadPageText(path, state);
        m_lastText = text;
    }
    if (!GetFileName(path).isEmpty()) {
        if (state.missing) {
            addFile(path, QStringLiteral("Error"), QStringLiteral("Error3"), true);
        } else {
            static const QHash<QString, QString> icons = {{"HTM", "HTML"}, {"WML", "WML"}, {"CSS", "CSS"},
                                                          {"VBS", "VBS"},  {"JS", "JS"}};
            const QString icon = icons.value(Ext(path, 3));
            if (icon.isEmpty())
                addFile(path, QStringLiteral("Error"), QStringLiteral("Unknown3"), false);
            else
                addFile(path, path, icon, false);
        }
    }
    // Reached through a folder link that leads back up: its links would go
    // one level deeper each time.
    if (state.missing || m_loops.passesFolderTwice(path))
        return;
    pages.push(path, text, true);
}
