#pragma once
// The preview's browser control as the program sees it. The web engine
// behind it is large and most sessions never preview a page, so it lives in
// a module of its own that is loaded when the first control is asked for:
// the program starts without mapping the engine.
//
// The control fills itself with the engine's view; its page menu is its
// owner's (customContextMenuRequested, in the control's coordinates).
#include <QString>
#include <QUrl>
#include <QWidget>


class BrowserControl : public QWidget {
    Q_OBJECT
public:
    enum ReadyStateKind { Uninitialized = 0, Loading = 1, Complete = 4 };

    using QWidget::QWidget;

    // A local path (absolute or relative to the working folder) or an
    // address; an empty text does nothing.
    virtual void Navigate(const QString &address) = 0;
    // Without a page to go to, back and forward do nothing.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual bool HasSelection() const = 0;
    // Copies the page's selection to the clipboard.
    virtual void Copy() = 0;

    virtual bool Offline() const = 0;
    virtual void SetOffline(bool offline) = 0;
    virtual ReadyStateKind ReadyState() const = 0;
    // The last title read from the page's document.title ("" for a page without one).
    virtual QString DocumentTitle() const = 0;
    // The address of the last finished document: a local path for a file,
    // its file: address when it has a query or an anchor.
    virtual QString LocationName() const = 0;

signals:
    void DocumentComplete(const QString &url);
    void TitleChange(const QString &text);
    void StatusTextChange(const QString &text);
    // The author clicked a link that leaves the local files.
    void ExternalLinkClicked(const QUrl &url);
    // After the status text "Offline: <address> wurde nicht geladen." (text).
    void NavigationBlocked(const QUrl &url, const QString &text);
    // The page's process ended (it crashed, ran out of memory, was killed):
    // text says why and that a refresh loads it again.
    void PageTerminated(const QString &text);
};

// Loads the module with the web engine once; false, with the cause in
// German, when it is missing or cannot be loaded. Later calls are cheap.
bool LoadBrowserModule(QString *error = nullptr);
// A new control from the module; nullptr (and the cause) when it cannot be loaded.
BrowserControl *CreateBrowserControl(QWidget *parent, QString *error = nullptr);
// Where the module is looked for: $KUV_WEBVIEW_MODULE when set, else beside
// the program (a build), else in the program's library folder (installed).
QStringList BrowserModuleCandidates();

// The module's entry, resolved by name.
extern "C" {
using BrowserControlFactory = BrowserControl *(*)(QWidget *parent);
}
#define KUV_BROWSER_FACTORY_NAME "KuvCreateBrowserControl"
