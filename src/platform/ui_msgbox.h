#pragma once
// German message and input boxes with the icon and title kinds the editor uses.
// Every box shows its text as plain text, never as markup.
#include <QMessageBox>
#include <QString>

class QWidget;

namespace MsgBox {
// Loads Qt's German translation so that standard buttons read "Ja", "Nein",
// "Abbrechen". Call once after the application object exists.
// Also loads the browser engine's German texts (the preview's profile tells
// the engine the language), and makes German the default locale when the
// system names no language.
void installGermanTranslation();

void critical(QWidget *parent, const QString &text, const QString &title = QStringLiteral("Fehler"));
void exclamation(QWidget *parent, const QString &text, const QString &title);
void information(QWidget *parent, const QString &text, const QString &title);
// A box without icon, with only an OK button.
void plain(QWidget *parent, const QString &text, const QString &title);
// Yes/No or Yes/No/Cancel, with the question icon unless another is given;
// returns the button pressed. Escape and the window's close button answer
// Cancel; a Yes/No box ignores them and waits for Yes or No.
QMessageBox::StandardButton question(QWidget *parent, const QString &text, const QString &title,
                                     bool withCancel, QMessageBox::Icon icon = QMessageBox::Question);
// Yes/No with the warning icon for a question that guards data: "Nein" is
// the default, and Escape and the close button answer it.
QMessageBox::StandardButton warningYesNo(QWidget *parent, const QString &text, const QString &title);
// OK and Cancel (a prompt that repeats until the author gives up); returns
// the button pressed.
QMessageBox::StandardButton okCancel(QWidget *parent, const QString &text, const QString &title,
                                     QMessageBox::Icon icon = QMessageBox::Warning);
// Input box; ok is false when cancelled.
QString input(QWidget *parent, const QString &prompt, const QString &title,
              const QString &defaultText, bool *ok);

// Boxes with a text that a web page chose: shown as plain text, never as
// markup (which would fetch the pictures it names), and cut so that the box
// with its buttons fits on the screen. The answers are those of exclamation,
// okCancel (true for OK) and input.
void pageAlert(QWidget *parent, const QString &text, const QString &title);
bool pageConfirm(QWidget *parent, const QString &text, const QString &title);
QString pagePrompt(QWidget *parent, const QString &prompt, const QString &title, const QString &defaultText, bool *ok);

// Yes/No with the warning icon, as warningYesNo, for a text that the
// answer acts on and that must be seen whole (an address to open): shown as
// plain text, wrapped at any character and scrollable where the screen does
// not hold it, never cut.
QMessageBox::StandardButton warningYesNoWhole(QWidget *parent, const QString &text, const QString &title);

// Tests answer boxes without a person: while a scripted answer is queued, the
// next box returns it at once instead of opening. Shown texts are recorded.
void queueAnswer(QMessageBox::StandardButton answer);
QStringList shownTexts();
void clearShownTexts();
}
