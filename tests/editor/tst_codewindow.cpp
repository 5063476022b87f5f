/*
 * Drives the code window through a fake shell and the registry. It checks how the document text is
 * handed over and back, where tool windows reopen, which tool bar each file kind gets, the cursor
 * panels, undo and redo, umlaut replacement, Ctrl keys, clipboard line ends, the live check,
 * completion and assistant hints. initTestCase installs the shell once and feeds registry signals
 * into the test's fields. init resets globals, the document, the registry and undo before each
 * test, and registers a debug window whose refresh counts checks. cleanup unloads the window and
 * deletes it, so each test gets a new one from Frm_Code::instance().
 */
#include "common/fake_windows.h"
#include "base/registry.h"
#include "common/fake_shell.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/typing.h"
#include "editor/undo_stack.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "editor/ui_text_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

namespace {

// Sends press and release with explicit text, so characters with no key of their own, such as
// umlauts sent as Key_unknown, reach the box as typed text.
void Type(QWidget *w, Qt::Key key, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, w, key, text, mods);
}

} // namespace

class TestCodeWindow : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    // The last text shown in each status panel, by index; the tests read panels 4 and 5.
    QMap<int, QString> panels;
    int modifiedSignals = 0;
    QList<bool> preview;
    // Each assistant sentence with its index, in the order they arrived.
    QList<QPair<int, QString>> animations;
    QStringList helpTexts;
    // How often the debug window registered in init was refreshed, that is, how often the live
    // check ran.
    int checks = 0;

    // Goes through instance(), which makes the window when none exists; this is why the unloaded
    // form can be read again in a test.
    RichTextBox *box() { return Frm_Code::instance()->Txt_Code; }

