#include "editor/undo_stack.h"

#include <QRandomGenerator>
#include <QTest>

// A plain model of the stack: 64 whole texts, the same rotation rules, the
// count of snapshots Undo may go back to and of the texts it set aside.
struct Model {
    QStringList v = QStringList(64, UndoStack::Marker());
    int past = 0;
    int parked = 0;
    void push(const QString &t)
    {
        if (v[0] == t)
            return;
        for (; parked > 0; --parked)
            v[64 - parked] = UndoStack::Marker();
        v.prepend(t);
        v.removeLast();
        past = std::min(past + 1, 64);
    }
    std::optional<QString> undo(const QString &cur)
    {
        if (v[1] == UndoStack::Marker() || past < 2)
            return std::nullopt;
        --past;
        ++parked;
        v.removeFirst();
        v.append(cur);
        return v[0];
    }
    std::optional<QString> redo(const QString &cur)
    {
        if (parked == 0)
            return std::nullopt;
        const QString restored = v[63];
        const bool same = v[0] == cur;
        v.removeLast();
        v.prepend(same ? restored : cur);
        --parked;
        ++past;
        return restored;
    }
};

// The document as the editor drives the stack: a snapshot before every key
// and one after every change.
struct Typist {
    UndoStack s;
    QString text = QStringLiteral("START\r\n");
    void type(const QString &keys)
    {
        for (QChar c : keys) {
            s.Push(text);
            text += c;
            s.Push(text);
        }
    }
    // Ctrl+Z or Ctrl+Y: the key's snapshot, then the command; whether the
    // text changed.
    bool key(std::optional<QString> (UndoStack::*command)(const QString &))
    {
        s.Push(text);
        const auto r = (s.*command)(text);
        if (r)
            text = *r;
        return bool(r);
    }
    bool undo() { return key(&UndoStack::Undo); }
    bool redo() { return key(&UndoStack::Redo); }
};

// 70 characters.
const QString Sentence = QStringLiteral("Dies ist ein ganz normaler Absatz, den ein Autor gerade getippt hatte.");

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

    // Typed characters, then a run of Undo (z) and Redo (y) keys and more
    // typing (t): how many Undos and Redos change the text, and how many of
    // the typed characters stand in it at the end. A full ring holds the
    // oldest past snapshot in slot 64; Redo must never take it for a text
    // that Undo set aside.
    void typingUndoRedo_data()
    {
        QTest::addColumn<int>("typed");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("undone");
        QTest::addColumn<int>("redone");
        QTest::addColumn<int>("kept");

        QTest::newRow("redo after 70 typed") << 70 << "y" << 0 << 0 << 70;
        QTest::newRow("redo after 63 typed") << 63 << "y" << 0 << 0 << 63;
        QTest::newRow("redo after 62 typed") << 62 << "y" << 0 << 0 << 62;
        QTest::newRow("redo after 64 typed") << 64 << "yyy" << 0 << 0 << 64;
        QTest::newRow("70 undos, 70 redos") << 70 << QString(70, u'z') + QString(70, u'y') << 63 << 63 << 70;
        QTest::newRow("64 undos, 64 redos") << 64 << QString(64, u'z') + QString(64, u'y') << 63 << 63 << 64;
        QTest::newRow("63 typed, all undone and redone")
            << 63 << QString(63, u'z') + QString(63, u'y') << 63 << 63 << 63;
        QTest::newRow("5 typed, 7 undos, 7 redos") << 5 << QString(7, u'z') + QString(7, u'y') << 5 << 5 << 5;
        QTest::newRow("back and forth on a full ring")
            << 70 << QString(63, u'z') + QString(30, u'y') + QString(30, u'z') + QString(70, u'y') << 93 << 93
            << 70;
        QTest::newRow("a key after undos ends redo")
            << 70 << QString(10, u'z') + QStringLiteral("t") + QString(10, u'y') << 10 << 0 << 60;
        QTest::newRow("partly redone, then a key")
            << 70 << QString(20, u'z') + QString(5, u'y') + QStringLiteral("t") + QStringLiteral("y") << 20 << 5
            << 55;
    }
    void typingUndoRedo()
    {
        QFETCH(int, typed);
        QFETCH(QString, keys);
        QFETCH(int, undone);
        QFETCH(int, redone);
        QFETCH(int, kept);
        Typist doc;
        doc.type(Sentence.left(typed));
        int undos = 0, redos = 0;
        for (QChar k : keys) {
            if (k == u'z')
                undos += doc.undo();
            else if (k == u'y')
                redos += doc.redo();
            else
                doc.type(QStringLiteral("#"));
        }
        QCOMPARE(undos, undone);
        QCOMPARE(redos, redone);
        const bool extra = keys.contains(u't');
        QCOMPARE(doc.text,
                 QStringLiteral("START\r\n") + Sentence.left(kept) + (extra ? QStringLiteral("#") : QString()));
        QCOMPARE(doc.s.CanRedo(), false);
    }

    // Undo a full ring back to the oldest snapshot: every step shows the text
    // one key earlier, and Redo then gives each back in turn.
    void fullRingStepsBackAndForth()
    {
        Typist doc;
        doc.type(Sentence);
        QStringList seen{doc.text};
        while (doc.undo())
            seen << doc.text;
        QCOMPARE(seen.size(), 64);
        QCOMPARE(seen.last(), QStringLiteral("START\r\n") + Sentence.left(Sentence.size() - 63));
        for (int i = seen.size() - 2; i >= 0; --i) {
            QVERIFY(doc.s.CanRedo());
            QVERIFY(doc.redo());
            QCOMPARE(doc.text, seen[i]);
        }
        QVERIFY(!doc.s.CanRedo());
        QVERIFY(!doc.redo());
        QCOMPARE(doc.text, seen.first());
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
