#pragma once
// Dialogs and tool windows ask the window manager for a caption with a close
// box only, so that their captions keep the room of the minimise and
// maximise buttons.
class QWidget;

namespace WindowHints {
// A top-level dialog or tool window with a caption that asks for neither a
// minimise nor a maximise button.
bool WantsCloseBoxOnly(const QWidget *window);
// From now on every such window is shown with the window-type hints that
// leave it the close box alone. Call once after the application object exists.
void Install();
}
