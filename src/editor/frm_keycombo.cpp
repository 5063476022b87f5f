/*
 * Builds the modal dialog for the texts of the ten combinations Strg + 0 to Strg + 9, laid out in
 * twips and converted to pixels. Choosing a combination enables the text box and loads that
 * combination's stored text from KeyCombos. Übernehmen writes the box back to the same element,
 * and Schließen closes the dialog. When the assistant is loaded, it gets the dialog's help text on
 * each activation and is told 0 with an empty text on destruction.
 */
#include "editor/frm_keycombo.h"

#include "editor/frm_code.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "platform/ui_dialog_pictures.h"
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <memory>

namespace {
// Takes a rectangle in twips (left, top, width, height) and returns it in pixels; KeepRightEdges
// reuses it to recompute the designed positions.
QRect Place(double left, double top, double width, double height) { return ToPixels({left, top, width, height}); }
}

Frm_KeyCombo::Frm_KeyCombo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_KeyCombo"));
    setWindowTitle(QStringLiteral("Tastenkürtzel festlegen"));
    setFixedSize(Twips::toPixels(6360), Twips::toPixels(3345));

    Pic_InsertPicture = new QLabel(this);
    Pic_InsertPicture->setGeometry(Place(0, 0, 1200, 3345));
    Pic_InsertPicture->setPixmap(
        DialogPictures::Banner(Pic_InsertPicture->width(), Pic_InsertPicture->height(), true));

    auto *heading = new QLabel(QStringLiteral("Tastenkürzel festlegen..."), this);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    bold.setPointSize(12);
    heading->setFont(bold);
    heading->setGeometry(Place(1320, 120, 4935, 375));
    auto *prompt = new QLabel(QStringLiteral("Wählen Sie eine Tastenkombination aus:"), this);
    prompt->setGeometry(Place(1440, 720, 3135, 255));

    Cmb_Keys = new QComboBox(this);
    Cmb_Keys->setObjectName(QStringLiteral("Cmb_Keys"));
    Cmb_Keys->setGeometry(Place(4440, 720, 1695, 315));
    // Item d reads "Strg + d", so the digit is character 7, where ChosenIndex reads it.
    for (int d = 0; d <= 9; ++d)
        Cmb_Keys->addItem(QStringLiteral("Strg + %1").arg(d));
    Cmb_Keys->setCurrentIndex(-1);
    connect(Cmb_Keys, &QComboBox::activated, this, [this] { Cmb_Keys_Click(); });

    Txt_InsertText = new RichTextBox(this);
    Txt_InsertText->setObjectName(QStringLiteral("Txt_InsertText"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    Txt_InsertText->setFont(courier);
    Txt_InsertText->setLineWrapMode(QPlainTextEdit::NoWrap);
    Txt_InsertText->setGeometry(Place(1440, 1140, 4695, 1425));
    // Stays disabled until Cmb_Keys_Click enables it, so no text can be typed before a combination
    // is chosen.
    Txt_InsertText->setEnabled(false);
    // Unlike the document, this is an ordinary text box: its own undo and
    // the usual editing menu on a right click (or the menu key).
    Txt_InsertText->setUndoRedoEnabled(true);
    connect(Txt_InsertText, &RichTextBox::contextMenuRequested, this, [this](const QPoint &globalPos) {
        // The menu is owned here and deleted when the lambda ends, after exec has returned.
        const std::unique_ptr<QMenu> menu(Txt_InsertText->createStandardContextMenu());
        menu->exec(globalPos);
    });

    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::HLine);
    Frame1->setFrameShadow(QFrame::Sunken);
    Frame1->setGeometry(Place(1320, 2640, 4935, 120));

    Cmd_Control[1] = new QPushButton(QStringLiteral("S&chließen"), this);
    Cmd_Control[1]->setGeometry(Place(3000, 2865, 1575, 375));
    Cmd_Control[0] = new QPushButton(QStringLiteral("Ü&bernehmen"), this);
    Cmd_Control[0]->setGeometry(Place(4680, 2865, 1575, 375));
    for (int i = 0; i < 2; ++i) {
        Cmd_Control[i]->setObjectName(QStringLiteral("Cmd_Control%1").arg(i));
        Cmd_Control[i]->setAutoDefault(false);
        connect(Cmd_Control[i], &QPushButton::clicked, this, [this, i] { Cmd_Control_Click(i); });
    }

    // The prompt keeps its whole text beside the list of combinations.
    Twips::FitTexts(this);
    // The shift that KeepRightEdges reads is how far the list has moved from its designed place.
    KeepRightEdges();
    // Centres the dialog on the primary screen's available area. With no screen, it keeps its
    // default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// A wider prompt pushes the list of combinations to the right: the text box
// below, the line and the buttons move their right edges along with it, and
// the window keeps its margin beside them, as in the design.
void Frm_KeyCombo::KeepRightEdges()
{
    // The shift is how far the list now sits right of its designed x; zero or less leaves the
    // design unchanged. Example: a list moved from 296 to 310 pixels gives a shift of 14.
    const int shift = Cmb_Keys->x() - Place(4440, 720, 1695, 315).x();
    if (shift <= 0)
        return;
    // The left edges stay and the widths grow by the shift, so the right edges move along with the
    // list.
    Txt_InsertText->resize(Place(1440, 1140, 4695, 1425).width() + shift, Txt_InsertText->height());
    Frame1->resize(Place(1320, 2640, 4935, 120).width() + shift, Frame1->height());
    // The buttons keep their width and move right by the whole shift.
    for (QPushButton *button : Cmd_Control)
        button->move(button->x() + shift, button->y());
    // The window only grows: with a shift of 14 it asks for the designed width plus 14 and keeps
    // any width that is already larger.
    const int wanted = Twips::toPixels(6360) + shift;
    if (wanted > width())
        setFixedSize(wanted, height());
}

Frm_KeyCombo::~Frm_KeyCombo()
{
    // Clears the assistant's text when the dialog goes away.
    if (TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(0, QString());
}

bool Frm_KeyCombo::event(QEvent *e)
{
    // This runs on every activation, not only on the first show, so the assistant gets this text
    // back after another window has replaced it.
    if (e->type() == QEvent::WindowActivate && TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, QStringLiteral(
            "Hier können Sie Tastenkürtzel festlegen, die die Arbeit beschleunigen können. Wählen sie eine "
            "Kombination aus und geben Sie den Text ein der beim Betätigen dieser Tastenkombination in das "
            "Dokument eingefügt werden soll. Klicken Sie nach jeder Änderung auf 'Übernehmen'."));
    return QDialog::event(e);
}

int Frm_KeyCombo::ChosenIndex() const
{
    const QString entry = Cmb_Keys->currentText();
    // Returns 0 when nothing is chosen or the entry is too short to hold a digit at index 7.
    if (Cmb_Keys->currentIndex() < 0 || entry.size() < 8)
        return 0;
    // Maps "0" to "9" to 1 to 10: the digit's code minus 47, one less than the code of "0".
    // Example: "Strg + 3" gives 51 - 47 = 4.
    return entry[7].unicode() - 47;
}

void Frm_KeyCombo::Cmb_Keys_Click()
{
    // The box is enabled even when no valid combination results, and then keeps its text.
    Txt_InsertText->setEnabled(true);
    const int d = ChosenIndex();
    // Only elements 1 to 10 of KeyCombos are read here; element 0 is never touched.
    if (d >= 1 && d <= 10)
        Txt_InsertText->SetText(G().KeyCombos[size_t(d)]);
}

void Frm_KeyCombo::Cmd_Control_Click(int index)
{
    // Index 1 is Schließen; closing does not store the box's text.
    if (index == 1) {
        close();
        return;
    }
    // Before a combination is chosen there is nothing to store.
    const int d = ChosenIndex();
    if (d >= 1 && d <= 10)
        G().KeyCombos[size_t(d)] = Txt_InsertText->Text();
}

void InstallKeyCombo()
{
    // A modal dialog on the stack: nothing stays loaded to close.
    TheRegistry().RegisterWindow(WindowId::Frm_KeyCombo, {.show = [] {
        // Parented to the shell's main widget when one exists, otherwise top-level. exec blocks
        // until the dialog closes, and its destructor runs when the lambda ends.
        Frm_KeyCombo dialog(TheShell() ? TheShell()->mainWidget() : nullptr);
        dialog.exec();
    }});
}
