#pragma once
// The splash window shown while the main window starts. Its label receives
// the progress texts of the start-up.
#include <QElapsedTimer>
#include <QWidget>

class QLabel;

class Frm_Load : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Load(QWidget *parent = nullptr);

    QLabel *Lbl_LoadText = nullptr;

    // Sets the progress text and lets the window draw it. A text that
    // follows the last one drawn within a frame of the screen is drawn with
    // the next: it could not be seen before it is replaced anyway.
    void showText(const QString &text);

private:
    QElapsedTimer m_drawn;
};
