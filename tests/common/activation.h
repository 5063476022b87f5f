#pragma once
// Window activation as the author causes it by switching between windows.
#include <QTest>
#include <QWidget>

// Makes another window active and then window again; false when the
// platform did not activate them.
inline bool ReactivateWindow(QWidget *window)
{
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other))
        return false;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
