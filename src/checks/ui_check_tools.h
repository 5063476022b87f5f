#pragma once
// Glue shared by the dialogs of the checking tools (download-time estimate,
// umlauts, printing, spelling, comments), and their registration by name.
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

// Registers Frm_SpeedCheck, Frm_UmlCorrection, Frm_Print, Frm_PrintPreView,
// Frm_SpellingCheck and Frm_DeleteComments in the registry.
void InstallCheckTools();

namespace CheckTools {
// The main window (owner of the dialogs); null without a shell.
QWidget *Owner();
// The small font the dialogs' layouts were made for.
void UseDialogFont(QWidget *dialog);
// Places a control by its rectangle in twips (a caption is never cut off).
void Place(QWidget *w, double left, double top, double width, double height);
// The white banner box at the dialog's left edge.
QLabel *Banner(QWidget *parent, double width, double height);
// A captioned control (button, option, check box, label) placed in twips.
template <typename Control>
Control *Captioned(QWidget *parent, const QString &caption, const QString &name, double left, double top,
                   double width, double height)
{
    auto *control = new Control(caption, parent);
    control->setObjectName(name);
    Place(control, left, top, width, height);
    return control;
}

// Every dialog has one instance. A modal one lives while it is shown.
template <typename Dialog>
void ShowModalOnce(QPointer<Dialog> &instance)
{
    if (instance)
        return;
    auto *dialog = new Dialog(Owner());
    instance = dialog;
    dialog->exec();
    delete dialog;
}
// A modeless one is created on first use and brought to the front.
template <typename Dialog>
void ShowModeless(QPointer<Dialog> &instance)
{
    if (!instance)
        instance = new Dialog(Owner());
    instance->show();
    instance->raise();
    instance->activateWindow();
}
// Closes the dialog when it is open.
template <typename Dialog>
void CloseOpen(const QPointer<Dialog> &instance)
{
    if (instance)
        instance->close();
}

// The bold heading of a banner dialog.
QLabel *Heading(QWidget *parent, const QString &text);
// The separator line above the buttons.
void Separator(QWidget *parent, double left, double top, double width);
// The open document's text: the document window's when it is loaded, else the kept text.
QString DocumentText();
// Puts text into the document window as one change (one undo step, the text
// from before kept as a snapshot); the caret
// stays where it was as far as the text allows. Nothing happens when text is
// the same as before.
void ReplaceDocumentText(const QString &text);
// A message without icon, titled with the program's name.
void Message(QWidget *parent, const QString &text);
// Tells the assistant pane a sentence (an empty text clears it) while it is loaded.
void Assistant(const QString &text);
}
