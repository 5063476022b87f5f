#include "platform/ui_alt_letters.h"

#include "platform/ui_richtextbox.h"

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
    if (qobject_cast<const RichTextBox *>(o))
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
        if (event->type() == QEvent::KeyPress && TypesIntoTextBox(watched, *static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}

bool TypesIntoTextBox(const QObject *receiver, const QKeyEvent &key)
{
    // AltGr comes without Alt (or as Ctrl+Alt on other systems).
    const Qt::KeyboardModifiers mods = key.modifiers();
    if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() && IsTextBox(receiver);
}

void Install()
{
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    qApp->installEventFilter(new Guard(qApp));
}

}
