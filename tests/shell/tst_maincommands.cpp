// The main window's text commands, its context menu and its shortcuts, on a
// real main window with a document open.
#include "common/fake_windows.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_richtextbox.h"
#include "app/frm_main.h"
#include "app/ui_docked_layout.h"
#include "base/global.h"
#include "editor/ui_documents.h"
#include "base/registry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Drives the main window's commands on a real Frm_Main with a document open, checking the text,
// selection, clipboard, message boxes and undo state each command leaves. Commands run by name
// through runCommand, through the Menu_Code context menu's actions, or through real key sequences
// sent to the text box. init rebuilds the main window after resetting the global state, document,
// registry, installed windows and locale. open() puts text into the box from Frm_Code::instance(),
// marks the document open and clears undo, so one DoUndo reverts exactly the command under test.
// Message boxes are answered from a queue filled before the command runs, and commands replaced
// through TheRegistry().SetCommand record their names in ran.
class TestMainCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deleteSelection();
    void clipboardCommands();
    void pasteLargeText();
    void caseAndReverse();
    void numberConversion_data();
    void numberConversion();
    void numberOutOfRangeChangesNothing();
    void characterCode_data();
    void characterCode();
    void calculations_data();
    void calculations();
    void dateAndTimeInGerman();
    void styleBlockCaret();
    void fileName_data();
    void fileName();
    void compactionWithoutBackup();
    void contextMenu();
    void contextMenuItemsRunCommands();
    void assistantMarkFollowsPane();
    void shortcutsFireTheirCommands();

private:
    // Loads text into the document window's box, marks the document open and clears undo; returns
    // the box so tests can check it afterwards.
    RichTextBox *open(const QString &text);
    // Sets the start first and then the length, so the selection runs from start for length
    // characters.
    void select(qint64 start, qint64 length);
    // Rebuilt in every init and destroyed in cleanup, so no test sees another's window.
    std::unique_ptr<Frm_Main> main;
    // The file dialog hook as it was before any test. fileName installs a lambda that captures its
    // locals by reference, so cleanup must put this back before those locals are gone.
    FileDialogFunction savedDialog;
    // Names recorded by stub commands as they run; cleared in init so each test compares only its
    // own.
    QStringList ran;
};

void TestMainCommands::initTestCase()
{
    InstallDocumentWindow();
    // Taken once, before any test replaces the hook, and put back in every cleanup.
    savedDialog = FileDialogHook();
}

void TestMainCommands::init()
{
    ResetGlobal();
    Doc().Reset();
    G().MenuHelpAssistant = false;
    TheRegistry().Clear();
    InstallDocumentWindow();
    InstallDockedLayout();
    MsgBox::clearShownTexts();
    // Numbers in commands and messages use the C locale unless a test sets German. cleanup sets it
    // back as well, because the default locale is process-wide.
    QLocale::setDefault(QLocale::c());
    ran.clear();
    // Made only after every reset above, so the new window starts from the cleared document,
    // registry and global state.
    main = std::make_unique<Frm_Main>();
    main->resize(900, 700);
    main->show();
}

void TestMainCommands::cleanup()
{
    // The document window is unloaded before the main window is destroyed. The JavaScript bar flag
    // and the locale are reset because they are static, process-wide state that outlives the test
    // object.
    Frm_Code::unload();
    main.reset();
    FileDialogHook() = savedDialog;
    QLocale::setDefault(QLocale::c());
    Frm_Code::ShowJavaScriptBar = false;
}

RichTextBox *TestMainCommands::open(const QString &text)
{
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->SetText(text);
    Doc().SetDocumentOpen(true);
    // Clearing undo last means UndoUsed() starts false and the first DoUndo undoes only what the
    // test did.
    ResetUndo();
    return box;
}

void TestMainCommands::select(qint64 start, qint64 length)
{
    RichTextBox *box = Frm_Code::instance()->Txt_Code;
    box->SetSelStart(start);
    box->SetSelLength(length);
}

void TestMainCommands::deleteSelection()
{
    RichTextBox *box = open("abc");
    select(1, 1);
    // Deleting the selected 'b' of "abc" leaves "ac" with the caret at 1 and nothing selected; one
    // DoUndo restores "abc".
    main->runCommand("Menu_Edit_Delete");
    QCOMPARE(box->Text(), QStringLiteral("ac"));
    QCOMPARE(box->SelStart(), 1);
    QCOMPARE(box->SelLength(), 0);
    DoUndo();
    QCOMPARE(box->Text(), QStringLiteral("abc"));
}

