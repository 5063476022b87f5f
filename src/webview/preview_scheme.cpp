#include "webview/preview_scheme.h"

#include "webview/page_encoding.h"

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
#include <sys/stat.h>
#include <sys/statfs.h>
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

// Folders and the hosts that stand for them, for the program's run: a
// folder keeps its host (its storage with it) from one preview to the
// next. The hosts are random, so a page cannot name another folder's origin.
class Origins {
public:
    QString HostOf(const QString &folder)
    {
        QMutexLocker lock(&m_mutex);
        QString host = m_hosts.value(folder);
        if (host.isEmpty()) {
            host = QStringLiteral("o") + RandomName().left(24);
            m_hosts.insert(folder, host);
            m_folders.insert(host, folder);
        }
        return host;
    }
    QString FolderOf(const QString &host)
    {
        QMutexLocker lock(&m_mutex);
        return m_folders.value(host.toLower());
    }
    // Marks the file: addresses that the handler itself hands to the
    // engine's own loading (any other file: address is judged first), and
    // the interceptor's word on a request's kind.
    const QString &Mark() const { return m_mark; }

private:
    QMutex m_mutex;
    QHash<QString, QString> m_hosts, m_folders;
    const QString m_mark = QStringLiteral("kuv-") + RandomName();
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

// The folder the file really lies in: a page that is a symbolic link
// counts by where it leads.
QString FolderOfFile(const QString &path)
{
    return QFileInfo(Canonical(path)).absolutePath();
}

bool Inside(const QString &canonical, const QString &folder)
{
    return folder == QLatin1String("/") || canonical == folder || canonical.startsWith(folder + u'/');
}

// Whether the file lies in the system's folders, known by identity: a
// second path to them (a bind mount, as a chroot or a container's root
// folder holds) is the same folder, and the kernel's own file systems are
// known by their kind wherever they are mounted.
bool IsSystemFile(const QString &canonical)
{
    using Identity = std::pair<dev_t, ino_t>;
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

// What lies above the page's folder is shown unless it is the system's or
// hidden: the part of its path that leaves the page's folder holds no name
// starting with "." (a page inside a hidden folder keeps its neighbours).
bool MayShowFromOutside(const QString &canonical, const QString &folder)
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

class Handler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const QUrl url = job->requestUrl();
        const QString folder = TheOrigins().FolderOf(url.host());
        if (folder.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString path = url.path(QUrl::FullyDecoded);
        const QFileInfo info(path);
        if (!info.exists()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        const QString canonical = info.canonicalFilePath();
        const bool inside = Inside(canonical, folder);
        const auto headers = job->requestHeaders();
        // The interceptor's word carries the run's mark: a page that sets
        // the header itself is not believed.
        const QByteArray said = headers.value(KindHeader);
        const QByteArray mark = TheOrigins().Mark().toLatin1() + ':';
        bool known = false;
        const int kind = said.startsWith(mark) ? said.mid(mark.size()).toInt(&known) : -1;
        // Only plain files: no folder listing, no device or pipe that would
        // never end; a script reads nothing above its folder.
        if (!info.isFile() || (!inside && (!MayShowFromOutside(canonical, folder) || (known && IsRead(kind))))) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QString type = TypeOf(info);
        if (!FitsTheAsker(type, known ? kind : -1, headers.value(QByteArrayLiteral("Accept")))) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (!inside) {
            // The engine's own loading of local files treats it as another
            // origin's: shown, not read.
            QUrl outside = QUrl::fromLocalFile(canonical);
            outside.setQuery(TheOrigins().Mark());
            job->redirect(outside);
            return;
        }
        auto *file = new QFile(path, job);
        if (!file->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        job->reply(PageEncoding::ContentType(type, *file), file);
    }

private:
    // By the name as a browser does; a file without a known extension by
    // its content, where a page is always HTML (no strict XML).
    QString TypeOf(const QFileInfo &info)
    {
        QString type = TypeByExtension(info.fileName());
        if (!type.isEmpty())
            return type;
        QMimeType byName = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        if (!byName.isDefault())
            return byName.name();
        const QMimeType byContent = m_types.mimeTypeForFile(info, QMimeDatabase::MatchContent);
        if (byContent.inherits(QStringLiteral("application/xhtml+xml")))
            return QStringLiteral("text/html");
        return byContent.name();
    }

    QMimeDatabase m_types;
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
    url.setHost(TheOrigins().HostOf(FolderOfFile(path)));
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
    if (!IsPreviewUrl(page) || TheOrigins().FolderOf(page.host()).isEmpty())
        return PageUrl(fileUrl);
    QUrl url = PageUrl(fileUrl);
    url.setHost(page.host());
    return url;
}

bool MayNavigate(const QUrl &url)
{
    const QString folder = TheOrigins().FolderOf(url.host());
    if (folder.isEmpty())
        return false;
    const QString canonical = Canonical(url.path(QUrl::FullyDecoded));
    return Inside(canonical, folder) || MayShowFromOutside(canonical, folder);
}

void Route(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    const int kind = int(info.resourceType());
    if (IsPreviewUrl(url)) {
        if (IsNavigation(kind)) {
            // A page of another folder (above this one, or a host that names
            // none) is shown under its own folder's origin.
            const QString folder = TheOrigins().FolderOf(url.host());
            const QString canonical = Canonical(url.path(QUrl::FullyDecoded));
            if (folder.isEmpty() || !MayShowFromOutside(canonical, folder))
                info.block(true);
            else if (!Inside(canonical, folder))
                info.redirect(PageUrl(ShownUrl(url)));
            return;
        }
        info.setHttpHeader(KindHeader, TheOrigins().Mark().toLatin1() + ':' + QByteArray::number(kind));
        return;
    }
    if (!url.isLocalFile())
        return;
    if (url.query() == TheOrigins().Mark() && !IsNavigation(kind) && !IsRead(kind))
        return;   // the handler's own hand-over of a file above the page's folder
    // A file: address in a page is judged as the same file in the page's
    // scheme: under the asking page's origin.
    const QUrl asker = info.initiator();
    if (IsNavigation(kind)) {
        info.redirect(AskedBy(url, asker));
        return;
    }
    if (IsRead(kind) || !IsPreviewUrl(asker) || TheOrigins().FolderOf(asker.host()).isEmpty()) {
        info.block(true);
        return;
    }
    QUrl routed = url;
    routed.setScheme(QString::fromLatin1(Name));
    routed.setHost(asker.host());
    info.redirect(routed);
}

} // namespace PreviewScheme
