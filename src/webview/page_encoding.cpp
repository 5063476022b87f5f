/*
 * Decides whether a text reply from the disk should name UTF-8 as its charset, and builds the
 * content type with it.
 */
#include "webview/page_encoding.h"

#include "platform/page_declaration.h"

#include <QFile>

#include <algorithm>

namespace PageEncoding {

bool DeclaresEncoding(QByteArrayView bytes) { return !PageDeclaration::Labels(bytes).isEmpty(); }

QByteArray ReplyCharset(const QString &type, QByteArrayView bytes)
{
    const bool page = type == QLatin1String("text/html");
    if (!page && type != QLatin1String("text/plain"))
        return QByteArray();
    // A UTF-8 or UTF-16 byte order mark already settles the encoding.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return QByteArray();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x80; });
    // Only non-ASCII bytes that are valid UTF-8 name a charset. For text/html that also needs no
    // declaration; text/plain is never checked for one.
    if (ascii || !bytes.isValidUtf8() || (page && DeclaresEncoding(bytes)))
        return QByteArray();
    return QByteArrayLiteral("utf-8");
}

QByteArray ContentType(const QString &type, QFile &file)
{
    const QByteArray plain = type.toLatin1();
    if (type != QLatin1String("text/html") && type != QLatin1String("text/plain"))
        return plain;
    const qint64 size = file.size();
    // An empty file, or one whose size is unknown, keeps the bare type.
    if (size <= 0)
        return plain;
    // Mapped, not copied: a page of many megabytes is looked at in place.
    QByteArray charset;
    if (uchar *mapped = file.map(0, size)) {
        charset = ReplyCharset(type, QByteArrayView(reinterpret_cast<const char *>(mapped), size));
        file.unmap(mapped);
    } else {
        // Without a mapping the whole file is read, then rewound for the reply.
        charset = ReplyCharset(type, file.readAll());
        file.seek(0);
    }
    return charset.isEmpty() ? plain : plain + ";charset=" + charset;
}

} // namespace PageEncoding
