#pragma once
// The checker panel: a band along the bottom of the main window's client
// area with the fault list of the markup and style sheet checks. It checks
// the document each time it becomes the active window and whenever a caller
// asks (CheckSyntax); a click on a fault line selects the faulty text in the
// document window.
//
// Large documents are checked on a worker thread, so that typing never waits
// for the check; a result is shown only while the document still holds the
// text it was made from.
#include "checks/html_checker.h"
#include "platform/incoming_text.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QThread>
#include <QWidget>

class QMdiSubWindow;
class QTreeView;
class FaultListModel;

class Frm_DeBug : public QWidget {
    Q_OBJECT
public:
    static Frm_DeBug *instance();   // loads the panel when it is not loaded
    static bool exists();
    static void unload();           // closes it when loaded

    // Documents at least this long are checked on a worker thread.
    static qsizetype AsyncThreshold;

    QTreeView *Lvw_Errors = nullptr;
    QHash<QString, QIcon> ErrorIcons;   // "Error1", "Error2", "Info", "Error3", "Alert"

    // Kept from the last run until the next.
    QList<OpenTag> UnclosedTags;
    qint64 CSSErrorCount = 0;
    qint64 CSSWarningCount = 0;

    void CheckSyntax();
    // Begins the check of a text that is about to become the document's
    // (an open, before the document window has laid it out), when the panel
    // will ask for it; the panel takes the running check over.
    static void CheckAhead(const IncomingText &text);
    void ActualizeSize();
    void ActualizeSyntaxColors();

    // The lines of the fault list as they stand.
    const QList<FaultLine> &Lines() const;
    // A click on line row (or on no line: -1).
    void Lvw_Errors_ItemClick(int row);
    void Lvw_Errors_MouseUp();
    // True while a check runs on the worker thread.
    bool CheckRunning() const { return m_running; }

    QMdiSubWindow *subWindow() const { return m_sub; }
    double HeightTwips() const;

protected:
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit Frm_DeBug(QWidget *parent = nullptr);
    ~Frm_DeBug() override;

    void FormLoad();
    void FormActivate();
    void FormResize();
    void FormUnload();
    void LayoutList();
    void Apply(const SyntaxCheckResult &result);
    void StartWorker(SyntaxCheckInput input);

    FaultListModel *m_model = nullptr;
    QMdiSubWindow *m_sub = nullptr;
    bool m_inResize = false;
    bool m_unloaded = false;
    bool m_running = false;     // a worker is checking
    bool m_pending = false;     // a check was asked for while it ran
    quint64 m_request = 0;      // number of the newest request
    QPointer<QThread> m_worker;
};

// Registers the panel under "Frm_DeBug", the check for the other windows and
// the panel's height and docking for the document window's layout.
void InstallDebugPanel();
