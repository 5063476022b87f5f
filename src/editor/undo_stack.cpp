/*
 * Keeps a fixed ring of text snapshots, newest in slot 1, each stored as pieces that reuse the
 * buffers of a neighbouring snapshot, so that a small edit costs little memory. Push and PushEdit
 * add a snapshot in front of the newest and drop any texts Undo had parked. Undo steps back one
 * snapshot and parks the current text at the far end of the ring, where Redo takes it back. Every
 * change raises a generation count, which callers compare to learn whether slot 1 has moved.
 */
#include "editor/undo_stack.h"

#include <QSet>
#include <cstring>

namespace {

// Adjacent small pieces are copied into one buffer so that a long run of
// typing at one spot does not leave one piece per character.
constexpr qsizetype MergeLimit = 1024;
// A snapshot with more pieces than this is stored whole.
constexpr int MaxPieces = 512;

// Length of the common start of a[0..n) and b[0..n). Whole 2048-character blocks go through memcmp
// first, then characters one by one: for n = 5000 and a first difference at 3000, one block
// matches and the single steps run from 2048 to 3000.
qsizetype CommonPrefix(const QChar *a, const QChar *b, qsizetype n)
{
    constexpr qsizetype block = 2048;
    qsizetype i = 0;
    while (i + block <= n && std::memcmp(a + i, b + i, size_t(block) * sizeof(QChar)) == 0)
        i += block;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// Length of the common end of a[0..n) and b[0..n), both read backwards from n.
qsizetype CommonSuffix(const QChar *aEnd, const QChar *bEnd, qsizetype n)
{
    constexpr qsizetype block = 2048;
    qsizetype i = 0;
    while (i + block <= n
           && std::memcmp(aEnd - i - block, bEnd - i - block, size_t(block) * sizeof(QChar)) == 0)
        i += block;
    while (i < n && aEnd[-i - 1] == bEnd[-i - 1])
        ++i;
    return i;
}

}

const QString &UndoStack::Marker()
{
    static const QString marker = QStringLiteral("/</</NOUNDOACTIONS/>/>/");
    return marker;
}

UndoStack::UndoStack() = default;

// The generation still rises here, so a cached "slot 1 is current" check made before the reset
// fails afterwards.
void UndoStack::Reset()
{
    for (Entry &e : m_slots)
        e.reset();
    m_head = 0;
    m_past = 0;
    m_parked = 0;
    m_used = false;
    ++m_generation;
}

bool UndoStack::IsEmpty(int slot) const { return !at(slot).has_value(); }

// An empty slot reads back as the marker text, and Make turns the marker back into an empty slot.
QString UndoStack::Slot(int slot) const
{
    const Entry &e = at(slot);
    return e ? Build(*e) : Marker();
}

QString UndoStack::Build(const Snapshot &s)
{
    // A single piece that covers its whole buffer is the text itself, so it is returned without
    // assembling a copy.
    if (s.pieces.size() == 1 && s.pieces[0].offset == 0 && s.pieces[0].length == s.pieces[0].buffer.size())
        return s.pieces[0].buffer;
    QString out;
    out.reserve(s.length);
    for (const Piece &p : s.pieces)
        out.append(QStringView(p.buffer).mid(p.offset, p.length));
    return out;
}

bool UndoStack::Equals(const Snapshot &s, const QString &text)
{
    if (s.length != text.size())
        return false;
    qsizetype pos = 0;
    for (const Piece &p : s.pieces) {
        const QChar *a = p.buffer.constData() + p.offset;
        const QChar *b = text.constData() + pos;
        // Equal pointers mean the piece is the very memory of this part of text, so the comparison
        // is skipped.
        if (a != b && std::memcmp(a, b, size_t(p.length) * sizeof(QChar)) != 0)
            return false;
        pos += p.length;
    }
    return true;
}

// Encodes text relative to near. The common start and end are found piece by piece, and only the
// changed middle is new; the rest refers to near's buffers.
UndoStack::Entry UndoStack::Make(const QString &text, const Entry &near)
{
    if (text == Marker())
        return std::nullopt;
    Snapshot whole;
    whole.pieces.append(Piece{text, 0, text.size()});
    whole.length = text.size();
    // With no neighbour, or with an empty text, there is nothing to share.
    if (!near || text.isEmpty())
        return whole;

    const Snapshot &n = *near;
    const qsizetype common = std::min(n.length, text.size());

    // Common start, piece by piece.
    qsizetype prefix = 0;
    for (const Piece &p : n.pieces) {
        const qsizetype len = std::min(p.length, common - prefix);
        const qsizetype same = CommonPrefix(p.buffer.constData() + p.offset, text.constData() + prefix, len);
        prefix += same;
        if (same < p.length || prefix >= common)
            break;
    }
    // Common end, not overlapping the common start.
    qsizetype suffix = 0;
    const qsizetype suffixMax = common - prefix;
    // Walks near's pieces from the last one. It stops at the first piece that differs before its
    // start, or when the suffix reaches what the prefix left.
    for (int i = int(n.pieces.size()) - 1; i >= 0 && suffix < suffixMax; --i) {
        const Piece &p = n.pieces[i];
        const qsizetype len = std::min(p.length, suffixMax - suffix);
        const QChar *aEnd = p.buffer.constData() + p.offset + p.length;
        const QChar *bEnd = text.constData() + text.size() - suffix;
        const qsizetype same = CommonSuffix(aEnd, bEnd, len);
        suffix += same;
        if (same < p.length)
            break;
    }
    const qsizetype middle = text.size() - prefix - suffix;
    // A change covering more than half the text is stored whole. Example: near has 1000 characters
    // and text inserts 5 at 400, giving prefix 400, suffix 600 and middle 5. That is below 1005 /
    // 2, so the text is spliced.
    if (middle > text.size() / 2)
        return whole;

    Snapshot s = Splice(n, prefix, suffix, text.mid(prefix, middle));
    if (s.pieces.size() > MaxPieces)
        return whole;
    return s;
}

// Joins n's first prefix characters, the middle, and n's last suffix characters. A piece that
// continues the previous one in the same buffer lengthens it. Two pieces that fit MergeLimit
// together are copied into a new buffer: above, 400 + 5 and then 405 + 600 stay within 1024,
// giving one 1005-character buffer.
UndoStack::Snapshot UndoStack::Splice(const Snapshot &n, qsizetype prefix, qsizetype suffix, const QString &middle)
{
    Snapshot s;
    s.length = prefix + middle.size() + suffix;
    auto add = [&s](Piece piece) {
        if (piece.length <= 0)
            return;
        if (!s.pieces.isEmpty()) {
            Piece &last = s.pieces.last();
            if (last.buffer.constData() == piece.buffer.constData() && last.offset + last.length == piece.offset) {
                last.length += piece.length;
                return;
            }
            if (last.length + piece.length <= MergeLimit) {
                QString joined = QStringView(last.buffer).mid(last.offset, last.length).toString();
                joined.append(QStringView(piece.buffer).mid(piece.offset, piece.length));
                last = Piece{joined, 0, joined.size()};
                return;
            }
        }
        s.pieces.append(piece);
    };
    // Pieces of n that cover [from, to) of its text.
    auto addRange = [&](qsizetype from, qsizetype to) {
        qsizetype pos = 0;
        for (const Piece &p : n.pieces) {
            const qsizetype a = std::max(from, pos), b = std::min(to, pos + p.length);
            if (a < b)
                add(Piece{p.buffer, p.offset + (a - pos), b - a});
            pos += p.length;
            if (pos >= to)
                break;
        }
    };
    addRange(0, prefix);
    add(Piece{middle, 0, middle.size()});
    addRange(n.length - suffix, n.length);
    return s;
}

// Compares s's characters from `from` with text piece by piece, without building s. A range that
// reaches past s's end is false.
bool UndoStack::RangeEquals(const Snapshot &s, qsizetype from, QStringView text)
{
    if (from < 0 || from + text.size() > s.length)
        return false;
    qsizetype pos = 0, done = 0;
    for (const Piece &p : s.pieces) {
        if (done == text.size())
            break;
        const qsizetype a = std::max(from + done, pos), b = std::min(from + text.size(), pos + p.length);
        if (a < b) {
            if (std::memcmp(p.buffer.constData() + p.offset + (a - pos), text.data() + done,
                            size_t(b - a) * sizeof(QChar)) != 0)
                return false;
            done += b - a;
        }
        pos += p.length;
    }
    return done == text.size();
}

void UndoStack::PushEntry(Entry e)
{
    // A new snapshot is a new branch: what Undo set aside is gone for good.
    for (; m_parked > 0; --m_parked)
        at(Slots - m_parked + 1).reset();
    // Stepping the head back makes the far end of the ring the new slot 1. That slot was either
    // just cleared or holds the oldest snapshot, which is overwritten once the ring is full.
    m_head = (m_head + Slots - 1) % Slots;
    at(1) = std::move(e);
    m_past = std::min(m_past + 1, Slots);
    m_used = true;
    ++m_generation;
}

// Pushes the control's text knowing only where it changed. Prefix and suffix are the lengths of
// the unchanged start and end, length is the new total, and read fetches characters, so only the
// middle is copied. Returns whether a snapshot was added.
bool UndoStack::PushEdit(qsizetype prefix, qsizetype suffix, qsizetype length, const Reader &read)
{
    const Entry &newest = at(1);
    // A text as short as the marker goes the whole way (it may be the marker).
    if (!newest || length <= Marker().size())
        return Push(read(0, length));
    const Snapshot &n = *newest;
    const qsizetype common = std::min(n.length, length);
    // Clamping keeps start and end from overlapping in either text. Example: newest has 100
    // characters, new length 103, prefix 50, suffix 60. Suffix becomes 50, the old middle is 0 and
    // the new middle is 3, read from 50.
    prefix = std::clamp<qsizetype>(prefix, 0, common);
    suffix = std::clamp<qsizetype>(suffix, 0, common - prefix);
    const qsizetype oldMiddle = n.length - prefix - suffix;
    const qsizetype newMiddle = length - prefix - suffix;
    const QString middle = read(prefix, newMiddle);
    // A reader that returns fewer characters than asked falls back to reading the whole text.
    if (middle.size() != newMiddle)
        return Push(read(0, length));
    // A middle of the same length with the same characters is no new text, so nothing is pushed.
    if (oldMiddle == newMiddle && RangeEquals(n, prefix, middle))
        return false;
    Snapshot s = Splice(n, prefix, suffix, middle);
    if (s.pieces.size() > MaxPieces) {
        const QString whole = Build(s);
        s.pieces = {Piece{whole, 0, whole.size()}};
    }
    PushEntry(std::move(s));
    return true;
}

bool UndoStack::Push(const QString &text)
{
    const Entry &newest = at(1);
    // Nothing is pushed for a text equal to the newest snapshot. With slot 1 empty, the marker is
    // refused too, since it would only store an empty slot.
    if (newest ? Equals(*newest, text) : text == Marker())
        return false;
    PushEntry(Make(text, newest));
    return true;
}

bool UndoStack::CanUndo() const { return m_past >= 2 && at(2).has_value(); }

std::optional<QString> UndoStack::Undo(const QString &current)
{
    if (!CanUndo())
        return std::nullopt;
    // The past and the parked texts never share a slot (m_past + m_parked
    // stays within 64): the slot that slot 1 leaves becomes the new slot 64.
    --m_past;
    ++m_parked;
    // Parked is encoded against the leaving slot 1 before the head moves, because that slot is
    // then overwritten with it. The returned text is the former slot 2.
    Entry parked = Make(current, at(1));
    m_head = (m_head + 1) % Slots;
    at(Slots) = std::move(parked);
    ++m_generation;
    return Build(*at(1));
}

std::optional<QString> UndoStack::Redo(const QString &current)
{
    if (m_parked == 0 || !at(Slots))
        return std::nullopt;
    const Snapshot restored = *at(Slots);
    // When the control still holds the newest text, slot 1 keeps the restored snapshot. Otherwise
    // slot 1 stores the current text, encoded against slot 2, and the restored text is only
    // returned.
    const bool currentIsNewest = at(1) && Equals(*at(1), current);
    m_head = (m_head + Slots - 1) % Slots;
    --m_parked;
    ++m_past;
    if (currentIsNewest)
        at(1) = restored;
    else
        at(1) = Make(current, at(2));
    ++m_generation;
    return Build(restored);
}

// Estimates memory: each snapshot and its pieces by their struct sizes, and each buffer's capacity
// once. Pieces of several snapshots can share one buffer, told apart by data pointer.
qint64 UndoStack::BytesHeld() const
{
    QSet<const void *> seen;
    qint64 bytes = 0;
    for (const Entry &e : m_slots) {
        if (!e)
            continue;
        bytes += qint64(sizeof(Snapshot)) + e->pieces.size() * qint64(sizeof(Piece));
        for (const Piece &p : e->pieces) {
            const void *data = p.buffer.constData();
            if (!seen.contains(data)) {
                seen.insert(data);
                bytes += p.buffer.capacity() * qint64(sizeof(QChar));
            }
        }
    }
    return bytes;
}
