#include "app/ui_menu_access_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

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
// menu was closed opens the next menu instead of the first.
class SharedAccessKeys : public QObject {
public:
    explicit SharedAccessKeys(QMenuBar *bar)
        : QObject(bar), m_bar(bar)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !m_bar)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        const QList<QAction *> menus = sharing(Letter(*key));
        if (menus.size() < 2 || !concernsBar(widget))
            return false;
        // Claimed here, the key comes back as a key press instead of going
        // to Qt's shortcut rotation.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            open(menus);
        return true;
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
    }

    QPointer<QMenuBar> m_bar;
};

} // namespace

void InstallSharedAccessKeys(QMenuBar *bar)
{
    qApp->installEventFilter(new SharedAccessKeys(bar));
}
