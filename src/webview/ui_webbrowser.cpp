#include "webview/ui_webbrowser.h"

#include "platform/ui_msgbox.h"
#include "webview/preview_scheme.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <algorithm>
#include <functional>
#include <atomic>
#include <csignal>
#include <utility>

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
        // A folder is never listed, in no frame; the bar says what was not shown.
        if (WebBrowser::IsFolder(url)) {
            info.block(true);
            QPointer<WebBrowser> target = owner;
            QMetaObject::invokeMethod(
                target, [target, url] { if (target) target->ReportRefused(url); }, Qt::QueuedConnection);
            return;
        }
        PreviewScheme::Route(info);
    }
};

namespace {

// The engine has no way out of the machine, whatever a page makes (frames
// in any tree, workers of every kind, blob and data documents): all its
// traffic goes to a proxy on an address that takes no connection (the
// broadcast address of the loopback net), loopback included, which the
// engine would otherwise reach directly; peer connections send only what
// goes through that proxy, so no datagram leaves either (link hints are
// off); no ping is sent. No name is ever looked up: peer connections
// resolve their servers' and candidates' names themselves, past the proxy,
// through the system's resolver or multicast DNS, so the engine's resolver
// finds no name at all. The engine reads its switches once, when it starts;
// it takes a value with blanks in double quotes.
const char *const EngineSwitches[] = {
    "--proxy-server=http://127.255.255.255:1",
    "--proxy-bypass-list=<-loopback>",
    "--force-webrtc-ip-handling-policy=disable_non_proxied_udp",
    "--host-resolver-rules=\"MAP * ~NOTFOUND\"",
    "--no-pings",
    "--disable-blink-features=WebTransport",
};

// The switches as the engine's start reads them. Programs that the editor
// starts later (the desktop's browser among them) must not inherit them: the
// caller puts the old value back once the engine runs.
QByteArray EngineFlags(const QByteArray &given)
{
    QByteArray flags = given;
    // The engine takes its language (its messages, form hints, what pages
    // are told) from here, else from the system's locale, which may be English.
    if (!flags.contains("--lang="))
        flags += (flags.isEmpty() ? "" : " ") + QByteArray("--lang=de");
    for (const char *flag : EngineSwitches)
        flags += ' ' + QByteArray(flag);
    return flags;
}

// An address as a status text shows it: a page may name addresses of
// megabytes, in hundreds of frames at once, and every status text is laid
// out in the bar's caption and the status panel, which show a few hundred
// characters at most. Cut before anything lays it out.
QString StatusAddress(const QString &address)
{
    constexpr qsizetype Shown = 300;
    if (address.size() <= Shown)
        return address;
    QString cut = address.left(Shown);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut + u'\u2026';
}

// The address of the link that has the keyboard focus in the page, also in
// a frame the page may reach; "" when the focus is on no link. Read in a
// world of its own, where the page cannot bend what it answers.
const char FocusedLinkScript[] = R"((function () {
    var doc = document, el = doc.activeElement;
    for (var depth = 0; el && depth < 20 && (el.tagName === 'IFRAME' || el.tagName === 'FRAME'); ++depth) {
        var inner = null;
        try { inner = el.contentDocument; } catch (e) {}
        if (!inner)
            return '';
        doc = inner;
        el = doc.activeElement;
    }
    var link = el && el.closest ? el.closest('a[href], area[href]') : null;
    if (!link)
        return '';
    var href = link.href;
    if (href && typeof href === 'object')
        href = href.animVal;
    try { return new URL(String(href), doc.baseURI).href; } catch (e) { return ''; }
})())";

// One profile for every preview: the engine's own, which is off the record,
// so nothing the pages do is kept on disk; the engine ends it after every page.
QWebEngineProfile *PreviewProfile()
{
    static QWebEngineProfile *const profile = [] {
        const QByteArray given = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", EngineFlags(given));
        PreviewScheme::Register();
        QWebEngineProfile *p = QWebEngineProfile::defaultProfile();   // the engine starts here
        if (wasSet)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", given);
        else
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        p->installUrlSchemeHandler(PreviewScheme::Name, PreviewScheme::CreateHandler(p));
        QWebEngineSettings *settings = p->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        return p;
    }();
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

    bool IsNewWindow() const { return m_diverter; }
    // A page meant for a new window that its opener wrote into stays unseen
    // on about:blank: it ends with the page that opened it, and from then on
    // shows no box and goes nowhere. While a box of its own is on the
    // screen the page is still in its call: it goes once the box is answered.
    void End()
    {
        if (m_ended)
            return;
        m_ended = true;
        triggerAction(Stop);
        if (m_boxes == 0)
            deleteLater();
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (m_ended)
            return false;
        if (m_diverter) {
            // A page meant for a new window: its first address goes to the
            // preview itself or outside, never both.
            if (url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))
                return true;
            m_owner->DivertNewWindow(url, type);
            m_ended = true;
            deleteLater();
            return false;
        }
        if (!m_owner->AcceptNavigation(url, type, isMainFrame))
            return false;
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
    // Whether a box may be shown for the page; BoxDone after it.
    bool BoxAllowed()
    {
        if (m_ended || !m_owner->ScriptDialogAllowed())
            return false;
        ++m_boxes;
        return true;
    }
    void BoxDone()
    {
        if (--m_boxes == 0 && m_ended)
            deleteLater();
    }

    WebBrowser *m_owner;
    bool m_diverter;
    bool m_ended = false;
    int m_boxes = 0;   // the page's boxes open on the screen
};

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
    if (!BoxAllowed())
        return;
    MsgBox::pageAlert(m_owner, msg, ScriptDialogTitle());
    BoxDone();
}

