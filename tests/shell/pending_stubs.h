#pragma once
// The widget library's meta-object table refers to the document control's
// constructor, which is still being written elsewhere. A weak stand-in lets
// these tests link until then; the real one replaces it without a clash.
#include "platform/ui_richtextbox.h"

__attribute__((weak)) RichTextBox::RichTextBox(QWidget *parent) : QPlainTextEdit(parent) {}
