/*
 * Gives the document and preview windows their shared placement: each sits in a sub-window of the
 * client area, and every maximise becomes a switch between the filled layout and the window's
 * saved normal place. The state and the normal place live in caller-owned variables reached
 * through Place references, so they outlive the window. m_inToggle keeps state-change and resize
 * events from re-entering the switch, and subclasses redo their contents in FormResize.
 */
#include "editor/ui_document_area.h"

#include "base/global.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

DockedPanels CurrentPanels()
{
    const Registry &r = TheRegistry();
    DockedPanels p;
    // Only loaded panels report a size; the others keep DockedPanels' defaults.
    p.AssistantLoaded = TheRegistry().IsLoaded(WindowId::Frm_Assistant);
    if (p.AssistantLoaded)
        p.AssistantWidth = r.Geometry(WindowId::Frm_Assistant).Width;
    p.DebugLoaded = TheRegistry().IsLoaded(WindowId::Frm_DeBug);
    if (p.DebugLoaded)
        p.DebugHeight = r.Geometry(WindowId::Frm_DeBug).Height;
    p.ProjectManagerLoaded = TheRegistry().IsLoaded(WindowId::Frm_ProjectManager);
    if (p.ProjectManagerLoaded)
        p.ProjectManagerWidth = r.Geometry(WindowId::Frm_ProjectManager).Width;
    return p;
}

TwipsRect FilledLayoutRect()
{
    Shell *shell = TheShell();
    // Without a shell, the client area is passed as 0 by 0.
    return Layout::CodeFilled(shell ? shell->widthTwips() : 0, shell ? shell->heightTwips() : 0, CurrentPanels());
}

void LeaveCtrlWToTheMainWindow(QMdiSubWindow *sub)
{
    if (QMenu *system = sub->systemMenu())
        for (QAction *a : system->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W));
            a->setShortcuts(keys);
        }
}

DocumentAreaWindow::DocumentAreaWindow(Place place, QWidget *parent)
    : QWidget(parent)
    , m_place(place)
{
}

TwipsRect DocumentAreaWindow::Geometry() const { return ToTwips(m_sub ? m_sub->geometry() : frameGeometry()); }

void DocumentAreaWindow::SetGeometry(const TwipsRect &r)
{
    QWidget *frame = m_sub ? static_cast<QWidget *>(m_sub) : this;
    frame->setGeometry(ToPixels(r));
}

void DocumentAreaWindow::BringToFront()
{
    if (m_sub) {
        m_sub->show();
        m_sub->raise();
        if (QMdiArea *area = m_sub->mdiArea())
            area->setActiveSubWindow(m_sub);
    } else {
        show();
        raise();
    }
}

void DocumentAreaWindow::ActualizeSize()
{
    // Acts only in the filled layout; during a switch, ToggleFilled calls it again once the flag
    // is cleared.
    if (m_place.state != 2 || m_inToggle)
        return;
    SetGeometry(FilledLayoutRect());
}

void DocumentAreaWindow::PlaceIn(QMdiArea *area)
{
    auto *sub = new QMdiSubWindow;
    sub->setWidget(this);
    // Closing the sub-window deletes it, and this widget with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                        | Qt::WindowCloseButtonHint);
    area->addSubWindow(sub);
    LeaveCtrlWToTheMainWindow(sub);
    sub->resize(sub->sizeHint());
    m_sub = sub;
    // Its maximise button (or a command that maximises) switches the layout.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
        if ((now & Qt::WindowMaximized) && !m_inToggle)
            ToggleFilled();
    });
}

void DocumentAreaWindow::ToggleFilled()
{
    // The whole switch runs without letting events in: a resize raised on
    // the way (this window's or the main window's) cannot fill or move the
    // window again before its normal place is taken or given back.
    m_inToggle = true;
    if (m_sub)
        m_sub->showNormal();   // back to the normal place a maximise left
    if (m_place.state == 0) {
        const TwipsRect normal = Geometry();
        m_place.left = normal.Left;
        m_place.top = normal.Top;
        m_place.height = normal.Height;
        m_place.width = normal.Width;
        m_place.state = 2;
        // Cleared before ActualizeSize, which returns early while m_inToggle is set.
        m_inToggle = false;
        ActualizeSize();
    } else {
        // Any state other than 0 returns to the saved normal place.
        m_place.state = 0;
        SetGeometry({m_place.left, m_place.top, m_place.width, m_place.height});
        m_inToggle = false;
    }
    FormResize();
}

void DocumentAreaWindow::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

void DocumentAreaWindow::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Without a sub-window (no main window) the window's own maximise switches.
    if (!m_sub && e->type() == QEvent::WindowStateChange && isMaximized() && !m_inToggle) {
        // The flag keeps the state change from showNormal from entering this branch again.
        m_inToggle = true;
        showNormal();
        m_inToggle = false;
        ToggleFilled();
    }
}