bool PreviewPage::javaScriptConfirm(const QUrl &, const QString &msg)
{
    if (IsLeaveQuestion(msg)) {
        // The author's own refresh or page is never held up by the page;
        // past the limit of boxes the page is left unasked.
        if (m_owner->AuthorLoadPending() || !BoxAllowed())
            return true;
        const bool leave = MsgBox::pageConfirm(m_owner, msg, ScriptDialogTitle());
        BoxDone();
        return leave;
    }
    if (!BoxAllowed())
        return false;   // as Abbrechen
    const bool yes = MsgBox::pageConfirm(m_owner, msg, ScriptDialogTitle());
    BoxDone();
    return yes;
}

bool PreviewPage::javaScriptPrompt(const QUrl &, const QString &msg, const QString &defaultValue, QString *result)
{
    if (!BoxAllowed())
        return false;   // as Abbrechen: the page gets null
    bool ok = false;
    const QString text = MsgBox::pagePrompt(m_owner, msg, ScriptDialogTitle(), defaultValue, &ok);
    BoxDone();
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
    const QString text =
        QStringLiteral("Offline: %1 wurde nicht geladen.").arg(StatusAddress(ShownUrl(url).toDisplayString()));
    SetStatus(text);
    emit NavigationBlocked(url, text);
}

