#pragma once
// Texts from pages, files and paths shown as they stand. Qt takes a tool tip
// or label text that looks like markup as rich text and loads the pictures it
// names on the main thread: a FIFO or a descriptor of the program itself
// blocks the program for good. Every such text goes through here.
#include <QString>

class QLabel;

namespace PlainText {
// A path, file name or page title as a list, caption or menu shows it: the
// invisible characters that change how the text around them reads (a
// right-to-left override makes "gnp.exe.html" read as "lmth.exe.png") or
// hide where a name ends become visible marks such as "<U+202E>". Only for
// showing: the name itself stays as it is.
QString Shown(const QString &text);
// A tool tip (for setToolTip, Qt::ToolTipRole, QToolTip::showText) that shows
// text literally, line breaks and blanks included, with the marks of Shown.
// A text Qt would show as plain anyway comes back with those marks only.
QString ToolTip(const QString &text);
// Makes the label show every text it is given literally; returns it.
QLabel *Label(QLabel *label);
// A message text with its line ends as the label shows them: CR LF and a
// lone CR become a line feed (a plain label would run the lines together).
QString LineBreaks(const QString &text);
}