private slots:
    void initTestCase()
    {
        shell = new FakeShell;
        shell->showAt(1200, 900);
        SetShell(shell);
        InstallDocumentWindow();
        Registry *r = &TheRegistry();
        // These connections are made once here; only the help text and sentence signals are
        // reconnected in init.
        connect(r, &Registry::panelChanged, this, [this](int p, const QString &t) { panels[p] = t; });
        connect(r, &Registry::modified, this, [this] { ++modifiedSignals; });
        connect(r, &Registry::previewCommandsEnabledChanged, this, [this](bool on) { preview << on; });
    }

    void init()
    {
        ResetGlobal();
        Doc().Reset();
        G().MenuHelpAssistant = false;
        panels.clear();
        modifiedSignals = 0;
        preview.clear();
        animations.clear();
        helpTexts.clear();
        checks = 0;
        // Disconnecting first leaves exactly one connection after each init, so each text is
        // recorded once.
        disconnect(&TheRegistry(), &Registry::assistantHelpText, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantHelpText, this, [this](const QString &t) { helpTexts << t; });
        // After Clear, the document window and the debug window have to be registered again.
        TheRegistry().Clear();
        InstallDocumentWindow();
        TheRegistry().RegisterWindow(WindowId::Frm_DeBug, {.show = [] {},
                                                           .refresh = [this] { ++checks; }});
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int i, const QString &t) { animations << qMakePair(i, t); });
        // Static fields outlive unload, so they are reset for each test.
        Frm_Code::SimWindowState = 0;
        Frm_Code::ShowJavaScriptBar = false;
        ResetUndo();
    }

    void cleanup()
    {
        Frm_Code::unload();
        QVERIFY(!Frm_Code::exists());
        // Runs the deferred deletes, so the unloaded widget is really gone before the next test
        // makes a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void loadKeepsTextAndUnloadHandsItBack()
    {
        Doc().SetCodeText(QStringLiteral("<p>\r\nkept</p>"));
        // Starts unmodified, so the checks below show that loading alone sets no modified state.
        Doc().SetDocumentModified(false);
        Frm_Code *form = Frm_Code::instance();
        QVERIFY(Frm_Code::IsLoaded());
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Code"));
        QCOMPARE(form->subWindow()->mdiArea(), shell->area);
        // The size is given in twips, 10590 by 4845, and converted to pixels.
        QCOMPARE(form->size(), QSize(Twips::toPixels(10590), Twips::toPixels(4845)));
        QVERIFY(box()->font().fixedPitch());
        QCOMPARE(box()->font().pointSizeF(), 9.75);
        QCOMPARE(box()->Text(), Doc().CodeText());
        // Taking the text back is no edit.
        QVERIFY(!Doc().DocumentModified());
        QCOMPARE(modifiedSignals, 0);
        QVERIFY(shell->count("ActivateFunktions") > 0);

        box()->SetSelStart(3);
        // Inserting "x" at offset 3 gives "<p>x\r\nkept</p>" and marks the document modified.
        box()->SetSelText(QStringLiteral("x"));
        QVERIFY(Doc().DocumentModified());
        QVERIFY(modifiedSignals > 0);

        Frm_Code::unload();
        QVERIFY(!Frm_Code::IsLoaded());
        QVERIFY(!Frm_Code::exists());
        // Unloading writes the edited box text back into the document.
        QCOMPARE(Doc().CodeText(), QStringLiteral("<p>x\r\nkept</p>"));
        // Unloading empties both cursor panels.
        QCOMPARE(panels.value(4), QString());
        QCOMPARE(panels.value(5), QString());
        // A new window loads the text that was handed back.
        QCOMPARE(Frm_Code::instance()->Txt_Code->Text(), QStringLiteral("<p>x\r\nkept</p>"));
    }

    void toolWindowsReopenWhereTheyWere()
    {
        std::array<TwipsRect, 6> geometry{};
        std::array<int, 6> closed{};
        std::array<bool, 6> loaded{};
        const WindowId ids[6] = {WindowId::Frm_TagTools, WindowId::Frm_Color, WindowId::Frm_QLS,
                                 WindowId::Frm_Events, WindowId::Frm_Characters, WindowId::Frm_FormatSubClass};
        // Six fake tool windows. show marks a window loaded and gives it the place {5, 6, 700,
        // 800}; unload counts the closes; the arrays are captured by reference and shared with
        // RegisterPlace.
        for (size_t i = 0; i < 6; ++i) {
            TheRegistry().RegisterWindow(ids[i], {.show =
                                                      [&, i] {
                                                          loaded[i] = true;
                                                          geometry[i] = {5, 6, 700, 800};
                                                      },
                                                  .unload =
                                                      [&, i] {
                                                          ++closed[i];
                                                          loaded[i] = false;
                                                      },
                                                  .isLoaded = [&, i] { return loaded[i]; }});
            TheRegistry().RegisterPlace(ids[i], {.geometry = [&, i] { return geometry[i]; },
                                                 .setGeometry =
                                                     [&, i](const TwipsRect &r) {
                                                         geometry[i] = r;
                                                         return true;
                                                     }});
        }
        // Element 1 is the open flag and elements 2 to 5 the place. Only the tool windows whose
        // flag is exactly "True" are opened: "true" and " True" are not.
        G().TagToolPos = {"", "True", " 100", " 200", " 300", " 400"};
        G().ColorToolPos = {"", "true", " 1", " 2", " 3", " 4"};
        G().QLSToolPos = {"", " True", " 1", " 2", " 3", " 4"};
        G().FormatSubClassPos = {"", "True", " 10", " 20", " 30", " 40"};
        Frm_Code::instance();
        QVERIFY(loaded[0]);
        QVERIFY(!loaded[1]);
        QVERIFY(!loaded[2]);
        QVERIFY(loaded[5]);
        QVERIFY((geometry[0] == TwipsRect{100, 200, 300, 400}));
        // The class list gets back only its place.
        QVERIFY((geometry[5] == TwipsRect{10, 20, 700, 800}));

        // The negative value shows that the number format puts a blank before non-negative numbers
        // only, and keeps 1234.5 as it is.
        geometry[0] = {-15, 30, 1234.5, 99};
        Frm_Code::unload();
        QCOMPARE(G().TagToolPos, (PosArray{"", "True", "-15", " 30", " 1234.5", " 99"}));
        // The class list's stored position stays as it was, although its geometry differs from
        // that position.
        QCOMPARE(G().FormatSubClassPos, (PosArray{"", "True", " 10", " 20", " 30", " 40"}));
        // The colour tool was not loaded, so its flag is written back as "False" while its place
        // is kept.
        QCOMPARE(G().ColorToolPos, (PosArray{"", "False", " 1", " 2", " 3", " 4"}));
        // Only the windows that were loaded are closed, each once.
        QCOMPARE(closed[0], 1);
        QCOMPARE(closed[5], 1);
        QCOMPARE(closed[1], 0);
    }

    void toolBarFollowsTheDocumentKind()
    {
        Frm_Code *form = Frm_Code::instance();
        // An upper-case ".JS" still counts as JavaScript.
        Doc().SetCurrentFile(QStringLiteral("/site/app.JS"));
        form->ActivateToolBar();
        QCOMPARE(form->windowTitle(), QStringLiteral("JavaScript Code"));
        // With the bar shown, the text starts 330 twips down; without it, the text starts at 0.
        QCOMPARE(form->TextTop(), 330.0);
        QVERIFY(!form->Pic_ToolBar->isHidden());
        QCOMPARE(form->Txt_Code->y(), Twips::toPixels(330));
        // The preview commands are switched off for JavaScript and back on for HTML.
        QCOMPARE(preview.last(), false);
        Doc().SetCurrentFile(QStringLiteral("/site/index.htm"));
        form->ActivateToolBar();
        QCOMPARE(form->windowTitle(), QStringLiteral("HTML Code"));
        QCOMPARE(form->TextTop(), 0.0);
        QVERIFY(form->Pic_ToolBar->isHidden());
        QCOMPARE(form->Txt_Code->y(), 0);
        QCOMPARE(preview.last(), true);
        // The text box never reaches past the window.
        QVERIFY(form->Txt_Code->geometry().bottom() <= form->height());
    }

    void cursorPosition()
    {
        Frm_Code *form = Frm_Code::instance();
        box()->SetText(QStringLiteral("one\r\ntwo\r\nthree"));
        // In "one\r\ntwo\r\nthree" each CR LF counts two, so offset 10 is the "t" of "three":
        // panel texts "Ze 3" and "Sp 1".
        box()->SetSelStart(10);
        QCOMPARE(panels.value(4), QStringLiteral("Ze 3"));
        QCOMPARE(panels.value(5), QStringLiteral("Sp 1"));
        box()->SetSelStart(7);
        form->GetCursorPos();
        QCOMPARE(panels.value(4), QStringLiteral("Ze 2"));
        QCOMPARE(panels.value(5), QStringLiteral("Sp 3"));
    }

    void typingUndoRedo()
    {
        Frm_Code::instance();
        box()->SetText(QStringLiteral("ab"));
        ResetUndo();
        box()->SetSelStart(2);
        Type(box(), Qt::Key_C, QStringLiteral("c"));
        QCOMPARE(box()->Text(), QStringLiteral("abc"));
        // Slot 1 holds the newest text and slot 2 the one before the key.
        QCOMPARE(TheUndoStack().Slot(1), QStringLiteral("abc"));
        QCOMPARE(TheUndoStack().Slot(2), QStringLiteral("ab"));
        QVERIFY(UndoUsed());
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("ab"));
        QVERIFY(!G().UndoRunning);
        QCOMPARE(box()->SelStart(), qint64(2));     // at the end of the shorter text
        DoRedo();
        QCOMPARE(box()->Text(), QStringLiteral("abc"));
        // After redo the caret stays at 2, not after the "c" that came back.
        QCOMPARE(box()->SelStart(), qint64(2));
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("ab"));
        // An arrow key changes nothing and keeps the way back to the redo.
        Type(box(), Qt::Key_Left, QString());
        DoRedo();
        QCOMPARE(box()->Text(), QStringLiteral("abc"));
        // Nothing to undo right after a reset.
        ResetUndo();
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("abc"));
    }

    // Ctrl+Z and Ctrl+Y in the text run the Edit menu's Undo and Redo.
    void undoRedoKeys()
    {
        Frm_Code::instance();
        box()->SetText(QStringLiteral("ab"));
        ResetUndo();
        box()->SetSelStart(2);
        Type(box(), Qt::Key_C, QStringLiteral("c"));
        Type(box(), Qt::Key_D, QStringLiteral("d"));
        // Each Ctrl+Z undoes one typed character, "d" first; Ctrl+Y then redoes them in the same
        // order.
        Type(box(), Qt::Key_Z, QString(), Qt::ControlModifier);
        QCOMPARE(box()->Text(), QStringLiteral("abc"));
        Type(box(), Qt::Key_Z, QString(), Qt::ControlModifier);
        QCOMPARE(box()->Text(), QStringLiteral("ab"));
        Type(box(), Qt::Key_Y, QString(), Qt::ControlModifier);
        QCOMPARE(box()->Text(), QStringLiteral("abc"));
        Type(box(), Qt::Key_Y, QString(), Qt::ControlModifier);
        QCOMPARE(box()->Text(), QStringLiteral("abcd"));
    }

    void umlauts_data()
    {
        QTest::addColumn<bool>("autoUml");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // With the option on, an "ä" after "&" becomes an entity, while one alone becomes "ae";
        // "ß" is left unchanged, and with the option off nothing is replaced.
        QTest::newRow("entity") << true << "&ä" << "&auml;";
        QTest::newRow("alone") << true << "xä" << "xae";
        QTest::newRow("capital") << true << "Ü" << "Ue";
        QTest::newRow("sharp s") << true << "ß" << "ß";
        QTest::newRow("switched off") << false << "&ä" << "&ä";
    }
    void umlauts()
    {
        QFETCH(bool, autoUml);
        QFETCH(QString, typed);
        G().MenuToolsAutoUml = autoUml;
        Frm_Code::instance();
        for (QChar c : typed)
            Type(box(), Qt::Key_unknown, QString(c));
        QTEST(box()->Text(), "result");
        // After any replacement the caret ends after the text.
        QCOMPARE(box()->SelStart(), box()->TextLength());
    }

    void umlautSnapshots()
    {
        G().MenuToolsAutoUml = true;
        Frm_Code::instance();
        Type(box(), Qt::Key_unknown, QStringLiteral("ä"));
        QCOMPARE(box()->Text(), QStringLiteral("ae"));
        // Undo steps back through the snapshots the replacement left: first "aeä", then the typed
        // "ä", then empty.
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("aeä"));
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("ä"));
        DoUndo();
        QCOMPARE(box()->Text(), QString());
    }

    void ctrlKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("clipboard");
        // Ctrl+3 inserts KeyCombos[4] over the selection; Ctrl+0 finds an empty text there and so
        // deletes the selection.
        QTest::newRow("Ctrl+3 inserts the fourth text") << int(Qt::Key_3) << "one THREE three" << "before";
        QTest::newRow("Ctrl+0 with an empty text deletes") << int(Qt::Key_0) << "one  three" << "before";
        QTest::newRow("Ctrl+Q leaves the text") << int(Qt::Key_Q) << "one two three" << "before";
        QTest::newRow("Ctrl+B leaves the text") << int(Qt::Key_B) << "one two three" << "before";
        QTest::newRow("Ctrl+X cuts") << int(Qt::Key_X) << "one  three" << "two";
        QTest::newRow("Ctrl+V pastes over") << int(Qt::Key_V) << "one before three" << "before";
        QTest::newRow("Ctrl+C copies only") << int(Qt::Key_C) << "one two three" << "two";
    }
    void ctrlKeys()
    {
        QFETCH(int, key);
        // The text is set at index 4, the one Ctrl+3 inserts.
        G().KeyCombos[4] = QStringLiteral("THREE");
        // The clipboard is preset so each row can show whether the key changed it.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        Frm_Code::instance();
        box()->SetText(QStringLiteral("one two three"));
        // Selects "two", offsets 4 to 6.
        box()->SetSelStart(4);
        box()->SetSelLength(3);
        QTest::keyClick(box(), Qt::Key(key), Qt::ControlModifier);
        QTEST(box()->Text(), "result");
        QTEST(QApplication::clipboard()->text(), "clipboard");
    }

    void ctrlCLeavesTheCaretAfterTheCopiedText()
    {
        Frm_Code::instance();
        box()->SetText(QStringLiteral("one\r\ntwo three"));
        box()->SetSelStart(3);
        // Offsets 3 to 7 are CR, LF and "two"; on the clipboard this becomes "\ntwo", and the
        // caret then goes to 3 + 5 = 8.
        box()->SetSelLength(5);
        Doc().SetDocumentModified(false);
        QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\ntwo"));
        QCOMPARE(box()->SelStart(), qint64(8));
        QCOMPARE(box()->SelLength(), qint64(0));
        // Copying does not mark the document modified.
        QVERIFY(!Doc().DocumentModified());
    }

    // Other programs read the clipboard with LF line ends, whichever way the
    // text left the document; the document keeps its own.
    void copiedLinesEndWithLf_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("Ctrl+C") << 0 << "a\r\nb\r\nc\r\nd";
        QTest::newRow("Ctrl+X") << 1 << "a\r\nd";
        QTest::newRow("Edit menu copy") << 2 << "a\r\nb\r\nc\r\nd";
        QTest::newRow("Edit menu cut") << 3 << "a\r\nd";
        QTest::newRow("the control's own copy") << 4 << "a\r\nb\r\nc\r\nd";
    }
    void copiedLinesEndWithLf()
    {
        QFETCH(int, way);
        Frm_Code::instance();
        box()->SetText(QStringLiteral("a\r\nb\r\nc\r\nd"));
        box()->SetSelStart(3);
        box()->SetSelLength(6);   // "b", CR LF, "c", CR LF
        switch (way) {
        case 0: QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier); break;
        case 1: QTest::keyClick(box(), Qt::Key_X, Qt::ControlModifier); break;
        case 2: Menu_Edit_Copy_Click(); break;
        case 3: Menu_Edit_Cut_Click(); break;
        default: box()->copy(); break;
        }
        // Whichever way the text is copied, both CR LF pairs arrive as LF.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b\nc\n"));
        QTEST(box()->Text(), "remaining");
    }

    void pastedLineEndsBecomeLineBreaks_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("LF, Edit menu") << "1\n2\n" << false << "x1\r\n2\r\ny";
        QTest::newRow("CR LF, Edit menu") << "1\r\n2\r\n" << false << "x1\r\n2\r\ny";
        QTest::newRow("CR, Edit menu") << "1\r2\r" << false << "x1\r\n2\r\ny";
        // Each CR, LF and CR LF becomes one CR LF: "1\r2\n3\r\n\n" gives four line breaks, not
        // five.
        QTest::newRow("mixed, Edit menu") << "1\r2\n3\r\n\n" << false << "x1\r\n2\r\n3\r\n\r\ny";
        QTest::newRow("LF, Ctrl+V") << "1\n2\n" << true << "x1\r\n2\r\ny";
        QTest::newRow("CR, Ctrl+V") << "1\r2\r" << true << "x1\r\n2\r\ny";
    }
    void pastedLineEndsBecomeLineBreaks()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, keys);
        Frm_Code::instance();
        box()->SetText(QStringLiteral("xy"));
        box()->SetSelStart(1);
        QApplication::clipboard()->setText(clipboard);
        if (keys)
            QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
        else
            Menu_Edit_Paste_Click();
        QTEST(box()->Text(), "result");
        // The caret ends right before "y", after the pasted text.
        QCOMPARE(box()->SelStart(), box()->TextLength() - 1);
    }

    void tabGoesInFrontOfTheSelection()
    {
        Frm_Code::instance();
        box()->SetText(QStringLiteral("ab"));
        box()->SetSelStart(0);
        box()->SetSelLength(2);
        // Tab goes in front of the selected "ab" instead of replacing it.
        QTest::keyClick(box(), Qt::Key_Tab);
        QCOMPARE(box()->Text(), QStringLiteral("\tab"));
    }

    void liveCheckOncePerChange()
    {
        // The live check runs only while the debug window counts as loaded.
        FakeLoaded(WindowId::Frm_DeBug, true);
        Frm_Code::instance();
        box()->SetText(QStringLiteral("a\r\nb\r\nc\r\nd"));
        box()->SetSelStart(0);
        // Three caret moves without an edit still leave a single check.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box(), Qt::Key_Down);
        QCOMPARE(checks, 1);
        // Typing and Return add exactly one more check.
        Type(box(), Qt::Key_X, QStringLiteral("x"));
        QTest::keyClick(box(), Qt::Key_Return);
        QCOMPARE(checks, 2);
        // Ctrl+digit checks whatever the flag says.
        QTest::keyClick(box(), Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(checks, 3);
    }

    void memberListAfterDot()
    {
        Doc().SetCurrentFile(QStringLiteral("/s/a.js"));
        Frm_Code::instance();
        // Set after the window is made, because making it reads the shipped list into this field
        // (see dataTextsAndTagHelp). The "*" and "#" marks on the members are not shown in the
        // list.
        Frm_Code::JavaScriptObjectText = QStringLiteral("<js-document- *write, #title, <e- ");
        QListWidget *list = Frm_Code::instance()->Lvw_Attributes;
        box()->SetText(QStringLiteral("var x = document"));
        box()->SetSelStart(box()->TextLength());
        QTest::keyClick(box(), Qt::Key_Period);
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("write"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("title"));
        // Not in an HTML page without the bar.
        Doc().SetCurrentFile(QStringLiteral("/s/a.htm"));
        list->clear();
        QTest::keyClick(box(), Qt::Key_Period);
        QVERIFY(!list->isVisible());
        QCOMPARE(list->count(), 0);
    }

    void ctrlSpaceStartsCompletion()
    {
        Frm_Code::instance();
        // The blank goes in first; the word before it is then completed.
        box()->SetText(QStringLiteral("alpha al"));
        box()->SetSelStart(box()->TextLength());
        QTest::keyClick(box(), Qt::Key_Space, Qt::ControlModifier);
        QCOMPARE(box()->Text(), QStringLiteral("alpha alpha "));
    }

    void tagHints()
    {
        G().MenuHelpAssistant = true;
        // A tag list with "-" as separator; "tabel" is not in it.
        G().TagList = QStringLiteral("-table-");
        Frm_Code::instance();
        for (QChar c : QStringLiteral("<tabel>"))
            Type(box(), Qt::Key_unknown, QString(c));
        // One wrong-tag sentence at index 2 for the whole "<tabel>", plus an empty help text.
        QCOMPARE(animations.size(), 1);
        QCOMPARE(animations.at(0).first, 2);
        QVERIFY(animations.at(0).second.endsWith(QStringLiteral("Falscher Tag: <tabel>")));
        QVERIFY(helpTexts.contains(QString()));
        // Two "<" in a row produce the unclosed-tag help text.
        Type(box(), Qt::Key_unknown, QStringLiteral("<"));
        Type(box(), Qt::Key_unknown, QStringLiteral("<"));
        QCOMPARE(helpTexts.last(), QStringLiteral("Ich glaube Sie haben vergessen den letzten Tag zu schließen."));
    }

    // The shipped help file and object list, as the window reads them.
    void dataTextsAndTagHelp()
    {
        G().MenuHelpAssistant = true;
        G().TagList = QStringLiteral("-p-table-");
        Frm_Code::instance();
        // The shipped texts are loaded when the window is made: the object list holds "<js-"
        // entries and no "<h-" entries, and the help text ends in a blank.
        QVERIFY(Frm_Code::JavaScriptObjectText.startsWith(QStringLiteral("<js-")));
        QVERIFY(!Frm_Code::JavaScriptObjectText.contains(QStringLiteral("<h-")));
        QVERIFY(Frm_Code::AttributeListText.size() > Frm_Code::JavaScriptObjectText.size());
        QVERIFY(Frm_Code::AssistantHelpText.endsWith(QLatin1Char(' ')));
        for (QChar c : QStringLiteral("<table "))
            Type(box(), Qt::Key_unknown, QString(c));
        QCOMPARE(animations.size(), 1);
        // A known tag followed by a blank gives one sentence at index 1 with that tag's
        // description.
        QCOMPARE(animations.at(0).first, 1);
        QVERIFY(animations.at(0).second.startsWith(QStringLiteral("Der Tag table erzeugt eine Tabelle.")));
    }

    void autoMaximizeStartsFilled()
    {
        G().AutoMaximize = true;
        Frm_Code::instance();
        // Auto-maximize records state 2 in SimWindowState, while the MDI subwindow itself is not
        // maximized.
        QCOMPARE(Frm_Code::SimWindowState, short(2));
        QVERIFY(!Frm_Code::instance()->subWindow()->isMaximized());
    }
};

QTEST_MAIN(TestCodeWindow)
#include "tst_codewindow.moc"