void WebBrowser::SetStatus(const QString &text)
{
    // What is said while the page loads would be hidden by the end of the load.
    if (m_readyState == Loading)
        m_loadNotice = text;
    // Hundreds of frames refused at once say the same again and again: the
    // bar hears it once.
    if (text != m_lastStatus)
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

void WebBrowser::EndNewWindows()
{
    for (QWebEnginePage *p : findChildren<QWebEnginePage *>(Qt::FindDirectChildrenOnly))
        if (auto *opened = dynamic_cast<PreviewPage *>(p); opened && opened->IsNewWindow())
            opened->End();
}

void WebBrowser::AuthorLoads(const std::function<void()> &load)
{
    // A page that used up its boxes may still be asking: its script runs
    // without a pause, and its process would neither hear the question
    // whether it may be left nor take the next page, and counted anew it
    // would show its boxes again. It is ended unasked (the author leaves it
    // without its leave question anyway), and the load comes in a fresh
    // process. A page can be ended only while it is not shown.
    const bool endPage = m_limitSaid;
    const bool visible = page()->isVisible();
    if (endPage) {
        page()->setVisible(false);
        page()->setLifecycleState(QWebEnginePage::LifecycleState::Discarded);
    }
    EndNewWindows();
    m_scriptDialogs = 0;
    m_limitSaid = false;
    m_authorLoad = true;
    load();
    if (endPage)
        page()->setVisible(visible);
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

QUrl WebBrowser::PreviewUrl(const QUrl &fileUrl) { return PreviewScheme::PageUrl(fileUrl); }

QUrl WebBrowser::ShownUrl(const QUrl &url) { return PreviewScheme::ShownUrl(url); }

bool WebBrowser::IsFolder(const QUrl &url)
{
    return (url.isLocalFile() || PreviewScheme::IsPreviewUrl(url)) && QFileInfo(url.path(QUrl::FullyDecoded)).isDir();
}

// Where a page or frame may go. A local file comes through the scheme of the
// pages, a folder never; an address outside stays outside: the preview has
// no way there, and only a link the author clicked may leave for the
// desktop's browser (after the owner's question).
bool WebBrowser::AcceptNavigation(const QUrl &url, int type, bool mainFrame)
{
    if (!IsLocalUrl(url)) {
        if (type == QWebEnginePage::NavigationTypeLinkClicked && AuthorClicked(url))
            ReportExternalLink(url);
        if (!Offline())
            return true;
        // The engine would end the refused load with its own error page: the
        // page stays, and the bar says what was not loaded.
        ReportBlocked(url);
        return false;
    }
    if (url.isLocalFile()) {
        if (IsFolder(url)) {
            mainFrame ? ReportBlocked(url) : ReportRefused(url);
            return false;
        }
        // A frame goes on: its request is turned to the pages' form on its way.
        if (!mainFrame)
            return true;
        const QUrl asked = PreviewScheme::AskedBy(url, this->url());
        if (PreviewScheme::MayNavigate(asked))
            load(asked);
        else
            ReportBlocked(url);
        return false;
    }
    if (PreviewScheme::IsPreviewUrl(url) && !PreviewScheme::MayNavigate(url)) {
        mainFrame ? ReportBlocked(url) : ReportRefused(url);
        return false;
    }
    if (IsFolder(url)) {
        mainFrame ? ReportBlocked(url) : ReportRefused(url);
        return false;
    }
    return true;
}

void WebBrowser::DivertNewWindow(const QUrl &url, int type)
{
    if (IsLocalUrl(url)) {
        if (IsFolder(url))
            ReportRefused(url);
        else
            load(url.isLocalFile() ? PreviewScheme::AskedBy(url, this->url()) : url);
    } else if (!Offline()) {
        load(url);
    } else if (type == QWebEnginePage::NavigationTypeLinkClicked && AuthorClicked(url)) {
        ReportExternalLink(url);
    }
}

// Said once the engine has finished asking: the owner's question must not
// run inside the engine's call.
void WebBrowser::ReportExternalLink(const QUrl &url)
{
    QMetaObject::invokeMethod(this, [this, url] { emit ExternalLinkClicked(url); }, Qt::QueuedConnection);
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

void WebBrowser::KeepWindowNameWithinOrigin()
{
    // Each new document compares its origin with the shown one's before any
    // script of its own runs. Said to every process of the pages: the next
    // document may come in a process that this page used before, which a
    // page's own script would reach only once it is shown there again.
    const QUrl shown = history()->currentItem().url();
    const QString origin = shown.isValid() && !shown.host().isEmpty()
        ? shown.scheme() + QStringLiteral("://") + shown.host(QUrl::FullyEncoded)
        : QString();
    QWebEngineScriptCollection &scripts = *m_profile->scripts();
    for (const QWebEngineScript &old : scripts.find(QStringLiteral("kuv-window-name")))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QStringLiteral("kuv-window-name"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral("(function () { if (location.protocol + '//' + location.host"
                                        " !== decodeURIComponent('%1')) window.name = ''; })()")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(origin))));
    scripts.insert(script);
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
        KeepWindowNameWithinOrigin();
        EndNewWindows();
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
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString &url) {
        m_hoveredLink = QUrl(url);
        emit StatusTextChange(url.isEmpty() ? url : StatusAddress(ShownUrl(m_hoveredLink).toString()));
    });
    connect(this, &WebBrowser::StatusTextChange, this, [this](const QString &text) { m_lastStatus = text; });
    connect(page, &QWebEnginePage::loadingChanged, this, &WebBrowser::KeepBlockedStatus);
}

WebBrowser::~WebBrowser() = default;

bool WebBrowser::IsLocalUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(PreviewScheme::Name) || scheme == QLatin1String("file") || scheme == QLatin1String("data")
        || scheme == QLatin1String("qrc") || scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

// A path typed with a query or an anchor ("suche.html?q=x#treffer") names
// no file; where the path before them is one, that file is meant with
// them, as its file: address would give it. The longest such path wins,
// so that a file whose name holds "#" or "?" is still found.
QUrl WebBrowser::FileWithQueryOrAnchor(const QString &typed, const QUrl &asWhole)
{
    for (qsizetype at = typed.size() - 1; at > 0; --at) {
        if (typed.at(at) != u'?' && typed.at(at) != u'#')
            continue;
        QUrl file = QUrl::fromUserInput(typed.left(at), QDir::currentPath(), QUrl::AssumeLocalFile);
        if (!file.isLocalFile() || file.hasQuery() || file.hasFragment() || !QFileInfo(file.toLocalFile()).isFile())
            continue;
        QString rest = typed.mid(at);
        const qsizetype anchor = rest.indexOf(u'#');
        if (anchor >= 0) {
            file.setFragment(rest.mid(anchor + 1), QUrl::TolerantMode);
            rest.truncate(anchor);
        }
        if (!rest.isEmpty())
            file.setQuery(rest.mid(1), QUrl::TolerantMode);
        return file;
    }
    return asWhole;
}

