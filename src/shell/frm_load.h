#pragma once
// The splash window shown while the main window starts. Its label receives
// the progress texts of the start-up.
#include <QWidget>

class QLabel;

class Frm_Load : public QWidget {
    Q_OBJECT
public:
    explicit Frm_Load(QWidget *parent = nullptr);

    QLabel *Lbl_LoadText = nullptr;

    // Sets the progress text and lets the window draw it.
    void showText(const QString &text);
};
