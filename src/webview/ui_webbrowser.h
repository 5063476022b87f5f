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
#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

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

private:
    void ReadTitle();
    void LoadFinished(bool ok);
    void KeepBlockedStatus(const QWebEngineLoadingInfo &info);

    QWebEngineProfile *m_profile = nullptr;
    LocalOnlyInterceptor *m_interceptor = nullptr;
    ReadyStateKind m_readyState = Uninitialized;
    QString m_title;
    QString m_location;
    quint64 m_titleRequest = 0;
    QElapsedTimer m_userInput;
    QUrl m_blockedUrl;   // the last navigation refused offline, until the engine ends it
};
