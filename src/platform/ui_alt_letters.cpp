/*
 * Installs one application-wide event filter that swallows key presses combining Alt (without
 * Ctrl) with a printable character when they reach an editable text box, so the letter is never
 * inserted there. Each press that reaches the filter is checked by receiver, and the document
 * control is left to its own handlers.
 */
#include "platform/ui_alt_letters.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace AltLetters {

namespace {

// A box the author types text into. The document control decides for
// itself: its key handlers see every key.
bool IsTextBox(const QObject *o)
{
    // Matched by class name, so a class called RichTextBox is never treated as a text box,
    // whatever it inherits from.
    if (o->inherits("RichTextBox"))
        return false;
    if (auto *edit = qobject_cast<const QLineEdit *>(o))
        return !edit->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(o))
        return !spin->isReadOnly();
    if (auto *combo = qobject_cast<const QComboBox *>(o))
        return combo->isEditable();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(o))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(o))
        return !rich->isReadOnly();
    return false;
}

class Guard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Accepting the press and returning true stops it here, so the text box never sees it;
        // every other event goes on as usual.
        if (event->type() == QEvent::KeyPress && TypesIntoTextBox(watched, *static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}

bool IsAltLetter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers mods = key.modifiers();
    const QString text = key.text();
    return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !text.isEmpty() && text.at(0).isPrint();
}

bool TypesIntoTextBox(const QObject *receiver, const QKeyEvent &key)
{
    return IsAltLetter(key) && IsTextBox(receiver);
}

void Install()
{
    // done keeps a second call from adding a second filter; without an application object nothing
    // is installed, and a later call can still do it.
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    qApp->installEventFilter(new Guard(qApp));
}

}
