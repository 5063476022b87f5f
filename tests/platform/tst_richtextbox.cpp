#include "platform/ui_richtextbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <QVBoxLayout>

#include <tuple>

namespace {
// A picture written into a page: one line without a break opportunity.
QString PictureLine(qsizetype length)
{
    QString line = QStringLiteral("<img src=\"data:image/png;base64,");
    while (line.size() < length)
        line += QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ");
    line.truncate(length);
    return line;
}

// The document's text rebuilt from scratch, to check the kept copy against.
// The document holds its own marks (U+2029, U+FDD0, U+FDD1) in stand-ins
// of the private use area: those are compared as one placeholder.
QString Blurred(QString t)
{
    for (QChar &c : t)
        if (c == QChar(0x2029) || c == QChar(0xFDD0) || c == QChar(0xFDD1) || (c >= QChar(0xE000) && c <= QChar(0xF8FF)))
            c = u'#';
    return t;
}
QString Rebuilt(const RichTextBox &box)
{
    return Blurred(box.document()->toRawText().replace(QChar(0x2029), QStringLiteral("\r\n")));
}
}

// A box in a window of its own, for the keys that the window's actions claim.
struct BoxWindow {
    QWidget window;
    RichTextBox *box = new RichTextBox;
    BoxWindow() { (new QVBoxLayout(&window))->addWidget(box); }
    // Shows the window active, the box focused with "abc" and the caret at 0.
    bool activate()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        box->setFocus();
        box->SetText(QStringLiteral("abc"));
        box->SetSelStart(0);
        return true;
    }
};

