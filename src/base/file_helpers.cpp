#include "base/file_helpers.h"
#include "platform/unique_fd.h"

#include "base/helpers.h"
#include "platform/fileerror.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Fd = UniqueFd;

} // namespace

bool CopyFileBelow(const QString &source, const QString &root, const QString &relative, QString *error)
{
    return FolderCopy(root).copy(source, relative, error);
}

namespace {
// Who the folder open at fd (or, with a name, the entry below it) is.
FolderKey KeyOf(int fd, const char *name = "")
{
    struct statx st {};
    if (::statx(fd, name, *name ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH, STATX_INO | STATX_TYPE | STATX_BTIME, &st) != 0
        || !S_ISDIR(st.stx_mode))
        return {};
    FolderKey key;
    key.device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    key.inode = st.stx_ino;
    if (st.stx_mask & STATX_BTIME) {
        key.bornSeconds = st.stx_btime.tv_sec;
        key.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    return key;
}

// Opens the folder path leads to as the writer holds a page's folder: one
// name at a time, a link on the way followed only when it is the author's
// own (or the system's), so that no folder above it swapped for a link
// meanwhile leads elsewhere. Opened for reading its entries and setting
// its mode.
Fd OpenOwnFolder(const QString &path, QString *foreignLink, int *why)
{
    FileError problem;
    const TextFile::HeldFolder held = TextFile::HeldFolder::open(path, &problem);
    if (!held.valid()) {
        const bool foreign = problem.code == FileError::ForeignLink;
        if (foreignLink && foreign)
            *foreignLink = problem.link;
        if (why)
            *why = foreign ? EACCES : problem.code;
        return Fd();
    }
    Fd fd(::openat(held.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid() && why)
        *why = errno;
    return fd;
}

// A new folder at fd takes over what its source folder from has beyond the
// permission bits: its group (where the author may give it) and the
// set-group-ID bit, so that the copies stay with the group as they would in
// a folder made there by mkdir; the owner keeps full access while the
// copies go in.
bool TakeOverFolder(int fd, const struct stat &from)
{
    struct stat made {};
    if (::fstat(fd, &made) == 0 && made.st_gid != from.st_gid)
        (void)::fchown(fd, uid_t(-1), from.st_gid);   // not one of the author's groups: it keeps its own
    return ::fchmod(fd, (from.st_mode & (0777 | S_ISGID)) | S_IRWXU) == 0;
}
}

FolderKey OwnFolderIdentity(const QString &path, QString *foreignLink)
{
    if (foreignLink)
        foreignLink->clear();
    const Fd fd = OpenOwnFolder(path, foreignLink, nullptr);
    return fd.valid() ? KeyOf(fd.fd) : FolderKey();
}

FolderCopy::FolderCopy(const QString &root)
    : m_root(root)
{
    m_rootFd = OpenOwnFolder(root, &m_foreignLink, &m_rootError).release();
    if (m_rootFd < 0)
        return;
    m_rootId = KeyOf(m_rootFd);
    char real[PATH_MAX];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_rootFd);
    const ssize_t n = ::readlink(self.constData(), real, sizeof real);
    if (n > 0 && size_t(n) < sizeof real)
        m_rootPath = QFile::decodeName(QByteArray(real, n));
}

FolderCopy::~FolderCopy()
{
    if (m_rootFd >= 0)
        ::close(m_rootFd);
}

bool FolderCopy::copy(const QString &source, const QString &relative, QString *error)
{
    const QString &root = m_root;
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    const QString destination = QDir::cleanPath(root + u'/' + relative);
    auto fail = [&](const QString &path, bool reading, const FileError &reason) {
        if (error)
            *error = WithFileErrorText((reading ? QStringLiteral("Die Datei '%1' kann nicht gelesen werden.")
                                                : QStringLiteral("Die Datei '%1' kann nicht geschrieben werden."))
                                           .arg(path),
                                       reason);
        return false;
    };
    // "." and ".." would climb out of root.
    if (parts.isEmpty() || parts.contains(QStringLiteral(".")) || parts.contains(QStringLiteral("..")))
        return fail(destination, false, FileError{ENOENT});

    Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (in.fd < 0)
        return fail(source, true, FileError::last());
    struct stat from {};
    if (::fstat(in.fd, &from) != 0)
        return fail(source, true, FileError::last());
    if (!S_ISREG(from.st_mode))
        return fail(source, true, FileError{FileError::NoRegularFile});
    ::fcntl(in.fd, F_SETFL, 0);

    // The source's folders that match the folders below root: a folder made
    // here takes its source folder's permission bits.
    const QString cleanSource = QDir::cleanPath(source);
    const QString tail = u'/' + parts.join(u'/');
    const QString sourceTop = cleanSource.endsWith(tail) ? cleanSource.chopped(tail.size()) : QString();

    if (m_rootFd < 0)
        return fail(destination, false, FileError{m_rootError});
    Fd dir(::fcntl(m_rootFd, F_DUPFD_CLOEXEC, 0));
    if (dir.fd < 0)
        return fail(destination, false, FileError::last());
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts.at(i));
        const QString level = parts.mid(0, i + 1).join(u'/');
        int next = ::openat(dir.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const auto earlier = m_made.constFind(level);
        if (earlier != m_made.constEnd()) {
            // Made earlier in this run: it must still be that folder.
            const bool same = next >= 0 && KeyOf(next) == earlier.value().id;
            if (!same) {
                if (next >= 0)
                    ::close(next);
                if (error)
                    *error = QStringLiteral("Die Datei '%1' kann nicht geschrieben werden.\nDer Ordner '%2' wurde "
                                            "während des Kopierens entfernt oder ersetzt.")
                                 .arg(destination, QDir::cleanPath(root + u'/' + level));
                return false;
            }
        } else if (next < 0 && errno == ENOENT) {
            // Made with no more rights than its source folder from the start
            // (the umask can only take some away; they are given back once it
            // is open). The owner keeps full access to it, or the copies could
            // not go in. A folder that is there already stays as it is.
            mode_t mode = 0777;
            bool ownMode = false;
            struct stat folder {};
            if (!sourceTop.isEmpty()
                && ::stat(QFile::encodeName(sourceTop + u'/' + parts.mid(0, i + 1).join(u'/')).constData(), &folder) == 0
                && S_ISDIR(folder.st_mode)) {
                mode = (folder.st_mode & 0777) | S_IRWXU;
                ownMode = true;
            }
            const bool made = ::mkdirat(dir.fd, name.constData(), mode) == 0;
            if (!made && errno != EEXIST)
                return fail(destination, false, FileError::last());
            next = ::openat(dir.fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next >= 0 && made && ownMode && !TakeOverFolder(next, folder)) {
                const FileError why = FileError::last();
                ::close(next);
                return fail(destination, false, why);
            }
            if (next >= 0 && made)
                m_made.insert(level, {KeyOf(next), ownMode, mode_t(folder.st_mode & 07777)});
        }
        if (next < 0)
            return fail(destination, false, FileError::last());   // a symbolic link there is no folder: ENOTDIR
        dir.reset(next);
    }
    const QByteArray name = QFile::encodeName(parts.last());
    struct stat at {};
    if (::fstatat(dir.fd, name.constData(), &at, AT_SYMLINK_NOFOLLOW) == 0) {
        // A folder, device or pipe there stays as it is; a symbolic link is
        // replaced by the copy.
        if (S_ISDIR(at.st_mode))
            return fail(destination, false, FileError{EISDIR});
        if (!S_ISREG(at.st_mode) && !S_ISLNK(at.st_mode))
            return fail(destination, false, FileError{FileError::NoRegularFile});
    }