void TestMainCommands::clipboardCommands()
{
    RichTextBox *box = open("hallo welt");
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Characters 6 to 9 of "hallo welt" are "welt". Copying fills the clipboard and leaves the
    // text as it is.
    select(6, 4);
    main->runCommand("Menu_Edit_Copy");
    QCOMPARE(clipboard->text(), QStringLiteral("welt"));
    QCOMPARE(box->Text(), QStringLiteral("hallo welt"));

    select(0, 5);
    // Cutting characters 0 to 4 removes "hallo" and keeps the leading blank, leaving " welt".
    main->runCommand("Menu_Edit_Cut");
    QCOMPARE(clipboard->text(), QStringLiteral("hallo"));
    QCOMPARE(box->Text(), QStringLiteral(" welt"));

    // A NUL character from another program does not reach the page.
    clipboard->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b\r\nc"));
    select(0, 0);
    main->runCommand("Menu_Edit_Paste");
    // The CR LF is kept as it is, and the pasted text lands in front of " welt". One undo removes
    // the whole paste at once.
    QCOMPARE(box->Text(), QStringLiteral("ab\r\nc welt"));
    DoUndo();
    QCOMPARE(box->Text(), QStringLiteral(" welt"));

    // Select all covers the 5 characters of " welt", the leading blank included.
    main->runCommand("Menu_Edit_SelectAll");
    QCOMPARE(box->SelStart(), 0);
    QCOMPARE(box->SelLength(), 5);
}

void TestMainCommands::pasteLargeText()
{
    // The caret at 3 sits between "<p>" and "</p>".
    RichTextBox *box = open("<p></p>");
    const QString line = QStringLiteral("<td>Eintrag mit Umlauten äöü</td>\r\n");
    QString big;
    // Repeats the line until the text holds at least 10 * 1024 * 1024 characters, far more than an
    // ordinary paste.
    while (big.size() < 10 * 1024 * 1024)
        big += line;
    QGuiApplication::clipboard()->setText(big);
    select(3, 0);
    main->runCommand("Menu_Edit_Paste");
    // The box must grow by exactly the pasted length plus the 7 characters of "<p></p>", so
    // nothing was dropped or converted. It must end with the last pasted line followed by "</p>".
    QCOMPARE(box->TextLength(), big.size() + 7);
    QVERIFY(box->Text().endsWith(line + QStringLiteral("</p>")));
}

void TestMainCommands::caseAndReverse()
{
    // The selection 2..4 is "aB" followed by ß. Upper case leaves ß as it is, so the three
    // characters stay three and the next select(2, 3) covers the same letters.
    RichTextBox *box = open("x aBß y");
    select(2, 3);
    main->runCommand("Menu_Edit_EditString_UCase");
    QCOMPARE(box->Text(), QStringLiteral("x ABß y"));
    select(2, 3);
    main->runCommand("Menu_Edit_EditString_LCase");
    QCOMPARE(box->Text(), QStringLiteral("x abß y"));
    QStringList told;
    QObject listener;   // the connection ends with this test
    // Each assistantSentence is recorded as "index:text", so both the index and the wording can be
    // checked.
    connect(&TheRegistry(), &Registry::assistantSentence, &listener,
            [&told](int i, const QString &t) { told << QString::number(i) + ":" + t; });
    // The assistant counts as loaded, so reversing the string must send it exactly one sentence,
    // with index 1.
    FakeLoaded(WindowId::Frm_Assistant, true);
    select(2, 3);
    // Reversing "abß" gives "ßba" in the same place.
    main->runCommand("Menu_Edit_EditString_Turn");
    QCOMPARE(box->Text(), QStringLiteral("x ßba y"));
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].startsWith("1:Sie haben gerade eine Zeichenfolge umgedreht. Verwenden Sie diese Funktion auch "
                               "um Farben umzudrehen."));
}

void TestMainCommands::numberConversion_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    // Each row gives the command, the selected number and what replaces it. 255 is FF in hex. -1
    // becomes 37777777777, its 32-bit two's complement pattern in octal. 3.5 comes out as 100,
    // which is 4, so a fraction is made a whole number before converting.
    QTest::newRow("hex") << "Menu_Edit_ChangeDigitSystem_Hex" << "255" << "FF";
    QTest::newRow("octal") << "Menu_Edit_ChangeDigitSystem_Okt" << "-1" << "37777777777";
    QTest::newRow("binary") << "Menu_Edit_ChangeDigitSystem_Bin" << "3.5" << "100";
}

