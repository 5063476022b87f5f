#include "editor/undo_stack.h"

#include <QRandomGenerator>
#include <QTest>

// A plain model of the stack: 64 whole texts, the same rotation rules, and
// the count of snapshots Undo may go back to.
struct Model {
    QStringList v = QStringList(64, UndoStack::Marker());
    int past = 0;
    void push(const QString &t)
    {
        if (v[0] == t)
            return;
        v.prepend(t);
        v.removeLast();
        past = std::min(past + 1, 64);
    }
    std::optional<QString> undo(const QString &cur)
    {
        if (v[1] == UndoStack::Marker() || past < 2)
            return std::nullopt;
        --past;
        v.removeFirst();
        v.append(cur);
        return v[0];
    }
    std::optional<QString> redo(const QString &cur)
    {
        if (v[63] == UndoStack::Marker())
            return std::nullopt;
        const QString restored = v[63];
        const bool same = v[0] == cur;
        v.removeLast();
        v.prepend(same ? restored : cur);
        past = std::min(past + 1, 64);
        return restored;
    }
};

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void typeUndoRedo()
    {
        UndoStack s;
        s.Reset();
        QVERIFY(!s.Used());
        // Key preview snapshot, then the change's snapshot.
        s.Push(QStringLiteral("ab"));
        s.Push(QStringLiteral("abc"));
        QVERIFY(s.Used());
        QString text = QStringLiteral("abc");
        auto r = s.Undo(text);
        QCOMPARE(r, std::optional<QString>(QStringLiteral("ab")));
        text = *r;
        r = s.Redo(text);
        QCOMPARE(r, std::optional<QString>(QStringLiteral("abc")));
        text = *r;
        r = s.Undo(text);
        QCOMPARE(r, std::optional<QString>(QStringLiteral("ab")));
    }

    void nothingToUndo()
    {
        UndoStack s;
        QVERIFY(!s.Undo(QStringLiteral("x")));
        s.Push(QStringLiteral("x"));
        QVERIFY(!s.Undo(QStringLiteral("x")));
        QVERIFY(!s.Redo(QStringLiteral("x")));
        QCOMPARE(s.Slot(1), QStringLiteral("x"));
        QCOMPARE(s.Slot(2), UndoStack::Marker());
    }

    void equalSnapshotIsNotPushedTwice()
    {
        UndoStack s;
        QVERIFY(s.Push(QStringLiteral("a")));
        QVERIFY(!s.Push(QStringLiteral("a")));
        QVERIFY(s.Push(QStringLiteral("ab")));
        QCOMPARE(s.Slot(2), QStringLiteral("a"));
        QVERIFY(s.IsEmpty(3));
    }

    void markerTextCountsAsEmpty()
    {
        UndoStack s;
        s.Push(UndoStack::Marker());
        s.Push(QStringLiteral("a"));
        QVERIFY(s.IsEmpty(2));
        QVERIFY(!s.Undo(QStringLiteral("a")));
    }

    void redoAfterNewEditDoesNothing()
    {
        UndoStack s;
        s.Push(QStringLiteral("a"));
        s.Push(QStringLiteral("ab"));
        QString t = *s.Undo(QStringLiteral("ab"));
        s.Push(t + QLatin1Char('x'));
        QVERIFY(!s.Redo(t + QLatin1Char('x')));
    }

    void fullStackDropsOldestAndRedoFindsSlot64()
    {
        UndoStack s;
        for (int i = 1; i <= 70; ++i)
            s.Push(QString::number(i));
        QCOMPARE(s.Slot(1), QStringLiteral("70"));
        QCOMPARE(s.Slot(64), QStringLiteral("7"));
        // Slot 64 is never empty now, so Redo brings back whatever it holds.
        QCOMPARE(s.Redo(QStringLiteral("70")), std::optional<QString>(QStringLiteral("7")));
    }

    // With every slot filled, Undo goes back to the oldest snapshot and stops
    // there: it never turns on into the texts it parked for Redo.
    void fullStackUndoStopsAtOldest()
    {
        UndoStack s;
        for (int i = 1; i <= 64; ++i)
            s.Push(QString::number(i));
        QString cur = QStringLiteral("64");
        for (int i = 63; i >= 1; --i) {
            cur = *s.Undo(cur);
            QCOMPARE(cur, QString::number(i));
        }
        QCOMPARE(s.Undo(cur), std::nullopt);
        for (int i = 2; i <= 64; ++i) {
            cur = *s.Redo(cur);
            QCOMPARE(cur, QString::number(i));
        }
        QCOMPARE(*s.Undo(cur), QStringLiteral("63"));
    }

    void undosThenRedosComeBackNewestFirst()
    {
        UndoStack s;
        const QStringList texts{"a", "ab", "abc", "abcd"};
        for (const QString &t : texts)
            s.Push(t);
        QString cur = texts.last();
        for (int i = texts.size() - 2; i >= 0; --i) {
            cur = *s.Undo(cur);
            QCOMPARE(cur, texts[i]);
        }
        QVERIFY(!s.Undo(cur));
        for (int i = 1; i < texts.size(); ++i) {
            cur = *s.Redo(cur);
            QCOMPARE(cur, texts[i]);
        }
        // Back at the newest: each Undo shows a change again.
        QCOMPARE(*s.Undo(cur), QStringLiteral("abc"));
    }

    // Random edits of a large text against the plain model: the shared
    // pieces must always rebuild the exact texts.
    void randomAgainstModel()
    {
        QRandomGenerator rng(4711);
        UndoStack s;
        Model m;
        QString cur;
        for (int i = 0; i < 3000; ++i)
            cur += QChar(u'a' + rng.bounded(26)) + (i % 50 == 0 ? QStringLiteral("\r\n") : QString());
        for (int step = 0; step < 3000; ++step) {
            const int op = rng.bounded(10);
            if (op < 6) {
                const int at = rng.bounded(int(cur.size()) + 1);
                const int del = std::min<int>(rng.bounded(4), int(cur.size()) - at);
                QString ins;
                for (int k = rng.bounded(op == 0 ? 3000 : 4); k > 0; --k)
                    ins += QChar(u'A' + rng.bounded(26));
                if (rng.bounded(2))
                    s.Push(cur), m.push(cur);
                cur.replace(at, del, ins);
                s.Push(cur);
                m.push(cur);
            } else if (op < 8) {
                const auto a = s.Undo(cur), b = m.undo(cur);
                QCOMPARE(a, b);
                if (a)
                    cur = *a;
            } else {
                const auto a = s.Redo(cur), b = m.redo(cur);
                QCOMPARE(a, b);
                if (a)
                    cur = *a;
            }
            if (step % 97 == 0)
                for (int k = 1; k <= 64; ++k)
                    QCOMPARE(s.Slot(k), m.v[k - 1]);
        }
    }

    void snapshotsShareWhatDidNotChange()
    {
        QString text(1 << 20, QLatin1Char('x'));
        const qint64 oneCopy = text.size() * qint64(sizeof(QChar));
        UndoStack s;
        for (int i = 0; i < 64; ++i) {
            text[(i * 7919) % text.size()] = QChar(u'a' + i % 26);
            s.Push(text);
        }
        QVERIFY2(s.BytesHeld() < 3 * oneCopy, qPrintable(QString::number(s.BytesHeld())));
        QCOMPARE(s.Slot(1), text);
    }
};

QTEST_APPLESS_MAIN(TestUndo)
#include "tst_undo.moc"
