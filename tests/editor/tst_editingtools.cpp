// The editing tools on a live document window: search and replace, line
// zoom, key combinations, the text routines on the document, the popup list,
// word completion and the JavaScript bar.
#include "common/fake_windows.h"
#include "common/fake_shell.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/frm_keycombo.h"
#include "editor/frm_linezoom.h"
#include "editor/frm_search.h"
#include "editor/ui_editing_tools.h"
#include "editor/ui_text_routines.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_twips.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QContextMenuEvent>

// Test class that drives the editing tools against one shared document window. initTestCase
// installs the shell and the windows once. init and cleanup then reset the globals, the document
// and the undo history and unload the dialogs, so each test starts on a fresh Frm_Code and a fresh
// search dialog.
class TestEditingTools : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    // Captions reported by the registry's menuAttributeAdded signal, through the connection made
    // in init. Tests clear it before a click so that they compare only what that click added.
    QStringList menuItems;
    // Each assistantSentence emission as (index, text). searchCloses expects two entries: the
    // dialog's sentence, then (0, empty).
    QList<QPair<int, QString>> animations;

    // Calls instance() each time, so after Frm_Code::unload the next call reaches the text box of
    // the new window, not a deleted one.
    RichTextBox *box() { return Frm_Code::instance()->Txt_Code; }
    // Replaces the document text and makes it the undo baseline: ResetUndo drops the history and
    // SaveUndo records this text. A later DoUndo then returns to exactly this text rather than to
    // whatever an earlier step left.
    void setText(const QString &text)
    {
        box()->SetText(text);
        ResetUndo();
        SaveUndo();
    }
    // Runs a step that ends with the "Das Durchsuchen ist beendet." message.
    template <typename F>
    void expectEndMessage(F step)
    {
        // Cleared first, so the comparison below sees only messages raised by step.
        MsgBox::clearShownTexts();
        // Queued before the step, so the box the step opens gets its answer instead of waiting for
        // a click.
        MsgBox::queueAnswer(QMessageBox::Ok);
        step();
        // Exactly one message, and it must be the end text. No message, or any further one, fails
        // the test.
        QCOMPARE(MsgBox::shownTexts(), QStringList{QStringLiteral("Das Durchsuchen ist beendet.")});
    }
    // Shows the search dialog through the registry and types what into the first field. A null
    // with leaves a plain search. Any non-null with, even an empty one, clicks option 0 and fills
    // the second field; replaceOneAtATime shows this enables the replace field and button.
    Frm_Search *search(const QString &what, const QString &with = QString())
    {
        TheRegistry().ShowWindow(WindowId::Frm_Search);
        Frm_Search *f = Frm_Search::instance();
        f->Txt_Search[0]->setText(what);
        // isNull, not isEmpty: the default QString() skips replace mode, but an empty literal
        // would still enter it.
        if (!with.isNull()) {
            // click() toggles, so this relies on the dialog starting with option 0 off. cleanup
            // unloads the dialog after each test.
            f->Chk_Option[0]->click();
            f->Txt_Search[1]->setText(with);
        }
        return f;
    }

