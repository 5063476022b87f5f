#include "platform/cp1252.h"

#include <QHash>

namespace {
// Bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined,
// which map to the code point of the same number.
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char16_t byteToChar(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F) {
        const char16_t c = kHigh[b - 0x80];
        return c ? c : char16_t(b);
    }
    return char16_t(b);
}

const QHash<char16_t, unsigned char> &reverseTable()
{
    static const QHash<char16_t, unsigned char> table = [] {
        QHash<char16_t, unsigned char> t;
        for (int b = 0x80; b <= 0x9F; ++b)
            t.insert(byteToChar(static_cast<unsigned char>(b)), static_cast<unsigned char>(b));
        return t;
    }();
    return table;
}

bool charToByte(char16_t c, unsigned char *out)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        *out = static_cast<unsigned char>(c);
        return true;
    }
    const auto it = reverseTable().constFind(c);
    if (it == reverseTable().constEnd())
        return false;
    *out = it.value();
    return true;
}
}

namespace Cp1252 {

QString decode(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(byteToChar(static_cast<unsigned char>(bytes[i])));
    return out;
}

bool canEncode(const QString &text)
{
    unsigned char b;
    for (QChar c : text)
        if (!charToByte(c.unicode(), &b))
            return false;
    return true;
}

QByteArray encode(const QString &text, bool *lossy)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    bool lost = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        unsigned char b;
        if (!charToByte(text[i].unicode(), &b)) {
            b = '?';
            lost = true;
        }
        out[i] = static_cast<char>(b);
    }
    if (lossy)
        *lossy = lost;
    return out;
}

}
