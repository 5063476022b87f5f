// The insert dialogs on a real document window: what they insert, what they
// keep, how they fail, and that the main window's Insert menu opens them.
#include "common/fake_windows.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "editor/undo_stack.h"
#include "common/fake_shell.h"
#include "platform/folders.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "common/test_files.h"
#include "wizards/default_styles.h"
#include "wizards/frm_defaultstyles.h"
#include "wizards/frm_frames.h"
#include "wizards/frm_insertscript.h"
#include "wizards/frm_insertstyle.h"
#include "wizards/frm_list.h"
#include "wizards/frm_metatags.h"
#include "wizards/frm_table.h"
#include "wizards/ui_wizards.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

// Qt Test fixture for the insert dialogs. QTEST_MAIN runs each private slot in order, calling
// initTestCase once, init before each test and each data row, and cleanup after. The plain members
// are shared by every test: the shell, the recorded assistant sentences, the answer of the file
// dialogs and one temporary folder.
class TestWizardDialogs : public QObject {
    Q_OBJECT
    FakeShell *shell = nullptr;
    // Each (index, text) pair sent by Registry::assistantSentence, in order of arrival. init
    // clears it, so a test sees only the sentences sent while it runs.
    QList<QPair<int, QString>> animations;
    // init empties it before every test. A test that leaves it empty gets an empty answer, which
    // tableSaveRefusals, tableFailedLoadKeepsGrid and insertMenuOpensEachDialog treat as a
    // cancelled dialog.
    QString chosenFile;   // what the file dialogs answer
    // One folder for the whole run, so files from earlier tests stay in it. That is why each test
    // writes under its own name, and why tests that list a folder's contents make a QTemporaryDir
    // of their own.
    QTemporaryDir dir;

    // The text box of the document window installed in initTestCase; every insertion is checked
    // through its text and selection.
    RichTextBox *box() { return Frm_Code::instance()->Txt_Code; }
    // Puts the document into a known state: the text, a fresh undo history whose first entry is
    // this text, then the selection. For example, ("vorher AUSWAHL nachher", 7, 7) selects
    // "AUSWAHL", because "vorher " is 7 characters long.
    void setDocument(const QString &text, qint64 selStart = 0, qint64 selLength = 0)
    {
        box()->SetText(text);
        // Clearing first drops the previous test's history. SaveUndo then records this text as the
        // state that a single DoUndo in tableInsertsGridWithOptions returns to.
        ResetUndo();
        SaveUndo();
        box()->SetSelStart(selStart);
        box()->SetSelLength(selLength);
    }
    // Ticks the one list entry whose whole text equals the given text. With no match or several
    // matches, QVERIFY2 marks the test failed, naming the text, and returns from this helper only.
    static void tick(QListWidget *list, const QString &text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(text));
        found.first()->setCheckState(Qt::Checked);
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableInsertsGridWithOptions();
    void tableSizeBoxesAndGridAgree();
    void tableOptionsDialog();
    void tableSaveAndLoad();
    void tableSaveRefusals();
    void tableFailedLoadKeepsGrid();
    void tableLoadSaysWhy_data();
    void tableLoadSaysWhy();
    void framesInsertsClickedLayout();
    void framesInsertsHighlightedLayout();
    void listKeepsStartValueAcrossKinds();
    void metaTagsInsertsTickedEntries();
    void metaTagsWithNothingTickedKeepsDocument();
    void metaTagsKeysLoadTheEntrysValue();
    void metaTagsValueStaysWithTheHighlight();
    void scriptLeavesCaretInside();
    void styleBuilderInsertsAndResets();
    void styleBuilderKeepsStateOnReactivation();
    void styleBuilderKeysWalkTheList();
    void styleBuilderWithNothingToInsert();
    void styleBuilderWithBrokenList();
    void defaultStylesCopiesAndLinks();
    void defaultStylesRefusals();
    void savedNameGetsTheFilterExtension_data();
    void savedNameGetsTheFilterExtension();
    void insertMenuOpensEachDialog_data();
    void insertMenuOpensEachDialog();
};

// The window setup runs once, since the shell, the document window and the wizards serve all
// tests.
void TestWizardDialogs::initTestCase()
{
    shell = new FakeShell;
    shell->showAt(1000, 800);
    SetShell(shell);
    InstallDocumentWindow();
    InstallWizards();
    // Every file dialog, open or save, ignores its kind, start folder and filter and returns
    // chosenFile. Each test therefore picks the answer by setting that field before the call.
    FileDialogHook() = [this](FileDialogKind, const QString &, const QString &) { return chosenFile; };
    // Dropping any earlier connection from this object first keeps a single handler, so each
    // sentence is appended to animations exactly once.
    disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
    connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int index, const QString &text) { animations.append({index, text}); });
}

// Runs before every test and every data row. With no current file, save dialogs and relative links
// cannot pick up a page set by an earlier test.
void TestWizardDialogs::init()
{
    FakeLoaded(WindowId::Frm_Assistant, true);
    Doc().SetDocumentType(QStringLiteral("HTML"));
    Doc().SetCurrentFile(QString());
    animations.clear();
    chosenFile.clear();
    MsgBox::clearShownTexts();
    // Options is a static shared by all Frm_Table instances, so a value set by one test would
    // otherwise reach the next.
    Frm_Table::Options = TableOptions{};
}

// Clears the recorded texts even when a test fails early, so they never carry into the next test.
void TestWizardDialogs::cleanup()
{
    MsgBox::clearShownTexts();
}

// A new table dialog starts with a 4×4 grid. The cell text box is enabled only once a cell is
// current, and typing into it writes to that cell. OK replaces the selection with the table, built
// with the static options, as one undo step.
void TestWizardDialogs::tableInsertsGridWithOptions()
{
    setDocument(QStringLiteral("vorher AUSWAHL nachher"), 7, 7);
    Frm_Table t;
    QCOMPARE(t.Flx_Table->rowCount(), 4);
    QCOMPARE(t.Flx_Table->columnCount(), 4);
    QVERIFY(!t.Txt_FieldText->isEnabled());
    t.Txt_Rows->setText(QStringLiteral("1"));
    t.Txt_Cols->setText(QStringLiteral("2"));
    t.Flx_Table->setCurrentCell(0, 0);
    QVERIFY(t.Txt_FieldText->isEnabled());
    QTest::keyClicks(t.Txt_FieldText, QStringLiteral("A"));
    QCOMPARE(t.Flx_Table->item(0, 0)->text(), QStringLiteral("A"));
    // The options are set after the dialog was built and still reach the output, so they are read
    // when the table is inserted.
    Frm_Table::Options.TableBorder = 1;
    Frm_Table::Options.TableWidth = QStringLiteral("80%");
    Frm_Table::Options.EmptyCellText = QStringLiteral("&nbsp;");
    // Cmd_Control[0] inserts the table and accepts the dialog.
    t.Cmd_Control[0]->click();
    QCOMPARE(t.result(), int(QDialog::Accepted));
    // The 1×2 grid gives one row with two cells. "A" is written as is; the empty second cell gets
    // EmptyCellText. The space before and after the old selection stays, and each level of nesting
    // adds one tab.
    QCOMPARE(box()->Text(), QStringLiteral("vorher \t<table border=\"1\" width=\"80%\">\r\n\t<tr>\r\n\t\t<td>A</td>\r\n"
                                           "\t\t<td>&nbsp;</td>\r\n\t</tr>\r\n\t</table> nachher"));
    // One DoUndo restores the whole text, so the insertion was recorded as one step.
    DoUndo();
    QCOMPARE(box()->Text(), QStringLiteral("vorher AUSWAHL nachher"));
    // Entering a cell shows its text; the assistant had its sentence and was cleared.
    QVERIFY(animations.contains(qMakePair(0, QString())));
}

