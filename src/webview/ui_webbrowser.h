#pragma once
// The web browser control of the preview: a QWebEngineView on an
// off-the-record profile with the calls and events the preview windows use.
//
// Offline (the default) lets only local addresses through: every request of
// another kind is refused before it leaves the process, so a previewed page
// cannot reach the network by itself. A click on a link that leaves the
// local files is reported (ExternalLinkClicked) instead of followed, so the
// owner can open it outside; nothing else leaves the control. What the
// interceptor never sees is off in the engine and the pages: peer
// connections (STUN over UDP, TURN over TCP) and web transport. Web sockets
// and connection hints pass the interceptor and are refused there.
//
// Local files, online or not, are read only inside the site of the page the
// program showed (SetSiteResolver): a page cannot read other files of the
// machine or list a folder. A page's own message boxes are shown three
// times, counted across the loads the page makes itself (a reload, a
// script's navigation) until the author opens or refreshes a page; the rest
// are answered unseen, so that a page cannot hold the author in an endless
// row of boxes. A page's question before it is left never stops a load the
// author asked for, its title is read a few times a second at most and cut
// to a caption's length, and a page whose process ended says so.
#include <QElapsedTimer>
#include <QHash>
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

    bool Offline() const;
    void SetOffline(bool offline);
    ReadyStateKind ReadyState() const { return m_readyState; }
    // The last title read from the page's document.title ("" for a page without one).
    QString DocumentTitle() const { return m_title; }
    // The address of the last finished document, a local path for a file.
    QString LocationName() const { return m_location; }

    // Addresses that are let through while offline.
    static bool IsLocalUrl(const QUrl &url);
    // True shortly after the user clicked or typed into the page: a page's
    // script that "clicks" a link by itself is no click of the user.
    bool UserJustActed() const;

    // A navigation refused while offline: the page stays, the status text says why.
    void ReportBlocked(const QUrl &url);

    // The folder (with its sub-folders) whose files a page may read, given
    // the path of a page that the program shows; unset, the page's own folder.
    void SetSiteResolver(std::function<QString(const QString &pagePath)> resolver);
    // The site of the page shown: a folder without symbolic links, ending "/".
    QString SiteFolder() const { return m_site; }
    // Whether a page may load this address: anything but a local file, or a
    // file (not a folder) inside the site, symbolic links followed.
    bool MayRead(const QUrl &url) const;
    // Whether a page or frame may go to this address (Type: the engine's
    // navigation type): a page that the program loads, or one gone back or
    // forward to, brings its own site; any other local one must lie in the site.
    bool AcceptPage(const QUrl &url, int type, bool mainFrame);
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
    // A load the author asked for: boxes are counted anew, and the page's
    // leave question is not asked.
    void AuthorLoads();
    void TitleChanged();
    void RenderProcessTerminated(int status, int exitCode);
    void ReadTitle();
    void LoadFinished(bool ok);
    void KeepBlockedStatus(const QWebEngineLoadingInfo &info);
    void SetSiteOf(const QString &pagePath);
    // A status text that is said again at the end of a load it came during.
    void SetStatus(const QString &text);

    QWebEngineProfile *m_profile = nullptr;
    LocalOnlyInterceptor *m_interceptor = nullptr;
    ReadyStateKind m_readyState = Uninitialized;
    QString m_title;
    QString m_location;
    quint64 m_titleRequest = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);   // ends with this control's members
    QElapsedTimer m_userInput;
    QUrl m_blockedUrl;   // the last navigation refused offline, until the engine ends it
    std::function<QString(const QString &)> m_siteResolver;
    QString m_site;
    QUrl m_programUrl;              // the page the program asked for last
    QHash<QUrl, QString> m_pageSites;   // the site each page was shown with, for back and forward
    int m_scriptDialogs = 0;        // message boxes since the author's last load
    bool m_limitSaid = false;       // the current load has said that no more boxes come
    bool m_authorLoad = false;
    QTimer m_titleTimer;            // a title change waits for it when the last read is recent
    QElapsedTimer m_titleRead;
    QString m_loadNotice;           // said during a load; said again when it ends
};
