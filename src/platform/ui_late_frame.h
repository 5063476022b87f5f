#pragma once
// A window manager may add its frame a moment after a window shows, which
// changes the outer rectangle the window was placed by. This watches the
// frame for a short while after the window was placed; later moves and
// resizes are the user's own and stand.
#include <QDeadlineTimer>
#include <QSize>
#include <QWidget>

class LateFrame {
public:
    // The window was just placed with the frame it has now.
    void Placed(const QWidget *w)
    {
        m_until = QDeadlineTimer(3000);
        m_known = FrameOf(w);
    }
    // True once for each change of the frame while it is watched: the
    // window is then placed once more.
    bool Changed(const QWidget *w)
    {
        if (!w->isVisible() || m_until.hasExpired())
            return false;
        const QSize frame = FrameOf(w);
        if (frame == m_known)
            return false;
        m_known = frame;
        return true;
    }

private:
    static QSize FrameOf(const QWidget *w) { return w->frameGeometry().size() - w->size(); }
    QDeadlineTimer m_until;   // expired until the window is placed
    QSize m_known;
};