// The size boxes and the grid follow each other both ways. A non-digit key is refused, so the box
// keeps "4"; an empty box means 0 rows. Rows stay 0 even with 12 columns, so Grid() reports 0
// rows.
void TestWizardDialogs::tableSizeBoxesAndGridAgree()
{
    Frm_Table t;
    QTest::keyClicks(t.Txt_Rows, QStringLiteral("x"));
    QCOMPARE(t.Txt_Rows->text(), QStringLiteral("4"));
    t.Txt_Rows->clear();
    QCOMPARE(t.Flx_Table->rowCount(), 0);
    t.Txt_Cols->setText(QStringLiteral("12"));
    QCOMPARE(t.Flx_Table->columnCount(), 12);
    QCOMPARE(t.Grid().rows, 0);
    setDocument(QString());
    // With 0 rows, only the opening and closing tags are written, with the default border of 0
    // from the options reset in init.
    t.InsertTable();
    QCOMPARE(box()->Text(), QStringLiteral("\t<table border=\"0\">\r\n\t</table>"));
}

// The defaults of the table options dialog, how its controls map onto TableOptions, and that
// Frm_Table applies them only when the options dialog's own button is pressed.
void TestWizardDialogs::tableOptionsDialog()
{
    Frm_TableOptions o;
    QVERIFY(o.Opt_Frame[0]->isChecked());
    QCOMPARE(o.Cmb_Default->count(), 2);
    QCOMPARE(o.Cmb_Default->itemText(1), QStringLiteral("&nbsp;"));
    QCOMPARE(o.Cmb_Default->currentText(), QString());
    // The third frame choice gives a border of 5, as the comparison below shows; a second entry in
    // Cmd_Default fills empty cells with "&nbsp;".
    o.Opt_Frame[2]->setChecked(true);
    o.Txt_BackColor->setText(QStringLiteral("red"));
    o.Txt_Width->setText(QStringLiteral("100%"));
    o.Txt_Height->setText(QStringLiteral("50"));
    o.Cmb_Default->setCurrentIndex(1);
    const TableOptions got = o.GetOptions();
    QCOMPARE(got.TableBorder, short(5));
    QCOMPARE(got.TableBgColor, QStringLiteral("red"));
    QCOMPARE(got.TableWidth, QStringLiteral("100%"));
    QCOMPARE(got.TableHeight, QStringLiteral("50"));
    QCOMPARE(got.EmptyCellText, QStringLiteral("&nbsp;"));

    // Only the button applies; the close box leaves the options in force.
    Frm_Table t;
    // Starting from 1 makes the change to 5 by the second round visible.
    Frm_Table::Options.TableBorder = 1;
    // Cmd_Control[2] opens the options dialog modally, so click() does not return until it closes.
    // A zero-delay timer fires inside that dialog's event loop and acts on it as the active modal
    // widget. A failed QVERIFY here returns from the lambda only.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<Frm_TableOptions *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->Opt_Frame[2]->setChecked(true);
        // reject() stands for the close box: Options keeps border 1 even though a choice was made.
        dialog->reject();
    });
    t.Cmd_Control[2]->click();
    QCOMPARE(Frm_Table::Options.TableBorder, short(1));
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<Frm_TableOptions *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->Opt_Frame[2]->setChecked(true);
        // The options dialog's single apply button copies its choices into Frm_Table::Options.
        dialog->Cmd_Control->click();
    });
    t.Cmd_Control[2]->click();
    QCOMPARE(Frm_Table::Options.TableBorder, short(5));
}