class TestRichTextBox : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("CR LF") << "a\r\nb\r\n" << "a\r\nb\r\n";
        QTest::newRow("lone LF") << "a\nb\n\n" << "a\r\nb\r\n\r\n";
        QTest::newRow("lone CR") << "a\rb" << "a\r\nb";
        QTest::newRow("CR CR LF") << "a\r\r\nb" << "a\r\n\r\nb";
        QTest::newRow("LF CR") << "a\n\rb" << "a\r\n\r\nb";
        QTest::newRow("paragraph separator stays") << QString("a") + QChar(0x2029) + "b" << QString("a") + QChar(0x2029) + "b";
        QTest::newRow("no-break space and tab stay") << QString("a") + QChar(0xA0) + "\tb" << QString("a") + QChar(0xA0) + "\tb";
        QTest::newRow("line separator stays") << QString("a") + QChar(0x2028) + "b" << QString("a") + QChar(0x2028) + "b";
        QTest::newRow("umlauts") << "äöüß€" << "äöüß€";
        QString controls;
        for (char16_t c = 0; c < 0x20; ++c)
            if (c != u'\r' && c != u'\n')
                controls += QChar(c);
        controls += QChar(0xFFFC);
        controls += QChar(0xFEFF);
        controls += QStringLiteral("\U0001F600");
        QTest::newRow("control and special characters") << controls << controls;
        QTest::newRow("frame marks stay") << QString("a") + QChar(0xFDD0) + "b" + QChar(0xFDD1) << QString("a") + QChar(0xFDD0) + "b" + QChar(0xFDD1);
    }
    void roundTrip()
    {
        QFETCH(QString, written);
        QFETCH(QString, read);
        RichTextBox box;
        box.SetText(written);
        QCOMPARE(box.Text(), read);
        QCOMPARE(Rebuilt(box), Blurred(read));
        QCOMPARE(box.TextLength(), qint64(read.size()));
        // Laid out as read while its CR LF form is made beside (a page
        // large enough for that; a small one is converted at once).
        const QString large = QStringLiteral("<p>Zeile</p>").repeated(6000);
        RichTextBox beside;
        beside.SetText(RichTextBox::CrLfBeside(large + written));
        QCOMPARE(beside.Text(), large + read);
        QCOMPARE(Rebuilt(beside), Blurred(large + read));
        beside.SetText(RichTextBox::CrLfBeside(written));
        QCOMPARE(beside.Text(), read);
        // Written through the selection as well.
        RichTextBox sel;
        sel.SetText(QStringLiteral("[]"));
        sel.SetSelStart(1);
        sel.SetSelText(written);
        QCOMPARE(sel.Text(), QLatin1Char('[') + read + QLatin1Char(']'));
        QCOMPARE(sel.SelStart(), qint64(1 + read.size()));
    }

    // Long texts are looked at eight characters at a time: a break other
    // than CR LF is found wherever it stands, also beside a block's edge or
    // right after a CR LF.
    void oddBreakInLongText_data()
    {
        QTest::addColumn<QString>("odd");
        QTest::newRow("lone LF") << "\n";
        QTest::newRow("lone CR") << "\r";
        QTest::newRow("LF CR") << "\n\r";
        QTest::newRow("paragraph separator") << QString(QChar(0x2029));
        QTest::newRow("frame start") << QString(QChar(0xFDD0));
        QTest::newRow("frame end") << QString(QChar(0xFDD1));
        QTest::newRow("none") << "x";
    }
    void oddBreakInLongText()
    {
        QFETCH(QString, odd);
        // Written apart from the control: every kind of break becomes LF,
        // then CR LF; the document's marks are no breaks of the text.
        auto expected = [](QString t) {
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            return t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        };
        RichTextBox box;
        // Lines of three and four characters put pairs across every edge.
        for (const QString &line : {QStringLiteral("a\r\n"), QStringLiteral("ab\r\n")}) {
            const QString base = line.repeated(16);
            for (qsizetype at = 0; at <= base.size(); ++at) {
                if (at > 0 && base[at - 1] == u'\r')
                    continue;     // not inside a pair
                const QString written = QString(base).insert(at, odd);
                box.SetText(written);
                QCOMPARE(box.Text(), expected(written));
                QCOMPARE(Rebuilt(box), Blurred(expected(written)));
            }
        }
    }

    // Many odd breaks of every kind, next to each other and to pairs, at
    // every distance from the blocks of eight, come out as written apart
    // from the control, whether the text is shared or handed over.
    void handedOverTextMatchesCopy()
    {
        auto expected = [](QString t) {
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            return t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        };
        const QString letters = QStringLiteral("ab\r\n\r\n\r\nä") + QChar(0x2029) + QChar(0xFDD0) + QChar(0xFDD1);
        QRandomGenerator random(25);
        for (int round = 0; round < 3000; ++round) {
            QString written;
            const int length = random.bounded(120);
            // Some texts are mostly letters, so that whole blocks are passed over.
            const int spread = random.bounded(2) ? letters.size() : 2 + random.bounded(letters.size() - 1);
            for (int i = 0; i < length; ++i)
                written += random.bounded(8) == 0 ? letters.at(random.bounded(letters.size()))
                                                  : letters.at(random.bounded(spread));
            const QString want = expected(written);
            QCOMPARE(RichTextBox::AsDocumentText(written).text, want);
            QString alone = QString(written.constData(), written.size());   // shared with nobody
            QCOMPARE(RichTextBox::AsDocumentText(std::move(alone)).text, want);
        }
    }

    // U+2029 and the frame marks are characters of the text, however they
    // come in and go out, also when the text holds the private characters
    // the document keeps them in, or such a character is pasted later.
    void documentMarksStay_data()
    {
        QTest::addColumn<QString>("text");
        const QString marks = QString(QChar(0x2029)) + QChar(0xFDD0) + QChar(0xFDD1);
        QString privates;
        for (char16_t c = 0xF8F0; c <= 0xF8FF; ++c)
            privates += QChar(c);
        QTest::newRow("marks") << QStringLiteral("a") + marks + QStringLiteral("\r\nb") + marks;
        QTest::newRow("marks and private characters") << privates + marks + QStringLiteral("\r\n") + privates;
        QTest::newRow("private characters alone") << privates;
    }
    void documentMarksStay()
    {
        QFETCH(QString, text);
        QString privates;
        for (char16_t c = 0xF8E0; c <= 0xF8FF; ++c)
            privates += QChar(c);
        const QString marks = QString(QChar(0x2029)) + QChar(0xFDD0) + QChar(0xFDD1);
        RichTextBox box;
        box.show();
        box.SetText(text);
        QCOMPARE(box.Text(), text);
        QCOMPARE(box.document()->blockCount(), int(text.count(QStringLiteral("\r\n"))) + 1);
        // A key typed, then marks and private characters pasted and typed.
        box.SetSelStart(0);
        QTest::keyClick(&box, Qt::Key_X);
        QApplication::clipboard()->setText(marks + privates);
        box.SetSelStart(box.TextLength());
        box.paste();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x2029)));
        QApplication::sendEvent(&box, &typed);
        const QString want = QStringLiteral("x") + text + marks + privates + QChar(0x2029);
        QCOMPARE(box.Text(), want);
        QCOMPARE(box.TextLength(), qint64(want.size()));
        QCOMPARE(box.TextRange(1, want.size() - 1), want.mid(1));
        const qsizetype lastBreak = want.lastIndexOf(QStringLiteral("\r\n"));
        QCOMPARE(box.LinesBefore(box.TextLength()), want.mid(lastBreak < 0 ? 0 : lastBreak + 2));
        box.selectAll();
        QCOMPARE(box.SelText(), want);
        box.copy();
        QCOMPARE(QApplication::clipboard()->text(), QString(want).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // A private character that collides with a stand-in makes the box take
    // new ones: the marks it already holds stay the same characters, and a
    // mark right after the selection stays out of what is replaced. The same
    // for every way in: a paste over a selection, a typed key, an input method.
    void newStandInsKeepTheText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("want");
        const QChar ps(0x2029);
        for (const QString way : {"paste", "key", "input method"}) {
            QTest::newRow(qPrintable(way + ": one mark held, a free stand-in typed"))
                << QString("a") + ps + "b" << 3 << 0 << way << QString(QChar(0xF8FF)) << QString("a") + ps + "b" + QChar(0xF8FF);
            QTest::newRow(qPrintable(way + ": a mark right after the selection"))
                << QString("a") + ps << 0 << 1 << way << QString(QChar(0xF8FD)) << QString(QChar(0xF8FD)) + ps;
            QTest::newRow(qPrintable(way + ": a mark typed"))
                << QString("a") << 1 << 0 << way << QString(ps) << QString("a") + ps;
        }
    }
    void newStandInsKeepTheText()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, way);
        QFETCH(QString, inserted);
        QFETCH(QString, want);
        RichTextBox box;
        box.show();
        box.SetText(text);
        box.setFocus();
        box.SetSelStart(selStart);
        box.SetSelLength(selLength);
        if (way == QLatin1String("paste")) {
            box.SetSelText(inserted);
        } else if (way == QLatin1String("key")) {
            QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, inserted);
            QApplication::sendEvent(&box, &typed);
        } else {
            QInputMethodEvent composed;
            composed.setCommitString(inserted);
            QApplication::sendEvent(&box, &composed);
        }
        QCOMPARE(box.Text(), want);
        QCOMPARE(box.TextLength(), qint64(want.size()));
    }

    // Offsets count a line break twice; "ab\r\ncd\r\n\r\nef".
    void positions_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("roundUp");
        QTest::addColumn<qint64>("back");
        QTest::newRow("start") << qint64(0) << 0 << 0 << qint64(0);
        QTest::newRow("end of line 1") << qint64(2) << 2 << 2 << qint64(2);
        QTest::newRow("inside CR LF") << qint64(3) << 2 << 3 << qint64(2);
        QTest::newRow("start of line 2") << qint64(4) << 3 << 3 << qint64(4);
        QTest::newRow("empty line") << qint64(8) << 6 << 6 << qint64(8);
        QTest::newRow("inside second break") << qint64(9) << 6 << 7 << qint64(8);
        QTest::newRow("last line") << qint64(11) << 8 << 8 << qint64(11);
        QTest::newRow("end") << qint64(12) << 9 << 9 << qint64(12);
        QTest::newRow("beyond the end") << qint64(99) << 9 << 9 << qint64(12);
        QTest::newRow("negative") << qint64(-5) << 0 << 0 << qint64(0);
    }
    void positions()
    {
        QFETCH(qint64, offset);
        QFETCH(int, position);
        QFETCH(int, roundUp);
        QFETCH(qint64, back);
        RichTextBox box;
        box.SetText(QStringLiteral("ab\r\ncd\r\n\r\nef"));
        QCOMPARE(box.PositionOf(offset), position);
        QCOMPARE(box.PositionOf(offset, true), roundUp);
        QCOMPARE(box.OffsetOf(position), back);
        box.SetSelStart(offset);
        QCOMPARE(box.SelStart(), back);
    }

    void selection()
    {
        RichTextBox box;
        box.SetText(QStringLiteral("ab\r\ncd\r\nef"));
        box.SetSelStart(1);
        box.SetSelLength(5);
        QCOMPARE(box.SelText(), QStringLiteral("b\r\ncd"));
        QCOMPARE(box.SelLength(), qint64(5));
        // A selection ending between CR and LF takes the whole break.
        box.SetSelStart(2);
        box.SetSelLength(1);
        QCOMPARE(box.SelText(), QStringLiteral("\r\n"));
        box.SetSelText(QStringLiteral("-"));
        QCOMPARE(box.Text(), QStringLiteral("ab-cd\r\nef"));
        box.SetSelStart(7);
        QCOMPARE(box.CaretLine(), 2);
        QCOMPARE(box.CaretColumn(), 1);
        box.SetSelStart(0);
        QCOMPARE(box.CaretLine(), 1);
        QCOMPARE(box.CaretColumn(), 1);
    }

    // Every write raises exactly one change, and the handler already sees the new text.
    void changeEvents()
    {
        RichTextBox box;
        QStringList seen;
        connect(&box, &RichTextBox::changed, &box, [&] { seen << box.Text(); });
        box.SetText(QStringLiteral("a\nb"));
        QCOMPARE(seen, QStringList{QStringLiteral("a\r\nb")});
        box.SetText(QStringLiteral("a\r\nb"));
        QCOMPARE(seen.size(), 2);
        box.SetSelStart(1);
        box.SetSelText(QString());      // nothing replaced by nothing
        QCOMPARE(seen.size(), 2);
        box.SetSelLength(3);
        box.SetSelText(QStringLiteral("x\r\ny"));
        QCOMPARE(seen.last(), QStringLiteral("ax\r\ny"));
        QCOMPARE(seen.size(), 3);

        box.show();
        box.SetSelStart(0);
        QTest::keyClick(&box, Qt::Key_Q, Qt::NoModifier);
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen.last(), QStringLiteral("qax\r\ny"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(seen.last(), QStringLiteral("q\r\nax\r\ny"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(seen.last(), QStringLiteral("qax\r\ny"));
        QCOMPARE(seen.size(), 6);
        QTest::keyClick(&box, Qt::Key_Right);
        QCOMPARE(seen.size(), 6);
        QCoreApplication::processEvents();
        QCOMPARE(seen.size(), 6);
    }

    // The kept text follows every kind of edit, also edits made past the interface.
    void keptTextFollowsRandomEdits()
    {
        RichTextBox box;
        box.show();
        QRandomGenerator rng(1234);
        box.SetText(QStringLiteral("<p>\r\nä\r\n</p>"));
        const QStringList pieces{"x", "\r\n", "\n", "\r", "ab\r\ncd", "", QString(QChar(0xA0))};
        for (int i = 0; i < 400; ++i) {
            const qint64 len = box.TextLength();
            box.SetSelStart(rng.bounded(int(len) + 1));
            box.SetSelLength(rng.bounded(4));
            switch (rng.bounded(4)) {
            case 0:
                box.SetSelText(pieces[rng.bounded(int(pieces.size()))]);
                break;
            case 1:
                QTest::keyClick(&box, rng.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
                break;
            case 2:
                QTest::keyClick(&box, rng.bounded(2) ? Qt::Key_Return : Qt::Key_A);
                break;
            default:
                box.textCursor().insertText(pieces[rng.bounded(int(pieces.size()))]);
                break;
            }
            QCOMPARE(Blurred(box.Text()), Rebuilt(box));
            QCOMPARE(box.TextLength(), qint64(box.Text().size()));
        }
    }

    void keyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("code");
        QTest::newRow("A") << int(Qt::Key_A) << 0 << 0 << 65;
        QTest::newRow("Z") << int(Qt::Key_Z) << 0 << 0 << 90;
        QTest::newRow("0") << int(Qt::Key_0) << 0 << 0 << 48;
        QTest::newRow("9") << int(Qt::Key_9) << 0 << 0 << 57;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0 << 112;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 0 << 123;
        QTest::newRow("Left") << int(Qt::Key_Left) << 0 << 0 << 37;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 0 << 38;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 0 << 39;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0 << 40;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 0 << 46;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 0 << 13;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 0 << 13;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << 0 << 9;
        QTest::newRow("Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0 << 9;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 0 << 8;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 0 << 32;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 0 << 27;
        QTest::newRow("Period") << int(Qt::Key_Period) << 0 << 0 << 190;
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 0 << 101;
        QTest::newRow("colon on the period key") << int(Qt::Key_Colon) << int(Qt::ShiftModifier) << 60 << 190;
        QTest::newRow("greater on the period key") << int(Qt::Key_Greater) << int(Qt::ShiftModifier) << 60 << 190;
        QTest::newRow("unknown") << int(Qt::Key_unknown) << 0 << 0 << 0;
    }
    void keyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, scan);
        QTEST(RichTextBox::WindowsKeyCode(key, Qt::KeyboardModifiers(modifiers), quint32(scan)), "code");
    }

    void shiftMask()
    {
        QCOMPARE(RichTextBox::ShiftMask(Qt::ShiftModifier), 1);
        QCOMPARE(RichTextBox::ShiftMask(Qt::ControlModifier), 2);
        QCOMPARE(RichTextBox::ShiftMask(Qt::AltModifier), 4);
        QCOMPARE(RichTextBox::ShiftMask(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier), 3);
    }

    void keyEvents()
    {
        RichTextBox box;
        box.show();
        QList<QPair<int, int>> downs, ups;
        connect(&box, &RichTextBox::keyDown, &box, [&](int *code, int shift, bool *) { downs << qMakePair(*code, shift); });
        connect(&box, &RichTextBox::keyUp, &box, [&](int code, int shift) { ups << qMakePair(code, shift); });
        QTest::keyClick(&box, Qt::Key_B, Qt::ControlModifier);
        // The Ctrl key itself comes first, as code 17.
        QCOMPARE(downs, (QList<QPair<int, int>>{{17, 2}, {66, 2}}));
        QCOMPARE(ups.value(0), qMakePair(66, 2));
        // Setting the key code to 0 swallows the key.
        connect(&box, &RichTextBox::keyDown, &box, [](int *code, int, bool *) {
            if (*code == 88)
                *code = 0;
        });
        QTest::keyClick(&box, Qt::Key_X);
        QTest::keyClick(&box, Qt::Key_Y);
        QCOMPARE(box.Text(), QStringLiteral("y"));
        // The typed character can be swallowed (0) or replaced.
        connect(&box, &RichTextBox::keyPress, &box, [](int *ascii) {
            if (*ascii == 'q')
                *ascii = 0;
            else if (*ascii == 'w')
                *ascii = 'W';
        });
        QTest::keyClicks(&box, QStringLiteral("qwe"));
        QCOMPARE(box.Text(), QStringLiteral("yWe"));
    }

    // Alt with a letter that no menu takes types nothing over the selection;
    // AltGr (on X11 the group switch, on other systems Ctrl+Alt) types its character.
    void altKeysTypeNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("code");   // the key-down handler's last key; -1: not looked at
        const QString untouched = QStringLiteral("eins drei vier");
        QTest::newRow("Alt+C") << int(Qt::Key_C) << int(Qt::AltModifier) << "c" << untouched << 67;
        QTest::newRow("Alt+Shift+X") << int(Qt::Key_X) << int(Qt::AltModifier | Qt::ShiftModifier) << "X" << untouched << 88;
        QTest::newRow("Alt+7") << int(Qt::Key_7) << int(Qt::AltModifier) << "7" << untouched << 55;
        QTest::newRow("AltGr+Q") << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@"
                                 << QStringLiteral("eins @ vier") << -1;
        QTest::newRow("AltGr+8") << int(Qt::Key_BracketLeft) << int(Qt::GroupSwitchModifier) << "["
                                 << QStringLiteral("eins [ vier") << -1;
        QTest::newRow("Ctrl+Alt+7") << int(Qt::Key_BraceLeft) << int(Qt::ControlModifier | Qt::AltModifier) << "{"
                                    << QStringLiteral("eins { vier") << -1;
    }
    void altKeysTypeNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, code);
        RichTextBox box;
        box.show();
        box.SetText(QStringLiteral("eins drei vier"));
        box.SetSelStart(5);
        box.SetSelLength(4);
        QList<int> downs;
        connect(&box, &RichTextBox::keyDown, &box, [&](int *code, int, bool *) { downs << *code; });
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(QTest::Release, &box, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(box.Text(), expected);
        // The key-down handler still sees the key.
        if (code >= 0)
            QCOMPARE(downs.value(downs.size() - 1), code);
    }

    // Enter and Shift+Enter, on the main keys and the keypad, make the
    // document's line break (CR LF, a second line); no other modifier puts a
    // line separator (U+2028) into the line, which the window would show as
    // a break that the file does not have.
    void enterKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("breaks");
        const std::pair<const char *, int> keys[] = {{"Return", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}};
        const std::tuple<const char *, int, bool> mods[] = {
            {"", Qt::NoModifier, true},
            {"Shift+", Qt::ShiftModifier, true},
            {"Ctrl+", Qt::ControlModifier, false},
            {"Alt+", Qt::AltModifier, false},
            {"Meta+", Qt::MetaModifier, false},
            {"Ctrl+Shift+", Qt::ControlModifier | Qt::ShiftModifier, false},
            {"Alt+Shift+", Qt::AltModifier | Qt::ShiftModifier, false},
            {"Meta+Shift+", Qt::MetaModifier | Qt::ShiftModifier, false},
            {"Ctrl+Alt+", Qt::ControlModifier | Qt::AltModifier, false},
        };
        for (const auto &[keyName, key] : keys) {
            for (const auto &[modName, mod, breaks] : mods) {
                const int modifiers = mod | (key == Qt::Key_Enter ? int(Qt::KeypadModifier) : 0);
                QTest::newRow(qPrintable(QLatin1String(modName) + QLatin1String(keyName))) << key << modifiers << breaks;
            }
        }
    }
    void enterKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, breaks);
        RichTextBox box;
        box.show();
        box.SetText(QStringLiteral("ab"));
        box.SetSelStart(1);
        QList<QPair<int, int>> downs;
        connect(&box, &RichTextBox::keyDown, &box, [&](int *code, int shift, bool *) { downs << qMakePair(*code, shift); });
        QTest::sendKeyEvent(QTest::Press, &box, Qt::Key(key), QStringLiteral("\r"), Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(QTest::Release, &box, Qt::Key(key), QStringLiteral("\r"), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!box.document()->toRawText().contains(QChar(0x2028)));
        QCOMPARE(box.Text(), breaks ? QStringLiteral("a\r\nb") : QStringLiteral("ab"));
        QCOMPARE(box.CaretLine(), breaks ? 2 : 1);
        QCOMPARE(box.SelStart(), breaks ? qint64(3) : qint64(1));
        // The key-down handler sees the key as it was pressed.
        QCOMPARE(downs.value(downs.size() - 1), qMakePair(13, RichTextBox::ShiftMask(Qt::KeyboardModifiers(modifiers))));
    }

    void ctrlSpaceAndTab()
    {
        RichTextBox box;
        box.show();
        box.SetText(QStringLiteral("ab"));
        box.SetSelStart(1);
        QTest::keyClick(&box, Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(box.Text(), QStringLiteral("a b"));
        QCOMPARE(box.SelStart(), qint64(2));
        box.SetSelStart(0);
        box.SetSelLength(3);
        QTest::keyClick(&box, Qt::Key_Tab);
        QCOMPARE(box.Text(), QStringLiteral("\ta b"));
        QCOMPARE(box.SelStart(), qint64(1));
        QCOMPARE(box.SelLength(), qint64(0));
    }

    void rightClickKeepsCaret()
    {
        RichTextBox box;
        box.resize(300, 200);
        box.show();
        box.SetText(QStringLiteral("line one\r\nline two\r\nline three"));
        box.SetSelStart(3);
        QSignalSpy menu(&box, &RichTextBox::contextMenuRequested);
        QSignalSpy down(&box, &RichTextBox::mouseDown);
        QTextCursor end(box.document());
        end.movePosition(QTextCursor::End);
        const QPoint far = box.cursorRect(end).center();
        QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::NoModifier, far);
        QCOMPARE(box.SelStart(), qint64(3));
        QCOMPARE(down.size(), 1);
        QCOMPARE(down.at(0).at(0).toInt(), 2);
        QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, far);
        QVERIFY(box.SelStart() > 20);
    }

    // Keys that a menu of the window has as shortcut run the menu, not the control.
    void menuShortcutsReachTheMenu()
    {
        BoxWindow w;
        QWidget &window = w.window;
        RichTextBox *box = w.box;
        auto *del = new QAction(&window);
        del->setShortcut(QKeySequence(Qt::Key_Delete));
        window.addAction(del);
        auto *selectAll = new QAction(&window);
        selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        window.addAction(selectAll);
        QSignalSpy delSpy(del, &QAction::triggered), allSpy(selectAll, &QAction::triggered);
        QVERIFY(w.activate());
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(delSpy.size(), 1);
        QCOMPARE(allSpy.size(), 1);
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        QCOMPARE(box->SelLength(), qint64(0));
        // The keypad's Del as well.
        QTest::keyClick(box, Qt::Key_Delete, Qt::KeypadModifier);
        QCOMPARE(delSpy.size(), 2);
        QCOMPARE(box->Text(), QStringLiteral("abc"));
        // A disabled menu item leaves the key to the control.
        del->setEnabled(false);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->Text(), QStringLiteral("bc"));
    }

    // Shortcuts given, changed or added after the first key still reach the menu.
    void laterShortcutsReachTheMenu()
    {
        BoxWindow w;
        QWidget &window = w.window;
        RichTextBox *box = w.box;
        QVERIFY(w.activate());
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->Text(), QStringLiteral("bc"));
        auto *del = new QAction(&window);
        window.addAction(del);
        QSignalSpy delSpy(del, &QAction::triggered);
        del->setShortcut(QKeySequence(Qt::Key_Delete));
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(delSpy.size(), 1);
        QCOMPARE(box->Text(), QStringLiteral("bc"));
        // Moved to another key: Del is the control's again.
        del->setShortcut(QKeySequence(Qt::Key_F5));
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->Text(), QStringLiteral("c"));
        // Removed from the window: the key is the control's.
        auto *selectAll = new QAction(&window);
        selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        window.addAction(selectAll);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->SelLength(), qint64(0));
        window.removeAction(selectAll);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(box->SelLength(), qint64(1));
    }

    // Parts of the text read from the document, after an edit as before one.
    void textParts_data()
    {
        QTest::addColumn<bool>("edited");
        for (const bool edited : {false, true})
            QTest::newRow(edited ? "after an edit" : "as set") << edited;
    }
    void textParts()
    {
        QFETCH(bool, edited);
        RichTextBox box;
        box.SetText(QStringLiteral("a<b\r\ncd\r\n\r\ne<f\ng"));
        if (edited) {
            box.SetSelStart(0);
            box.SetSelText(QStringLiteral("x"));
            box.SetSelStart(0);
            box.SetSelLength(1);
            box.SetSelText(QString());
        }
        const QString text = QStringLiteral("a<b\r\ncd\r\n\r\ne<f\r\ng");
        QCOMPARE(box.Text(), text);
        for (qint64 from = 0; from <= text.size(); ++from)
            for (qint64 n = 0; from + n <= text.size(); ++n)
                if (text.mid(from, 1) != u"\n" && text.mid(from + n, 1) != u"\n")
                    QCOMPARE(box.TextRange(from, n), text.mid(from, n));
        // The caret's line; with a mark, back to the line that holds it
        // before the last character.
        QCOMPARE(box.LinesBefore(6), QStringLiteral("c"));
        QCOMPARE(box.LinesBefore(6, u'<'), QStringLiteral("a<b\r\nc"));
        QCOMPARE(box.LinesBefore(2, u'<'), QStringLiteral("a<"));
        QCOMPARE(box.LinesBefore(3, u'<'), QStringLiteral("a<b"));
        QCOMPARE(box.LinesBefore(14, u'<'), QStringLiteral("e<f"));
        QCOMPARE(box.LinesBefore(13, u'<'), text.left(13));
        QCOMPARE(box.LinesBefore(12, u'<'), QStringLiteral("a<b\r\ncd\r\n\r\ne"));
        QCOMPARE(box.LinesBefore(1, u'#'), QStringLiteral("a"));
        QCOMPARE(box.LinesBefore(17, u'#'), text.left(17));
    }

    // A line past the limit wraps anywhere (a wrapping layout over a line
    // without break opportunities takes minutes); the text stays as it was
    // and is shown whole, in window-wide lines.
    void longLinesWrapAnywhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("anywhere");
        const qsizetype limit = 50'000;
        QTest::newRow("short lines") << QStringLiteral("<p>a b</p>\r\n<p>c</p>") << false;
        QTest::newRow("a line at the limit") << PictureLine(limit) + QStringLiteral("\r\nx") << false;
        QTest::newRow("one line past the limit") << PictureLine(limit + 1) << true;
        QTest::newRow("past the limit among short lines, LF breaks")
            << QStringLiteral("<html>\n<body>\n") + PictureLine(300'000) + QStringLiteral("\n</body>") << true;
        QTest::newRow("many lines, none past the limit") << PictureLine(40'000).repeated(5).replace(
            QStringLiteral("AAAA"), QStringLiteral("AA\r\nAA")) << false;
        // Texts as read reach the control with any line end; short lines
        // before make them large enough to be converted beside the layout.
        const QString shortLines = QStringLiteral("<p>a</p>\n").repeated(2000);
        QTest::newRow("at the limit, LF") << shortLines + PictureLine(limit) + QStringLiteral("\nx\n") << false;
        QTest::newRow("at the limit, lone CR")
            << QStringLiteral("x\r") + PictureLine(limit) + QStringLiteral("\rx\r") + shortLines << false;
        QTest::newRow("a paragraph separator joins two lines at the limit")
            << PictureLine(limit) + QChar(0x2029) + PictureLine(limit) << true;
        QTest::newRow("past the limit after a frame mark")
            << shortLines + QStringLiteral("ab") + QChar(0xFDD0) + PictureLine(limit + 1) << true;
    }
    void longLinesWrapAnywhere()
    {
        QFETCH(QString, text);
        QFETCH(bool, anywhere);
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        QString crLf = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        crLf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        crLf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        // Laid out as read while its CR LF form is made beside: the same.
        RichTextBox beside;
        beside.SetText(RichTextBox::CrLfBeside(text));
        QCOMPARE(beside.wordWrapMode(),
                 anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        QCOMPARE(beside.Text(), crLf);
        box.SetText(text);
        QCOMPARE(box.wordWrapMode(),
                 anywhere ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        QCOMPARE(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(box.Text(), crLf);
        box.viewport()->repaint();
        // Every line of the document is laid out in lines no wider than the
        // window that together hold all its characters.
        QTextBlock longest = box.document()->begin();
        for (QTextBlock b = longest; b.isValid(); b = b.next())
            if (b.length() > longest.length())
                longest = b;
        box.document()->documentLayout()->blockBoundingRect(longest);
        QTextLayout *layout = longest.layout();
        int shown = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QVERIFY(layout->lineAt(i).naturalTextWidth() <= box.viewport()->width());
            shown += layout->lineAt(i).textLength();
        }
        QCOMPARE(shown, longest.length() - 1);
    }

    // Edits that make or remove a long line switch the wrap; the text and
    // the change events are those of any edit.
    void wrapFollowsEdits()
    {
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        box.SetText(QStringLiteral("<p>\r\n</p>"));
        const QString picture = PictureLine(60'000);
        // Pasted in.
        box.SetSelStart(3);
        QSignalSpy changed(&box, &RichTextBox::changed);
        box.SetSelText(picture);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(box.wordWrapMode(), QTextOption::WrapAnywhere);
        QCOMPARE(box.Text(), QStringLiteral("<p>") + picture + QStringLiteral("\r\n</p>"));
        // Removed again: word wrap comes back once the edit is done.
        box.SetSelStart(3);
        box.SetSelLength(picture.size());
        box.SetSelText(QString());
        QTRY_COMPARE(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Two lines under the limit joined into one over it.
        const QString half = PictureLine(30'000);
        box.SetText(half + QStringLiteral("\r\n") + half);
        QCOMPARE(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        box.SetSelStart(half.size());
        box.SetSelLength(2);
        box.SetSelText(QString());
        QTRY_COMPARE(box.wordWrapMode(), QTextOption::WrapAnywhere);
        QCOMPARE(box.Text(), half + half);
        // Typed past the limit.
        box.SetText(PictureLine(50'000));
        QCOMPARE(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        box.setFocus();
        box.SetSelStart(box.TextLength());
        QTest::keyClick(&box, Qt::Key_A);
        QTRY_COMPARE(box.wordWrapMode(), QTextOption::WrapAnywhere);
        QCOMPARE(box.Text(), PictureLine(50'000) + QStringLiteral("a"));
        // A new text without long lines wraps at words again.
        box.SetText(QStringLiteral("kurz"));
        QCOMPARE(box.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // A long line keeps what its layout worked out between paints: each
    // caret blink or repaint would otherwise work it out again over the
    // whole line (seconds for a page of megabytes in one line). Short
    // lines keep nothing, so that a long page costs no more memory.
    void longLinesKeepTheirLayout()
    {
        RichTextBox box;
        box.resize(400, 300);
        box.show();
        const auto kept = [&box](int block) {
            return box.document()->findBlockByNumber(block).layout()->cacheEnabled();
        };
        box.SetText(QStringLiteral("<p>\r\n") + PictureLine(60'000) + QStringLiteral("\r\n</p>"));
        QVERIFY(!kept(0));
        QVERIFY(kept(1));
        QVERIFY(!kept(2));
        // Pasted into a short line.
        box.SetText(QStringLiteral("<p>\r\n</p>"));
        box.SetSelStart(3);
        box.SetSelText(PictureLine(60'000));
        QTRY_VERIFY(kept(0));
        QVERIFY(!kept(1));
        // Typed past the limit.
        box.SetText(QStringLiteral("x\r\n") + PictureLine(50'000));
        QVERIFY(!kept(1));
        box.setFocus();
        box.SetSelStart(box.TextLength());
        QTest::keyClick(&box, Qt::Key_A);
        QTRY_VERIFY(kept(1));
        QVERIFY(!kept(0));
    }

    void clipboardIsRawPlainText()
    {
        RichTextBox box;
        box.show();
        const QString nbsp(QChar(0xA0));
        box.SetText(QStringLiteral("a") + nbsp + QStringLiteral("b\r\nc"));
        box.selectAll();
        box.copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a") + nbsp + QStringLiteral("b\nc"));
        QApplication::clipboard()->setText(QStringLiteral("x\ny"));
        QSignalSpy changed(&box, &RichTextBox::changed);
        box.paste();
        QCOMPARE(box.Text(), QStringLiteral("x\r\ny"));
        QCOMPARE(changed.size(), 1);
        // Qt's cut through the control reports its change before it returns.
        box.SetSelStart(0);
        box.SetSelLength(1);
        box.cut();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x"));
        QCOMPARE(box.Text(), QStringLiteral("\r\ny"));
    }
};

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