void WebBrowser::Navigate(const QString &address)
{
    if (address.trimmed().isEmpty())
        return;
    QUrl url = QUrl::fromUserInput(address.trimmed(), QDir::currentPath(), QUrl::AssumeLocalFile);
    if (!url.isValid())
        return;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        url = FileWithQueryOrAnchor(address.trimmed(), url);
    if (url.isLocalFile()) {
        // A folder is no page: the engine would list its files.
        if (IsFolder(url)) {
            ReportRefused(url);
            return;
        }
        AuthorLoads([this, url] { load(PreviewUrl(url)); });
        return;
    }
    AuthorLoads([this, url] { load(url); });
}

void WebBrowser::GoBack()
{
    AuthorLoads([this] { back(); });
}
void WebBrowser::GoForward()
{
    AuthorLoads([this] { forward(); });
}
void WebBrowser::Refresh()
{
    AuthorLoads([this] { reload(); });
}
void WebBrowser::Stop() { stop(); }

bool WebBrowser::Offline() const { return m_interceptor->offline; }
void WebBrowser::SetOffline(bool offline)
{
    m_interceptor->offline = offline;
    // Online, a local page may show what it links from the web (pictures, scripts).
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, !offline);
}

namespace {
constexpr qint64 ClickWindowMs = 1500;
bool SameLink(const QUrl &a, const QUrl &b)
{
    return !b.isEmpty() && a.adjusted(QUrl::NormalizePathSegments) == b.adjusted(QUrl::NormalizePathSegments);
}
} // namespace

bool WebBrowser::AuthorClicked(const QUrl &url)
{
    // The link under the pointer when the author let go of the button: a
    // script's click, a timer after a click elsewhere or another key is none.
    if (m_authorClick.isValid() && m_authorClick.elapsed() < ClickWindowMs && SameLink(url, m_clickedLink)) {
        m_authorClick.invalidate();   // one click, one address
        return true;
    }
    // Enter on the link that had the focus when the author pressed it. The
    // page tells which link that was only a moment later: until then the
    // address waits, and it is reported once the answer names it.
    if (!m_authorKey.isValid() || m_authorKey.elapsed() >= ClickWindowMs)
        return false;
    if (!m_keyLinkKnown) {
        m_keyNavigation = url;
        return false;
    }
    if (!SameLink(url, m_keyLink))
        return false;
    m_authorKey.invalidate();   // one key, one address
    return true;
}

void WebBrowser::AuthorPressedEnter()
{
    m_authorKey.start();
    m_keyLink.clear();
    m_keyLinkKnown = false;
    m_keyNavigation.clear();
    const quint64 request = ++m_keyRequest;
    std::weak_ptr<int> alive = m_alive;
    WebBrowser *self = this;
    // Asked before the page hears the key, so that a page that moves the
    // focus when the key comes, or later in a timer, names no other link.
    page()->runJavaScript(QString::fromLatin1(FocusedLinkScript), QWebEngineScript::ApplicationWorld,
                          [alive, self, request](const QVariant &v) {
                              if (alive.expired() || request != self->m_keyRequest)
                                  return;
                              self->m_keyLink = QUrl(v.toString());
                              self->m_keyLinkKnown = true;
                              const QUrl waiting = std::exchange(self->m_keyNavigation, QUrl());
                              if (!waiting.isEmpty() && self->AuthorClicked(waiting))
                                  self->ReportExternalLink(waiting);
                          });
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
    if (e->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
            AuthorPressedEnter();
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        const auto button = static_cast<QMouseEvent *>(e)->button();
        if (button == Qt::LeftButton || button == Qt::MiddleButton) {
            m_clickedLink = m_hoveredLink;
            m_authorClick.start();
        }
    }
    return QWebEngineView::eventFilter(watched, e);
}

void WebBrowser::LoadFinished(bool ok)
{
    KeepWindowNameWithinOrigin();
    m_readyState = Complete;
    m_authorLoad = false;
    const QUrl u = url();
    const QUrl shown = ShownUrl(u);
    // A file as its path, as the author wrote it; with a query or an anchor
    // as its file: address, which leads back to the same page.
    m_location = shown.isLocalFile() && !shown.hasQuery() && !shown.hasFragment()
        ? QDir::toNativeSeparators(shown.toLocalFile())
        : shown.toString();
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
        // The engine names a page it could not load by its address: the
        // file's, as everywhere the author sees one, not the preview's own.
        QString title = v.toString().left(MaxTitleLength);
        if (const QUrl address(title); PreviewScheme::IsPreviewUrl(address))
            title = ShownUrl(address).toDisplayString().left(MaxTitleLength);
        self->m_title = title;
        emit self->TitleChange(self->m_title);
    });
}
