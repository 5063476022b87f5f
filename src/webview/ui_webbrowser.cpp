#include "webview/ui_webbrowser.h"

#include "platform/ui_msgbox.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <algorithm>
#include <atomic>
#include <csignal>

class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    std::atomic<bool> offline{true};
    QPointer<WebBrowser> owner;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (offline && !WebBrowser::IsLocalUrl(url)) {
            info.block(true);
            return;
        }
        // Whatever asks for a file (a picture, a frame, a script's request):
        // only files of the site are read.
        if (owner && !owner->MayRead(url)) {
            info.block(true);
            QPointer<WebBrowser> target = owner;
            QMetaObject::invokeMethod(
                target, [target, url] { if (target) target->ReportRefused(url); }, Qt::QueuedConnection);
        }
    }
};

namespace {

// The path as the system reads it: symbolic links followed, also where the
// file itself is missing (its deepest existing folder is resolved).
QString ResolvedPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QString head = clean, rest;
    while (true) {
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty())
            return rest.isEmpty() ? real : QDir::cleanPath(real + u'/' + rest);
        const qsizetype cut = head.lastIndexOf(u'/');
        if (cut < 0 || head == QLatin1String("/"))
            return clean;
        rest = rest.isEmpty() ? head.mid(cut + 1) : head.mid(cut + 1) + u'/' + rest;
        head = cut == 0 ? QStringLiteral("/") : head.left(cut);
    }
}

QString AsFolder(const QString &path) { return path.endsWith(u'/') ? path : path + u'/'; }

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
            if ((local || !m_owner->Offline()) && m_owner->MayRead(url))
                m_owner->load(url);
            else if (local)
                m_owner->ReportRefused(url);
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
            // The engine ends the refused click as a failed load: the bar
            // says what was not loaded instead.
            m_owner->ReportBlocked(url);
            return false;
        }
        if (!m_owner->AcceptPage(url, type, isMainFrame)) {
            if (isMainFrame)
                m_owner->ReportBlocked(url);
            else
                m_owner->ReportRefused(url);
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

// The page's own message boxes, as the editor's boxes with a German title;
// their texts are the page's and shown as they stand, never as markup.
QString ScriptDialogTitle() { return QStringLiteral("Meldung der Seite"); }

// The engine asks whether a page that wants to be asked (beforeunload) may
// be left as a confirm box with this text, translated.
bool IsLeaveQuestion(const QString &msg)
{
    static const char *const Question =
        "Are you sure you want to leave this page? Changes that you made may not be saved.";
    return msg == QCoreApplication::translate("QWebEnginePage", Question) || msg == QLatin1String(Question);
}

void PreviewPage::javaScriptAlert(const QUrl &, const QString &msg)
{
    if (!m_owner->ScriptDialogAllowed())
        return;
    MsgBox::pageAlert(m_owner, msg, ScriptDialogTitle());
}

bool PreviewPage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    if (IsLeaveQuestion(msg)) {
        // The author's own refresh or page is never held up by the page;
        // past the limit of boxes the page is left unasked.
        if (m_owner->AuthorLoadPending() || !m_owner->ScriptDialogAllowed())
            return true;
        return MsgBox::pageConfirm(m_owner, msg, ScriptDialogTitle());
    }
    if (!m_owner->ScriptDialogAllowed())
        return false;   // as Abbrechen
    return MsgBox::pageConfirm(m_owner, msg, ScriptDialogTitle());
}

bool PreviewPage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result)
{
    if (!m_owner->ScriptDialogAllowed())
        return false;   // as Abbrechen: the page gets null
    bool ok = false;
    const QString text = MsgBox::pagePrompt(m_owner, msg, ScriptDialogTitle(), defaultValue, &ok);
    if (ok && result)
        *result = text;
    return ok;
}

} // namespace

void WebBrowser::ReportBlocked(const QUrl &url)
{
    m_blockedUrl = url;
    ReportRefused(url);
}

void WebBrowser::ReportRefused(const QUrl &url)
{
    const QString text = QStringLiteral("Offline: %1 wurde nicht geladen.").arg(url.toDisplayString());
    SetStatus(text);
    emit NavigationBlocked(url, text);
}

void WebBrowser::SetStatus(const QString &text)
{
    // What is said while the page loads would be hidden by the end of the load.
    if (m_readyState == Loading)
        m_loadNotice = text;
    emit StatusTextChange(text);
}

bool WebBrowser::ScriptDialogAllowed()
{
    // Counted across the page's own reloads and navigations: a page that
    // reloads itself after its boxes gets no new ones.
    constexpr int Shown = 3;
    if (m_scriptDialogs < Shown) {
        ++m_scriptDialogs;
        return true;
    }
    // Said once a load: a page asking without end would flood the bar.
    if (!m_limitSaid) {
        m_limitSaid = true;
        SetStatus(QStringLiteral("Weitere Meldungen der Seite werden nicht angezeigt."));
    }
    return false;
}

void WebBrowser::AuthorLoads()
{
    m_scriptDialogs = 0;
    m_limitSaid = false;
    m_authorLoad = true;
}

void WebBrowser::TitleChanged()
{
    // A page may change its title thousands of times a second: it is read
    // a few times a second at most, the last change always.
    constexpr int MinGapMs = 250;
    if (m_titleTimer.isActive())
        return;
    const qint64 since = m_titleRead.isValid() ? m_titleRead.elapsed() : MinGapMs;
    m_titleTimer.start(int(std::max<qint64>(0, MinGapMs - since)));
}