    QByteArray temp;
    Fd out;
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt) {
        temp = '.' + name.left(100) + ".kuvkopie-"
               + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        out.reset(::openat(dir.fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (out.fd < 0 && errno != EEXIST)
            break;
    }
    if (out.fd < 0)
        return fail(destination, false, FileError::last());
    auto dropTemp = [&] {
        out.reset();
        ::unlinkat(dir.fd, temp.constData(), 0);
    };
    char buffer[1 << 16];
    off_t written = 0;
    while (true) {
        const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const FileError why = FileError::last();
            dropTemp();
            return fail(source, true, why);
        }
        if (n == 0)
            break;
        if (!TextFile::writeAllAt(out.fd, buffer, n, written)) {
            const FileError why = FileError::last();
            dropTemp();
            return fail(destination, false, why);
        }
        written += n;
    }
    // The mode last, on the finished file; a full disk can show only at the close.
    if (::fchmod(out.fd, from.st_mode & 0777) != 0 || ::fsync(out.fd) != 0) {
        const FileError why = FileError::last();
        dropTemp();
        return fail(destination, false, why);
    }
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0 || ::renameat(dir.fd, temp.constData(), dir.fd, name.constData()) != 0) {
        const FileError why = FileError::last();
        dropTemp();
        return fail(destination, false, why);
    }
    return true;
}

