#pragma once
// What the six tool windows share: they float above the main window as
// windows it owns, tell the assistant pane a sentence,
// take their place (and size) from their position array in twips when they
// load and store it there when they unload, and insert text into the document
// window with one undo snapshot first.
#include "editor/layout.h"
#include "base/global.h"
#include "platform/ui_late_frame.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QToolButton;

class ToolWindow : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        PosArray Global::*pos;
        QString caption;
        QString helpSentence;
        bool sizable = false;
        double width = 0, height = 0;   // twips: the default size of a sizable tool, else the fixed inner size
        bool clearsAssistant = true;    // tells the assistant "" when it unloads
    };

    // Outer place and size in twips.
    TwipsRect Geometry() const;
    // Places the window (a fixed one keeps its size) where it can be seen.
    void SetGeometry(const TwipsRect &r);

    // The document window's selection becomes text after one undo snapshot;
    // false (and nothing changed) while the document window is not loaded.
    static bool InsertText(const QString &text);
    // The keyboard goes back to the document window, and stays there when
    // the window manager activates this window for the click only afterwards.
    // Called from a click's handler.
    void FocusDocument();

    // A rectangle (pixels, outer) moved where a screen shows it: a place off
    // every screen, or partly outside the one it starts on, comes inside.
    static QRect VisibleRect(const QRect &frame);

    // The place (twips) every tool window has until the user moves it.
    static constexpr double DefaultLeft = 600, DefaultTop = 600;
    // A window opening at the default place steps down and right by this
    // much while another open tool window stands there or it would cover the
    // main window's toolbar.
    static constexpr double FreeStep = 300;   // twips

protected:
    ToolWindow(const Setup &setup);
    ~ToolWindow() override;
    void Load();              // the load steps every tool window shares
    virtual void FormUnload();
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    // A sizable tool's button bar follows the window: 140 twips less across
    // and 200 less down; a window too small for that leaves the bar as it was.
    void resizeEvent(QResizeEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    bool event(QEvent *e) override;
    QWidget *m_fittedBar = nullptr;
    // Called once on unload: the single instance forgets this window.
    virtual void Forget() = 0;

    Setup m_setup;

private:
    bool m_unloaded = false;
    bool m_placed = false;
    TwipsRect m_wanted;
    bool m_hasWanted = false;
    bool m_findFree = false;   // opened at the default place: move it off the others
    // The window manager frames the window only after it is shown: until
    // then the frame counts as nothing, and the stored outer size would
    // become the inner one.
    LateFrame m_lateFrame;
    // A click that gave the keys to the document window found this window
    // inactive: the activation the click brings is still to come, and the
    // keys go back once more then. Any later activation is the author's own.
    bool m_clickActivationDue = false;
    bool IsActive() const;
    void Place();
    void RefitForNewFrame();
    QRect FreePlace(QRect outer) const;
};

// One instance of each tool window, created on first use.
template <class W>
class SingleToolWindow : public ToolWindow {
public:
    static W *instance()
    {
        if (!s_window) {
            s_window = new W;
            s_window->Load();
        }
        return s_window;
    }
    static bool exists() { return s_window != nullptr; }
    static void unload()
    {
        if (s_window)
            s_window->close();
    }
    // Shows it modeless, owned by the main window, in front.
    static void Show()
    {
        W *w = instance();
        w->show();
        w->raise();
        w->activateWindow();
    }

protected:
    using ToolWindow::ToolWindow;
    ~SingleToolWindow() override
    {
        if (s_window == this)
            s_window = nullptr;
    }
    void Forget() override
    {
        if (s_window == this)
            s_window = nullptr;
    }

private:
    static inline W *s_window = nullptr;
};

// A row of 16 x 16 picture buttons that wraps into as many rows as its width
// needs; each button carries a key and a tooltip.
class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget *parent = nullptr);
    QToolButton *AddButton(const QString &key, const QString &toolTip, const QPixmap &picture);
    QToolButton *Button(const QString &key) const;
    const std::vector<QToolButton *> &Buttons() const { return m_buttons; }

Q_SIGNALS:
    void ButtonClick(const QString &key);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    std::vector<QToolButton *> m_buttons;
};

// A 16 x 16 button picture showing a short text.
QPixmap TextPicture(const QString &text, bool bold = false, bool italic = false, bool underline = false);
