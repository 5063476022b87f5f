// Snapshots taken from what an edit touched (instead of comparing whole
// texts) must hold exactly the text a whole-text snapshot would.
#include "common/fake_shell.h"
#include "editor/frm_code.h"
#include "editor/undo_stack.h"
#include "platform/ui_richtextbox.h"
#include "base/global.h"

#include <QKeyEvent>
#include <QRandomGenerator>
#include <QTest>

namespace {
void Key(QWidget *w, Qt::Key key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}
}

class TestUndoEdits : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    RichTextBox *box() { return Frm_Code::instance()->Txt_Code; }

private slots:
    void initTestCase()
    {
        shell = new FakeShell;
        shell->showAt(1000, 700);
        SetShell(shell);
        InstallDocumentWindow();
    }
    void cleanupTestCase()
    {
        Frm_Code::unload();
        delete shell;
    }

    // The stack on its own: slot 1 "abcdef", the new text given by the kept
    // start and end and the characters read in between.
    void pushEdit_data()
    {
        QTest::addColumn<qsizetype>("prefix");
        QTest::addColumn<qsizetype>("suffix");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pushed");
        QTest::newRow("insert") << qsizetype(3) << qsizetype(3) << QStringLiteral("abcXYdef") << true;
        QTest::newRow("delete at start") << qsizetype(0) << qsizetype(4) << QStringLiteral("cdef") << true;
        QTest::newRow("replace at end") << qsizetype(5) << qsizetype(0) << QStringLiteral("abcdeZZZ") << true;
        QTest::newRow("nothing kept") << qsizetype(0) << qsizetype(0) << QStringLiteral("neu") << true;
        // Typed and taken back: the same text, nothing pushed.
        QTest::newRow("same text") << qsizetype(2) << qsizetype(2) << QStringLiteral("abcdef") << false;
        // Kept start and end overlap (an "f" typed after "f"): clamped, the
        // shared part not counted twice.
        QTest::newRow("overlapping") << qsizetype(6) << qsizetype(1) << QStringLiteral("abcdeff") << true;
        QTest::newRow("longer than both") << qsizetype(9) << qsizetype(9) << QStringLiteral("abcdef") << false;
    }
    void pushEdit()
    {
        QFETCH(qsizetype, prefix);
        QFETCH(qsizetype, suffix);
        QFETCH(QString, text);
        QFETCH(bool, pushed);
        // Long enough to be kept in pieces.
        const QString pad(200, u'.');
        UndoStack s;
        s.Push(pad + QStringLiteral("abcdef") + pad);
        const QString full = pad + text + pad;
        const bool result = s.PushEdit(prefix + pad.size(), suffix + pad.size(), full.size(),
                                       [&](qsizetype from, qsizetype n) { return full.mid(from, n); });
        QCOMPARE(result, pushed);
        QCOMPARE(s.Slot(1), full);
        QCOMPARE(s.Slot(2), pushed ? pad + QStringLiteral("abcdef") + pad : UndoStack::Marker());
    }

    // A reader that hands out less than asked (the text changed under it)
    // falls back to the whole text.
    void pushEditWithShortReadTakesWholeText()
    {
        UndoStack s;
        const QString old(100, u'a');
        s.Push(old);
        QString now = old;
        now.insert(50, QStringLiteral("bc"));
        QVERIFY(s.PushEdit(50, 50, now.size(), [&](qsizetype from, qsizetype n) {
            return n == 2 ? QStringLiteral("b") : now.mid(from, n);
        }));
        QCOMPARE(s.Slot(1), now);
    }

    // Random edits through the document window: keys (Enter and Backspace
    // across line breaks included), pastes over selections, deletions of
    // whole lines. After each, slot 1 is the text, and Undo walks back
    // through the texts as they were.
    void windowSnapshotsFollowEveryEdit()
    {
        G().MenuHelpAssistant = true;
        Frm_Code::instance();
        RichTextBox *b = box();
        QString start;
        for (int i = 0; i < 200; ++i)
            start += QStringLiteral("<p>Zeile %1 äöü</p>\r\n").arg(i);
        b->SetText(start);
        ResetUndo();
        b->setFocus();
        QRandomGenerator rng(11);
        QStringList texts{start};
        for (int step = 0; step < 120; ++step) {
            const qint64 length = b->TextLength();
            b->SetSelStart(rng.bounded(qint64(length + 1)));
            switch (rng.bounded(6)) {
            case 0: Key(b, Qt::Key_X, QStringLiteral("x")); break;
            case 1: Key(b, Qt::Key_Return, QStringLiteral("\r")); break;
            case 2: Key(b, Qt::Key_Backspace); break;
            case 3: Key(b, Qt::Key_Delete); break;
            case 4:
                b->SetSelLength(rng.bounded(40));
                b->SetSelText(QStringLiteral("<b>\r\nneu\r\n</b>"));
                break;
            default:
                b->SetSelLength(rng.bounded(300));
                b->SetSelText(QString());
                break;
            }
            QCOMPARE(TheUndoStack().Slot(1), b->Text());
            if (texts.last() != b->Text())
                texts << b->Text();
        }
        // The stack keeps 64 snapshots: walk back through the newest of them.
        for (int i = int(texts.size()) - 2; i >= std::max(0, int(texts.size()) - 60); --i) {
            DoUndo();
            QCOMPARE(b->Text(), texts[i]);
        }
        // Typing after the Undo goes on from the text shown.
        b->SetSelStart(0);
        Key(b, Qt::Key_Y, QStringLiteral("y"));
        QCOMPARE(TheUndoStack().Slot(1), b->Text());
        QCOMPARE(TheUndoStack().Slot(2), b->Text().mid(1));
    }
};

QTEST_MAIN(TestUndoEdits)
#include "tst_undo_edits.moc"
