/*
 * Converts between Windows-1252 bytes and QString in both directions. Both directions go through
 * byteToChar, so they always agree. Decoding widens the bytes as Latin-1 and then rewrites only
 * the characters in 0x80..0x9F through the table. Encoding passes ASCII and 0xA0..0xFF through
 * unchanged and looks every other character up in a reverse hash, which is built once from that
 * same table.
 */
#include "platform/cp1252.h"

#include <QHash>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
    // The hash is built on the first call and kept for later calls. Its keys are the characters of
    // the 32 bytes 0x80..0x9F. An undefined byte maps to its own code point, so U+0081 goes back
    // to 0x81.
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
    // Characters in 0x80..0x9F are not caught here. U+0080 is not a key of the hash either, since
    // byte 0x80 decodes to another character, so it has no byte.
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
    // Latin-1 is right for every byte but 0x80..0x9F, which are rare: the
    // fast widening first, then those few replaced.
    QString out = QString::fromLatin1(bytes);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = out.size();
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time are passed when none is in 0x80..0x9F.
    const __m128i high = _mm_set1_epi16(short(0x80)), last = _mm_set1_epi16(0x1F);
    for (; i + 8 <= n; i += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        // After the wrapping subtraction of 0x80, the saturating subtraction of 0x1F gives zero
        // only for 0x80..0x9F. For example, 0x85 gives 0x05 and then 0, while 0x41 gives 0xFFC1
        // and then 0xFFA2.
        const __m128i inRange = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(c, high), last), _mm_setzero_si128());
        if (!_mm_movemask_epi8(inRange))
            continue;
        // The whole block of eight is rewritten. This is harmless because byteToChar returns every
        // character outside 0x80..0x9F unchanged, and after fromLatin1 every character fits in a
        // byte.
        for (qsizetype k = i; k < i + 8; ++k)
            d[k] = byteToChar(static_cast<unsigned char>(d[k]));
    }
#endif
    // Handles the tail of fewer than eight characters, or the whole text when SSE2 is absent.
    for (; i < n; ++i)
        d[i] = byteToChar(static_cast<unsigned char>(d[i]));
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
    // Each UTF-16 unit gets one byte, so a character outside the BMP becomes two '?'.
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
