#include "webview/preview_scheme.h"

#include "webview/page_encoding.h"
#include "webview/preview_files.h"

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

#include <utility>

namespace PreviewScheme {

namespace {

using PreviewFiles::Canonical;
using PreviewFiles::MayShow;
using PreviewFiles::Origin;
using PreviewFiles::OriginOfFile;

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
// show it.
bool FitsTheAsker(const QString &type, int kind)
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
    default:
        return true;
    }
}

// By the name asked for, as a browser does; a file without a known
// extension by the content of the open file, where a page is always HTML
// (no strict XML). The file is left at its start.
QString TypeOf(const QString &fileName, QFile &file)
{
    QString type = TypeByExtension(fileName);
    if (!type.isEmpty())
        return type;
    const QMimeDatabase types;
    const QList<QMimeType> byName = types.mimeTypesForFileName(fileName);
    if (!byName.isEmpty())
        return byName.first().name();
    const QMimeType byContent = types.mimeTypeForData(&file);
    file.seek(0);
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
        // Opened once and judged by what was opened; what is served is the
        // bytes of that descriptor, whatever the name leads to by now.
        const QString path = url.path(QUrl::FullyDecoded);
        PreviewFiles::Opened opened = PreviewFiles::Open(path, origin);
        if (opened.verdict == PreviewFiles::Opened::Missing) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        if (opened.verdict == PreviewFiles::Opened::Refused) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const bool own = opened.verdict == PreviewFiles::Opened::Own;
        // The interceptor's word carries the run's secret: a page that sets
        // the header itself is not believed. A request without it comes
        // from no page (a page's shared worker): its answer goes to a
        // script, a read like the page's own.
        const QByteArray said = job->requestHeaders().value(KindHeader);
        const QByteArray secret = TheOrigins().Secret() + ':';
        bool known = false;
        const int kind = said.startsWith(secret) ? said.mid(secret.size()).toInt(&known) : -1;
        // A script reads nothing outside its origin.
        if (!own && (!known || IsRead(kind))) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        auto *file = new QFile(job);
        if (!file->open(opened.fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        opened.fd.release();
        const QString type = TypeOf(QFileInfo(path).fileName(), *file);
        if (known && !FitsTheAsker(type, kind)) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (!own) {
            // The engine's own loading of local files treats it as another
            // origin's: shown, not read. The interceptor judges it again
            // there, as any file: address.
            job->redirect(QUrl::fromLocalFile(opened.place));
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
    // carries, the rule decides, on the file it opens.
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
    const QString path = url.path(QUrl::FullyDecoded);
    PreviewFiles::Opened opened = PreviewFiles::Open(path, origin);
    if (opened.verdict == PreviewFiles::Opened::Own) {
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
    QFile file;
    if (opened.verdict != PreviewFiles::Opened::Outside
        || !file.open(opened.fd.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)
        || !FitsTheAsker(TypeOf(QFileInfo(path).fileName(), file), kind))
        info.block(true);
}

} // namespace PreviewScheme
