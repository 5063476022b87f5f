#pragma once
// "Zoom": the document line that holds the caret, edited in a box of its own
// (modal); closing it, by any way, writes the line back.
#include "platform/ui_late_frame.h"

#include <QDialog>
#include <QPoint>

class QLineEdit;

class Frm_LineZoom : public QDialog {
    Q_OBJECT
public:
    explicit Frm_LineZoom(QWidget *parent = nullptr);
    ~Frm_LineZoom() override;

    QLineEdit *Txt_LineZoom = nullptr;

    // Selects the caret's line in the document and returns it.
    QString ReadCurrentLine();
    // Writes the box's text over the document's selection.
    void SaveLine();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FormUnload();
    void PlaceOnScreen();
    void RefitForNewFrame();
    bool m_unloaded = false;
    QPoint m_wanted;            // the stored place (pixels, outer)
    LateFrame m_lateFrame;   // the window manager may add its frame after the show
    bool m_hasWanted = false;
    bool m_placed = false;
};

// Shows the line zoom modal (View > Zoom).
void ShowLineZoom();
void InstallLineZoom();
