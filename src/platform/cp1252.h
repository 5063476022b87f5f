#pragma once
// The Windows-1252 code page: the program's own files (options, vocabulary,
// help texts) are single-byte text in it with CR LF line ends.
#include <QByteArray>
#include <QString>

namespace Cp1252 {
// Every byte maps to one character; the five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the same code point.
QString decode(const QByteArray &bytes);
// True when every character of text has a byte in the code page.
bool canEncode(const QString &text);
// Characters without a byte become '?'; *lossy (when given) tells whether that happened.
QByteArray encode(const QString &text, bool *lossy = nullptr);
}
