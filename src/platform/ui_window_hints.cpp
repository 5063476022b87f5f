#include "platform/ui_window_hints.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

// The windows a window owns: its own top-level children and the windows Qt
// keeps as transient for it.
bool OwnedBy(const QWidget *window, const QWidget *owner)
{
    if (window == owner || !window->isWindow())
        return false;
    if (const QWidget *parent = window->parentWidget(); parent && parent->window() == owner)
        return true;
    const QWindow *handle = window->windowHandle();
    return handle && owner->windowHandle() && handle->transientParent() == owner->windowHandle();
}

// Qt tells the window manager a window's owner only when it maps the window:
// a window shown while its owner had another native window would stay tied
// to a window that is gone, and fall behind its owner.
void SetOwnerAgain(QWidget *owner)
{
    QWindow *ownerHandle = owner->windowHandle();
    if (!ownerHandle || !owner->internalWinId())
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    const xcb_window_t ownerId = xcb_window_t(owner->internalWinId());
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->internalWinId() || !w->windowHandle() || !OwnedBy(w, owner))
            continue;
        // Also for Qt's own later maps of the window.
        w->windowHandle()->setTransientParent(ownerHandle);
        if (c)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(w->internalWinId()), XCB_ATOM_WM_TRANSIENT_FOR,
                                XCB_ATOM_WINDOW, 32, 1, &ownerId);
        // The new native window was mapped on top of them.
        w->raise();
    }
    if (c)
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
        // A window's new native window (the first web view in it makes one)
        // is mapped once the change is done: its owned windows follow it then.
        if (event->type() == QEvent::WinIdChange && object->isWidgetType()) {
            auto *w = static_cast<QWidget *>(object);
            if (w->isWindow() && w->internalWinId())
                QTimer::singleShot(0, w, [owner = QPointer<QWidget>(w)] {
                    if (owner)
                        SetOwnerAgain(owner);
                });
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

void Activate(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (c && window->isVisible() && window->internalWinId()) {
        static const xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
        const xcb_window_t id = xcb_window_t(window->internalWinId());
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
        if (tree && active != XCB_ATOM_NONE) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = id;
            message.type = active;
            message.data.data32[0] = 1;   // asked by the application
            message.data.data32[1] = XCB_CURRENT_TIME;
            const QWindow *focus = QGuiApplication::focusWindow();
            message.data.data32[2] = focus ? xcb_window_t(focus->winId()) : XCB_NONE;
            xcb_send_event(c, 0, tree->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char *>(&message));
            xcb_flush(c);
        }
        std::free(tree);
    }
    // Where no window manager takes the request.
    window->activateWindow();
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
