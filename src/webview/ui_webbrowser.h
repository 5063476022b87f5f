#pragma once
// The web browser control of the preview: a QWebEngineView on an
// off-the-record profile with the calls and events the preview windows use.
//
// The engine itself keeps the page in: it has no route out of the machine
// (its whole traffic goes to a proxy that takes no connection, peer
// connections included), and pages get the files of the disk through a
// scheme of our own (preview_scheme.h): the page's folder is its origin, so
// that it shows, frames, stores and reads what a web server of that folder
// would give it, and what lies above the folder is shown as another
// origin's, which no script reads; no folder is listed. Offline (the
// default) also refuses every address that is not local before it is asked
// for, and the bar says so. Only a link that
// the author clicked leaves the preview, reported (ExternalLinkClicked) for
// the owner to open outside. A page's own message boxes are shown three
// times, counted across the loads the page makes itself (a reload, a
// script's navigation) until the author opens or refreshes a page; the rest
// are answered unseen, so that a page cannot hold the author in an endless
// row of boxes. A page's question before it is left never stops a load the
// author asked for, its title is read a few times a second at most and cut
// to a caption's length, and a page whose process ended says so. A page a
// script opened as a new window is never shown: its first address goes to
// the preview or outside, and it ends with the page that opened it.
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <functional>
#include <memory>

class LocalOnlyInterceptor;
class QWebEngineLoadingInfo;
class QWebEngineProfile;

class WebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    enum ReadyStateKind { Uninitialized = 0, Loading = 1, Complete = 4 };

    explicit WebBrowser(QWidget *parent = nullptr);
    ~WebBrowser() override;

    // A local path (absolute or relative to the working folder) or an
    // address; an empty text does nothing.
    void Navigate(const QString &address);
    // Without a page to go to, back and forward do nothing.
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

    // Offline, addresses that are not local are refused before the engine
    // asks for them, and the bar says so; online, the page may ask, and the
    // engine, which has no route out, gets nothing either way.
    bool Offline() const;
    void SetOffline(bool offline);
    ReadyStateKind ReadyState() const { return m_readyState; }
    // The last title read from the page's document.title ("" for a page without one).
    QString DocumentTitle() const { return m_title; }
    // The address of the last finished document: a local path for a file,
    // its file: address when it has a query or an anchor.
    QString LocationName() const { return m_location; }

    // Addresses that are let through while offline.
    static bool IsLocalUrl(const QUrl &url);
    // The address in the engine's form for a local file (file: URL), and
    // back: what the author sees is always the file: address.
    static QUrl PreviewUrl(const QUrl &fileUrl);
    static QUrl ShownUrl(const QUrl &url);
    static bool IsFolder(const QUrl &url);
    // Whether url is the link the author just clicked with the mouse, or
    // the focused link the author just pressed Enter on (once for each click
    // or key): a script's click, a timer, another key is none. Where the
    // page has not yet told which link had the focus, url waits and is
    // reported (ExternalLinkClicked) once it has, if it is that link.
    bool AuthorClicked(const QUrl &url);

    // A navigation refused while offline: the page stays, the status text says why.
    void ReportBlocked(const QUrl &url);

    // Whether a page or frame may go to this address (Type: the engine's
    // navigation type); a local file is loaded in the pages' form instead.
    bool AcceptNavigation(const QUrl &url, int type, bool mainFrame);
    // The first address of a page meant for a new window.
    void DivertNewWindow(const QUrl &url, int type);
    // A read of the page refused: the status text says so.
    void ReportRefused(const QUrl &url);
    // Counts the page's message boxes since the author last opened or
    // refreshed a page: false from the fourth on, when the status text says
    // that no more are shown.
    bool ScriptDialogAllowed();
    // True while a load that the author (or the program) asked for has not
    // begun: the page's question whether it may be left is not asked then.
    bool AuthorLoadPending() const { return m_authorLoad; }
    // The longest title taken from a page.
    static constexpr int MaxTitleLength = 256;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

signals:
    void DocumentComplete(const QString &url);
    void TitleChange(const QString &text);
    void StatusTextChange(const QString &text);
    void ExternalLinkClicked(const QUrl &url);
    // After the status text "Offline: <address> wurde nicht geladen." (text).
    void NavigationBlocked(const QUrl &url, const QString &text);
    // The page's process ended: text says why and offers the refresh.
    void PageTerminated(const QString &text);

private:
    // Once a document is shown: the next document of another origin
    // starts with an empty window.name, as a page of another site does.
    void KeepWindowNameWithinOrigin();
    static QUrl FileWithQueryOrAnchor(const QString &typed, const QUrl &asWhole);
    // A load the author asked for: boxes are counted anew, and the page's
    // leave question is not asked.
    void AuthorLoads(const std::function<void()> &load);
    // Ends the pages that the shown page opened as new windows.
    void EndNewWindows();
    void TitleChanged();
    void RenderProcessTerminated(int status, int exitCode);
    void ReadTitle();
    void LoadFinished(bool ok);
    void KeepBlockedStatus(const QWebEngineLoadingInfo &info);
    void ReportExternalLink(const QUrl &url);
    // A status text that is said again at the end of a load it came during.
    void SetStatus(const QString &text);
    // The author pressed Enter in the page: asks it which link has the focus.
    void AuthorPressedEnter();

    QWebEngineProfile *m_profile = nullptr;
    LocalOnlyInterceptor *m_interceptor = nullptr;
    ReadyStateKind m_readyState = Uninitialized;
    QString m_title;
    QString m_location;
    quint64 m_titleRequest = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);   // ends with this control's members
    QElapsedTimer m_authorClick;   // the author's last click into the page
    QUrl m_hoveredLink;            // the link under the pointer, empty when none
    QUrl m_clickedLink;            // the link under the pointer at that click
    QElapsedTimer m_authorKey;     // the author's last Enter in the page
    QUrl m_keyLink;                // the link that had the focus then, empty when none
    bool m_keyLinkKnown = false;   // the page has answered which link that was
    QUrl m_keyNavigation;          // a link followed before that answer came
    quint64 m_keyRequest = 0;
    QString m_lastStatus;          // the status text said last
    QUrl m_blockedUrl;   // the last navigation refused offline, until the engine ends it
    int m_scriptDialogs = 0;        // message boxes since the author's last load
    bool m_limitSaid = false;       // the current load has said that no more boxes come
    bool m_authorLoad = false;
    QTimer m_titleTimer;            // a title change waits for it when the last read is recent
    QElapsedTimer m_titleRead;
    QString m_loadNotice;           // said during a load; said again when it ends
};
