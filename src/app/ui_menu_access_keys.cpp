#include "app/ui_menu_access_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QShortcutEvent>

namespace {

// The access key of a caption ("&Datei": D), upper case; null when it has none.
QChar AccessKey(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i; // "&&" is a plain ampersand
    }
    return QChar();
}

// The letter of a key pressed with Alt, upper case.
QChar Letter(const QKeyEvent &key)
{
    if (key.key() > 0x20 && key.key() <= 0xff)
        return QChar(key.key()).toUpper();
    return key.text().size() == 1 ? key.text().at(0).toUpper() : QChar();
}

// Qt hands a key shared by several titles to each in turn, from one press
// to the next and whatever happened between them: a second Alt+D after the
// menu was closed opens the next menu instead of the first. It knows no
// access key with Shift held. And it keeps the access key of a hidden title:
// the bar then goes into its keyboard mode for a title that is not shown,
// and takes every key until Escape or a click.
class SharedAccessKeys : public QObject {
public:
    explicit SharedAccessKeys(QMenuBar *bar)
        : QObject(bar), m_bar(bar)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut && watched == m_bar)
            return hiddenTitleShortcut(*static_cast<QShortcutEvent *>(event));
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !m_bar)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods != Qt::AltModifier && mods != (Qt::AltModifier | Qt::ShiftModifier))
            return false;
        const QChar letter = Letter(*key);
        const QList<QAction *> menus = sharing(letter);
        if (!concernsBar(widget))
            return false;
        const bool menuOpen = QApplication::activePopupWidget() != nullptr;
        if (menus.size() >= 2 || (menus.size() == 1 && mods != Qt::AltModifier && !menuOpen)) {
            // Claimed here, the key comes back as a key press instead of going
            // to Qt's shortcut rotation.
            event->accept();
            if (event->type() == QEvent::KeyPress)
                open(menus);
            return true;
        }
        if (menus.isEmpty() && !menuOpen && titleHas(letter, false) && event->type() == QEvent::ShortcutOverride) {
            // The key goes on to the focused control, as any unused Alt letter.
            event->accept();
            return true;
        }
        return false;
    }

private:
    // The bar's visible, enabled titles with this access key, in bar order.
    QList<QAction *> sharing(QChar letter) const
    {
        QList<QAction *> found;
        for (QAction *a : m_bar->actions())
            if (!letter.isNull() && a->isVisible() && a->isEnabled() && a->menu() && AccessKey(a->text()) == letter)
                found << a;
        return found;
    }

    // Whether a title of the bar, shown or hidden as asked, has the letter as its access key.
    bool titleHas(QChar letter, bool visible) const
    {
        if (letter.isNull())
            return false;
        for (QAction *a : m_bar->actions())
            if (a->isVisible() == visible && AccessKey(a->text()) == letter)
                return true;
        return false;
    }

    // The shortcut of a hidden title's access key reached the bar (from a
    // window whose keys Qt lets reach it, a tool window of the bar's window):
    // it does nothing.
    bool hiddenTitleShortcut(const QShortcutEvent &shortcut) const
    {
        const QKeySequence &key = shortcut.key();
        if (!m_bar || key.count() != 1 || key[0].keyboardModifiers() != Qt::AltModifier)
            return false;
        const int code = key[0].key();
        if (code <= 0x20 || code > 0xff)
            return false;
        const QChar letter = QChar(code).toUpper();
        return titleHas(letter, false) && !titleHas(letter, true);
    }

    // The key was pressed in the bar's window, or in one of the bar's menus.
    bool concernsBar(QWidget *widget) const
    {
        QWidget *top = m_bar->window();
        if (!top->isEnabled())
            return false;
        if (QWidget *popup = QApplication::activePopupWidget())
            return m_bar->activeAction() && popup == m_bar->activeAction()->menu();
        return widget->window() == top && top->isActiveWindow();
    }

    void open(const QList<QAction *> &menus) const
    {
        // With one of them open: the next one; otherwise the first.
        QAction *target = menus.first();
        QAction *active = m_bar->activeAction();
        const qsizetype at = menus.indexOf(active);
        if (at >= 0 && active->menu() && active->menu()->isVisible())
            target = menus.at((at + 1) % menus.size());
        m_bar->setActiveAction(target);
        // With its first item highlighted, as Qt's own access key opens a
        // menu: as the keyboard moves there, which opens no submenu.
        QMenu *menu = target->menu();
        if (!menu || !menu->isVisible() || menu->activeAction())
            return;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &down);
    }

    QPointer<QMenuBar> m_bar;
};

} // namespace

void InstallSharedAccessKeys(QMenuBar *bar)
{
    qApp->installEventFilter(new SharedAccessKeys(bar));
}
