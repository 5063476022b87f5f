// The module's side of the preview's browser control: the engine's view
// (WebBrowser) inside the control the program knows, and the entry that
// the program resolves after loading the module.
#include "platform/ui_browser_control.h"
#include "webview/ui_webbrowser.h"

#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>

namespace {

// Adapts WebBrowser to the BrowserControl interface: each call goes straight to the view, and each
// of the view's signals is re-emitted as the control's own, so the program needs nothing but
// BrowserControl.
class WebBrowserControl : public BrowserControl {
public:
    explicit WebBrowserControl(QWidget *parent)
        : BrowserControl(parent), m_view(new WebBrowser(this))
    {
        m_view->setObjectName(QStringLiteral("WebView"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        // Focus given to the control goes on to the view, so keys typed after focusing the control
        // reach the page.
        setFocusProxy(m_view);
        connect(m_view, &WebBrowser::DocumentComplete, this, &BrowserControl::DocumentComplete);
        connect(m_view, &WebBrowser::TitleChange, this, &BrowserControl::TitleChange);
        connect(m_view, &WebBrowser::StatusTextChange, this, &BrowserControl::StatusTextChange);
        connect(m_view, &WebBrowser::ExternalLinkClicked, this, &BrowserControl::ExternalLinkClicked);
        connect(m_view, &WebBrowser::NavigationBlocked, this, &BrowserControl::NavigationBlocked);
        connect(m_view, &WebBrowser::PageTerminated, this, &BrowserControl::PageTerminated);
        // The engine's own menu offers what does nothing here: the owner's menu comes instead.
        m_view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The view reports the position in its own coordinates; mapTo turns it into the control's,
        // which is what a receiver of the control's signal expects.
        connect(m_view, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { emit customContextMenuRequested(m_view->mapTo(this, pos)); });
    }

    void Navigate(const QString &address) override { m_view->Navigate(address); }
    void GoBack() override { m_view->GoBack(); }
    void GoForward() override { m_view->GoForward(); }
    void Refresh() override { m_view->Refresh(); }
    void Stop() override { m_view->Stop(); }
    bool CanGoBack() const override { return m_view->history()->canGoBack(); }
    bool CanGoForward() const override { return m_view->history()->canGoForward(); }
    bool HasSelection() const override { return m_view->hasSelection(); }
    void Copy() override { m_view->page()->triggerAction(QWebEnginePage::Copy); }

    bool Offline() const override { return m_view->Offline(); }
    void SetOffline(bool offline) override { m_view->SetOffline(offline); }
    // The cast carries the number across (0, 1 or 4), so both enums must give these numbers the
    // same meaning.
    ReadyStateKind ReadyState() const override { return ReadyStateKind(m_view->ReadyState()); }
    QString DocumentTitle() const override { return m_view->DocumentTitle(); }
    QString LocationName() const override { return m_view->LocationName(); }

private:
    WebBrowser *m_view;
};

} // namespace

// Exported with C linkage so the name is not mangled and the program can resolve it by name after
// loading the module; the new control is parented to parent, which deletes it as Qt children are
// deleted.
extern "C" Q_DECL_EXPORT BrowserControl *KuvCreateBrowserControl(QWidget *parent)
{
    return new WebBrowserControl(parent);
}
