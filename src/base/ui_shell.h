#pragma once
// What the windows of the editor need of the main window. The main window
// implements it and registers itself; tests register a small fake. Keeping
// this seam narrow lets every window be built and tested on its own.
#include <QString>

class QWidget;
class QMdiArea;

class Shell {
public:
    virtual ~Shell() = default;

    // The main window itself (owner of owned dialogs) and its client area,
    // in which the docked and document windows live.
    virtual QWidget *mainWidget() = 0;
    virtual QMdiArea *clientArea() = 0;
    // Width and height of the main window in twips as the layout formulas
    // count them: the client area plus a frame of 180 twips across and bars
    // of 1365 twips down, whatever the real frame and bars measure.
    virtual double widthTwips() const = 0;
    virtual double heightTwips() const = 0;

    virtual void ActivateFunktions() = 0;

    // Document commands and the docked layout are reached through the
    // registry (base/registry.h); the browser mode is the main window's own.
    virtual void StartBrowser() = 0;

    // The main window's background picture; an empty path removes it.
    // False when the picture could not be loaded (the background is then unchanged).
    virtual bool SetBackgroundPicture(const QString &path) = 0;
    // Check mark of the assistant menu item.
    virtual void SetAssistantChecked(bool checked) = 0;
    // Progress and splash: closes the splash window when it is still open.
    virtual void CloseSplash() = 0;
    // Shows a start-up step on the splash window while it is open.
    virtual void SetSplashText(const QString &text) { Q_UNUSED(text); }
};

Shell *TheShell();
void SetShell(Shell *shell);
