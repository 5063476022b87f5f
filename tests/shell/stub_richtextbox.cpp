// The document control is built in another part; until it is merged this
// stand-in lets the main window's test link (the moc output of kuv_ui
// refers to its constructor). Delete this file once it is part of the build.
#include "platform/ui_richtextbox.h"

RichTextBox::RichTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
}
