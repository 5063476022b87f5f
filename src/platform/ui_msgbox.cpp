#include "platform/ui_msgbox.h"

#include "platform/ui_twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QQueue>
#include <QTranslator>

namespace {
QQueue<QMessageBox::StandardButton> &answers()
{
    static QQueue<QMessageBox::StandardButton> q;
    return q;
}
QStringList &shown()
{
    static QStringList list;
    return list;
}

// A box whose buttons hold no way back ("Ja" and "Nein" without "Abbrechen")
// must be answered with one of them: Escape and the close button would
// otherwise count as "Nein", and at the quit question that throws the edits away.
class AnswerBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!canEscape() && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        if (!canEscape() && !clickedButton()) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool canEscape() const
    {
        const StandardButtons buttons = standardButtons();
        return buttons.testFlag(Cancel) || buttons == Ok || escapeButton();
    }
};

// A box is at least as wide as the window manager needs to show its whole
// caption beside the icon and the close box: Qt sizes it for the caption in a
// smaller font with little room for the buttons. A box only grows through its
// layout, which it fixes to its own size whenever it is shown.
void FitCaption(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const QMargins m = grid->contentsMargins();
    const int width = Twips::CaptionWidth(box.windowTitle(), 1) - m.left() - m.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::StandardButton run(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                const QString &title, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton = QMessageBox::NoButton)
{
    shown().append(text);
    if (!answers().isEmpty())
        return answers().dequeue();
    AnswerBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(escapeButton);
    FitCaption(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
}

namespace MsgBox {

void installGermanTranslation()
{
    static bool done = false;
    if (done || !QCoreApplication::instance())
        return;
    done = true;
    // A system that names no language (the C or POSIX locale) would give
    // Qt's own sizes, dates and file types in English.
    if (QLocale::system().language() == QLocale::C)
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Qt's own dialogs and the browser engine's texts.
    for (const char *name : {"qtbase_de", "qtwebengine_de"}) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(name), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void critical(QWidget *parent, const QString &text, const QString &title)
{
    run(parent, QMessageBox::Critical, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void exclamation(QWidget *parent, const QString &text, const QString &title)
{
    run(parent, QMessageBox::Warning, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void information(QWidget *parent, const QString &text, const QString &title)
{
    run(parent, QMessageBox::Information, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

void plain(QWidget *parent, const QString &text, const QString &title)
{
    run(parent, QMessageBox::NoIcon, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &text, const QString &title,
                                     bool withCancel, QMessageBox::Icon icon)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    return run(parent, icon, text, title, buttons, QMessageBox::Yes);
}

QMessageBox::StandardButton warningYesNo(QWidget *parent, const QString &text, const QString &title)
{
    return run(parent, QMessageBox::Warning, text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
               QMessageBox::No);
}

QMessageBox::StandardButton okCancel(QWidget *parent, const QString &text, const QString &title,
                                     QMessageBox::Icon icon)
{
    return run(parent, icon, text, title, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
}

QString input(QWidget *parent, const QString &prompt, const QString &title,
              const QString &defaultText, bool *ok)
{
    shown().append(prompt);
    if (!answers().isEmpty()) {
        const bool accepted = answers().dequeue() == QMessageBox::Ok;
        if (ok)
            *ok = accepted;
        return accepted ? defaultText : QString();
    }
    return QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultText, ok);
}

void queueAnswer(QMessageBox::StandardButton answer) { answers().enqueue(answer); }
QStringList shownTexts() { return shown(); }
void clearShownTexts() { shown().clear(); }

}
