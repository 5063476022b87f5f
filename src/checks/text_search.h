#pragma once
// Forward and backward searches that remember their last answer. The checks
// search the same text again and again from positions that mostly only grow;
// asking again from a position between the last start and the last hit gives
// the last hit without scanning, so a whole scan stays one pass over the text.
// Positions count from 1; 0 means not found.
#include "base/helpers.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <limits>

// The memory of a forward search: asked again from a position between the
// last start and the last hit, it gives the last hit without scanning.
class RememberedHit {
public:
    // find(index) scans from a 0-based index and gives a 0-based hit or -1.
    template <typename Find>
    qsizetype From(qsizetype from, qsizetype textSize, Find find)
    {
        if (from < 1)
            from = 1;
        if (from >= m_from && (m_hit == 0 || from <= m_hit))
            return m_hit;
        m_from = from;
        const qsizetype at = from - 1 <= textSize ? find(from - 1) : -1;
        m_hit = at < 0 ? 0 : at + 1;
        return m_hit;
    }

private:
    qsizetype m_from = std::numeric_limits<qsizetype>::max();   // the last start (none yet)
    qsizetype m_hit = 0;
};

class ForwardSearch {
public:
    ForwardSearch(QStringView text, QStringView needle) : m_text(text), m_needle(needle) {}
    // First occurrence whose first character lies at or after from.
    qsizetype From(qsizetype from)
    {
        return m_memory.From(from, m_text.size(), [this](qsizetype i) { return m_text.indexOf(m_needle, i); });
    }

private:
    QStringView m_text, m_needle;
    RememberedHit m_memory;
};

// The last occurrence of one character at or before a position.
class BackwardSearch {
public:
    BackwardSearch(QStringView text, QChar c) : m_text(text), m_char(c) {}
    qsizetype AtOrBefore(qsizetype pos)
    {
        if (pos > m_text.size())
            pos = m_text.size();
        qsizetype stop = 0;
        if (pos >= m_pos)
            stop = m_pos;   // nothing new before the last position: scan only the new part
        else
            m_hit = 0;
        for (qsizetype x = pos; x > stop; --x) {
            if (m_text[x - 1] == m_char) {
                m_pos = pos;
                m_hit = x;
                return x;
            }
        }
        m_pos = pos;
        return m_hit;
    }

private:
    QStringView m_text;
    QChar m_char;
    qsizetype m_pos = 0;
    qsizetype m_hit = 0;
};

// ForwardSearch over UCaseChars(text) without the upper-case copy.
class ForwardSearchUpperCase {
public:
    ForwardSearchUpperCase(QStringView text, QLatin1StringView needle) : m_text(text), m_needle(needle) {}
    qsizetype From(qsizetype from)
    {
        return m_memory.From(from, m_text.size(),
                             [this](qsizetype i) { return IndexOfUpperCase(m_text, m_needle, i); });
    }

private:
    QStringView m_text;
    QLatin1StringView m_needle;
    RememberedHit m_memory;
};