private slots:
    // Runs once for the whole class. The fake shell is shown and registered, then the document
    // window and editing tools are installed. Every test uses this same shell.
    void initTestCase()
    {
        shell = new FakeShell;
        shell->showAt(1200, 900);
        SetShell(shell);
        InstallDocumentWindow();
        InstallEditingTools();
    }

    // Runs before each test. It restores the globals, marks the assistant as not loaded, empties
    // the document and sets short tag and word lists. The tag-case, close-tag and popup tests work
    // on these lists.
    void init()
    {
        ResetGlobal();
        FakeLoaded(WindowId::Frm_Assistant, false);
        Doc().Reset();
        G().MenuHelpAssistant = false;
        // Off, so a right click shows the popup list.
        // listStaysInsideTheTextAndMenuModeUsesTheContextMenu turns it on to get the context menu
        // instead.
        G().UseWindowsMenu = false;
        // Names separated by '-'. In tagCaseForSavingAndTheMenu, LCaseTags lowers TABLE and TD but
        // leaves TR, which this list lacks.
        G().TagList = QStringLiteral("-!DOCTYPE-/!DOCTYPE-TABLE-/TABLE-TD-/TD-P-/P-BR-/BR-");
        // BR between 'ß' separators. closeTagInsertsAtTheCaret relies on it: CloseTag passes over
        // the <br> and closes the <p>.
        G().NoCloseTagList = QStringLiteral("ßBRß");
        // Groups run from "<w" to "<e- ", with words separated by 'ß'. The first group gives
        // rightClickOnAWordOffersItsGroup its three items; popupListFitsItsItems builds its own
        // group in this shape.
        G().WordChangeList = QStringLiteral("<wßleftßcenterßrightß<e- <wßgetßpostß<e- ");
        menuItems.clear();
        // The main window's context menu, as the document window fills it.
        disconnect(&TheRegistry(), &Registry::menuAttributeAdded, this, nullptr);
        disconnect(&TheRegistry(), &Registry::menuAttributesUnloaded, this, nullptr);
        disconnect(&TheRegistry(), &Registry::codeMenuRequested, this, nullptr);
        connect(&TheRegistry(), &Registry::menuAttributeAdded, this,
                [this](const QString &c, const QString &) { menuItems << c; });
        MsgBox::clearShownTexts();
        // Creates the document window again, since cleanup unloaded it.
        Frm_Code::instance();
        ResetUndo();
    }

    // The search dialog is unloaded, then the document window. Posting deferred deletes at once
    // destroys both before the next init builds new ones.
    void cleanup()
    {
        Frm_Search::unload();
        Frm_Code::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // --- search and replace ---

    void searchStepsThroughMatchesAndEnds()
    {
        // "ab" occurs at positions 1 and 4 of "xab ab".
        setText(QStringLiteral("xab ab"));
        Frm_Search *f = search(QStringLiteral("ab"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Suchen"));
        // Cmd_Control[1] steps to the next match. It stays disabled until a search has started
        // with Cmd_Control[5].
        QVERIFY(!f->Cmd_Control[1]->isEnabled());
        f->Cmd_Control[5]->click();
        QCOMPARE(box()->SelStart(), 1);
        QCOMPARE(box()->SelLength(), 2);
        QVERIFY(f->Cmd_Control[1]->isEnabled());
        f->Cmd_Control[1]->click();
        QCOMPARE(box()->SelStart(), 4);
        // The third step finds nothing after position 4. It ends the search, disables the next
        // button and sets SearchFinished.
        expectEndMessage([&] { f->Cmd_Control[1]->click(); });
        QVERIFY(!f->Cmd_Control[1]->isEnabled());
        QVERIFY(f->SearchFinished);
        // Typing in a box while a search is under way starts over.
        f->Cmd_Control[5]->click();
        f->Txt_Search[0]->setText(QStringLiteral("a"));
        QVERIFY(!f->Cmd_Control[1]->isEnabled());
        QCOMPARE(f->SearchPosition, 0);
    }

    void searchCaseAndSelection()
    {
        setText(QStringLiteral("xab"));
        // "AB" is found at 1 in "xab" while option 1 is off. Checking option 1 makes the same
        // search fail, so option 1 is the case match.
        Frm_Search *f = search(QStringLiteral("AB"));
        f->Cmd_Control[5]->click();
        QCOMPARE(box()->SelStart(), 1);
        f->Chk_Option[1]->click();
        expectEndMessage([&] { f->Cmd_Control[5]->click(); });
        // A match that begins before the selection is not found.
        f->Chk_Option[1]->click();
        // Opt_Option[1] limits the search to the selection. The selection is just "b" at 2, while
        // the match "ab" begins at 1, outside it.
        f->Opt_Option[1]->setChecked(true);
        box()->SetSelStart(2);
        box()->SetSelLength(1);
        expectEndMessage([&] { f->Cmd_Control[5]->click(); });
        // An empty search text is found nowhere.
        f->Opt_Option[0]->setChecked(true);
        f->Txt_Search[0]->clear();
        expectEndMessage([&] { f->Cmd_Control[5]->click(); });
    }

    // Each click on Cmd_Control[2] replaces only the next match.
    void replaceOneAtATime()
    {
        setText(QStringLiteral("a-a-a"));
        Frm_Search *f = search(QStringLiteral("a"), QStringLiteral("bb"));
        QVERIFY(f->Cmd_Control[2]->isEnabled());
        QVERIFY(f->Txt_Search[1]->isEnabled());
        f->Cmd_Control[2]->click();
        QCOMPARE(box()->Text(), QStringLiteral("bb-a-a"));
        f->Cmd_Control[2]->click();
        QCOMPARE(box()->Text(), QStringLiteral("bb-bb-a"));
        // The range end follows the text: 5 characters, plus 1 for each "a" turned into "bb",
        // gives 7 after two replacements.
        QCOMPARE(f->RangeEnd, 7);
    }

    // Option 2 turns Cmd_Control[2] into replace-all.
    void replaceAllIsOneEditAndEnds()
    {
        setText(QStringLiteral("a a"));
        // The replacement "aa" contains the search text. Reaching the end message with "aa aa"
        // shows the search goes on after each inserted text instead of matching it again.
        Frm_Search *f = search(QStringLiteral("a"), QStringLiteral("aa"));
        f->Chk_Option[2]->click();
        QCOMPARE(f->Cmd_Control[2]->text(), QStringLiteral("Alles &ersetzen"));
        expectEndMessage([&] { f->Cmd_Control[2]->click(); });
        QCOMPARE(box()->Text(), QStringLiteral("aa aa"));
        // One DoUndo restores "a a", so all the replacements form a single undo step.
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("a a"));
    }

    void replaceAllInSelectionKeepsTheRangeSelected()
    {
        // The selection from 3, length 5, covers the second and third "ab". Replacing both with
        // "X" shrinks it to 3 characters, "X X", still starting at 3.
        setText(QStringLiteral("ab ab ab ab"));
        Frm_Search *f = search(QStringLiteral("ab"), QStringLiteral("X"));
        f->Chk_Option[2]->click();
        f->Opt_Option[1]->setChecked(true);
        box()->SetSelStart(3);
        box()->SetSelLength(5);
        expectEndMessage([&] { f->Cmd_Control[2]->click(); });
        QCOMPARE(box()->Text(), QStringLiteral("ab X X ab"));
        QCOMPARE(box()->SelStart(), 3);
        QCOMPARE(box()->SelText(), QStringLiteral("X X"));
    }

    // After "Das Durchsuchen ist beendet." the keys go to the search box,
    // its text ready to be typed over, whichever button ended the search.
    void searchEndGivesTheKeysToTheSearchBox_data()
    {
        QTest::addColumn<bool>("replaceAll");
        QTest::newRow("replace all") << true;
        QTest::newRow("nothing found") << false;
    }
    void searchEndGivesTheKeysToTheSearchBox()
    {
        QFETCH(bool, replaceAll);
        setText(QStringLiteral("<footer>a</footer>"));
        // "fehlt" does not occur, so that row ends with nothing found. The other row replaces
        // every "footer" with "fuss".
        Frm_Search *f = search(replaceAll ? QStringLiteral("footer") : QStringLiteral("fehlt"),
                               replaceAll ? QStringLiteral("fuss") : QString());
        if (replaceAll)
            f->Chk_Option[2]->click();
        // Index 2 is the replace button and index 5 the search button, as in the tests above.
        QPushButton *button = f->Cmd_Control[replaceAll ? 2 : 5];
        // Focus is put on the button first, so the check below proves that ending the search moved
        // it.
        button->setFocus();
        QCOMPARE(f->focusWidget(), button);
        expectEndMessage([&] { button->click(); });
        QCOMPARE(f->focusWidget(), f->Txt_Search[0]);
        QCOMPARE(f->Txt_Search[0]->selectedText(), f->Txt_Search[0]->text());
        QVERIFY(!f->Txt_Search[0]->text().isEmpty());
    }

    // Every way of closing takes the dialog off the screen, and opening it
    // again shows one dialog, not a second beside a stale one.
    void searchCloses_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Escape") << 0;
        QTest::newRow("close button") << 1;
        QTest::newRow("window frame") << 2;
        QTest::newRow("document closed") << 3;
    }
    // Each data row closes the dialog one way, then checks that it is gone, that the assistant
    // pane was cleared once and that reopening yields a single visible dialog.
    void searchCloses()
    {
        QFETCH(int, way);
        // With the assistant marked as loaded, the dialog sends its sentences through
        // assistantSentence.
        FakeLoaded(WindowId::Frm_Assistant, true);
        animations.clear();
        // Data rows run this function again. Without the disconnect each row would add another
        // lambda, and animations would hold each sentence more than once.
        disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
        connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int i, const QString &t) { animations << qMakePair(i, t); });
        // QPointer turns null when the dialog is deleted, which the check after the deferred
        // deletes relies on.
        QPointer<Frm_Search> f = search(QStringLiteral("x"));
        QVERIFY(f->isVisible());
        switch (way) {
        case 0:
            QTest::keyClick(f, Qt::Key_Escape);
            break;
        case 1:
            QCOMPARE(f->Cmd_Control[0]->text(), QStringLiteral("S&chließen"));
            f->Cmd_Control[0]->click();
            break;
        case 2:
            f->close();
            break;
        // Unloading the document window must take the search dialog with it.
        default:
            Frm_Code::unload();
            break;
        }
        // f may already be null here, so only a surviving dialog is asked about visibility.
        QVERIFY(!f || !f->isVisible());
        QVERIFY(!Frm_Search::exists());
        QCOMPARE(animations.size(), 2);   // its sentence, then the pane cleared once
        QCOMPARE(animations.last(), qMakePair(0, QString()));
        // Once the deferred deletes run, the null pointer shows the dialog was deleted, not only
        // hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f);

        // Row 3 unloaded the document window; instance() builds one again so search can run.
        Frm_Code::instance();
        search(QStringLiteral("x"));
        search(QStringLiteral("y"));
        int shown = 0;
        // Counts visible top-level Frm_Search widgets. Two searches in a row must reuse a single
        // dialog.
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += qobject_cast<Frm_Search *>(w) && w->isVisible();
        QCOMPARE(shown, 1);
    }

    // --- line zoom ---

    void ctrlWIsLeftToTheLineZoom()
    {
        // The document's sub-window must not claim Ctrl+W for its close item.
        QMdiSubWindow *sub = Frm_Code::instance()->subWindow();
        QVERIFY(sub);
        // Checks every action in the sub-window, including its system menu items, for a Ctrl+W
        // shortcut.
        for (QAction *a : sub->findChildren<QAction *>())
            QVERIFY(!a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    }

    void lineZoomEditsTheCaretsLine()
    {
        // CR LF counts two characters, so "L2" spans positions 4 and 5. The caret at 5 lies in it,
        // and the zoom selects start 4, length 2.
        setText(QStringLiteral("L1\r\nL2\r\nL3"));
        box()->SetSelStart(5);
        {
            // The block ends this dialog's life before the text is checked and before a second one
            // is built. The size check below therefore reads what this one left behind.
            Frm_LineZoom zoom;
            QCOMPARE(zoom.windowTitle(), QStringLiteral("Zoom"));
            QCOMPARE(zoom.Txt_LineZoom->text(), QStringLiteral("L2"));
            QCOMPARE(box()->SelStart(), 4);
            QCOMPARE(box()->SelLength(), 2);
            zoom.Txt_LineZoom->setText(QStringLiteral("L2x"));
            zoom.resize(500, 80);
            QTest::keyClick(zoom.Txt_LineZoom, Qt::Key_Return);   // Enter closes and writes back
        }
        QCOMPARE(box()->Text(), QStringLiteral("L1\r\nL2x\r\nL3"));
        // A single DoUndo takes the zoomed edit back.
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("L1\r\nL2\r\nL3"));
        // It opens again with the size it had.
        Frm_LineZoom again;
        QCOMPARE(again.size(), QSize(500, 80));
        again.done(0);
    }

    void lineZoomHoldsLongLines()
    {
        // The line is far longer than 32767, the default maximum length of a QLineEdit. The size
        // check proves the field holds all of it.
        const QString line(100000, u'x');
        setText(QStringLiteral("a\r\n") + line);
        // The second line starts at 3, after "a" and CR LF, so the caret at 5 is in the long line.
        box()->SetSelStart(5);
        Frm_LineZoom zoom;
        QCOMPARE(zoom.Txt_LineZoom->text().size(), line.size());
        // end(false) moves the cursor to the end without selecting, so the insert appends "y".
        zoom.Txt_LineZoom->end(false);
        zoom.Txt_LineZoom->insert(QStringLiteral("y"));
        // The edit is written back to the document, as the check below shows.
        zoom.done(0);
        QCOMPARE(box()->Text(), QStringLiteral("a\r\n") + line + u'y');
    }

    // The window is modal: a stored place that no screen shows, or a size
    // larger than the screen, must not leave it where nobody sees it.
    void lineZoomOpensOnScreen_data()
    {
        QTest::addColumn<QStringList>("stored");   // Left, Top, Width, Height
        QTest::addColumn<bool>("keptAsStored");
        // Stored values are twips, as the Twips::toPixels checks below show: left 750, top 450,
        // width 4000, height 900.
        QTest::newRow("on screen") << QStringList{" 750", " 450", " 4000", " 900"} << true;
        QTest::newRow("far right and down") << QStringList{" 40000", " 20000", " 7680", " 1200"} << false;
        QTest::newRow("left of and above") << QStringList{"-30000", "-450", " 7680", " 1200"} << false;
        QTest::newRow("larger than the screen") << QStringList{" 0", " 0", " 999999", " 999999"} << false;
    }
    void lineZoomOpensOnScreen()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, keptAsStored);
        setText(QStringLiteral("L1"));
        // Six entries; the test leaves the first two empty and passes left, top, width and height
        // as the last four.
        G().LineZoomPos = {"", "", stored[0], stored[1], stored[2], stored[3]};
        Frm_LineZoom zoom;
        // The window is shown so that frameGeometry reflects where it was actually placed.
        zoom.show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect r = zoom.frameGeometry();
        QVERIFY2(screen.contains(r),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        // Only the row that fits on screen must keep its stored place and size exactly. The others
        // need only lie fully on screen.
        if (keptAsStored) {
            QCOMPARE(r.topLeft(), QPoint(Twips::toPixels(750), Twips::toPixels(450)));
            QCOMPARE(zoom.size(), QSize(Twips::toPixels(4000), Twips::toPixels(900)));
        }
        zoom.done(0);
    }

    // --- key combinations ---

    void keyComboStoresTextsWithLineBreaks()
    {
        // Slots 1 to 10 hold the texts. Slot 4 starts with "alt" so the test can watch it change.
        G().KeyCombos[4] = QStringLiteral("alt");
        Frm_KeyCombo dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Tastenkürtzel festlegen"));
        QVERIFY(!dialog.Txt_InsertText->isEnabled());
        // Storing before a combination is chosen does nothing.
        dialog.Txt_InsertText->SetText(QStringLiteral("lost"));
        dialog.Cmd_Control[0]->click();
        // All ten slots are checked: storing before any choice changed none of them.
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(G().KeyCombos[i], i == 4 ? QStringLiteral("alt") : QString());

        // List item 3 reads "Strg + 3" and maps to slot 4, so item i belongs to KeyCombos[i + 1].
        QCOMPARE(dialog.Cmb_Keys->itemText(3), QStringLiteral("Strg + 3"));
        dialog.Cmb_Keys->setCurrentIndex(3);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
        // test emits it to run the dialog's handler.
        emit dialog.Cmb_Keys->activated(3);
        QVERIFY(dialog.Txt_InsertText->isEnabled());
        QCOMPARE(dialog.Txt_InsertText->Text(), QStringLiteral("alt"));
        dialog.Txt_InsertText->SetText(QStringLiteral("<b>\r\n</b>"));
        dialog.Cmd_Control[0]->click();
        QCOMPARE(G().KeyCombos[4], QStringLiteral("<b>\r\n</b>"));
        // Another choice without storing keeps the stored text.
        dialog.Txt_InsertText->SetText(QStringLiteral("typed"));
        dialog.Cmb_Keys->setCurrentIndex(0);
        emit dialog.Cmb_Keys->activated(0);
        QCOMPARE(G().KeyCombos[4], QStringLiteral("<b>\r\n</b>"));
        QCOMPARE(G().KeyCombos[1], QString());
    }

    // The text box edits like any text box: undo, redo and a menu on a right
    // click; what it stores keeps its CR LF line breaks.
    void keyComboTextBoxUndoesAndHasItsMenu()
    {
        // Slot 2 belongs to list item 1.
        G().KeyCombos[2] = QStringLiteral("alt\r\nzwei");
        Frm_KeyCombo dialog;
        dialog.show();
        // Key clicks and the context menu need a window that is actually on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Cmb_Keys->setCurrentIndex(1);
        emit dialog.Cmb_Keys->activated(1);
        RichTextBox *text = dialog.Txt_InsertText;
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral("neu"));
        QCOMPARE(text->Text(), QStringLiteral("alt\r\nzweineu"));
        // A single Ctrl+Z takes back all three typed letters.
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->Text(), QStringLiteral("alt\r\nzwei"));
        QTest::keyClick(text, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(text->Text(), QStringLiteral("alt\r\nzweineu"));
        // Choosing a combination starts afresh: nothing of the last text to undo.
        dialog.Cmb_Keys->setCurrentIndex(0);
        emit dialog.Cmb_Keys->activated(0);
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text->Text(), QString());
        dialog.Cmb_Keys->setCurrentIndex(1);
        emit dialog.Cmb_Keys->activated(1);
        // "neu" was never stored, so slot 2 still has its old text.
        QCOMPARE(text->Text(), QStringLiteral("alt\r\nzwei"));

        QStringList items;
        // The context menu blocks in its own event loop while sendEvent runs. This zero-delay
        // timer fires inside that loop, reads the action names and closes the menu so sendEvent
        // can return.
        QTimer::singleShot(0, this, [&items] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    items << a->objectName();
            menu->close();
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), text->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(text->viewport(), &click);
        // Object names are compared, not captions, so the check does not depend on the language of
        // the menu.
        QCOMPARE(items, (QStringList{"edit-undo", "edit-redo", "edit-cut", "edit-copy", "edit-paste",
                                     "edit-delete", "select-all"}));
        // Deleting everything and undoing it must restore the text, CR LF included, before it is
        // stored.
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
        dialog.Cmd_Control[0]->click();
        QCOMPARE(G().KeyCombos[2], QStringLiteral("alt\r\nzwei"));
    }

    // --- text routines on the document ---

    void compactionIsOneUndoStep()
    {
        // The line break, tab, double space and comment each collapse into a single space, giving
        // "a b c".
        setText(QStringLiteral("a\r\n\tb  <!-- x -->c"));
        MadCode();
        QCOMPARE(box()->Text(), QStringLiteral("a b c"));
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("a\r\n\tb  <!-- x -->c"));
    }

    void commentRemovalLeavesAnOpenComment()
    {
        // The closed comment goes; "<!-- open" has no end and stays.
        setText(QStringLiteral("<p><!-- x --></p><!-- open"));
        DeleteHTMLComments();
        QCOMPARE(box()->Text(), QStringLiteral("<p></p><!-- open"));
    }

    void closeTagInsertsAtTheCaret()
    {
        // The text is 11 characters long, so the caret sits at its end. CloseTag passes the <br>,
        // which is in NoCloseTagList, and appends "</p>", leaving the caret at 15.
        setText(QStringLiteral("<p>Text<br>"));
        box()->SetSelStart(11);
        CloseTag(box()->SelStart());
        QCOMPARE(box()->Text(), QStringLiteral("<p>Text<br></p>"));
        QCOMPARE(box()->SelStart(), 15);
        CloseTag(box()->SelStart());   // the nearest tag is an end tag now
        QCOMPARE(box()->Text(), QStringLiteral("<p>Text<br></p>"));
    }

    void prefixNumbersKeepsTheRangeSelected()
    {
        // The selection "1 22" runs from 2 with length 4. With "0" prefixed to each number it
        // becomes "01 022", length 6, still starting at 2.
        setText(QStringLiteral("x 1 22 y"));
        box()->SetSelStart(2);
        box()->SetSelLength(4);
        PrefixNumbers(QStringLiteral("0"));
        QCOMPARE(box()->Text(), QStringLiteral("x 01 022 y"));
        QCOMPARE(box()->SelStart(), 2);
        QCOMPARE(box()->SelText(), QStringLiteral("01 022"));
        DoUndo();
        QCOMPARE(box()->Text(), QStringLiteral("x 1 22 y"));
    }

    void selectLinkInCode()
    {
        setText(QStringLiteral("<a href=\"index.htm\">"));
        // The link in the text starts after the 9 characters of `<a href="` and is 9 long. The
        // upper-case argument still finds it, so case is ignored.
        SelectLinkInCode(QStringLiteral("INDEX.HTM"));
        QCOMPARE(box()->SelStart(), 9);
        QCOMPARE(box()->SelLength(), 9);
        // An empty link and an unknown one each show their own message. The selection made before
        // stays as it was.
        MsgBox::queueAnswer(QMessageBox::Ok);
        SelectLinkInCode(QString());
        MsgBox::queueAnswer(QMessageBox::Ok);
        SelectLinkInCode(QStringLiteral("gone.htm"));
        QCOMPARE(MsgBox::shownTexts(), (QStringList{QStringLiteral("Unerwarteter Fehler beim Durchsuchen des Textes."),
                                                    QStringLiteral("Der Link kann nicht gefunden werden.")}));
        QCOMPARE(box()->SelLength(), 9);
    }

    void tagCaseForSavingAndTheMenu()
    {
        const QString page = QStringLiteral("<!DOCTYPE html><TABLE BORDER=1><TR><TD>X</TD></TABLE>");
        // Only the names of listed tags are lowered; attributes and the TR tag, which the list
        // lacks, keep their case.
        QCOMPARE(LCaseTags(page),
                 QStringLiteral("<!DOCTYPE html><table BORDER=1><TR><td>X</td></table>"));
        // UCaseTags raises the tag name but leaves the attribute and the text, including ß, as
        // they are.
        QCOMPARE(UCaseTags(QStringLiteral("<p class=a>ß</p>")), QStringLiteral("<P class=a>ß</P>"));
    }

    // --- popup list and completion ---

    void rightClickOffersTheTagsAttributes()
    {
        // The caret at 4 lies inside the start tag "<table>".
        setText(QStringLiteral("<table>x</table>"));
        box()->SetSelStart(4);
        Frm_Code *form = Frm_Code::instance();
        // Button 2 with no shift, at x and y in twips, as the Twips::fromPixels arguments in the
        // next test show.
        form->Txt_Code_MouseDown(2, 0, 300, 300);
        QVERIFY(form->Lvw_Attributes->isVisible());
        QVERIFY(!Frm_Code::PopupListMode);
        QStringList items;
        for (int i = 0; i < form->Lvw_Attributes->count(); ++i)
            items << form->Lvw_Attributes->item(i)->text();
        QVERIFY(items.contains(QStringLiteral("border")));
        // Each list entry is also reported through menuAttributeAdded, in the same order.
        QCOMPARE(menuItems, items);
        // The attribute goes after "<table" as ` border=""`. The caret lands between the quotes at
        // 15: 6 for "<table", plus 1 for the space, 6 for "border", 1 for "=" and 1 for the quote.
        form->InsertAttribute(QStringLiteral("border"));
        QCOMPARE(box()->Text(), QStringLiteral("<table border=\"\">x</table>"));
        QCOMPARE(box()->SelStart(), 15);
        QVERIFY(!form->Lvw_Attributes->isVisible());

        // After the ">" nothing opens.
        box()->SetSelStart(18);
        form->Txt_Code_MouseDown(2, 0, 300, 300);
        QVERIFY(!form->Lvw_Attributes->isVisible());
    }

    void listStaysInsideTheTextAndMenuModeUsesTheContextMenu()
    {
        // The caret at 7 is on the space inside "<table >".
        setText(QStringLiteral("<table >"));
        box()->SetSelStart(7);
        Frm_Code *form = Frm_Code::instance();
        const QRect text = box()->geometry();
        // The click is at the text box's bottom-right corner, so a list opened there would
        // overflow. It must be moved inside, with its height capped at 2250 twips.
        form->Txt_Code_MouseDown(2, 0, Twips::fromPixels(text.width()), Twips::fromPixels(text.height()));
        QVERIFY(text.contains(form->Lvw_Attributes->geometry()));
        QCOMPARE(form->Lvw_Attributes->height(), Twips::toPixels(2250));

        G().UseWindowsMenu = true;
        int menus = 0, unloads = 0;
        // These lambdas refer to this test's locals. The disconnects in the next init remove them
        // before those locals are gone.
        connect(&TheRegistry(), &Registry::codeMenuRequested, this, [&](const QPoint &) { ++menus; });
        connect(&TheRegistry(), &Registry::menuAttributesUnloaded, this, [&] { ++unloads; });
        menuItems.clear();
        form->Lvw_Attributes->hide();
        // In menu mode, one click requests the menu once and unloads the old attribute items once
        // before adding the new ones.
        form->Txt_Code_MouseDown(2, 0, 100, 100);
        QVERIFY(!form->Lvw_Attributes->isVisible());
        QCOMPARE(menus, 1);
        QCOMPARE(unloads, 1);
        QVERIFY(menuItems.contains(QStringLiteral("border")));
        // Outside a tag the menu still opens, without attribute items.
        box()->SetSelStart(8);
        menuItems.clear();
        form->Txt_Code_MouseDown(2, 0, 100, 100);
        QCOMPARE(menus, 2);
        QVERIFY(menuItems.isEmpty());
    }

    // The list is 270 twips high an item: up to eight items it shows them
    // all without a scroll bar; from nine on it is cut and scrolls.
    void popupListFitsItsItems_data()
    {
        // 2250 divided by 270 is about 8.3. Eight items need 2160 twips and fit; nine need 2430
        // and are cut to 2250.
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("scrolls");
        for (int n : {1, 2, 3, 4, 5, 8})
            QTest::addRow("%d", n) << n << false;
        for (int n : {9, 12})
            QTest::addRow("%d", n) << n << true;
    }
    void popupListFitsItsItems()
    {
        QFETCH(int, items);
        QFETCH(bool, scrolls);
        // Builds a group "<wßw1ßw2…" with as many words as the row asks for.
        QString group = QStringLiteral("<w");
        for (int i = 1; i <= items; ++i)
            group += QStringLiteral("ßw%1").arg(i);
        G().WordChangeList = group + QStringLiteral("ß<e- ");
        // The selection from 9, length 2, is the word "w1" in the group.
        setText(QStringLiteral("<p align=w1>"));
        box()->SetSelStart(9);
        box()->SetSelLength(2);
        Frm_Code *form = Frm_Code::instance();
        form->Txt_Code_MouseDown(2, 0, 100, 100);
        QListWidget *list = form->Lvw_Attributes;
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), items);
        QCOMPARE(list->height(), Twips::toPixels(std::min(270 * items, 2250)));
        // Lets the layout settle, so the scroll bar's visibility is up to date.
        QCoreApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->isVisible(), scrolls);
        if (!scrolls)
            for (int i = 0; i < items; ++i)
                QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(i))), qPrintable(QString::number(i)));
    }

    void rightClickOnAWordOffersItsGroup()
    {
        setText(QStringLiteral("<p align=LEFT>"));
        box()->SetSelStart(9);
        box()->SetSelLength(4);
        Frm_Code *form = Frm_Code::instance();
        form->Txt_Code_MouseDown(2, 0, 100, 100);
        QVERIFY(form->Lvw_Attributes->isVisible());
        // Three items of the first group, shown in the case of the selected "LEFT". At 270 twips
        // each they give the list a height of 810.
        QCOMPARE(form->Lvw_Attributes->count(), 3);
        QCOMPARE(form->Lvw_Attributes->item(1)->text(), QStringLiteral("CENTER"));
        QCOMPARE(form->Lvw_Attributes->height(), Twips::toPixels(810));
        form->Lvw_Attributes->setCurrentRow(1);
        // itemClicked is emitted by hand, since setCurrentRow does not emit it. It replaces the
        // selected word.
        emit form->Lvw_Attributes->itemClicked(form->Lvw_Attributes->item(1));
        QCOMPARE(box()->Text(), QStringLiteral("<p align=CENTER>"));
    }

    void completionReplacesOrOffers()
    {
        setText(QStringLiteral("Dokument dokumentieren Haus dok"));
        Frm_Code *form = Frm_Code::instance();
        box()->SetSelStart(box()->TextLength());
        // Ctrl+Space at the end offers the two words of the text that complete "dok", with the
        // first one current.
        QTest::keyClick(box(), Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(form->Lvw_Attributes->isVisible());
        QCOMPARE(form->Lvw_Attributes->count(), 2);
        QCOMPARE(form->Lvw_Attributes->currentRow(), 0);
        QVERIFY(Frm_Code::ListActive);
        form->Lvw_Attributes->setCurrentRow(1);
        QTest::keyClick(form->Lvw_Attributes, Qt::Key_Return);
        // Return writes the chosen word in place of "dok", followed by a space.
        QCOMPARE(box()->Text(), QStringLiteral("Dokument dokumentieren Haus dokumentieren "));

        // One candidate is written at once.
        setText(QStringLiteral("Haus ha"));
        box()->SetSelStart(7);
        form->CompleteWordAtCaret(0);
        QCOMPARE(box()->Text(), QStringLiteral("Haus Haus"));
        QCOMPARE(box()->SelStart(), 9);
        QVERIFY(!form->Lvw_Attributes->isVisible());
    }

    void memberListPicksAndCloses()
    {
        setText(QStringLiteral("document."));
        box()->SetSelStart(9);
        Frm_Code *form = Frm_Code::instance();
        // The member list for "document" has two entries. The one marked with '*' comes back below
        // as write().
        Frm_Code::JavaScriptObjectText = QStringLiteral("<js-document- #title, *write, <e- ");
        form->ShowObjectMembers(QStringLiteral("document"));
        QCOMPARE(form->Lvw_Attributes->count(), 2);
        QCOMPARE(form->Lvw_Attributes->currentRow(), 0);
        // "(" leaves the list open and inserts nothing; a letter goes to the text.
        QTest::keyClick(form->Lvw_Attributes, Qt::Key_ParenLeft, Qt::NoModifier);
        QCOMPARE(box()->Text(), QStringLiteral("document."));
        form->Lvw_Attributes->setCurrentRow(1);
        QTest::keyClick(form->Lvw_Attributes, Qt::Key_Return);
        // The caret lands between the parentheses: 9 for "document." plus 6 for "write(" gives 15.
        QCOMPARE(box()->Text(), QStringLiteral("document.write()"));
        QCOMPARE(box()->SelStart(), 15);

        form->ShowObjectMembers(QStringLiteral("document"));
        // With the list open again, the letter closes it and is typed at the caret, inside the
        // parentheses.
        QTest::keyClick(form->Lvw_Attributes, Qt::Key_X, Qt::NoModifier, 0);
        QCOMPARE(box()->Text(), QStringLiteral("document.write(x)"));
    }

    // --- JavaScript bar ---

    void scriptBarListsAndInserts()
    {
        setText(QStringLiteral("var a, b;\r\nfunction foo(x) {}\r\n"));
        Frm_Code *form = Frm_Code::instance();
        // The press fills the list from the current text; the popup is closed again at once.
        QTest::mousePress(form->Cmb_Variables, Qt::LeftButton);
        form->Cmb_Variables->hidePopup();
        QCOMPARE(form->Cmb_Variables->count(), 2);
        box()->SetSelStart(0);
        form->Cmb_Variables->setCurrentIndex(1);
        // Choosing "b" inserts it at the caret, position 0.
        emit form->Cmb_Variables->activated(1);
        QVERIFY(box()->Text().startsWith(QStringLiteral("bvar a")));
        QTest::mousePress(form->Cmb_Functions, Qt::LeftButton);
        form->Cmb_Functions->hidePopup();
        QCOMPARE(form->Cmb_Functions->count(), 1);
        form->Cmb_Functions->setCurrentIndex(0);
        emit form->Cmb_Functions->activated(0);
        // Choosing foo puts the caret where its line starts. "bvar a, b;" is 10 characters, plus 2
        // for CR LF, gives 12.
        QCOMPARE(box()->SelStart(), 12);
    }

    // A list of the bar closed with Escape leaves the keys in the document:
    // typing goes on at the caret there, and Ctrl+End moves the caret in the
    // text instead of picking the list's last name.
    void scriptListClosedGivesTheKeysBack_data()
    {
        QTest::addColumn<bool>("functions");
        QTest::newRow("functions") << true;
        QTest::newRow("variables") << false;
    }
    void scriptListClosedGivesTheKeysBack()
    {
        QFETCH(bool, functions);
        const QString text = QStringLiteral("var a, b;\r\nfunction foo(x) {}\r\nfunction bar() {}\r\n");
        setText(text);
        Frm_Code *form = Frm_Code::instance();
        QComboBox *list = functions ? form->Cmb_Functions : form->Cmb_Variables;
        // The bar is turned on only while ActivateToolBar runs, then the old setting comes back
        // for the tests that follow.
        const bool shownBefore = Frm_Code::ShowJavaScriptBar;
        Frm_Code::ShowJavaScriptBar = true;
        form->ActivateToolBar();
        Frm_Code::ShowJavaScriptBar = shownBefore;
        // The shell must be the active window for the focus checks below to mean anything.
        shell->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shell->window));
        box()->SetSelStart(0);
        box()->setFocus();
        QTest::mouseClick(list, Qt::LeftButton);
        QTRY_VERIFY(list->view()->isVisible());
        // Both rows see two names: the functions foo and bar, or the variables a and b.
        QCOMPARE(list->count(), 2);
        QTest::keyClick(list->view(), Qt::Key_Escape);
        QTRY_VERIFY(!list->view()->isVisible());
        // The window's own focus: offscreen, the closed popup stays the active window.
        QTRY_COMPARE(shell->window.focusWidget(), static_cast<QWidget *>(box()));
        // Ctrl+End goes to the text box. An index of -1 below shows the list picked nothing, and
        // the "z" lands at the very end of the text.
        QTest::keyClick(shell->window.focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(shell->window.focusWidget(), QStringLiteral("z"));
        QCOMPARE(box()->Text(), text + QStringLiteral("z"));
        QCOMPARE(list->currentIndex(), -1);
    }

    // A function chosen in one document is not shown with the next one.
    void functionListFollowsTheDocument()
    {
        Frm_Code *form = Frm_Code::instance();
        setText(QStringLiteral("function foo(x) {}\r\n"));
        QTest::mousePress(form->Cmb_Functions, Qt::LeftButton);
        form->Cmb_Functions->hidePopup();
        form->Cmb_Functions->setCurrentIndex(0);
        emit form->Cmb_Functions->activated(0);
        QCOMPARE(form->Cmb_Functions->currentText(), QStringLiteral("foo"));
        // Starting a new script empties the function list, so the old "foo" is neither shown nor
        // kept as an entry.
        CreateNewJavaScript();
        QCOMPARE(form->Cmb_Functions->currentText(), QString());
        QCOMPARE(form->Cmb_Functions->count(), 0);
    }
};

// QTEST_MAIN rather than the GUI-less form, since these tests create and show widgets.
QTEST_MAIN(TestEditingTools)
#include "tst_editingtools.moc"