void FolderCopy::finish(const QString &rootSource)
{
    if (m_rootFd < 0)
        return;
    // The deepest first: a folder closed to its owner could not be walked through afterwards.
    QStringList levels = m_made.keys();
    std::sort(levels.begin(), levels.end(), [](const QString &a, const QString &b) {
        return a.count(u'/') != b.count(u'/') ? a.count(u'/') > b.count(u'/') : a < b;
    });
    for (const QString &level : std::as_const(levels)) {
        const MadeFolder &made = m_made[level];
        if (!made.sourceKnown)
            continue;
        Fd dir(::fcntl(m_rootFd, F_DUPFD_CLOEXEC, 0));
        for (const QString &part : level.split(u'/')) {
            if (!dir.valid())
                break;
            dir.reset(::openat(dir.fd, QFile::encodeName(part).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        // Only the very folder the run made: one put at its name since stays as it is.
        if (dir.valid() && KeyOf(dir.fd) == made.id)
            (void)::fchmod(dir.fd, made.mode);
    }
    struct stat from {};
    if (!rootSource.isEmpty() && ::stat(QFile::encodeName(rootSource).constData(), &from) == 0 && S_ISDIR(from.st_mode))
        (void)::fchmod(m_rootFd, from.st_mode & 07777);
}

bool MakeFolderLike(const QString &path, const QString &source, FolderKey *id, int *why)
{
    auto fail = [&](int code) {
        if (why)
            *why = code;
        return false;
    };
    mode_t mode = 0777;
    bool ownMode = false;
    struct stat from {};
    if (!source.isEmpty() && ::stat(QFile::encodeName(source).constData(), &from) == 0 && S_ISDIR(from.st_mode)) {
        mode = (from.st_mode & 0777) | S_IRWXU;
        ownMode = true;
    }
    const QByteArray name = QFile::encodeName(path);
    // No wider than mode from the start: the umask can only take bits away,
    // and they are given back on the open folder.
    if (::mkdir(name.constData(), mode) != 0)
        return fail(errno);
    Fd dir(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat made {};
    if (dir.fd < 0 || ::fstat(dir.fd, &made) != 0)
        return fail(errno);
    // Someone who took the name between the two calls would own what stands there.
    if (made.st_uid != ::geteuid())
        return fail(EEXIST);
    if (ownMode && !TakeOverFolder(dir.fd, from))
        return fail(errno);
    if (id)
        *id = KeyOf(dir.fd);
    return true;
}

FolderKey FolderIdentity(const QString &path)
{
    return KeyOf(AT_FDCWD, QFile::encodeName(path).constData());
}

void CreatePath(const QString &Path)
{
    if (Path.isEmpty())
        return;
    // mkpath makes the missing levels from the outermost inwards and fails
    // quietly on a missing drive, a file in the way or a folder without rights.
    QDir().mkpath(Path);
}

QString ReturnExtension(const QString &Path)
{
    const qsizetype dot = Path.lastIndexOf(u'.');
    if (dot < 0)
        return Path.left(3);
    return Path.mid(dot + 1, 3);
}

QString FormatFileSize(double Bytes)
{
    const float v = float(Bytes);
    struct Unit {
        double limit, divisor;
        const char *name;
    };
    static const Unit units[] = {
        {1024.0, 1.0, " B"},
        {1048576.0, 1024.0, " kB"},
        {1073741824.0, 1048576.0, " MB"},
        {1099511627776.0, 1073741824.0, " GB"},
    };
    for (const Unit &u : units) {
        if (double(v) < u.limit) {
            const double rounded = RoundHalfEven(double(v) / u.divisor * 100.0) / 100.0;
            QString digits = QString::number(std::fabs(rounded), 'f', 2);
            while (digits.endsWith(u'0'))
                digits.chop(1);
            if (digits.endsWith(u'.'))
                digits.chop(1);
            return (rounded < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits
                   + QLatin1String(u.name);
        }
    }
    return QString();
}

QString GetFileSizeText(const QString &Path)
{
    const QFileInfo info(Path);
    if (!info.isFile())
        return QString();
    return FormatFileSize(double(info.size()));
}

bool IsExternalLink(const QString &link)
{
    if (link.startsWith(QLatin1String("//")) || link.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    qsizetype i = 0;
    while (i < link.size() && ((link.at(i) >= u'a' && link.at(i) <= u'z') || (link.at(i) >= u'A' && link.at(i) <= u'Z')))
        ++i;
    return i > 0 && i < link.size() && link.at(i) == u':';
}

QString ResolveLocalLink(const QString &link, const QString &baseFolder)
{
    QString target = GetAbsolutePath(link, baseFolder);
    if (target.isEmpty())
        return target;
    const qsizetype hash = target.indexOf(u'#');
    if (hash >= 0)
        target.truncate(hash);
    // A browser asks a local file without its query, and reads "%20" as a
    // blank; a file whose name really holds those characters wins.
    const qsizetype query = target.indexOf(u'?');
    if (query >= 0 && !QFileInfo::exists(target))
        target.truncate(query);
    if (target.contains(u'%') && !QFileInfo::exists(target)) {
        const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
        if (QFileInfo::exists(decoded))
            target = decoded;
    }
    // QDir::filePath would hand back a link that starts with "/" unchanged;
    // it was joined to the page's folder above and is only cleaned here.
    return target.isEmpty() ? target : QDir::cleanPath(target);
}

QString CleanLinkValue(const QString &value)
{
    QString v = value.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2).trimmed();
    return v;
}

LinkTarget ResolveLink(const QString &written, const QString &pageFolder, const QString &siteRoot)
{
    LinkTarget t;
    t.value = CleanLinkValue(written);
    t.external = IsExternalLink(t.value);
    if (t.external)
        t.path = t.value;
    else if (t.value.startsWith(u'/'))
        t.path = ResolveLocalLink(t.value.mid(1), siteRoot);   // "//host" is external, so one "/" only
    else
        t.path = ResolveLocalLink(t.value, pageFolder);
    return t;
}

namespace {
std::function<QString()> &IndexFileSource()
{
    static std::function<QString()> source;
    return source;
}
}

void SetProjectIndexFile(std::function<QString()> indexFile) { IndexFileSource() = std::move(indexFile); }

QString SiteRootFolder(const QString &currentFile)
{
    const QString own = GetDirectory(currentFile) + u'/';
    const QString index = IndexFileSource() ? IndexFileSource()() : QString();
    if (index.isEmpty())
        return own;
    QString root = QDir::cleanPath(GetDirectory(index));
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString page = QDir::cleanPath(currentFile);
    return page.startsWith(root) ? root : own;
}

bool HasFileExtension(const QString &path)
{
    const QString name = GetFileName(path);
    return name.lastIndexOf(u'.') > 0;
}

bool IsPlainFolderName(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c == u'/' || c.unicode() < 32; });
}

QString NameForMessage(const QString &name)
{
    constexpr qsizetype head = 40;
    constexpr qsizetype tail = 16;
    if (name.size() <= head + tail + 3)
        return name;
    return name.left(head) + QStringLiteral("...") + name.right(tail);
}
