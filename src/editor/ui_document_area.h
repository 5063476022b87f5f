#pragma once
// A window of the main window's document area, the document window or the
// preview: a sub-window of the client area (or a window of its own when
// there is no main window, as in small tests). A maximise request never
// leaves it maximised: it switches between the filled layout (the room the
// docked panels leave, SimWindowState 2) and its own normal place (0),
// which the filled layout keeps to give back.
#include "editor/layout.h"
#include "platform/ui_twips.h"

#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

// What the docked panels that are loaded take from the client area now.
DockedPanels CurrentPanels();

// The rectangle of the document or preview window in the filled layout:
// the main window's client area less the docked panels that are loaded.
TwipsRect FilledLayoutRect();

// The close item of a sub-window's system menu takes Ctrl+W on Linux, which
// would make the View menu's line zoom shortcut ambiguous: only Ctrl+F4 stays.
void LeaveCtrlWToTheMainWindow(QMdiSubWindow *sub);

class DocumentAreaWindow : public QWidget {
public:
    // The window's outer place and size in the client area, in twips.
    TwipsRect Geometry() const;
    void SetGeometry(const TwipsRect &r);
    QMdiSubWindow *subWindow() const { return m_sub; }
    // Shows the window in front, as the active sub-window of the main window.
    void BringToFront();
    // In the filled layout: fills the room the docked panels leave now.
    void ActualizeSize();

protected:
    // The state and normal place, which outlive the window.
    struct Place {
        short &state;
        double &left, &top, &width, &height;
    };
    DocumentAreaWindow(Place place, QWidget *parent);

    // Into a new sub-window of area (closes and deletes with it); its
    // maximise then switches the layout.
    void PlaceIn(QMdiArea *area);
    void ToggleFilled();
    virtual void FormResize() = 0;

    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

    QMdiSubWindow *m_sub = nullptr;
    bool m_inToggle = false;     // while the layout switches

private:
    Place m_place;
};
