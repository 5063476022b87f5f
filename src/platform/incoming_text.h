#pragma once
// A text on its way into the document window. Made by
// RichTextBox::AsDocumentText, text is already in the form Text() gives
// back (line ends as CR LF). Made by RichTextBox::CrLfBeside, text is as
// read and the CR LF form is made on a thread of its own while the window
// lays the text out; whoever needs that form waits for it.
#include <QString>
#include <future>

struct IncomingText {
    QString text;
    std::shared_future<QString> crLf;   // valid only while made beside
    // The text with CR LF line ends; waits for it when it is being made.
    const QString &CrLf() const { return crLf.valid() ? crLf.get() : text; }
};