// Writes a 2×3 table to a file, checks the bytes on disk, refuses to overwrite it when the answer
// is No, then loads it through the menu command.
void TestWizardDialogs::tableSaveAndLoad()
{
    const QString path = dir.filePath(QStringLiteral("obst.tbl"));
    {
        Frm_Table t;
        t.Txt_Rows->setText(QStringLiteral("2"));
        t.Txt_Cols->setText(QStringLiteral("3"));
        // Covers an empty cell and a cell whose text equals the row-end mark "<e-", so both
        // encodings can be checked.
        const char *cells[2][3] = {{"Frucht", "Farbe", ""}, {"Apfel", "<e-", "7"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                t.Flx_Table->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(cells[r][c])));
        chosenFile = path;
        // SaveTable asks the file dialog and gets chosenFile.
        t.SaveTable();
        // Saving neither closes nor accepts the dialog: it is either still shown or its result is
        // still 0.
        QVERIFY(t.isVisible() || t.result() == 0);
        QCOMPARE(G().DialogFileName, path);
        // Cells are joined by ", ". An empty cell is written as "<space-", a cell holding "<e-" is
        // quoted, and every row ends with ", <e-" and CRLF. For example, row 0 becomes "Frucht,
        // Farbe, <space-, <e-\r\n".
        QCOMPARE(ReadBytes(path), QByteArray("Frucht, Farbe, <space-, <e-\r\nApfel, \"<e-\", 7, <e-\r\n"));

        // An existing file, answered No: nothing is written.
        t.Flx_Table->item(0, 0)->setText(QStringLiteral("Birne"));
        // The queued No answers the overwrite question, so the changed cell "Birne" must not reach
        // the file.
        MsgBox::queueAnswer(QMessageBox::No);
        t.SaveTable();
        QCOMPARE(MsgBox::shownTexts().last(),
                 QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\nSoll sie überschrieben werden?"));
        QVERIFY(ReadBytes(path).startsWith("Frucht"));
    }
    // The open-table command loads into the instance that is then shown.
    chosenFile = path;
    int shown = 0;
    // Registers a show action for Frm_Table that only counts calls, so the command's request to
    // show the dialog is counted and nothing is displayed.
    TheRegistry().RegisterWindow(WindowId::Frm_Table, {.show = [&shown] { ++shown; }});
    // RunCommand reports whether a command of that name ran.
    const bool ran = TheRegistry().RunCommand(QStringLiteral("Menu_Insert_Table_Open"));
    // Reinstalling right after the command, before any check, means a failing QVERIFY below cannot
    // leave the counting show action registered for later tests.
    InstallWizards();   // the real dialog again for the tests after this one
    QVERIFY(ran);
    QCOMPARE(shown, 1);
    // The command loaded the file into the instance it asked to show. Reading back turns "<space-"
    // into an empty cell and the quoted "<e-" into the literal text.
    Frm_Table *t = DialogInstance<Frm_Table>::instance();
    QCOMPARE(t->Txt_Rows->text(), QStringLiteral("2"));
    QCOMPARE(t->Txt_Cols->text(), QStringLiteral("3"));
    QCOMPARE(t->Grid().cells, (QVector<QStringList>{{"Frucht", "Farbe", ""}, {"Apfel", "<e-", "7"}}));
    // Unloading destroys that instance, so later tests start without one.
    DialogInstance<Frm_Table>::Unload();
    QVERIFY(!DialogInstance<Frm_Table>::exists());
}

// A comma in any cell, and then a double quote, each make SaveTable refuse with a message. No file
// is created, and an empty answer from the file dialog ends the save silently.
void TestWizardDialogs::tableSaveRefusals()
{
    Frm_Table t;
    chosenFile = dir.filePath(QStringLiteral("nie.tbl"));
    // setItem on the default 4×4 grid; the other cells stay without items.
    t.Flx_Table->setItem(1, 1, new QTableWidgetItem(QStringLiteral("1,5")));
    MsgBox::queueAnswer(QMessageBox::Ok);
    t.SaveTable();
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Die Tabelle kann nicht gespeichert werden, da in mindestens einem Feld ein Komma steht."});
    t.Flx_Table->item(1, 1)->setText(QStringLiteral("\"Zitat\""));
    MsgBox::queueAnswer(QMessageBox::Ok);
    t.SaveTable();
    // A second message was shown for the quoted cell; only the number of messages is compared, not
    // its text.
    QCOMPARE(MsgBox::shownTexts().size(), 2);
    QVERIFY(!QFile::exists(chosenFile));
    // Cancelled file dialog: nothing happens.
    t.Flx_Table->item(1, 1)->setText(QStringLiteral("ok"));
    // An empty answer stands for a cancelled file dialog: no further message is shown and nothing
    // is written.
    chosenFile.clear();
    t.SaveTable();
    QCOMPARE(MsgBox::shownTexts().size(), 2);
}

// A failed load leaves the grid as it was when the file cannot be opened. A faulty line inside a
// readable file instead leaves what was read, with the size boxes matching the grid.
void TestWizardDialogs::tableFailedLoadKeepsGrid()
{
    Frm_Table t;
    // Setting 2 rows gives a 2×4 grid, which the missing-file case below must keep.
    t.Txt_Rows->setText(QStringLiteral("2"));
    t.Flx_Table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("bleibt")));
    // A file that cannot be read leaves the grid as it was.
    MsgBox::queueAnswer(QMessageBox::Ok);
    // LoadTableFile returns false on failure. The message adds the system's reason on a second
    // line.
    QVERIFY(!t.LoadTableFile(dir.filePath(QStringLiteral("fehlt.tbl"))));
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Fehler beim Laden der Datei.\nDie Datei oder der Ordner wurde nicht gefunden."});
    QCOMPARE(t.Flx_Table->rowCount(), 2);
    QCOMPARE(t.Flx_Table->columnCount(), 4);
    QCOMPARE(t.Flx_Table->item(0, 0)->text(), QStringLiteral("bleibt"));
    // Cancelling the file dialog leaves the grid too.
    t.LoadFile();
    // LoadFile with the empty chosenFile from init does nothing to the grid.
    QCOMPARE(t.Flx_Table->item(0, 0)->text(), QStringLiteral("bleibt"));
    // A faulty line: the grid shows what was read before it, boxes and grid alike.
    const QString broken = dir.filePath(QStringLiteral("kaputt.tbl"));
    // The first two lines hold two cells each; the third holds three.
    QVERIFY(WriteBytes(broken, "Frucht, Farbe, <e-\r\nApfel, rot, <e-\r\nBirne, gelb, reif, <e-\r\n"));
    MsgBox::queueAnswer(QMessageBox::Ok);
    // After this load the grid shows 3 rows and 2 columns, and row 2 holds "Birne" and "gelb" from
    // the faulty third line.
    QVERIFY(!t.LoadTableFile(broken));
    // A faulty line has no reason of the system's.
    QCOMPARE(MsgBox::shownTexts().size(), 2);
    QCOMPARE(MsgBox::shownTexts().last(), QStringLiteral("Fehler beim Laden der Datei."));
    // The size boxes were updated along with the grid, so Txt_Cols reads 2 and Txt_Rows reads 3.
    QCOMPARE(t.Txt_Cols->text(), QStringLiteral("2"));
    QCOMPARE(t.Txt_Rows->text(), QStringLiteral("3"));
    QCOMPARE(t.Flx_Table->rowCount(), 3);
    QCOMPARE(t.Flx_Table->columnCount(), 2);
    QCOMPARE(t.Flx_Table->item(0, 0)->text(), QStringLiteral("Frucht"));
    QCOMPARE(t.Flx_Table->item(1, 1)->text(), QStringLiteral("rot"));
    QCOMPARE(t.Flx_Table->item(2, 1)->text(), QStringLiteral("gelb"));
}

// "Tabelle öffnen" on what is no table file to read says why below the
// message, as opening a document does, at once: neither a pipe nor a
// device is waited for, and a 2 GB file is refused by its size.
void TestWizardDialogs::tableLoadSaysWhy_data()
{
    // kind names the sort of path MakeNoReadableFile builds; reason is the expected second line of
    // the message.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pipe") << "fifo" << "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
    QTest::newRow("link to /dev/zero") << "zero" << "Unter diesem Namen gibt es ein Gerät oder eine Pipe, keine Datei.";
    QTest::newRow("2 GB") << "large" << "Die Datei ist zu groß.";
    QTest::newRow("folder") << "folder" << "Unter diesem Namen gibt es einen Ordner, keine Datei.";
}

// Each row builds its path in a folder of its own, which is removed at the end of the row. The
// timer requires LoadTableFile to return within 2000 ms, so a load that blocks on the path fails
// the row, with the elapsed time as the message.
void TestWizardDialogs::tableLoadSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir own;
    const QString path = own.filePath(QStringLiteral("tabelle.tbl"));
    QVERIFY(MakeNoReadableFile(path, kind, "a, b, <e-\r\n"));
    Frm_Table t;
    // Cleared again after the path and the dialog were made, so only the load's message is
    // compared.
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Ok);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!t.LoadTableFile(path));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Fehler beim Laden der Datei.\n" + reason});
}

