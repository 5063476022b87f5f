#include "project/page_links.h"

#include "editor/documents.h"
#include "base/helpers.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

FileState StatFile(const QString &path)
{
    FileState s;
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) != 0) {
        s.error = errno;
        // Only a name that leads nowhere counts as missing; a file that is
        // there but cannot be read is listed and read as empty.
        s.missing = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP;
        return s;
    }
    s.missing = false;
    s.regular = S_ISREG(st.st_mode);
    s.folder = S_ISDIR(st.st_mode);
    s.size = st.st_size;
    s.id = {quint64(st.st_dev), quint64(st.st_ino)};
    return s;
}

FolderLoops::FolderLoops(const QString &startFolder)
    : m_startFolder(startFolder.endsWith(u'/') ? startFolder.chopped(1) : startFolder)
{
}

bool FolderLoops::passesFolderTwice(const QString &filePath)
{
    const qsizetype slash = filePath.lastIndexOf(u'/');
    return slash > 0 && folder(filePath.left(slash)).loops;
}

const FolderLoops::Folder &FolderLoops::folder(const QString &path)
{
    const auto known = m_folders.constFind(path);
    if (known != m_folders.cend())
        return *known;
    Folder f;
    const qsizetype slash = path.lastIndexOf(u'/');
    // The start folder and those above it begin the walk.
    const bool walkStarts = path == m_startFolder || m_startFolder.startsWith(path + u'/');
    if (slash > 0 && !walkStarts) {
        const Folder &above = folder(path.left(slash));
        f = above;
    }
    const FileState own = StatFile(path);
    if (!own.missing) {
        if (f.way.contains(own.id))
            f.loops = true;
        f.way.append(own.id);
    }
    return *m_folders.insert(path, f);
}

QString ReadPageText(const QString &path, const FileState &state)
{
    // Pipes and devices would block the read; larger files are no pages.
    if (!state.regular || state.size > Documents::MaxDocumentBytes)
        return QString();
    // Straight system calls: a site is read page by page, and the size is
    // known from the stat already.
    // Not waiting for a pipe put at the name since the look at it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QString();
    if (struct stat st {}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QString();
    }
    QByteArray bytes(qsizetype(state.size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    return Documents::DecodeDetected(bytes);
}

namespace {
const QLatin1StringView Openings[5] = {QLatin1StringView("href=\""), QLatin1StringView("src=\""),
                                       QLatin1StringView("url("), QLatin1StringView("navigate("),
                                       QLatin1StringView("background=\"")};
enum { Href, Src, Url, Navigate, Background };
} // namespace

PageLinks::PageLinks(const QString &text, bool withBackground) : m_text(text), m_openings(withBackground ? 5 : 4)
{
}

PageLinks::Result PageLinks::next(QString *link)
{
    const QString &text = m_text;
    int which = -1;
    qsizetype at = -1;
    for (int i = 0; i < m_openings; ++i) {
        // Each opening is searched for again only once the scan has passed
        // its last place, so a page is read once per opening.
        if (m_next[i] != -1 && m_next[i] < m_pos)
            m_next[i] = IndexOfNoCase(text, Openings[i], m_pos);
        if (m_next[i] >= 0 && (at < 0 || m_next[i] < at)) {
            at = m_next[i];
            which = i;
        }
    }
    if (which < 0)
        return Result::End;
    // The delimiters have one case only: they are found in the text itself.
    qsizetype from = -1, close = -1;
    if (which == Url) {
        from = text.indexOf(u'(', at) + 1;
        close = text.indexOf(u')', from);
    } else if (which == Navigate) {
        from = text.indexOf(u'"', at) + 1;
        close = from > 0 ? text.indexOf(u'"', from) : -1;
    } else {
        from = at + Openings[which].size();
        close = text.indexOf(u'"', from);
    }
    if (close < 0)
        return Result::Unterminated;
    *link = m_text.mid(from, close - from);
    m_pos = close;
    return Result::Found;
}

void PageStack::push(const QString &path, const QString &text, bool withBackground)
{
    m_pages.append(Page{path, GetDirectory(path) + u'/', PageLinks(text, withBackground)});
}

bool PageStack::nextLink(QString *link, const std::function<bool()> &shouldStop,
                         const std::function<void(const QString &)> &onError, bool *stopped)
{
    while (!m_pages.isEmpty()) {
        if (shouldStop()) {
            *stopped = true;
            return false;
        }
        const PageLinks::Result found = m_pages.last().links.next(link);
        if (found == PageLinks::Result::Found)
            return true;
        if (found == PageLinks::Result::Unterminated)
            onError(QStringLiteral("Unerwarteter Fehler."));
        m_pages.removeLast();
    }
    return false;
}
