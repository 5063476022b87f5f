#pragma once
// A PNG of any size in a few MB, made in a moment: every pixel black (8-bit
// RGB), its compressed rows written directly in deflate's fixed code as one
// zero followed by copies of the 258 bytes before (one copy 13 bits). A
// decoder that believes its header works through every pixel.
#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace huge_picture {

inline void Put32(QByteArray &out, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char((v >> shift) & 0xff));
}

inline quint32 Crc32(const QByteArray &bytes)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (char b : bytes)
        c = table[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

inline void Chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    Put32(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    Put32(out, Crc32(typed));
}

// Bits as deflate packs them: first bit in the lowest place.
class Bits {
public:
    void put(quint32 value, int count)
    {
        m_bits |= quint64(value) << m_used;
        for (m_used += count; m_used >= 8; m_used -= 8, m_bits >>= 8)
            m_out.append(char(m_bits & 0xff));
    }
    // A Huffman code goes highest bit first.
    void code(quint32 value, int length)
    {
        quint32 reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((value >> i) & 1) << (length - 1 - i);
        put(reversed, length);
    }
    QByteArray finish()
    {
        if (m_used)
            put(0, 8 - m_used);
        return m_out;
    }

private:
    QByteArray m_out;
    quint64 m_bits = 0;
    int m_used = 0;
};

inline QByteArray BlackPng(quint32 width, quint32 height)
{
    const quint64 raw = quint64(height) * (1 + 3 * quint64(width));   // a filter byte before each row
    Bits bits;
    bits.put(1, 1);                 // the last block
    bits.put(1, 2);                 // fixed code
    bits.code(0x30, 8);             // the literal 0
    quint64 left = raw - 1;
    quint32 copy = 0;               // length 258 (code 285, 8 bits), distance 1 (code 0, 5 bits)
    {
        Bits probe;
        probe.code(0xc5, 8);
        copy = quint8(probe.finish().at(0));
    }
    for (; left >= 258; left -= 258)
        bits.put(copy, 13);
    for (; left > 0; --left)
        bits.code(0x30, 8);
    bits.code(0, 7);                // end of block
    QByteArray idat("\x78\x01", 2);
    idat += bits.finish();
    Put32(idat, quint32((raw % 65521) << 16 | 1));   // Adler-32 of zeros

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray head;
    Put32(head, width);
    Put32(head, height);
    head.append("\x08\x02\x00\x00\x00", 5);   // 8-bit RGB, no interlace
    Chunk(png, "IHDR", head);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", QByteArray());
    return png;
}

}
