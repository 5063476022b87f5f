#include "platform/ui_msgbox.h"

#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QInputDialog>
#include <optional>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QQueue>
#include <QTranslator>

#include <algorithm>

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

// A text from outside, cut to a size that any screen holds before it is
// laid out at all: a few thousand characters in some dozens of lines, and no
// run without a break opportunity longer than a line (a label would widen
// the box for it). The box then cuts further where its screen is smaller.
QString PreCutText(const QString &text)
{
    constexpr qsizetype MaxChars = 3000, MaxLines = 40, MaxRun = 80;
    QString out;
    out.reserve(std::min(text.size(), MaxChars) + MaxChars / MaxRun + 1);
    qsizetype lines = 1, run = 0;
    bool cut = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                continue;
            c = u'\n';
        }
        if (out.size() >= MaxChars || (c == u'\n' && lines >= MaxLines)) {
            cut = true;
            break;
        }
        if (c == u'\n') {
            ++lines;
            run = 0;
        } else if (c.isSpace()) {
            run = 0;
        } else if (++run > MaxRun) {
            if (lines >= MaxLines) {
                cut = true;
                break;
            }
            out += u'\n';
            ++lines;
            run = 1;
        }
        out += c;
    }
    if (cut)
        out += QChar(0x2026);   // …
    return out;
}

// Shortens text (already pre-cut) until fits says the dialog fits.
template<typename Fits, typename SetText>
void CutUntilFits(QString text, Fits fits, SetText setText)
{
    setText(text);
    while (!fits() && text.size() > 1) {
        text.chop(1);   // the mark of the cut
        text = text.left(text.size() * 2 / 3) + QChar(0x2026);
        setText(text);
    }
}

// Whether the dialog, its text wrapped at the narrowest width a box takes,
// stays well inside the screen with its buttons.
bool FitsScreen(QWidget &dialog, QLabel *label, QWidget *parent)
{
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen || !dialog.layout() || !label)
        return true;
    const QRect room = screen->availableGeometry();
    label->setWordWrap(true);
    const int width = std::min(room.width() / 2, 500);
    QLayout *layout = dialog.layout();
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                   : layout->totalMinimumSize().height();
    return height <= room.height() * 8 / 10;
}

QMessageBox::StandardButton run(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                                const QString &title, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton,
                                QMessageBox::StandardButton escapeButton = QMessageBox::NoButton,
                                bool outsideText = false)
{
    shown().append(text);
    if (!answers().isEmpty())
        return answers().dequeue();
    // Every text is plain: our own messages carry file names and addresses,
    // which must never be taken as markup. The format is set before the text.
    AnswerBox box(icon, title, QString(), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    if (escapeButton != QMessageBox::NoButton)
        box.setEscapeButton(escapeButton);
    FitCaption(box);
    if (outsideText) {
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        CutUntilFits(
            PreCutText(text), [&] { return FitsScreen(box, label, parent); },
            [&](const QString &t) { box.setText(t); });
    } else {
        box.setText(PlainText::LineBreaks(text));
    }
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

// An input box is noted as shown; with an answer queued (in tests) it
// takes that instead of opening: Ok gives the default text.
static std::optional<QString> queuedInput(const QString &prompt, const QString &defaultText, bool *ok)
{
    shown().append(prompt);
    if (answers().isEmpty())
        return std::nullopt;
    const bool accepted = answers().dequeue() == QMessageBox::Ok;
    if (ok)
        *ok = accepted;
    return accepted ? defaultText : QString();
}

QString input(QWidget *parent, const QString &prompt, const QString &title,
              const QString &defaultText, bool *ok)
{
    if (const std::optional<QString> queued = queuedInput(prompt, defaultText, ok))
        return *queued;
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QString());   // makes the label, still empty
    if (auto *label = dialog.findChild<QLabel *>())
        PlainText::Label(label);
    dialog.setLabelText(PlainText::LineBreaks(prompt));
    dialog.setTextValue(defaultText);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

void pageAlert(QWidget *parent, const QString &text, const QString &title)
{
    run(parent, QMessageBox::Warning, text, title, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoButton, true);
}

bool pageConfirm(QWidget *parent, const QString &text, const QString &title)
{
    return run(parent, QMessageBox::Question, text, title, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok,
               QMessageBox::NoButton, true)
        == QMessageBox::Ok;
}

QString pagePrompt(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText, bool *ok)
{
    if (const std::optional<QString> queued = queuedInput(prompt, defaultText, ok))
        return *queued;
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setLabelText(QString());   // makes the label, still empty
    auto *label = dialog.findChild<QLabel *>();
    if (label)
        PlainText::Label(label);
    CutUntilFits(
        PreCutText(prompt), [&] { return FitsScreen(dialog, label, parent); },
        [&](const QString &t) { dialog.setLabelText(t); });
    dialog.setTextValue(defaultText);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.textValue() : QString();
}

QMessageBox::StandardButton warningYesNoWhole(QWidget *parent, const QString &text, const QString &title)
{
    shown().append(text);
    if (!answers().isEmpty())
        return answers().dequeue();
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("WholeTextQuestion"));
    dialog.setWindowTitle(title);
    QStyle *style = dialog.style();
    auto *icon = new QLabel(&dialog);
    const int iconSize = style->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &dialog);
    icon->setPixmap(style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &dialog).pixmap(iconSize, iconSize));
    auto *view = new QPlainTextEdit(&dialog);
    view->setObjectName(QStringLiteral("WholeText"));
    view->setReadOnly(true);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setAutoFillBackground(false);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A run without a place to break (an address of megabytes) is laid out
    // slowly as one block: it is broken into lines of its own first.
    constexpr qsizetype Run = 80;
    QString lines;
    lines.reserve(text.size() + text.size() / Run + 1);
    qsizetype run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else if (++run > Run && !c.isLowSurrogate()) {
            lines += u'\n';
            run = 1;
        }
        lines += c;
    }
    view->setPlainText(lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    QPushButton *no = buttons->button(QDialogButtonBox::No);
    no->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *grid = new QGridLayout(&dialog);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(view, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
    // As wide as a box, as high as the text up to half the screen; the rest scrolls.
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int width = std::min(room.width() * 8 / 10, view->fontMetrics().averageCharWidth() * int(Run + 4));
    const int shownLines = int(std::min<qsizetype>(lines.count(u'\n') + 2, 1000));
    const int height = std::min(room.height() / 2, view->fontMetrics().lineSpacing() * shownLines + 8);
    view->setMinimumSize(std::min(width, room.width() / 2), std::min(height, view->fontMetrics().lineSpacing() * 3));
    dialog.resize(width + iconSize + 40, height + buttons->sizeHint().height() + 40);
    no->setFocus();
    return dialog.exec() == QDialog::Accepted ? QMessageBox::Yes : QMessageBox::No;
}

void queueAnswer(QMessageBox::StandardButton answer) { answers().enqueue(answer); }
QStringList shownTexts() { return shown(); }
void clearShownTexts() { shown().clear(); }

}