void WebBrowser::RenderProcessTerminated(int status, int exitCode)
{
    QString cause;
    switch (QWebEnginePage::RenderProcessTerminationStatus(status)) {
    case QWebEnginePage::NormalTerminationStatus:
        cause = QStringLiteral("weil sie sich beendet hat.");
        break;
    case QWebEnginePage::AbnormalTerminationStatus:
        cause = QStringLiteral("weil sie mit einem Fehler endete.");
        break;
    case QWebEnginePage::CrashedTerminationStatus:
        // The engine stops a page's process with a trap when the page's
        // memory runs out; other crashes are faults such as SIGSEGV.
        cause = exitCode == SIGTRAP || exitCode == SIGILL ? QStringLiteral("weil ihr der Speicher ausging.")
                                                          : QStringLiteral("weil sie abgestürzt ist.");
        break;
    case QWebEnginePage::KilledTerminationStatus:
        cause = QStringLiteral("weil sie von außen beendet wurde.");
        break;
    }
    m_readyState = Complete;
    m_authorLoad = false;
    const QString text = QStringLiteral("Die Seite wurde beendet, %1 Aktualisieren lädt sie neu.").arg(cause);
    m_loadNotice.clear();
    emit StatusTextChange(text);
    emit PageTerminated(text);
}

void WebBrowser::SetSiteResolver(std::function<QString(const QString &)> resolver)
{
    m_siteResolver = std::move(resolver);
}

void WebBrowser::SetSiteOf(const QString &pagePath)
{
    const QString page = ResolvedPath(pagePath);
    const QString own = AsFolder(ResolvedPath(QFileInfo(pagePath).absolutePath()));
    const QString site = m_siteResolver ? m_siteResolver(pagePath) : QString();
    m_site = site.isEmpty() ? own : AsFolder(ResolvedPath(site));
    // A site that does not hold the page (the page reached through a link
    // to another folder) says nothing about it.
    if (!page.startsWith(m_site))
        m_site = own;
}

bool WebBrowser::MayRead(const QUrl &url) const
{
    if (!url.isLocalFile())
        return true;
    const QString path = ResolvedPath(url.toLocalFile());
    return !m_site.isEmpty() && path.startsWith(m_site) && !QFileInfo(path).isDir();
}

bool WebBrowser::AcceptPage(const QUrl &url, int type, bool mainFrame)
{
    const QUrl page = url.adjusted(QUrl::RemoveFragment);
    bool own = false;   // a page that brings its own site
    if (mainFrame && url.isLocalFile()) {
        if (type == QWebEnginePage::NavigationTypeTyped)
            own = page == m_programUrl.adjusted(QUrl::RemoveFragment);
        else if (type == QWebEnginePage::NavigationTypeBackForward || type == QWebEnginePage::NavigationTypeReload)
            own = m_pageSites.contains(page);
    }
    if (own && type != QWebEnginePage::NavigationTypeTyped)
        m_site = m_pageSites.value(page);
    if (!own && !MayRead(url))
        return false;
    if (mainFrame) {
        if (url.isLocalFile())
            m_pageSites.insert(page, m_site);
    }
    return true;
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
    m_interceptor->owner = this;
    page->setUrlRequestInterceptor(m_interceptor);
    setPage(page);

    connect(this, &QWebEngineView::loadStarted, this, [this] {
        m_readyState = Loading;
        m_loadNotice.clear();
        m_limitSaid = false;
        emit StatusTextChange(QStringLiteral("Seite wird geladen ..."));
    });
    connect(this, &QWebEngineView::loadFinished, this, &WebBrowser::LoadFinished);
    // The view's own title is the address for a page without a title:
    // the document's title is read instead.
    m_titleTimer.setSingleShot(true);
    connect(&m_titleTimer, &QTimer::timeout, this, &WebBrowser::ReadTitle);
    connect(this, &QWebEngineView::titleChanged, this, &WebBrowser::TitleChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                RenderProcessTerminated(int(status), exitCode);
            });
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
    if (!url.isValid())
        return;
    if (url.isLocalFile()) {
        // A folder is no page: the engine would list its files.
        if (QFileInfo(url.toLocalFile()).isDir()) {
            ReportRefused(url);
            return;
        }
        SetSiteOf(url.toLocalFile());
        m_programUrl = url;
    }
    AuthorLoads();
    load(url);
}

void WebBrowser::GoBack()
{
    AuthorLoads();
    back();
}
void WebBrowser::GoForward()
{
    AuthorLoads();
    forward();
}
void WebBrowser::Refresh()
{
    AuthorLoads();
    reload();
}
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
    m_authorLoad = false;
    const QUrl u = url();
    m_location = u.isLocalFile() ? QDir::toNativeSeparators(u.toLocalFile()) : u.toString();
    emit StatusTextChange(ok ? QStringLiteral("Fertig") : QStringLiteral("Die Seite konnte nicht geladen werden."));
    if (!m_loadNotice.isEmpty())
        emit StatusTextChange(m_loadNotice);
    emit DocumentComplete(m_location);
    ReadTitle();
}

void WebBrowser::ReadTitle()
{
    // Only the answer to the latest question counts: an older one may
    // belong to the page before.
    const quint64 request = ++m_titleRequest;
    // A page busy in a script answers only when it goes, which may be while
    // this control is already half gone: the token is gone before that.
    std::weak_ptr<int> alive = m_alive;
    WebBrowser *self = this;
    m_titleTimer.stop();
    m_titleRead.start();
    // Read in a world of its own, where the page cannot bend document.title;
    // only what a caption shows crosses over.
    const QString script = QStringLiteral("(function () { var t = document.title;"
                                          " return t.length > %1 ? t.substring(0, %1) : t; })()")
                               .arg(MaxTitleLength);
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [alive, self, request](const QVariant &v) {
        if (alive.expired() || request != self->m_titleRequest)
            return;
        self->m_title = v.toString().left(MaxTitleLength);
        emit self->TitleChange(self->m_title);
    });
}
