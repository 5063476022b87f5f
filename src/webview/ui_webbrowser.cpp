#include "webview/ui_webbrowser.h"

#include "platform/ui_msgbox.h"

#include <QChildEvent>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <atomic>

class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    std::atomic<bool> offline{true};

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (offline && !WebBrowser::IsLocalUrl(info.requestUrl()))
            info.block(true);
    }
};

namespace {

// Ways out that the request interceptor never sees: peer connections open
// UDP (STUN) and TCP (TURN) sockets of their own, web transport speaks QUIC
// over UDP. The engine reads its switches once, when the first profile is
// made: web transport goes, and peer connections send nothing over UDP.
void SetEngineSwitches()
{
    static const bool done = [] {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // The engine takes its language (its messages, form hints, what pages
        // are told) from here, else from the system's locale, which may be English.
        const char *language = flags.contains("--lang=") ? nullptr : "--lang=de";
        for (const char *flag : {"--disable-blink-features=WebTransport",
                                 "--force-webrtc-ip-handling-policy=disable_non_proxied_udp", language}) {
            if (flag && !flags.contains(flag))
                flags += (flags.isEmpty() ? "" : " ") + QByteArray(flag);
        }
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        return true;
    }();
    Q_UNUSED(done);
}

// Peer connections over TCP are stopped in the pages themselves: before any
// script of a document runs, in every frame, the constructors are gone. A
// frame that a script makes gets its first, empty document without this
// script: it is cleared the moment it is put into a document, before the
// page can reach its window (by its element, by index or by name). The
// script keeps its own copies of what it calls, so a page cannot bend them.
const char *const NoPeerConnectionsScript = R"(
(function () {
    var names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCDataChannel', 'RTCIceTransport',
                 'RTCDtlsTransport', 'RTCSctpTransport', 'RTCRtpSender', 'RTCRtpReceiver',
                 'RTCRtpTransceiver', 'RTCCertificate', 'WebTransport'];
    var apply = Reflect.apply, define = Object.defineProperty;
    var listen = EventTarget.prototype.addEventListener;
    var queryElement = Element.prototype.querySelectorAll;
    var queryFragment = DocumentFragment.prototype.querySelectorAll;
    var windowGetters = [HTMLIFrameElement, HTMLFrameElement, HTMLObjectElement].map(function (type) {
        return Object.getOwnPropertyDescriptor(type.prototype, 'contentWindow').get;
    });
    function clear(w) {
        for (var i = 0; i < names.length; ++i) {
            try {
                define(w, names[i], {value: undefined, writable: false, configurable: false});
            } catch (e) {}
        }
        try {
            apply(listen, w, ['DOMNodeInserted', inserted, true]);
        } catch (e) {}
    }
    function clearFrame(element) {
        for (var i = 0; i < windowGetters.length; ++i) {
            try {
                var w = apply(windowGetters[i], element, []);
                if (w)
                    clear(w);
                return;
            } catch (e) {}
        }
    }
    function inserted(event) {
        var node = event.target;
        clearFrame(node);
        var inner = null;
        try {
            inner = apply(queryElement, node, ['iframe,frame,object']);
        } catch (e) {
            try {
                inner = apply(queryFragment, node, ['iframe,frame,object']);
            } catch (e2) {}
        }
        for (var i = 0; inner && i < inner.length; ++i)
            clearFrame(inner[i]);
    }
    clear(window);
})();
)";

// One profile for every preview: the engine's own, which is off the record,
// so nothing the pages do is kept on disk; the engine ends it after every page.
QWebEngineProfile *PreviewProfile()
{
    SetEngineSwitches();
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    const QString name = QStringLiteral("kuv-no-peer-connections");
    if (profile->scripts()->find(name).isEmpty()) {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(QString::fromLatin1(NoPeerConnectionsScript));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        profile->scripts()->insert(script);
        QWebEngineSettings *settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    }
    return profile;
}

// Where a link clicked in a page (or a page asking for a new window) goes.
class PreviewPage : public QWebEnginePage {
public:
    PreviewPage(QWebEngineProfile *profile, WebBrowser *owner, bool diverter = false)
        : QWebEnginePage(profile, owner), m_owner(owner), m_diverter(diverter)
    {
        settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const bool local = WebBrowser::IsLocalUrl(url);
        if (m_diverter) {
            // A page meant for a new window: its first address goes to the
            // preview itself (local) or outside (a clicked link), never both.
            if (url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))
                return true;
            if (local || !m_owner->Offline())
                m_owner->load(url);
            else if (type == NavigationTypeLinkClicked && m_owner->UserJustActed())
                emit m_owner->ExternalLinkClicked(url);
            deleteLater();
            return false;
        }
        if (RefusedOffline(url, type, local))
            return false;
        // Everything else that leaves the local files is refused by the
        // interceptor, which also sees what a page loads by itself.
        if (!local && m_owner->Offline() && type == NavigationTypeLinkClicked) {
            if (m_owner->UserJustActed())
                emit m_owner->ExternalLinkClicked(url);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

    QWebEnginePage *createWindow(WebWindowType) override
    {
        return new PreviewPage(profile(), m_owner, true);
    }

    void javaScriptAlert(const QUrl &, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result) override;

private:
    bool RefusedOffline(const QUrl &url, NavigationType type, bool local);

    WebBrowser *m_owner;
    bool m_diverter;
};

// A page that goes elsewhere by itself (a script, a form, an address typed
// into the bar) while offline keeps the author's page: the engine would put
// its own error page in its place. A link the user clicked is left to the
// caller, which opens it outside.
bool PreviewPage::RefusedOffline(const QUrl &url, NavigationType type, bool local)
{
    if (local || !m_owner->Offline())
        return false;
    if (type == NavigationTypeLinkClicked && m_owner->UserJustActed())
        return false;
    m_owner->ReportBlocked(url);
    return true;
}

// The page's own message boxes, as the editor's boxes with a German title.
QString ScriptDialogTitle() { return QStringLiteral("Meldung der Seite"); }

void PreviewPage::javaScriptAlert(const QUrl &, const QString &msg)
{
    MsgBox::exclamation(m_owner, msg, ScriptDialogTitle());
}

bool PreviewPage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    return MsgBox::okCancel(m_owner, msg, ScriptDialogTitle(), QMessageBox::Question) == QMessageBox::Ok;
}