void TestMainCommands::numberConversion()
{
    QFETCH(QString, item);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    // The number sits between "a " and " b", so the test can see that only the selection is
    // replaced.
    RichTextBox *box = open("a " + selected + " b");
    select(2, selected.size());
    main->runCommand(item);
    QCOMPARE(box->Text(), "a " + expected + " b");
    // One undo brings back the original number.
    DoUndo();
    QCOMPARE(box->Text(), "a " + selected + " b");
}

void TestMainCommands::numberOutOfRangeChangesNothing()
{
    // 4294967296 is one past the largest 32-bit unsigned value, and its ten characters are what
    // select(2, 10) covers.
    RichTextBox *box = open("x 4294967296 y");
    select(2, 10);
    // Queued before the command, so the range message returns at once without a user.
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_Edit_ChangeDigitSystem_Hex");
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Die Zahl liegt außerhalb des Bereichs, der umgerechnet werden kann."});
    // After the message, the text, the selection and the undo history are all as they were.
    QCOMPARE(box->Text(), QStringLiteral("x 4294967296 y"));
    QCOMPARE(box->SelStart(), 2);
    QCOMPARE(box->SelLength(), 10);
    QVERIFY(!UndoUsed());
}

void TestMainCommands::characterCode_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("code");
    // Only the first character counts, so "Ab" gives 65 for A. ä gives 228. € gives 128, a
    // single-byte code page value rather than its Unicode value 8364.
    QTest::newRow("letter") << "Ab" << "65";
    QTest::newRow("umlaut in the code page") << "ä" << "228";
    QTest::newRow("euro sign") << "€" << "128";
}

void TestMainCommands::characterCode()
{
    QFETCH(QString, selected);
    QFETCH(QString, code);
    open(selected + " rest");
    select(0, selected.size());
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_Edit_CalculateText_ASCII");
    // The message puts CR LF between its text and the code.
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Der ASCII-Code des markierten Zeichens ist: \r\n" + code});
}

void TestMainCommands::calculations_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    // In German, "3,50 und 2,25" holds 3.5 and 2.25. Their sum is 5.75 and their average 2.875,
    // both written with a decimal comma. "und" is not a number, so the count is 2.
    QTest::newRow("sum") << "Menu_Edit_CalculateText_Total" << "Die Summe der Zahlen ist: 5,75";
    QTest::newRow("average") << "Menu_Edit_CalculateText_Average" << "Der Durchschnitt der Zahlen ist: 2,875";
    QTest::newRow("count") << "Menu_Edit_CalculateText_Count" << "Die Anzahl der Zahlen ist: 2";
}

void TestMainCommands::calculations()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    // Set before open, so reading the numbers and writing the result both use the decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RichTextBox *box = open("3,50 und 2,25");
    select(0, 13);
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand(item);
    QCOMPARE(MsgBox::shownTexts(), QStringList{message});
    // The calculations only report: the text and the undo history are left untouched.
    QCOMPARE(box->Text(), QStringLiteral("3,50 und 2,25"));
    QVERIFY(!UndoUsed());
}

void TestMainCommands::dateAndTimeInGerman()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    RichTextBox *box = open("[]");
    select(1, 0);
    // The date is taken before the command and again after it, so a run that crosses midnight
    // still matches one of the two.
    const QDate before = QDate::currentDate();
    main->runCommand("Menu_Insert_Date");
    const QString text = box->Text();
    // German short date dd.MM.yyyy, inserted at the caret between the brackets.
    QVERIFY2(text == "[" + before.toString("dd.MM.yyyy") + "]" ||
                 text == "[" + QDate::currentDate().toString("dd.MM.yyyy") + "]",
             qPrintable(text));
    box->SetText("[]");
    select(1, 0);
    main->runCommand("Menu_Insert_Time");
    // Only the form HH:mm:ss is checked, since the exact second cannot be known in advance.
    QVERIFY2(QRegularExpression("^\\[\\d\\d:\\d\\d:\\d\\d\\]$").match(box->Text()).hasMatch(),
             qPrintable(box->Text()));
}

