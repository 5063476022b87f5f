#pragma once
// The editor's undo stack: 64 slots of whole texts, slot 1 the newest. An
// empty slot reads as the marker text. After Undo the replaced texts wait at
// the bottom end (slot 64 the newest of them) for Redo. The stack counts how
// many of the bottom texts Undo set aside: once typing has filled all 64
// slots, slot 64 holds the oldest past snapshot, which Redo must never bring
// back in place of the text.
//
// The slots are kept as lists of pieces that point into shared buffers, so
// that 64 versions of a large document that differ by a few characters hold
// little more than one copy. The interface is in whole texts.
#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

class UndoStack {
public:
    static constexpr int Slots = 64;
    static const QString &Marker();     // "/</</NOUNDOACTIONS/>/>/"

    UndoStack();

    // SaveUndo: every slot one down (slot 64 dropped), slot 1 = text. A text
    // equal to slot 1 is not pushed again, so each Undo shows a change.
    // A pushed text ends what Redo could take back (those slots are emptied).
    // Returns false when nothing was pushed.
    bool Push(const QString &text);
    // The same for a text that the caller knows to differ from slot 1 only
    // inside [prefix, length - suffix): read(from, n) hands out n characters
    // of it from offset from. The cost follows the changed part, not the
    // text (slot 1 must not be empty).
    using Reader = std::function<QString(qsizetype from, qsizetype n)>;
    bool PushEdit(qsizetype prefix, qsizetype suffix, qsizetype length, const Reader &read);
    // DoUndo: nothing when slot 2 is empty or slot 1 is the oldest snapshot
    // (returns nullopt): a full ring never turns on into the texts that Undo
    // parked for Redo. Otherwise every slot one up, slot 64 = current, and
    // the new slot 1 is returned.
    std::optional<QString> Undo(const QString &current);
    // DoRedo: nothing when no text that Undo set aside is left (returns
    // nullopt). Otherwise the text of slot 64 is returned and every slot one
    // down; slot 1 = current, or the returned text when current equals the
    // old slot 1 (no doubled snapshot).
    std::optional<QString> Redo(const QString &current);
    bool CanUndo() const;
    bool CanRedo() const { return m_parked > 0; }
    // ResetUndo: every slot empty, Used() false.
    void Reset();

    bool Used() const { return m_used; }        // UndoUsed = "-"
    bool IsEmpty(int slot) const;               // slot 1..64
    QString Slot(int slot) const;               // the marker when empty
    // Changes with every change of the slots (lets callers skip a push they
    // know would be equal to slot 1).
    quint64 Generation() const { return m_generation; }
    // Bytes of text held by all slots together, each shared buffer counted once.
    qint64 BytesHeld() const;

private:
    struct Piece {
        QString buffer;     // shared, never modified
        qsizetype offset = 0;
        qsizetype length = 0;
    };
    struct Snapshot {
        QVector<Piece> pieces;
        qsizetype length = 0;
    };
    using Entry = std::optional<Snapshot>;

    Entry &at(int slot) { return m_slots[size_t((m_head + slot - 1) % Slots)]; }
    const Entry &at(int slot) const { return m_slots[size_t((m_head + slot - 1) % Slots)]; }
    static QString Build(const Snapshot &s);
    static bool Equals(const Snapshot &s, const QString &text);
    // Whether s holds text at from.
    static bool RangeEquals(const Snapshot &s, qsizetype from, QStringView text);
    // near with [prefix, near.length - suffix) replaced by middle.
    static Snapshot Splice(const Snapshot &near, qsizetype prefix, qsizetype suffix, const QString &middle);
    void PushEntry(Entry e);
    // A snapshot of text that shares what it has in common with near.
    static Entry Make(const QString &text, const Entry &near);

    std::array<Entry, Slots> m_slots;
    int m_head = 0;         // index of slot 1
    int m_past = 0;         // snapshots from slot 1 down that Undo may go back to
    int m_parked = 0;       // texts from slot 64 up that Undo set aside for Redo
    bool m_used = false;
    quint64 m_generation = 0;
};