bool PreviewPage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result)
{
    bool ok = false;
    const QString text = MsgBox::input(m_owner, msg, ScriptDialogTitle(), defaultValue, &ok);
    if (ok && result)
        *result = text;
    return ok;
}

} // namespace

void WebBrowser::ReportBlocked(const QUrl &url)
{
    m_blockedUrl = url;
    const QString text = QStringLiteral("Offline: %1 wurde nicht geladen.").arg(url.toDisplayString());
    emit StatusTextChange(text);
    emit NavigationBlocked(url, text);
}

void WebBrowser::KeepBlockedStatus(const QWebEngineLoadingInfo &info)
{
    // The engine ends a refused navigation as a stopped (failed) load, whose
    // status text would hide why: say it again once that has been told.
    const auto status = info.status();
    if ((status != QWebEngineLoadingInfo::LoadStoppedStatus && status != QWebEngineLoadingInfo::LoadFailedStatus)
        || m_blockedUrl.isEmpty() || info.url() != m_blockedUrl)
        return;
    const QUrl url = m_blockedUrl;
    m_blockedUrl.clear();
    QTimer::singleShot(0, this, [this, url] { ReportBlocked(url); m_blockedUrl.clear(); });
}

WebBrowser::WebBrowser(QWidget *parent)
    : QWebEngineView(parent)
{
    m_profile = PreviewProfile();
    auto *page = new PreviewPage(m_profile, this);
    m_interceptor = new LocalOnlyInterceptor(page);
    page->setUrlRequestInterceptor(m_interceptor);
    setPage(page);

    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_readyState = Loading;
        emit StatusTextChange(QStringLiteral("Seite wird geladen ..."));
    });
    connect(this, &QWebEngineView::loadFinished, this, &WebBrowser::LoadFinished);
    // The view's own title is the address for a page without a title:
    // the document's title is read instead.
    connect(this, &QWebEngineView::titleChanged, this, [this] { ReadTitle(); });
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString &url) { emit StatusTextChange(url); });
    connect(page, &QWebEnginePage::loadingChanged, this, &WebBrowser::KeepBlockedStatus);
}

WebBrowser::~WebBrowser() = default;

bool WebBrowser::IsLocalUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("qrc")
        || scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

void WebBrowser::Navigate(const QString &address)
{
    if (address.trimmed().isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(address.trimmed(), QDir::currentPath(), QUrl::AssumeLocalFile);
    if (url.isValid())
        load(url);
}

void WebBrowser::GoBack() { back(); }
void WebBrowser::GoForward() { forward(); }
void WebBrowser::Refresh() { reload(); }
void WebBrowser::Stop() { stop(); }

bool WebBrowser::Offline() const { return m_interceptor->offline; }
void WebBrowser::SetOffline(bool offline)
{
    m_interceptor->offline = offline;
    // Online, a local page may show what it links from the web (pictures, scripts).
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !offline);
}

bool WebBrowser::UserJustActed() const
{
    constexpr qint64 ClickWindowMs = 1500;
    return m_userInput.isValid() && m_userInput.elapsed() < ClickWindowMs;
}

bool WebBrowser::event(QEvent *e)
{
    // The page is drawn and clicked in a child widget that the engine
    // creates (and may replace): watch each one for the user's input.
    if (e->type() == QEvent::ChildAdded)
        if (QObject *child = static_cast<QChildEvent *>(e)->child(); child && child->isWidgetType())
            child->installEventFilter(this);
    return QWebEngineView::event(e);
}

bool WebBrowser::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        m_userInput.start();
        break;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, e);
}

void WebBrowser::LoadFinished(bool ok)
{
    m_readyState = Complete;
    const QUrl u = url();
    m_location = u.isLocalFile() ? QDir::toNativeSeparators(u.toLocalFile()) : u.toString();
    emit StatusTextChange(ok ? QStringLiteral("Fertig") : QStringLiteral("Die Seite konnte nicht geladen werden."));
    emit DocumentComplete(m_location);
    ReadTitle();
}

void WebBrowser::ReadTitle()
{
    // Only the answer to the latest question counts: an older one may
    // belong to the page before.
    const quint64 request = ++m_titleRequest;
    QPointer<WebBrowser> self(this);
    page()->runJavaScript(QStringLiteral("document.title"), [self, request](const QVariant &v) {
        if (!self || request != self->m_titleRequest)
            return;
        self->m_title = v.toString();
        emit self->TitleChange(self->m_title);
    });
}