void TestMainCommands::styleBlockCaret()
{
    RichTextBox *box = open("ab");
    select(1, 0);
    main->runCommand("Menu_Insert_StyleTag");
    // Inserted at the caret between "a" and "b": two tabs, the style element on CR LF separated
    // lines, three tabs before each comment marker, and an empty line between the markers.
    QCOMPARE(box->Text(), QStringLiteral("a\t\t<style type=\"text/css\">\r\n\t\t\t<!--\r\n\r\n\t\t\t-->\r\n\t\t</style>b"));
    // Typing goes into the style sheet, between "<!--" and "-->".
    box->SetSelText("p {}");
    // SetSelText fills the empty line, which shows the caret was left at its start with nothing
    // selected.
    QCOMPARE(box->Text(), QStringLiteral("a\t\t<style type=\"text/css\">\r\n\t\t\t<!--\r\np {}\r\n\t\t\t-->\r\n\t\t</style>b"));
}

void TestMainCommands::fileName_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("inserted");
    // The inserted path is relative to the page's folder. From /site/sub/ the picture needs "../".
    // An empty choice stands for a cancelled dialog and inserts nothing.
    QTest::newRow("below the page") << "/site/index.htm" << "/site/img/a.gif" << "img/a.gif";
    QTest::newRow("beside the page") << "/site/sub/index.htm" << "/site/img/a.gif" << "../img/a.gif";
    QTest::newRow("same folder") << "/site/index.htm" << "/site/b.htm" << "b.htm";
    QTest::newRow("cancelled") << "/site/index.htm" << "" << "";
}

void TestMainCommands::fileName()
{
    QFETCH(QString, page);
    QFETCH(QString, chosen);
    QFETCH(QString, inserted);
    Doc().SetCurrentFile(page);
    QString title;
    // Replaces the file dialog: it records the title and returns the row's chosen path without any
    // user.
    FileDialogHook() = [&](FileDialogKind, const QString &t, const QString &) {
        title = t;
        return chosen;
    };
    RichTextBox *box = open("<img src=\"\">");
    // Offset 10 lies between the two quotes of src="".
    select(10, 0);
    main->runCommand("Menu_Insert_FileName");
    QCOMPARE(title, QStringLiteral("Dateiname einfügen"));
    QCOMPARE(box->Text(), "<img src=\"" + inserted + "\">");
}

void TestMainCommands::compactionWithoutBackup()
{
    // A folder named seite.htm.bak is made where the backup would go, so writing the backup fails
    // while the page itself is real.
    QTemporaryDir dir;
    Doc().SetCurrentFile(dir.filePath("seite.htm"));
    QVERIFY(QDir(dir.path()).mkdir("seite.htm.bak")); // the copy cannot be written
    // The page is written to disk, so it exists and only the backup step can fail.
    QFile page(Doc().CurrentFile());
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<p> a </p>\r\n");
    page.close();
    RichTextBox *box = open("<!-- x -->\r\n<p> a </p>");

    // Three answers, used in order: Yes to the backup advice, then Ok to each of the two messages
    // that follow.
    MsgBox::queueAnswer(QMessageBox::Yes);
    MsgBox::queueAnswer(QMessageBox::Ok);
    MsgBox::queueAnswer(QMessageBox::Ok);
    main->runCommand("Menu_Tools_MadCode");
    const QStringList shown = MsgBox::shownTexts();
    QVERIFY(shown.first().startsWith("Sie sollten von der aktuellen Datei ein Backup erstellen, um bei\r\n"
                                     "einem Codierungsfehler die Daten wiederherstellen zu können.\r\n"));
    QCOMPARE(shown.last(), QStringLiteral("Der Code wurde nicht verschlüsselt, weil das Backup nicht erstellt "
                                          "werden konnte."));
    // A failed backup leaves the text as it was.
    QCOMPARE(box->Text(), QStringLiteral("<!-- x -->\r\n<p> a </p>"));

    // Cancel does nothing at all.
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Cancel);
    main->runCommand("Menu_Tools_MadCode");
    // Cancel on the first question shows that one box and nothing more.
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QCOMPARE(box->Text(), QStringLiteral("<!-- x -->\r\n<p> a </p>"));
    // A page never saved: Yes saves first, and a cancelled save ends it.
    Doc().SetCurrentFile(QString());
    int saves = 0;
    // The stub counts its calls and reports the save as not done, as if the author had cancelled
    // the save dialog.
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [&saves] {
        ++saves;
        Doc().SetSaveDone(false);
    });
    MsgBox::clearShownTexts();
    MsgBox::queueAnswer(QMessageBox::Yes);
    main->runCommand("Menu_Tools_MadCode");
    // With no file name the first question is the save prompt. Yes runs Menu_File_Save once, and
    // because that save fails the command stops with the text unchanged.
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Die aktuelle Datei wurde noch nicht gespeichert. Sie sollten sie\r\n"
                         "speichern, da Sie sonst keine Originalversion der Datei haben.\r\n"
                         "Möchten Sie das jetzt tun?"});
    QCOMPARE(saves, 1);
    QCOMPARE(box->Text(), QStringLiteral("<!-- x -->\r\n<p> a </p>"));
}

