#include "webview/preview_scheme.h"

#include "webview/page_encoding.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <optional>
#include <utility>

namespace PreviewScheme {

namespace {

// The kind of a request as the pages' interceptor saw it, for the handler,
// which sees only the request's headers.
constexpr char KindHeader[] = "Kuv-Request-Kind";

QString RandomName()
{
    QString name;
    for (int i = 0; i < 4; ++i)
        name += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return name;
}

bool Inside(const QString &canonical, const QString &folder)
{
    return folder == QLatin1String("/") || canonical == folder || canonical.startsWith(folder + u'/');
}

// What a page's script may read with it: its folder, or the page alone
// where its folder holds what is no page's business.
struct Origin {
    QString folder;   // the page's folder, links resolved; empty: no origin
    QString page;     // the page alone, links resolved; empty: the whole folder

    bool IsValid() const { return !folder.isEmpty(); }
    bool Holds(const QString &canonical) const { return page.isEmpty() ? Inside(canonical, folder) : canonical == page; }
};

// Origins and the hosts that stand for them, for the program's run: an
// origin keeps its host (its storage with it) from one preview to the
// next. The hosts are random, so a page cannot name another origin.
class Origins {
public:
    QString HostOf(const Origin &origin)
    {
        const QString key = origin.page.isEmpty() ? QStringLiteral("d:") + origin.folder : QStringLiteral("f:") + origin.page;
        QMutexLocker lock(&m_mutex);
        QString host = m_hosts.value(key);
        if (host.isEmpty()) {
            host = QStringLiteral("o") + RandomName().left(24);
            m_hosts.insert(key, host);
            m_origins.insert(host, origin);
        }
        return host;
    }
    Origin OriginOf(const QString &host)
    {
        QMutexLocker lock(&m_mutex);
        return m_origins.value(host.toLower());
    }
    // Marks the interceptor's word on a request's kind for the handler. It
    // stands in no address and no answer, so no page learns it.
    const QByteArray &Secret() const { return m_secret; }

private:
    QMutex m_mutex;
    QHash<QString, QString> m_hosts;
    QHash<QString, Origin> m_origins;
    const QByteArray m_secret = RandomName().toLatin1();
};

Origins &TheOrigins()
{
    static Origins origins;
    return origins;
}

// The path with its links resolved; for a missing file its cleaned absolute path.
QString Canonical(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

using Identity = std::pair<dev_t, ino_t>;

std::optional<Identity> IdentityOf(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// A folder whose other files are no page's to read: the user's home
// folder, the root folder, and a temporary folder that everybody shares
// (sticky and writable by all). Known by identity, not by how the path
// is written.
bool IsSharedFolder(const QString &folder)
{
    // The root folder and the account's home folder stay for the run; HOME
    // is looked up again only when it names another folder.
    static QMutex mutex;
    static QByteArray home;
    static QList<Identity> fixed;
    QList<Identity> homes;
    {
        QMutexLocker lock(&mutex);
        const QByteArray now = qgetenv("HOME");
        if (fixed.isEmpty() || now != home) {
            home = now;
            fixed.clear();
            QStringList paths{QStringLiteral("/"), QDir::homePath()};
            // The account's own home folder too, where HOME names another.
            struct passwd entry {};
            struct passwd *user = nullptr;
            char buffer[4096];
            if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &user) == 0 && user && user->pw_dir)
                paths.append(QFile::decodeName(user->pw_dir));
            for (const QString &path : paths)
                if (const auto identity = IdentityOf(path))
                    fixed.append(*identity);
        }
        homes = fixed;
    }
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return ((st.st_mode & S_ISVTX) && (st.st_mode & S_IWOTH)) || homes.contains(Identity{st.st_dev, st.st_ino});
}

// The origin of a page: the folder it really lies in (a page that is a
// symbolic link counts by where it leads), or the page alone in a folder
// that others' files share.
Origin OriginOfFile(const QString &path)
{
    const QString page = Canonical(path);
    const QString folder = QFileInfo(page).absolutePath();
    return IsSharedFolder(folder) ? Origin{folder, page} : Origin{folder, QString()};
}

// Whether the file lies in the system's folders, known by identity: a
// second path to them (a bind mount, as a chroot or a container's root
// folder holds) is the same folder, and the kernel's own file systems are
// known by their kind wherever they are mounted.
bool IsSystemFile(const QString &canonical)
{
    static const QList<Identity> systemFolders = [] {
        QList<Identity> folders;
        for (const char *path : {"/proc", "/sys", "/dev", "/etc"}) {
            struct stat st {};
            if (::stat(path, &st) == 0)
                folders.append({st.st_dev, st.st_ino});
        }
        return folders;
    }();
    struct statfs fs {};
    if (::statfs(QFile::encodeName(canonical).constData(), &fs) == 0
        && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC || fs.f_type == DEVPTS_SUPER_MAGIC))
        return true;
    for (QString at = canonical; !at.isEmpty();) {
        struct stat st {};
        if (::stat(QFile::encodeName(at).constData(), &st) == 0 && systemFolders.contains(Identity{st.st_dev, st.st_ino}))
            return true;
        if (at == QLatin1String("/"))
            break;
        const qsizetype slash = at.lastIndexOf(u'/');
        at = slash > 0 ? at.left(slash) : QStringLiteral("/");
    }
    return false;
}

// What may be served to a page of the folder at all, in it or above it:
// nothing of the system's, and nothing whose path holds a hidden name
// (starting with ".") after the part it shares with the page's folder (a
// page inside a hidden folder keeps its neighbours).
bool MayShow(const QString &canonical, const QString &folder)
{
    if (IsSystemFile(canonical))
        return false;
    const QStringList target = canonical.split(u'/', Qt::SkipEmptyParts);
    const QStringList own = folder.split(u'/', Qt::SkipEmptyParts);
    qsizetype common = 0;
    while (common < target.size() && common < own.size() && target.at(common) == own.at(common))
        ++common;
    for (qsizetype i = common; i < target.size(); ++i)
        if (target.at(i).startsWith(u'.'))
            return false;
    return true;
}

using Kind = QWebEngineUrlRequestInfo::ResourceType;

// Requests whose answer a script gets to read.
bool IsRead(int kind)
{
    return kind == QWebEngineUrlRequestInfo::ResourceTypeXhr || kind == QWebEngineUrlRequestInfo::ResourceTypePing
        || kind == QWebEngineUrlRequestInfo::ResourceTypeCspReport
        || kind == QWebEngineUrlRequestInfo::ResourceTypeServiceWorker
        || kind == QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadMainFrame
        || kind == QWebEngineUrlRequestInfo::ResourceTypeNavigationPreloadSubFrame
        || kind == QWebEngineUrlRequestInfo::ResourceTypeUnknown;
}

bool IsNavigation(int kind)
{
    return kind == QWebEngineUrlRequestInfo::ResourceTypeMainFrame || kind == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
}

bool IsScriptType(const QString &type)
{
    return type == QLatin1String("text/javascript") || type == QLatin1String("application/javascript")
        || type == QLatin1String("application/ecmascript") || type == QLatin1String("text/ecmascript")
        || type == QLatin1String("application/x-javascript");
}

bool IsFontType(const QString &type)
{
    return type.startsWith(QLatin1String("font/")) || type.startsWith(QLatin1String("application/font-"))
        || type.startsWith(QLatin1String("application/x-font")) || type == QLatin1String("application/vnd.ms-fontobject");
}

bool IsMediaType(const QString &type)
{
    return type.startsWith(QLatin1String("audio/")) || type.startsWith(QLatin1String("video/"))
        || type == QLatin1String("application/ogg");
}

// The engine runs a script element's file and tells the page the fault it
// finds in it, and takes a style sheet's rules from any text: a script (a
// worker) gets only a file of its kind, a style sheet only a style sheet, a
// font and a film theirs; pages, frames and pictures take any file, as they
// show it. Without the interceptor's word the Accept header tells the kind.
bool FitsTheAsker(const QString &type, int kind, const QByteArray &accept)
{
    switch (kind) {
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return IsScriptType(type);
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
        return type == QLatin1String("text/css");
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
        return IsFontType(type);
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return IsMediaType(type);
    case -1:
        break;
    default:
        return true;
    }
    if (accept.startsWith("text/css"))
        return type == QLatin1String("text/css");
    if (accept != "*/*")
        return true;
    return IsScriptType(type) || IsFontType(type) || IsMediaType(type) || type.startsWith(QLatin1String("image/"));
}

// By the name as a browser does; a file without a known extension by its
// content, where a page is always HTML (no strict XML).
QString TypeOf(const QFileInfo &info)
{
    QString type = TypeByExtension(info.fileName());
    if (!type.isEmpty())
        return type;
    const QMimeDatabase types;
    QMimeType byName = types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (!byName.isDefault())
        return byName.name();
    const QMimeType byContent = types.mimeTypeForFile(info, QMimeDatabase::MatchContent);
    if (byContent.inherits(QStringLiteral("application/xhtml+xml")))
        return QStringLiteral("text/html");
    return byContent.name();
}

class Handler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        const Origin origin = TheOrigins().OriginOf(url.host());
        if (!origin.IsValid()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QFileInfo info(url.path(QUrl::FullyDecoded));
        if (!info.exists()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QString canonical = info.canonicalFilePath();
        const bool own = origin.Holds(canonical);
        const auto headers = job->requestHeaders();
        // The interceptor's word carries the run's secret: a page that sets
        // the header itself is not believed.
        const QByteArray said = headers.value(KindHeader);
        const QByteArray secret = TheOrigins().Secret() + ':';
        bool known = false;
        const int kind = said.startsWith(secret) ? said.mid(secret.size()).toInt(&known) : -1;
        // Only plain files: no folder listing, no device or pipe that would
        // never end; a script reads nothing outside its origin.
        if (!info.isFile() || !MayShow(canonical, origin.folder) || (!own && known && IsRead(kind))) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString type = TypeOf(info);
        if (!FitsTheAsker(type, known ? kind : -1, headers.value(QByteArrayLiteral("Accept")))) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (!own) {
            // The engine's own loading of local files treats it as another
            // origin's: shown, not read. The interceptor judges it again
            // there, as any file: address.
            job->redirect(QUrl::fromLocalFile(canonical));
            return;
        }
        // The file that was judged, not what the path may lead to by now.
        // Opened as a plain file or not at all: a pipe put there since the
        // look at it is not waited for.
        auto *file = new QFile(job);
        if (!TextFile::openForReading(*file, canonical)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        job->reply(PageEncoding::ContentType(type, *file), file);
    }
};

} // namespace

QString TypeByExtension(const QString &fileName)
{
    static const QHash<QString, QString> types{
        {"htm", "text/html"}, {"html", "text/html"}, {"shtml", "text/html"}, {"shtm", "text/html"},
        {"xhtml", "application/xhtml+xml"}, {"xht", "application/xhtml+xml"},
        {"xml", "text/xml"}, {"xsl", "text/xml"}, {"xslt", "text/xml"},
        {"svg", "image/svg+xml"}, {"svgz", "image/svg+xml"},
        {"css", "text/css"}, {"js", "text/javascript"}, {"mjs", "text/javascript"}, {"json", "application/json"},
        {"txt", "text/plain"}, {"text", "text/plain"},
        {"png", "image/png"}, {"apng", "image/apng"}, {"gif", "image/gif"}, {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"}, {"jpe", "image/jpeg"}, {"jfif", "image/jpeg"}, {"pjpeg", "image/jpeg"},
        {"pjp", "image/jpeg"}, {"webp", "image/webp"}, {"avif", "image/avif"}, {"bmp", "image/bmp"},
        {"ico", "image/x-icon"}, {"cur", "image/x-icon"}, {"tif", "image/tiff"}, {"tiff", "image/tiff"},
        {"woff", "font/woff"}, {"woff2", "font/woff2"}, {"ttf", "font/ttf"}, {"otf", "font/otf"},
        {"eot", "application/vnd.ms-fontobject"},
        {"mp3", "audio/mpeg"}, {"wav", "audio/wav"}, {"oga", "audio/ogg"}, {"ogg", "audio/ogg"},
        {"opus", "audio/ogg"}, {"m4a", "audio/mp4"}, {"flac", "audio/flac"}, {"weba", "audio/webm"},
        {"mp4", "video/mp4"}, {"m4v", "video/mp4"}, {"ogv", "video/ogg"}, {"webm", "video/webm"},
        {"pdf", "application/pdf"}, {"wasm", "application/wasm"},
    };
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : types.value(fileName.mid(dot + 1).toLower());
}

void Register()
{
    // Host syntax: the host names the page's folder, a real origin with
    // storage and frames that find each other by name. Secure as a local
    // file is; allowed to show local files, which is how what lies above the
    // page's folder is shown as another origin's.
    QWebEngineUrlScheme scheme(Name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineUrlSchemeHandler *CreateHandler(QObject *parent) { return new Handler(parent); }

bool IsPreviewUrl(const QUrl &url) { return url.scheme() == QLatin1String(Name); }

QUrl PageUrl(const QUrl &fileUrl)
{
    const QString path = fileUrl.path(QUrl::FullyDecoded);
    QUrl url;
    url.setScheme(QString::fromLatin1(Name));
    url.setHost(TheOrigins().HostOf(OriginOfFile(path)));
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(fileUrl.query(QUrl::FullyEncoded), QUrl::StrictMode);
    url.setFragment(fileUrl.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

QUrl ShownUrl(const QUrl &url)
{
    if (!IsPreviewUrl(url))
        return url;
    QUrl file = QUrl::fromLocalFile(url.path(QUrl::FullyDecoded));
    file.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    file.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return file;
}

QUrl AskedBy(const QUrl &fileUrl, const QUrl &page)
{
    if (!IsPreviewUrl(page) || !TheOrigins().OriginOf(page.host()).IsValid())
        return PageUrl(fileUrl);
    QUrl url = PageUrl(fileUrl);
    url.setHost(page.host());
    return url;
}

bool MayNavigate(const QUrl &url)
{
    const Origin origin = TheOrigins().OriginOf(url.host());
    return origin.IsValid() && MayShow(Canonical(url.path(QUrl::FullyDecoded)), origin.folder);
}

void Route(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const int kind = int(info.resourceType());
    if (IsPreviewUrl(url)) {
        if (IsNavigation(kind)) {
            // A page of another origin (another folder, a page alone, a
            // host that names none) is shown under its own origin.
            const Origin origin = TheOrigins().OriginOf(url.host());
            const QString canonical = Canonical(url.path(QUrl::FullyDecoded));
            if (!origin.IsValid() || !MayShow(canonical, origin.folder))
                info.block(true);
            else if (!origin.Holds(canonical))
                info.redirect(PageUrl(ShownUrl(url)));
            return;
        }
        info.setHttpHeader(KindHeader, TheOrigins().Secret() + ':' + QByteArray::number(kind));
        return;
    }
    if (!url.isLocalFile())
        return;
    // A file: address in a page is judged as the same file in the page's
    // scheme: under the asking page's origin. So is the scheme's own
    // hand-over of a file outside that origin: whatever the address
    // carries, the rule decides.
    const QUrl asker = info.initiator();
    if (IsNavigation(kind)) {
        info.redirect(AskedBy(url, asker));
        return;
    }
    const Origin origin = IsPreviewUrl(asker) ? TheOrigins().OriginOf(asker.host()) : Origin();
    if (IsRead(kind) || !origin.IsValid()) {
        info.block(true);
        return;
    }
    const QFileInfo file(url.path(QUrl::FullyDecoded));
    const QString canonical = Canonical(file.filePath());
    if (origin.Holds(canonical)) {
        // The page's own file: served by the scheme, readable as the page's.
        QUrl routed = url;
        routed.setScheme(QString::fromLatin1(Name));
        routed.setHost(asker.host());
        info.redirect(routed);
        return;
    }
    // Outside the page's origin the engine's own loading of local files
    // shows it as another origin's: a plain file that may be shown, of a
    // kind the request takes.
    if (!file.isFile() || !MayShow(canonical, origin.folder) || !FitsTheAsker(TypeOf(file), kind, QByteArray()))
        info.block(true);
}

} // namespace PreviewScheme