// OK with no layout clicked inserts the default two-column frameset in place of the selected "X":
// "<body>" is 6 characters, so (6, 1) selects it. The caret ends just after the insertion, at
// "</body>".
void TestWizardDialogs::framesInsertsClickedLayout()
{
    setDocument(QStringLiteral("<body>X</body>"), 6, 1);
    {
        Frm_Frames f;
        // Nine layouts are offered as list items.
        QCOMPARE(f.Lvw_Frames->count(), 9);
        f.Cmd_Control[0]->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QCOMPARE(box()->Text(), QStringLiteral("<body>\t<frameset cols=\"30%, 70%\">\r\n\t\t<frame src=\"links.htm\">\r\n"
                                           "\t\t<frame src=\"rechts.htm\">\r\n\t</frameset>\r\n</body>"));
    QCOMPARE(box()->SelStart(), box()->Text().indexOf(QStringLiteral("</body>")));
    // A second dialog on an empty document checks clicks on the shown list.
    setDocument(QString());
    Frm_Frames f;
    f.show();
    for (int i : {3, 6}) {   // Bottom, then LeftTop: the last click counts
        QListWidgetItem *item = f.Lvw_Frames->item(i);
        // Clicks go to the viewport at the item's centre, where a user would click.
        QTest::mouseClick(f.Lvw_Frames->viewport(), Qt::LeftButton, {}, f.Lvw_Frames->visualItemRect(item).center());
    }
    // FrameLayout follows the last click, item 6, and not item 3.
    QCOMPARE(f.FrameLayout, QStringLiteral("LeftTop"));
    // The LeftTop layout nests a rows frameset as its second column.
    f.InsertFrameset();
    QVERIFY(box()->Text().startsWith(QStringLiteral("\t<frameset cols=\"30%, 70%\">\r\n\t\t<frame src=\"links.htm\">\r\n"
                                                    "\t\t<frameset rows")));
}

// A layout can be chosen from the keyboard: the current row when Enter is pressed is inserted, not
// the row clicked before.
void TestWizardDialogs::framesInsertsHighlightedLayout()
{
    setDocument(QString());
    Frm_Frames f;
    f.show();
    // The window must be active for key clicks to reach the list.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Clicked "Bottom", then one step on with the arrow key and Enter: the highlighted one counts.
    QListWidgetItem *bottom = f.Lvw_Frames->item(3);
    QTest::mouseClick(f.Lvw_Frames->viewport(), Qt::LeftButton, {}, f.Lvw_Frames->visualItemRect(bottom).center());
    QTest::keyClick(f.Lvw_Frames, Qt::Key_Right);
    // Key_Right moves from row 3 to row 4.
    QCOMPARE(f.Lvw_Frames->currentRow(), 4);
    // Enter accepts the dialog and inserts the layout of row 4.
    QTest::keyClick(f.Lvw_Frames, Qt::Key_Return);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Row 4 gives three columns of 30% each, with three frames.
    QCOMPARE(box()->Text(), QStringLiteral("\t<frameset cols=\"30%, 30%, 30%\">\r\n\t\t<frame src=\"links.htm\">\r\n"
                                           "\t\t<frame src=\"mitte.htm\">\r\n\t\t<frame src=\"rechts.htm\">\r\n"
                                           "\t</frameset>\r\n"));
    // The pictures carry no English key as their tool tip.
    for (int i = 0; i < f.Lvw_Frames->count(); ++i)
        QCOMPARE(f.Lvw_Frames->item(i)->toolTip(), QString());
}

// Switching between ordered and unordered lists swaps the type choices and enables the start box
// only for ordered lists. A start value typed earlier survives a switch there and back.
void TestWizardDialogs::listKeepsStartValueAcrossKinds()
{
    setDocument(QString());
    Frm_List l;
    // The ordered kind is the default, offering 5 type choices with "1" current.
    QCOMPARE(l.Cmb_ListType->currentText(), QStringLiteral("1"));
    QCOMPARE(l.Cmb_ListType->count(), 5);
    l.Txt_Start->setText(QStringLiteral("3"));
    // The second kind is the unordered list: the choices change to bullet names, "disc" is
    // current, and the start box is disabled.
    l.Opt_ListType[1]->click();
    QCOMPARE(l.Cmb_ListType->currentText(), QStringLiteral("disc"));
    QVERIFY(!l.Txt_Start->isEnabled());
    l.Cmb_ListType->setCurrentText(QStringLiteral("square"));
    l.InsertList();
    QCOMPARE(box()->Text(), QStringLiteral("\t<ul type=\"square\">\r\n\t\t<li></li>\r\n\t</ul>"));
    // The caret ends at the end of the text, right after the inserted list.
    QCOMPARE(box()->SelStart(), box()->TextLength());

    setDocument(QString());
    Frm_List again;
    again.Txt_Start->setText(QStringLiteral("3"));
    again.Opt_ListType[1]->click();
    // Back to ordered: the start box is enabled again and still holds "3".
    again.Opt_ListType[0]->click();
    QVERIFY(again.Txt_Start->isEnabled());
    QCOMPARE(again.Txt_Start->text(), QStringLiteral("3"));
    again.Cmb_ListType->setCurrentText(QStringLiteral("a"));
    again.Cmd_Control[0]->click();
    // The type attribute comes before start.
    QCOMPARE(box()->Text(), QStringLiteral("\t<ol type=\"a\" start=\"3\">\r\n\t\t<li></li>\r\n\t</ol>"));
}

// Ticked entries are inserted at the caret, one meta tag per line. An entry shows "name:" or
// "name: value", and its value is edited through the value box only after the entry is clicked.
void TestWizardDialogs::metaTagsInsertsTickedEntries()
{
    // Caret 8 is just after "<head>\r\n" (6 + 2 characters).
    setDocument(QStringLiteral("<head>\r\n</head>"), 8);
    // With the XHTML type, each tag ends in " />"; the HTML type used in the other meta tests
    // gives a plain ">".
    Doc().SetDocumentType(QStringLiteral("XHTML"));
    Frm_MetaTags m;
    m.show();
    QVERIFY(m.Lst_Attributes->count() > 3);
    QListWidgetItem *description = m.Lst_Attributes->findItems(QStringLiteral("description:"), Qt::MatchExactly).value(0);
    QVERIFY(description);
    // Typing before any entry is chosen changes none.
    m.Txt_AttributeValue->setText(QStringLiteral("verloren"));
    // The text typed before any click is found in no entry.
    QVERIFY(m.Lst_Attributes->findItems(QStringLiteral("verloren"), Qt::MatchContains).isEmpty());
    QTest::mouseClick(m.Lst_Attributes->viewport(), Qt::LeftButton, {},
                      m.Lst_Attributes->visualItemRect(description).center());
    // Clicking an entry loads its value, still empty, into the value box.
    QCOMPARE(m.Txt_AttributeValue->text(), QString());
    QTest::keyClicks(m.Txt_AttributeValue, QStringLiteral("Startseite"));
    QCOMPARE(description->text(), QStringLiteral("description: Startseite"));
    // Ticked directly, because the click above only highlighted the entry.
    description->setCheckState(Qt::Checked);
    tick(m.Lst_Attributes, QStringLiteral("keywords:"));
    m.Cmd_Control[0]->click();
    QCOMPARE(m.result(), int(QDialog::Accepted));
    // An entry ticked without a value gives content="".
    QCOMPARE(box()->Text(), QStringLiteral("<head>\r\n\t\t<meta name=\"description\" content=\"Startseite\" />\r\n"
                                           "\t\t<meta name=\"keywords\" content=\"\" />\r\n</head>"));
}

// OK with nothing ticked changes neither the text, the selection nor the undo history.
void TestWizardDialogs::metaTagsWithNothingTickedKeepsDocument()
{
    setDocument(QStringLiteral("bleibt stehen"), 0, 6);
    // Read after setDocument, so the value already includes its own undo entries.
    const quint64 undoGeneration = TheUndoStack().Generation();
    Frm_MetaTags m;
    m.Cmd_Control[0]->click();
    QCOMPARE(box()->Text(), QStringLiteral("bleibt stehen"));
    QCOMPARE(box()->SelText(), QStringLiteral("bleibt"));
    // The generation is unchanged, so no undo step was recorded.
    QCOMPARE(TheUndoStack().Generation(), undoGeneration);
}

// Names come from the first two entries with the trailing colon removed. Moving with the arrow
// keys loads each entry's own value into the box, and typing always goes to the highlighted entry.
void TestWizardDialogs::metaTagsKeysLoadTheEntrysValue()
{
    setDocument(QString());
    Frm_MetaTags m;
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    QListWidget *list = m.Lst_Attributes;
    QVERIFY(list->count() > 3);
    QListWidgetItem *first = list->item(0);
    QListWidgetItem *second = list->item(1);
    const QString firstName = first->text().chopped(1);
    const QString secondName = second->text().chopped(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(first).center());
    // insert() types the text at the cursor as a user would, including the umlaut.
    m.Txt_AttributeValue->insert(QStringLiteral("\"Brötchen\""));   // as typed; keyClicks takes no umlauts
    // On to the next entry with the key: its own (empty) value is loaded and typing goes there.
    list->setFocus();
    // The focus is moved back to the list first, since a click on an entry moves it to the value
    // box, as the next test checks.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentItem(), second);
    // The second entry's own empty value replaced the first entry's value in the box.
    QCOMPARE(m.Txt_AttributeValue->text(), QString());
    QTest::keyClicks(m.Txt_AttributeValue, QStringLiteral("frisch"));
    QCOMPARE(first->text(), firstName + QStringLiteral(": \"Brötchen\""));
    QCOMPARE(second->text(), secondName + QStringLiteral(": frisch"));
    // And back up: the first value is in the box again.
    QTest::keyClick(list, Qt::Key_Up);
    // Key_Up reloads the first entry's value without changing its text.
    QCOMPARE(m.Txt_AttributeValue->text(), QStringLiteral("\"Brötchen\""));
    QCOMPARE(first->text(), firstName + QStringLiteral(": \"Brötchen\""));
    first->setCheckState(Qt::Checked);
    second->setCheckState(Qt::Checked);
    m.Cmd_Control[0]->click();
    // Double quotes in a value are written as &quot;. With the HTML type from init, tags end with
    // ">".
    QCOMPARE(box()->Text(), QStringLiteral("\t\t<meta name=\"%1\" content=\"&quot;Brötchen&quot;\">\r\n"
                                           "\t\t<meta name=\"%2\" content=\"frisch\">\r\n")
                                .arg(firstName, secondName));
}

// A click on another entry's check box while a value is being typed: the
// value box shows and writes the highlighted entry, whichever that is, and
// the value typed before stays in its entry.
void TestWizardDialogs::metaTagsValueStaysWithTheHighlight()
{
    setDocument(QString());
    Frm_MetaTags m;
    m.show();
    QVERIFY(QTest::qWaitForWindowActive(&m));
    QListWidget *list = m.Lst_Attributes;
    QListWidgetItem *robots = list->findItems(QStringLiteral("robots:"), Qt::MatchExactly).value(0);
    QListWidgetItem *copyright = list->findItems(QStringLiteral("copyright:"), Qt::MatchExactly).value(0);
    QVERIFY(robots && copyright);
    // A click on an entry gives the keyboard to the value box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(robots).center());
    QVERIFY(m.Txt_AttributeValue->hasFocus());
    QTest::keyClicks(m.Txt_AttributeValue, QStringLiteral("index"));
    QCOMPARE(robots->text(), QStringLiteral("robots: index"));

    // Builds the same style option the list would use, so the style can report where this item's
    // check box is drawn; clicking there ticks the box rather than the text.
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(copyright);
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = copyright->text();
    const QRect check = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    // Whether this click also moves the highlight depends on the style, so the test accepts either
    // entry below.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, check.center());
    QCOMPARE(copyright->checkState(), Qt::Checked);

    const QList<QListWidgetItem *> highlighted = list->selectedItems();
    QCOMPARE(highlighted.size(), 1);
    const QString entry = highlighted.first()->text();
    // The value is the text after the colon without its leading space: "robots: index" gives "
    // index", then "index".
    const QString value = entry.section(u':', 1).mid(1);
    QCOMPARE(m.Txt_AttributeValue->text(), value);
    QTest::keyClicks(m.Txt_AttributeValue, QStringLiteral("X"));
    QCOMPARE(highlighted.first()->text(), entry == QLatin1String("robots: index") ? QStringLiteral("robots: indexX")
                                                                                  : QStringLiteral("copyright: X"));
    // Either way, robots keeps the value typed before the click.
    QVERIFY(robots->text().startsWith(QLatin1String("robots: index")));
}

// The insert button is enabled only once a language is chosen. The script block replaces the
// selection and leaves the caret, with no selection, on the empty line inside the comment.
void TestWizardDialogs::scriptLeavesCaretInside()
{
    // "a\r\n" is 3 characters, so (3, 3) selects "WEG".
    setDocument(QStringLiteral("a\r\nWEG\r\nb"), 3, 3);
    Frm_InsertScript s;
    QVERIFY(!s.Cmd_Control[0]->isEnabled());
    // No language is current when the dialog opens.
    QCOMPARE(s.Cmb_Language->currentText(), QString());
    s.Cmb_Language->setCurrentIndex(0);
    QVERIFY(s.Cmd_Control[0]->isEnabled());
    s.Cmd_Control[0]->click();
    QCOMPARE(s.result(), int(QDialog::Accepted));
    const QString block = QStringLiteral("\t\t<script language=\"JavaScript\">\r\n\t\t\t<!--\r\n\t\t\t\r\n\t\t\t-->\r\n"
                                         "\t\t</script>\r\n\t\t<noscript></noscript>");
    QCOMPARE(box()->Text(), QStringLiteral("a\r\n") + block + QStringLiteral("\r\nb"));
    QCOMPARE(box()->SelLength(), 0);
    // Worked: 3 ("a\r\n") + 2 tabs + 30 (the script tag) + 2 (CRLF) + 7 ("\t\t\t<!--") + 2 (CRLF)
    // + 3 tabs puts SelStart at 49.
    QCOMPARE(box()->SelStart(), qint64(QStringLiteral("a\r\n\t\t<script language=\"JavaScript\">\r\n\t\t\t<!--\r\n\t\t\t").size()));
}

// Choosing an object fills the property list with "property:value" entries. The highlighted
// entry's value can be edited, and Insert writes the ticked entries as a rule, then clears the
// dialog for the next rule while keeping it open.
void TestWizardDialogs::styleBuilderInsertsAndResets()
{
    setDocument(QString());
    Frm_InsertStyle s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    // The object list offers no "default" entry, while "body" is offered.
    QCOMPARE(s.Cmb_Object->findText(QStringLiteral("default")), -1);
    QVERIFY(s.Cmb_Object->findText(QStringLiteral("body")) >= 0);
    s.Cmb_Object->setCurrentText(QStringLiteral("body"));
    QVERIFY(s.Lst_AllAttributes->count() > 5);
    // Highlighting an entry shows its value; editing it rewrites the entry.
    QListWidgetItem *color = s.Lst_AllAttributes->findItems(QStringLiteral("color:black"), Qt::MatchExactly).value(0);
    // setCurrentItem is enough to enable the value box and load "black".
    QVERIFY(color);
    s.Lst_AllAttributes->setCurrentItem(color);
    QVERIFY(s.Txt_AttributeValue->isEnabled());
    QCOMPARE(s.Txt_AttributeValue->text(), QStringLiteral("black"));
    s.Txt_AttributeValue->setText(QStringLiteral("red"));
    // Editing the value rewrites the entry as property:value.
    QCOMPARE(color->text(), QStringLiteral("color:red"));
    color->setCheckState(Qt::Checked);
    tick(s.Lst_AllAttributes, QStringLiteral("margin:0"));
    // The option boxes exclude each other.
    s.Chk_Option[0]->click();
    // Checking the second option box unchecks the first.
    s.Chk_Option[1]->click();
    QVERIFY(!s.Chk_Option[0]->isChecked());
    s.Chk_Option[1]->click();
    // Clicking it again unchecks it too, so no option is checked at Insert.
    QVERIFY(!s.Chk_Option[1]->isChecked());
    s.Cmd_Control[0]->click();
    // Only the ticked entries appear, each followed by ";", inside the selector block, all
    // indented by three tabs.
    QCOMPARE(box()->Text(), QStringLiteral("\t\t\tbody {\r\n\t\t\tcolor:red;\r\n\t\t\tmargin:0;\r\n\t\t\t}\r\n"));
    // After a successful insert, the dialog stays open with an empty object, an empty list and a
    // disabled value box.
    QVERIFY(s.isVisible());
    QCOMPARE(s.Cmb_Object->currentText(), QString());
    QCOMPARE(s.Lst_AllAttributes->count(), 0);
    QVERIFY(!s.Txt_AttributeValue->isEnabled());
}

// Deactivating and reactivating the window keeps the chosen object and the ticked entries. The
// assistant's help sentence is recorded under index 1.
void TestWizardDialogs::styleBuilderKeepsStateOnReactivation()
{
    Frm_InsertStyle s;
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    s.Cmb_Object->setCurrentText(QStringLiteral("#nav"));
    QVERIFY(!s.Lst_AllAttributes->findItems(QStringLiteral("position:absolute"), Qt::MatchExactly).isEmpty());
    tick(s.Lst_AllAttributes, QStringLiteral("position:absolute"));
    // The author goes to another window and comes back.
    QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
    // The events are sent straight to the dialog, so no other window has to take the focus.
    QApplication::sendEvent(&s, &deactivate);
    QApplication::sendEvent(&s, &activate);
    QCOMPARE(s.Cmb_Object->currentText(), QStringLiteral("#nav"));
    // TickedEntries lists the entry texts that are ticked.
    QCOMPARE(s.TickedEntries(), QStringList{"position:absolute"});
    QVERIFY(animations.contains(qMakePair(1, QStringLiteral("Mit diesem Werkzeug können Sie Styles einfügen. Erstellen Sie "
                                                            "zuerst die Style-Definition indem Sie auf 'Style-Tag einfügen' "
                                                            "klicken. Wählen Sie dann ein Element aus, markieren die "
                                                            "Attribute, die Sie haben möchten, und geben Sie die Werte "
                                                            "ein. Klicken Sie auf Einfügen und Wiederholen Sie diesen "
                                                            "Vorgang mit einem anderen Element."))));
}

// The arrow keys walk the property list and show each value; the keyboard
// stays in the list, so Space ticks the entry. A click goes on to the value.
void TestWizardDialogs::styleBuilderKeysWalkTheList()
{
    Frm_InsertStyle s;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.Cmb_Object->setCurrentText(QStringLiteral("body"));
    QListWidget *list = s.Lst_AllAttributes;
    QCOMPARE(list->item(0)->text(), QStringLiteral("color:black"));
    list->setFocus();
    // Starting at row 0 makes the first Down land on row 1.
    list->setCurrentRow(0);
    for (int row = 1; row <= 3; ++row) {
        // Sending to whatever widget has the focus checks that the keyboard stays in the list
        // after each step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentRow(), row);
        // The value box shows the text after the colon, with no space to drop. For example, row 3,
        // "font-size:12pt", shows "12pt".
        QCOMPARE(s.Txt_AttributeValue->text(), list->item(row)->text().section(u':', 1));
    }
    QCOMPARE(list->item(3)->text(), QStringLiteral("font-size:12pt"));
    // Space ticks the current entry and changes neither its text nor the value box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(list->item(3)->checkState(), Qt::Checked);
    QCOMPARE(list->item(3)->text(), QStringLiteral("font-size:12pt"));
    QCOMPARE(s.Txt_AttributeValue->text(), QStringLiteral("12pt"));
    // A mouse click highlights row 1 and moves the keyboard to the value box, which loads that
    // row's value.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(QApplication::focusWidget(), s.Txt_AttributeValue);
    QCOMPARE(s.Txt_AttributeValue->text(), QStringLiteral("transparent"));
}

// Insert with an object and an option chosen but no entry ticked leaves the text and the selection
// alone. It keeps the chosen object, unlike a successful insert, which resets it.
void TestWizardDialogs::styleBuilderWithNothingToInsert()
{
    // (0, 7) selects "Auswahl".
    setDocument(QStringLiteral("Auswahl bleibt"), 0, 7);
    Frm_InsertStyle s;
    s.show();
    s.Cmb_Object->setCurrentText(QStringLiteral("p"));
    s.Chk_Option[0]->click();
    s.Cmd_Control[0]->click();
    QCOMPARE(box()->Text(), QStringLiteral("Auswahl bleibt"));
    QCOMPARE(box()->SelText(), QStringLiteral("Auswahl"));
    QCOMPARE(s.Cmb_Object->currentText(), QStringLiteral("p"));
}

void TestWizardDialogs::styleBuilderWithBrokenList()
{
    // A copy in the user's data folder wins over the shipped list.
    const QString userList = Folders::userDataDir() + QStringLiteral("/styles.lst");
    // The list written here is read in place of the shipped one; the message below shows the
    // dialog refuses it.
    QVERIFY(WriteBytes(userList, "default, color:black, <e-\r\nbody, margin:0\r\n"));
    // Answers the error message the dialog shows while opening.
    MsgBox::queueAnswer(QMessageBox::Ok);
    Frm_InsertStyle s;
    s.show();
    // The dialog closes itself after being shown, through the event loop, so QTRY_VERIFY polls
    // until it is hidden or its timeout passes.
    QTRY_VERIFY(!s.isVisible());
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Die Datei 'styles.lst' kann nicht gefunden werden oder enthält einen Fehler."});
    // Removed so that later tests load the shipped list.
    QFile::remove(userList);
}

// Choosing a design copies its file to the name picked in the save dialog and links the copy from
// the page's head. The link is relative to the page's folder, so site/css/design.css becomes
// css/design.css.
void TestWizardDialogs::defaultStylesCopiesAndLinks()
{
    QDir(dir.path()).mkpath(QStringLiteral("site/css"));
    // The page lives in site, next to the css folder made above.
    Doc().SetCurrentFile(dir.filePath(QStringLiteral("site/index.htm")));
    // "<Head>" is written in mixed case; the link is still placed after it.
    setDocument(QStringLiteral("<html>\r\n<Head>\r\n<title>T</title>\r\n</head>\r\n</html>"));
    Frm_DefaultStyles d;
    // Eight designs are offered.
    QCOMPARE(d.Lst_Design->count(), 8);
    // Shown and with the focus in the list, nothing is chosen yet.
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // Focus is given with a tab reason and awaited with QTRY, since it reaches the list through
    // the window system.
    d.Lst_Design->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(d.Lst_Design->hasFocus());
    // 0 means no design is chosen: OK is disabled and no preview is shown.
    QCOMPARE(d.ChosenDesign(), 0);
    QVERIFY(!d.Cmd_Control[0]->isEnabled());
    QVERIFY(d.Pic_PreView->pixmap().isNull());
    // A key chooses the first design.
    QTest::keyClick(d.Lst_Design, Qt::Key_Down);
    // Down from no choice chooses design 1, which enables OK.
    QCOMPARE(d.ChosenDesign(), 1);
    QVERIFY(d.Cmd_Control[0]->isEnabled());
    d.Lst_Design->setCurrentRow(d.Lst_Design->row(d.Lst_Design->findItems(QStringLiteral("rot/gelb"), Qt::MatchExactly).value(0)));
    // The entry "rot/gelb" is design 4, which also loads a preview.
    QCOMPARE(d.ChosenDesign(), 4);
    QVERIFY(d.Cmd_Control[0]->isEnabled());
    QVERIFY(!d.Pic_PreView->pixmap().isNull());
    chosenFile = dir.filePath(QStringLiteral("site/css/design.css"));
    d.Cmd_Control[0]->click();
    // The save dialog started in the page's folder.
    QCOMPARE(FileDialogStartPath(), dir.filePath(QStringLiteral("site")));
    // The copy has the same bytes as the design's file.
    QCOMPARE(ReadBytes(chosenFile), ReadBytes(DesignFilePath(4)));
    // The style line goes right after the head line, indented by two tabs and ending in CRLF.
    QCOMPARE(box()->Text(), QStringLiteral("<html>\r\n<Head>\r\n\t\t<style> <!-- @import url(css/design.css); --> </style>\r\n"
                                           "<title>T</title>\r\n</head>\r\n</html>"));
    // DesignLinked is set once the link was written.
    QVERIFY(d.DesignLinked);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(animations.last(), qMakePair(1, QStringLiteral("Im Head-Bereich wurde jetzt ein Link zu der Datei angelegt, "
                                                            "die Sie gerade gespeichert haben.")));
}

// Copies and links that cannot be made. No file is overwritten without a Yes, a write error keeps
// the dialog open with the text unchanged, and a missing head keeps the copy but inserts nothing
// and closes the dialog.
void TestWizardDialogs::defaultStylesRefusals()
{
    // The document has no head.
    setDocument(QStringLiteral("<body>kein Kopf</body>"));
    const QString target = dir.filePath(QStringLiteral("vorhanden.css"));
    QVERIFY(WriteBytes(target, "eigene Datei"));
    {
        // An existing target answered No: nothing copied, nothing inserted.
        Frm_DefaultStyles d;
        chosenFile = target;
        MsgBox::queueAnswer(QMessageBox::No);
        d.SaveDesignAs(DesignFilePath(1));
        QCOMPARE(ReadBytes(target), QByteArray("eigene Datei"));
        // Answering No leaves the existing file untouched and the result at 0.
        QCOMPARE(d.result(), 0);
    }
    {
        // A target that cannot be written: the message, the dialog stays open.
        Frm_DefaultStyles d;
        d.show();
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        // The folder "fehlt" does not exist, so the copy cannot be written.
        d.InsertDesignLink(DesignFilePath(1), dir.filePath(QStringLiteral("fehlt/ziel.css")));
        QCOMPARE(MsgBox::shownTexts(), QStringList{"Beim Erstellen des Designs ist ein Fehler aufgetreten.\n"
                                                   "Die Datei oder der Ordner wurde nicht gefunden."});
        QVERIFY(d.isVisible());
        QCOMPARE(box()->Text(), QStringLiteral("<body>kein Kopf</body>"));
        // A file where the folder should be, and a name the file system refuses.
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        // Here an existing file stands where a folder is needed.
        d.InsertDesignLink(DesignFilePath(1), target + QStringLiteral("/ziel.css"));
        MsgBox::queueAnswer(QMessageBox::Ok);
        // A single file name of 300 characters plus ".css" is refused by the file system.
        d.InsertDesignLink(DesignFilePath(1), dir.filePath(QString(300, u's') + QStringLiteral(".css")));
        QCOMPARE(MsgBox::shownTexts(), (QStringList{"Beim Erstellen des Designs ist ein Fehler aufgetreten.\n"
                                                    "Ein Teil des Pfades ist eine Datei, kein Ordner.",
                                                    "Beim Erstellen des Designs ist ein Fehler aufgetreten.\n"
                                                    "Der Dateiname ist zu lang."}));
        QVERIFY(d.isVisible());
        QCOMPARE(ReadBytes(target), QByteArray("eigene Datei"));
    }
    // Giving the link another owner with lchown needs root, so this case runs only when the tests
    // run as root.
    if (::geteuid() == 0) {
        // A name another user planted as a link to a file of the author's
        // (given to uid 65534 here): Ja to the question, then refused by
        // name, the file unchanged; the dialog stays open.
        const QString victim = dir.filePath(QStringLiteral("wichtig.html"));
        const QString planted = dir.filePath(QStringLiteral("design.css"));
        QVERIFY(WriteBytes(victim, "<p>wichtig</p>"));
        // The link points to a file owned by the user running the tests.
        QVERIFY(QFile::link(victim, planted));
        // lchown changes the owner of the link itself, not of the file it points to.
        QCOMPARE(::lchown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
        Frm_DefaultStyles d;
        d.show();
        MsgBox::clearShownTexts();
        chosenFile = planted;
        // Yes answers the overwrite question; Ok answers the refusal that follows.
        MsgBox::queueAnswer(QMessageBox::Yes);
        MsgBox::queueAnswer(QMessageBox::Ok);
        d.SaveDesignAs(DesignFilePath(1));
        // Even after the Yes, the copy is refused because the link belongs to another user, and
        // the message names the path.
        QCOMPARE(MsgBox::shownTexts(),
                 (QStringList{"Eine Datei mit diesem Namen existiert bereits.\nSoll sie überschrieben werden?",
                              "Beim Erstellen des Designs ist ein Fehler aufgetreten.\n'" + planted
                                  + "' ist eine symbolische Verknüpfung, die einem anderen Benutzer gehört. Sie "
                                    "wird nicht verfolgt; es wurde nichts geschrieben."}));
        // The file behind the link keeps its bytes, and the document is unchanged.
        QCOMPARE(ReadBytes(victim), QByteArray("<p>wichtig</p>"));
        QVERIFY(d.isVisible());
        QCOMPARE(box()->Text(), QStringLiteral("<body>kein Kopf</body>"));
    }
    {
        // No head: the copy stays, the message, the dialog closes; the document is unchanged.
        Frm_DefaultStyles d;
        MsgBox::clearShownTexts();
        MsgBox::queueAnswer(QMessageBox::Ok);
        const QString copy = dir.filePath(QStringLiteral("ohnekopf.css"));
        // The copy is written before the head is searched for, so it exists even though nothing is
        // inserted.
        d.InsertDesignLink(DesignFilePath(2), copy);
        QVERIFY(QFile::exists(copy));
        QCOMPARE(MsgBox::shownTexts(), QStringList{"In dem Dokument wurde kein Head-Bereich gefunden. Das Style kann "
                                                   "nicht eingefügt werden."});
        // The dialog is accepted after the message, so it closes.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(box()->Text(), QStringLiteral("<body>kein Kopf</body>"));
    }
}

void TestWizardDialogs::savedNameGetsTheFilterExtension_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // The expected url(...) text of the @import. It stays empty for table rows, which have no link
    // to check.
    QTest::addColumn<QString>("link");   // the design's import
    // A typed name without an extension gets .tbl for tables and .css for designs; a typed
    // extension is kept as it is.
    QTest::newRow("table") << "table" << "meine" << "meine.tbl" << QString();
    QTest::newRow("table with an extension of its own") << "table" << "meine.alt" << "meine.alt" << QString();
    // A file name with a blank is quoted inside url(); one without a blank is not.
    QTest::newRow("design with a blank") << "design" << "mein stil" << "mein stil.css" << "url(\"mein stil.css\")";
    QTest::newRow("design with an extension of its own") << "design" << "stil.txt" << "stil.txt" << "url(stil.txt)";
}

// The saved name gets the extension of the dialog's filter when none was typed. That extended name
// is the one that is written, remembered, linked, loaded again, and checked by the overwrite
// question.
void TestWizardDialogs::savedNameGetsTheFilterExtension()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, link);
    // A folder for each row, so the entry list below sees only this row's file.
    QTemporaryDir site;
    const QString page = site.filePath(QStringLiteral("index.htm"));
    const QString target = site.filePath(written);
    chosenFile = site.filePath(typed);
    // The page sits in the same folder as the target, so the link is just the file name.
    Doc().SetCurrentFile(page);
    setDocument(QStringLiteral("<html><head></head></html>"));
    if (dialog == QLatin1String("table")) {
        Frm_Table t;
        t.Flx_Table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("A")));
        t.SaveTable();
        QVERIFY(QFileInfo::exists(target));
        // What was written loads again.
        Frm_Table loaded;
        chosenFile = target;
        // LoadFile opens the extended name and reads back the one cell.
        loaded.LoadFile();
        QCOMPARE(loaded.Flx_Table->item(0, 0)->text(), QStringLiteral("A"));
    } else {
        Frm_DefaultStyles d;
        d.SaveDesignAs(DesignFilePath(1));
        QCOMPARE(ReadBytes(target), ReadBytes(DesignFilePath(1)));
        QCOMPARE(box()->Text(), QStringLiteral("<html><head>\r\n\t\t<style> <!-- @import ") + link
                                    + QStringLiteral("; --> </style></head></html>"));
    }
    // Only the extended name exists; no file was made under the typed name.
    QCOMPARE(QDir(site.path()).entryList(QDir::Files), QStringList{written});
    // DialogFileName holds the full name, with the extension.
    QCOMPARE(G().DialogFileName, target);
    // Saved again under the same typed name: the question concerns the file with the extension.
    chosenFile = site.filePath(typed);
    // The overwrite question appearing here shows that the existence check uses the extended name;
    // answering No writes nothing.
    MsgBox::queueAnswer(QMessageBox::No);
    // The temporary dialog is destroyed at the end of the statement.
    if (dialog == QLatin1String("table"))
        Frm_Table().SaveTable();
    else
        Frm_DefaultStyles().SaveDesignAs(DesignFilePath(1));
    QCOMPARE(MsgBox::shownTexts().last(),
             QStringLiteral("Eine Datei mit diesem Namen existiert bereits.\nSoll sie überschrieben werden?"));
}

