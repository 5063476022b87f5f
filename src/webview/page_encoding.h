#pragma once
// How the engine decodes a page it reads from the disk, for the pages the
// preview serves through its own scheme: there the engine never guesses
// UTF-8 by itself (it takes a page that declares nothing for Windows-1252),
// while from the disk a page that declares nothing and is valid UTF-8 is
// UTF-8. The reply then names the encoding; a page's own declaration or
// byte order mark must still win, and a reply's charset would beat a
// declaration, so it is named only where the page has none.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFile;

namespace PageEncoding {

// The charset a reply of type (as the scheme types the file) with these
// bytes names ("utf-8"), or "" where the engine is left to decide: a byte
// order mark, a declaration (a <meta> with a charset, or the XML
// declaration's encoding, where the engine looks for them), plain ASCII,
// bytes that are no UTF-8, and types that take the encoding of the page
// that uses them (style sheets, scripts).
QByteArray ReplyCharset(const QString &type, QByteArrayView bytes);

// The content type of a reply that sends the open file: type, with
// ";charset=utf-8" where ReplyCharset names it. The file is read from its
// start and left there.
QByteArray ContentType(const QString &type, QFile &file);

// Whether an HTML page names its encoding where the engine reads it.
bool DeclaresEncoding(QByteArrayView bytes);

} // namespace PageEncoding
