#include "platform/ui_window_hints.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Qt's motif hints already ask for a close box only, but some window managers
// (openbox among them) take the title buttons from the window type alone: a
// toolbar window gets the close box and nothing else. The dialog or utility
// type follows, for window managers that know no toolbar windows.
void SetCloseBoxTypes(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    // Asked of the server once: the program has one connection.
    static const xcb_atom_t property = Atom(c, "_NET_WM_WINDOW_TYPE");
    static const xcb_atom_t toolbar = Atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    static const xcb_atom_t utility = Atom(c, "_NET_WM_WINDOW_TYPE_UTILITY");
    static const xcb_atom_t dialog = Atom(c, "_NET_WM_WINDOW_TYPE_DIALOG");
    static const xcb_atom_t normal = Atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
    if (property == XCB_ATOM_NONE || toolbar == XCB_ATOM_NONE)
        return;
    const std::array<xcb_atom_t, 3> types{toolbar, window->windowType() == Qt::Tool ? utility : dialog, normal};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), property, XCB_ATOM_ATOM, 32,
                        uint32_t(types.size()), types.data());
    xcb_flush(c);
}

class Watch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // The show event comes after the native window is made and before it
        // is mapped, which is when the window manager reads the type.
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto *w = static_cast<QWidget *>(object);
            if (WindowHints::WantsCloseBoxOnly(w))
                SetCloseBoxTypes(w);
        }
        return false;
    }
};

}

namespace WindowHints {

bool WantsCloseBoxOnly(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    const Qt::WindowType type = window->windowType();
    if (type != Qt::Dialog && type != Qt::Tool)
        return false;
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowMinimizeButtonHint
                 | Qt::WindowMaximizeButtonHint))
        return false;
    // A customised caption without a title has no caption bar at all.
    return !flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowTitleHint);
}

void Install()
{
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    qApp->installEventFilter(new Watch(qApp));
}

}
