// Alt with a letter in the program's text boxes: nothing typed where no
// access key of the window takes the letter; the access key still works,
// and AltGr still types its characters.
#include "platform/ui_alt_letters.h"
#include "platform/ui_richtextbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

namespace {
// The text a box shows.
QString TextOf(QWidget *w)
{
    // Tries the four kinds in turn, and any other widget yields an empty string; for the editable
    // combo box, currentText is what its line edit shows.
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(w))
        return spin->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    return QString();
}
}

class TestAltLetters : public QObject {
    Q_OBJECT

    struct Window {
        QDialog dialog;
        QLineEdit *edit = new QLineEdit;
        QSpinBox *spin = new QSpinBox;
        QComboBox *combo = new QComboBox;
        QPlainTextEdit *plain = new QPlainTextEdit;
        // The ampersand gives the button Alt+W as its access key, the only one in this window, so
        // the letters used in altLetters belong to no access key.
        QPushButton *button = new QPushButton(QStringLiteral("&Weiter"));
        int clicks = 0;
        Window()
        {
            auto *layout = new QVBoxLayout(&dialog);
            // Editable, so the combo box has an inner line edit that takes the focus and the
            // typing.
            combo->setEditable(true);
            // With this range a 7 that got through would show as 17 and be accepted, so the
            // expected 1 shows that Alt+7 typed nothing.
            spin->setRange(0, 99999);
            for (QWidget *w : std::initializer_list<QWidget *>{edit, spin, combo, plain, button})
                layout->addWidget(w);
            QObject::connect(button, &QPushButton::clicked, &dialog, [this] { ++clicks; });
        }
        QWidget *box(const QString &name)
        {
            if (name == QLatin1String("line"))
                return edit;
            if (name == QLatin1String("spin"))
                return spin;
            if (name == QLatin1String("combo"))
                return combo;
            return plain;
        }
    };

private slots:
    void initTestCase() { AltLetters::Install(); }

    void altLetters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");   // what the box then shows after "1"
        for (const char *box : {"line", "spin", "combo", "plain"}) {
            const QString name = QLatin1String(box);
            // text is the character the event carries; with Alt held it must not reach the box, so
            // only the 1 typed before it remains.
            QTest::newRow(qPrintable(name + QLatin1String(": Alt+X"))) << name << int(Qt::Key_X) << int(Qt::AltModifier)
                                                                       << "x" << "1";
            QTest::newRow(qPrintable(name + QLatin1String(": Alt+Shift+Q")))
                << name << int(Qt::Key_Q) << int(Qt::AltModifier | Qt::ShiftModifier) << "Q" << "1";
            QTest::newRow(qPrintable(name + QLatin1String(": Alt+7"))) << name << int(Qt::Key_7) << int(Qt::AltModifier)
                                                                       << "7" << "1";
        }
        // AltGr: the group switch on X11, Ctrl+Alt elsewhere; digits for the spin box.
        QTest::newRow("line: AltGr+Q") << "line" << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@" << "1@";
        // Ctrl with Alt and a character is expected to type the way AltGr does, so the brace
        // follows the 1.
        QTest::newRow("line: Ctrl+Alt+7") << "line" << int(Qt::Key_BraceLeft)
                                          << int(Qt::ControlModifier | Qt::AltModifier) << "{" << "1{";
        // The key is given as a bare number; the character in text is what the combo's line edit
        // must show after the 1.
        QTest::newRow("combo: AltGr+E") << "combo" << 0x20AC << int(Qt::GroupSwitchModifier)
                                        << QStringLiteral("€") << QStringLiteral("1€");
        QTest::newRow("plain: AltGr+8") << "plain" << int(Qt::Key_BracketLeft) << int(Qt::GroupSwitchModifier)
                                        << "[" << "1[";
    }
    void altLetters()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        Window w;
        w.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        QWidget *target = w.box(box);
        target->setFocus();
        // For the combo box the focus lands on its inner line edit, a child of the target, so
        // either case is accepted; QTRY waits for the focus change to arrive.
        QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
        // A fresh spin box shows 0; selecting it lets the typed 1 replace it, so the box then
        // shows 1.
        if (auto *spin = qobject_cast<QSpinBox *>(target))
            spin->selectAll();
        // Keys go to the widget that really has the focus, which is the inner line edit in the
        // combo case.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClicks(focus, QStringLiteral("1"));
        // Press and release are sent separately so that each event carries exactly the given
        // modifiers and text.
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QTest::sendKeyEvent(QTest::Release, focus, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(TextOf(target), typed);
        // Zero clicks shows that the key was not taken as the button's access key.
        QCOMPARE(w.clicks, 0);
    }

    // A letter that a button of the window has as access key clicks it, as
    // before, and types nothing.
    void accessKeyStillWorks()
    {
        Window w;
        w.dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        w.edit->setFocus();
        QTRY_VERIFY(w.edit->hasFocus());
        QTest::keyClick(w.edit, Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(w.clicks, 1);
        QCOMPARE(w.edit->text(), QString());
    }

    // The document control decides for itself: its key handler sees Alt
    // with a letter, which types nothing there either.
    void documentControlSeesTheKey()
    {
        QWidget window;
        auto *box = new RichTextBox(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        box->setFocus();
        int down = 0;
        connect(box, &RichTextBox::keyDown, box, [&down](int *code, int, bool *) { down = *code; });
        QTest::keyClick(box, Qt::Key_X, Qt::AltModifier);
        // down changes from 0 only if the handler ran, so this shows that the handler saw the key
        // while Alt was held.
        QCOMPARE(down, 88);
        QCOMPARE(box->Text(), QString());
    }
};

QTEST_MAIN(TestAltLetters)
#include "tst_altletters.moc"
