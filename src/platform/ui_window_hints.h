#pragma once
// Dialogs and tool windows ask the window manager for a caption with a close
// box only, so that their captions keep the room of the minimise and
// maximise buttons, and stay above the window that owns them when it gets a
// new native window.
class QWidget;

namespace WindowHints {
// A top-level dialog or tool window with a caption that asks for neither a
// minimise nor a maximise button.
bool WantsCloseBoxOnly(const QWidget *window);
// From now on every such window is shown with the window-type hints that
// leave it the close box alone, and a window that gets a new native window
// keeps the windows it owns above it. Call once after the application
// object exists.
void Install();
// Asks the window manager to make the window active. Qt's own request does
// nothing while a window the window owns has the focus, or sets the focus
// with the time of the last event it saw, which the X server ignores once
// the window manager has moved the focus since.
void Activate(QWidget *window);
}