void TestMainCommands::contextMenu()
{
    RichTextBox *box = open("<a href=\"x\">");
    QMenu *menu = main->menu("Menu_Code");
    // Captions of the visible items of the Menu_Code popup in order, separators skipped.
    auto captions = [menu] {
        QStringList list;
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                list << a->text();
        return list;
    };

    // Nothing selected: cut and copy off, paste and zoom on.
    select(1, 0);
    // UnloadMenuAttributes also sets Cut and Copy by the selection: with the caret alone both are
    // off, while Paste and Zoom stay on.
    TheRegistry().UnloadMenuAttributes();
    QVERIFY(!main->action("Menu_Menu_Code_Cut")->isEnabled());
    QVERIFY(!main->action("Menu_Menu_Code_Copy")->isEnabled());
    QVERIFY(main->action("Menu_Menu_Code_Paste")->isEnabled());
    QVERIFY(main->action("Menu_Menu_Code_Zoom")->isEnabled());
    QCOMPARE(captions(), (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Zoom"}));

    // Each AddMenuAttribute appends one visible item after Zoom, captioned with its first
    // argument.
    TheRegistry().AddMenuAttribute("href", "href");
    TheRegistry().AddMenuAttribute("target", "target");
    QCOMPARE(captions(), (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Zoom", "href", "target"}));

    // The next right click: the first set is gone before the second comes.
    select(1, 1);
    TheRegistry().UnloadMenuAttributes();
    QVERIFY(main->action("Menu_Menu_Code_Cut")->isEnabled());
    QVERIFY(main->action("Menu_Menu_Code_Copy")->isEnabled());
    TheRegistry().AddMenuAttribute("R&D", "tag-differs");
    // The "&" of the caption is doubled so it shows as a plain character instead of marking a key.
    // Only the one item of the second set is left.
    QCOMPARE(captions(), (QStringList{"&Ausschneiden", "&Kopieren", "&Einfügen", "&Zoom", "R&&D"}));
    QCOMPARE(main->menuAttributes().size(), 1);
    // Picked, the item hands the document window its tag, not its caption.
    Frm_Code::PopupListMode = true;
    main->menuAttributes().first()->trigger();
    // The selected "a" is replaced by the item's tag "tag-differs".
    QCOMPARE(box->Text(), QStringLiteral("<tag-differs href=\"x\">"));
    Frm_Code::PopupListMode = false;
    // The template item stays hidden all along.
    QVERIFY(!main->action("Menu_Menu_Code_Attribute")->isVisible());
}

void TestMainCommands::contextMenuItemsRunCommands()
{
    // Each main menu command the popup leads to is replaced by a recorder.
    for (const char *n : {"Menu_Edit_Cut", "Menu_Edit_Copy", "Menu_Edit_Paste", "Menu_View_Zoom"}) {
        const QString name = QString::fromLatin1(n);
        TheRegistry().SetCommand(name, [this, name] { ran << name; });
    }
    // Triggering each popup item must run its main menu counterpart once, in the same order.
    for (const char *n : {"Menu_Menu_Code_Cut", "Menu_Menu_Code_Copy", "Menu_Menu_Code_Paste", "Menu_Menu_Code_Zoom"})
        main->action(QString::fromLatin1(n))->trigger();
    QCOMPARE(ran, (QStringList{"Menu_Edit_Cut", "Menu_Edit_Copy", "Menu_Edit_Paste", "Menu_View_Zoom"}));
}

void TestMainCommands::assistantMarkFollowsPane()
{
    QAction *mark = main->action("Menu_Help_Assistant");
    int shown = 0, placed = 0;
    // Shown, yet not loaded afterwards: it unloaded itself while loading.
    TheRegistry().RegisterWindow(WindowId::Frm_Assistant, {.show = [&shown] { ++shown; }});
    mark->setChecked(false);
    // Triggered from the unchecked state, the pane is shown once, and the mark and the shared flag
    // then follow the pane's loaded state rather than the click.
    mark->trigger();
    QCOMPARE(shown, 1);
    QVERIFY(!mark->isChecked());
    QVERIFY(!G().MenuHelpAssistant);

    // A pane that unloads itself while a resize places it clears the mark,
    // and the next resize leaves it alone.
    mark->setChecked(true);
    // The placement callback counts its calls and returns false, which this test uses to mean the
    // pane unloaded itself while being placed.
    TheRegistry().RegisterPlace(WindowId::Frm_Assistant, {.setGeometry = [&placed](const TwipsRect &) {
                                                              ++placed;
                                                              return false;
                                                          }});
    TheRegistry().ActualizeDocked();
    // The second ActualizeDocked does not place the pane again, so placed stays 1.
    TheRegistry().ActualizeDocked();
    QCOMPARE(placed, 1);
    QVERIFY(!mark->isChecked());
    QVERIFY(!G().MenuHelpAssistant);
}

void TestMainCommands::shortcutsFireTheirCommands()
{
    // Every shortcut of the menus, as the menus list them.
    const QList<QPair<QString, QString>> table = {
        {"Ctrl+N", "Menu_File_NewDocument"},     {"Ctrl+O", "Menu_File_Open"},
        {"Ctrl+S", "Menu_File_Save"},            {"Ctrl+P", "Menu_File_Print"},
        {"Ctrl+B", "Menu_File_SaveBackUp"},      {"Del", "Menu_Edit_Delete"},
        {"Ctrl+A", "Menu_Edit_SelectAll"},       {"F3", "Menu_Edit_Search"},
        {"F6", "Menu_View_Code"},                {"F5", "Menu_View_Browser_Once"},
        {"Ctrl+F", "Menu_View_Browser_Temp"},    {"Ctrl+F5", "Menu_View_Browser_Project"},
        {"Shift+Ctrl+F5", "Menu_View_Browser_WAP"}, {"Ctrl+W", "Menu_View_Zoom"},
        {"Ctrl+D", "Menu_Insert_Date"},          {"Ctrl+T", "Menu_Insert_Time"},
        {"Ctrl+E", "Menu_Insert_CloseTag"},      {"Ctrl+G", "Menu_Insert_JavaScript_CurrentVar"},
        {"Ctrl+F7", "Menu_Debug_Start"},         {"Ctrl+U", "Menu_Tools_UCaseTags"},
        {"Ctrl+L", "Menu_Tools_LCaseTags"},      {"Ctrl+K", "Menu_Tools_Uml"},
        {"Ctrl+M", "Menu_Tools_ProjectManager"}, {"F1", "Menu_Help_Index"},
        {"Ctrl+F1", "Menu_Help_Assistant"},
    };
    // Collects every action under the main window that has a shortcut, so a shortcut added or
    // dropped without a table row fails the comparison.
    QStringList withShortcut;
    for (QAction *a : main->findChildren<QAction *>())
        if (!a->shortcut().isEmpty())
            withShortcut << a->objectName();
    QStringList listed;
    for (const auto &row : table)
        listed << row.second;
    // Both lists are sorted, so only the set of names matters, not their order.
    withShortcut.sort();
    listed.sort();
    QCOMPARE(withShortcut, listed);

    // A page is open with a selection and the JavaScript bar on, as every
    // command is then enabled.
    Doc().SetCurrentFile(QStringLiteral("/site/index.htm"));
    FakeLoaded(WindowId::Frm_ProjectManager, true);
    Frm_Code::ShowJavaScriptBar = true;
    RichTextBox *box = open("<p>abc</p>");
    for (const auto &row : table) {
        const QString name = row.second;
        // Every command in the table is replaced by a recorder, so a key press records its command
        // instead of running it.
        TheRegistry().SetCommand(name, [this, name] { ran << name; });
    }
    Frm_Code::instance()->BringToFront();
    // The main window is made active and the box focused, so the keys go to the text box and the
    // window's shortcuts must still fire from there.
    QApplication::setActiveWindow(main.get());
    box->setFocus();
    for (const auto &[keys, name] : table) {
        // Each key starts from the same selection, "abc" at 3..5, with enabling applied again just
        // before.
        select(3, 3);
        main->ActivateFunktions();
        ran.clear();
        const QKeySequence sequence(keys);
        QTest::keySequence(box, sequence);
        // Exactly one command, the row's, must run for each key. The failure message lists the key
        // and what ran.
        QVERIFY2(ran == QStringList{name}, qPrintable(keys + " ran: " + ran.join(u',')));
    }
    // The text itself was left alone by every key.
    QCOMPARE(box->Text(), QStringLiteral("<p>abc</p>"));
}

QTEST_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