void TestWizardDialogs::insertMenuOpensEachDialog_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::newRow("list") << "Menu_Insert_List" << "Liste";
    QTest::newRow("meta tags") << "Menu_Insert_MetaTags" << "Metatags";
    QTest::newRow("frames") << "Menu_Insert_Frames" << "Frames einfügen";
    QTest::newRow("script") << "Menu_Insert_Script" << "Script einfügen";
    QTest::newRow("table") << "Menu_Insert_Table_Insert" << "Tabelle";
    QTest::newRow("table open") << "Menu_Insert_Table_Open" << "Tabelle";
    QTest::newRow("style") << "Menu_Insert_Style" << "Syle einfügen";
    QTest::newRow("predefined styles") << "Menu_Insert_StyleDefault" << "Vordefinierte StyleSheets";
}

// Triggers each Insert menu action on a new main window and checks that the window it opens
// modally has the expected title.
void TestWizardDialogs::insertMenuOpensEachDialog()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    Frm_Main w;
    // action() looks up the main window's action by its command name; a missing name gives null
    // and fails at once.
    QAction *a = w.action(action);
    QVERIFY(a);
    QString seen;
    // trigger() blocks in the opened dialog's modal loop, so this zero-delay timer runs inside it.
    // It records the title and rejects the dialog, letting trigger() return. Without a modal
    // widget, seen stays empty and the comparison below fails.
    QTimer::singleShot(0, [&seen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = modal->windowTitle();
        qobject_cast<QDialog *>(modal)->reject();
    });
    // A disabled QAction ignores trigger(), so the action is enabled whatever state the main
    // window gave it.
    a->setEnabled(true);
    a->trigger();
    // For "table open", the file dialog answers the empty chosenFile from init, and the table
    // dialog is still the one shown.
    QCOMPARE(seen, caption);
}

// QTEST_MAIN creates the application and runs the test slots. The moc include is needed because
// this Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWizardDialogs)
#include "tst_wizarddialogs.moc"
