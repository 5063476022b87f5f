/*
 * Tests the enabling rules for menu items, toolbar buttons and drop-down entries. Each row of
 * table_data gives a state as bit flags and a list of expected entries. inputs() turns the flags
 * into EnableInputs, ActivateFunktions builds the EnableTable, and table() compares every listed
 * entry with the matching map. The JavaScript tests check IsJavaScriptContext against the bar
 * flag, the extension and the document type.
 */
#include "base/enabling.h"

#include <QTest>

// Rows name the state and the expected effect on a handful of items:
// "m:" menu item, "b:" toolbar button key, "d:" drop-down entry key;
// "=1" enabled, "=0" disabled, "=-" left as it is (absent from the table).
class TestEnabling : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void javaScriptContext_data();
    void javaScriptContext();
};

namespace {
// Each flag is a separate power of two, so a row's state is an OR of them. For example, Path |
// Open | Browser is 1 + 2 + 8 = 11.
enum : int { Path = 1, Open = 2, Code = 4, Browser = 8, Manager = 16, Undo = 32, Js = 64, Sel = 128, Redo = 256 };

// Each input field is true exactly when its bit is set in f. For f = 11, pathKnown, documentOpen
// and browserLoaded are true and the other listed fields are false.
EnableInputs inputs(int f)
{
    EnableInputs in;
    in.pathKnown = f & Path;
    in.documentOpen = f & Open;
    in.codeLoaded = f & Code;
    in.browserLoaded = f & Browser;
    in.projectManagerLoaded = f & Manager;
    in.undoAvailable = f & Undo;
    in.redoAvailable = f & Redo;
    in.javaScriptContext = f & Js;
    in.selection = f & Sel;
    return in;
}
}

void TestEnabling::table_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("expect");

    // A state of 0 clears every listed input. Entries marked "-" must not appear in their map at
    // all, not merely be false.
    QTest::newRow("start-up, nothing open") << 0 << QStringList{
        "m:Menu_File_Close=0", "m:Menu_File_Save=0", "m:Menu_File_SaveAs=0", "m:Menu_File_Print=0",
        "m:Menu_File_SaveBackUp=0", "m:Menu_File_ProjectBackUp=0", "m:Menu_File_UploadAssistant=0",
        "m:Menu_Edit_Paste=0", "m:Menu_Edit_Cut=0", "m:Menu_Edit_Undo=0", "m:Menu_Edit_SelectAll=0",
        "m:Menu_Insert_Date=0", "m:Menu_Insert_Frames=0", "m:Menu_Insert_Table=0", "m:Menu_Tools_SpeedCheck=0",
        "b:Code=0", "b:Browser=0", "b:Paste=0", "b:Table=0", "b:Undo=0", "b:SaveFile=0", "b:Cut=0", "b:Copy=0",
        "d:Project=0",
        // never touched by the rules
        "b:NewXHTML=-", "b:OpenFile=-", "m:Menu_File_Open=-", "m:Menu_File_Exit=-", "m:Menu_File_Browser=-",
        "m:Menu_Insert_StyleDefault=-", "m:Menu_Insert_Zintaro=-", "m:Menu_Help_Index=-",
        "m:Menu_Tools_Dravix=-", "m:Menu_Debug_HTML=-", "m:Menu_View_Browser_Once=-", "d:Once=-", "d:Temp=-"};

    QTest::newRow("picture in the preview") << (Path | Open | Browser) << QStringList{
        "m:Menu_File_Save=1", "m:Menu_File_SaveAs=1", "m:Menu_File_Print=1", "m:Menu_File_Close=1",
        "m:Menu_View_Code=1", "m:Menu_File_SaveBackUp=1", "m:Menu_File_ProjectBackUp=1",
        "m:Menu_Edit_Paste=0", "m:Menu_Edit_Search=0", "m:Menu_Insert_Date=0", "m:Menu_Insert_Script=0",
        "m:Menu_View_Navigation=1", "m:Menu_Window_MaximizeAll=1", "m:Menu_Window_MinimizeAll=1",
        "m:Menu_Window_SetH=0", "m:Menu_Window_SetV=0", "b:SaveFile=1", "b:Paste=0"};

    QTest::newRow("text selected") << (Path | Open | Code | Sel) << QStringList{
        "m:Menu_Edit_Cut=1", "m:Menu_Edit_Copy=1", "m:Menu_Edit_Delete=1", "m:Menu_Edit_EditString=1",
        "m:Menu_Edit_ChangeDigitSystem=1", "m:Menu_Edit_CalculateText=1", "b:Cut=1", "b:Copy=1",
        "m:Menu_Edit_Paste=1", "b:Table=1"};
    QTest::newRow("selection collapsed") << (Path | Open | Code) << QStringList{
        "m:Menu_Edit_Cut=0", "m:Menu_Edit_Copy=0", "m:Menu_Edit_Delete=0", "m:Menu_Edit_EditString=0",
        "b:Cut=0", "b:Copy=0"};
    // Selection, JavaScript context and undo are all set here, but Code is not. The row expects
    // each of these items to stay off without the document window.
    QTest::newRow("stale selection without document window") << (Path | Open | Sel | Js | Undo) << QStringList{
        "m:Menu_Edit_Cut=0", "b:Cut=0", "b:Copy=0", "m:Menu_Insert_JavaScript=0", "m:Menu_Edit_Undo=0",
        "b:Redo=0"};

    // This row has no Path flag: the JavaScript context plus loaded code is enough to enable the
    // JavaScript insert item.
    QTest::newRow("script page") << (Open | Code | Js) << QStringList{"m:Menu_Insert_JavaScript=1"};
    QTest::newRow("html page") << (Open | Code) << QStringList{"m:Menu_Insert_JavaScript=0"};

    QTest::newRow("document window closed, document open") << (Path | Open) << QStringList{
        "m:Menu_File_Save=1", "m:Menu_File_Print=1", "m:Menu_Tools_SpeedCheck=1", "b:Code=1", "b:Browser=1",
        "b:SpeedCheck=1", "b:ProjectManager=1", "m:Menu_Edit_Paste=0", "m:Menu_Insert_Date=0",
        "m:Menu_View_ShowJavaScriptBar=0", "b:Paste=0", "b:Debug=0"};

    QTest::newRow("undo available") << (Open | Code | Undo) << QStringList{
        "m:Menu_Edit_Undo=1", "m:Menu_Edit_Redo=0", "b:Undo=1", "b:Redo=0"};
    QTest::newRow("undo and redo available") << (Open | Code | Undo | Redo) << QStringList{
        "m:Menu_Edit_Undo=1", "m:Menu_Edit_Redo=1", "b:Undo=1", "b:Redo=1"};
    QTest::newRow("redo without document window") << (Open | Undo | Redo) << QStringList{
        "m:Menu_Edit_Undo=0", "m:Menu_Edit_Redo=0", "b:Undo=0", "b:Redo=0"};

    QTest::newRow("project manager open") << (Open | Manager) << QStringList{
        "m:Menu_View_Browser_Project=1", "d:Project=1", "m:Menu_View_Navigation=0"};

    QTest::newRow("document and preview side by side") << (Open | Code | Browser) << QStringList{
        "m:Menu_Window_SetH=1", "m:Menu_Window_SetV=1", "m:Menu_Window_MaximizeAll=1"};

    // The state matches the "html page" row, Open | Code without Path. Saving stays on while
    // backup and upload stay off.
    QTest::newRow("new document never saved") << (Open | Code) << QStringList{
        "m:Menu_File_SaveBackUp=0", "m:Menu_File_UploadAssistant=0", "m:Menu_File_Save=1"};
}

void TestEnabling::table()
{
    QFETCH(int, state);
    QFETCH(QStringList, expect);
    // The table is built once per row, and every expected entry is checked against that same
    // result.
    const EnableTable t = ActivateFunktions(inputs(state));
    for (const QString &e : expect) {
        // Worked example for "m:Menu_File_Save=1": kind is "m", mid(2) skips the prefix and colon,
        // so name is "Menu_File_Save", and want is "1".
        const QString kind = e.left(1);
        const QString name = e.mid(2).section(u'=', 0, 0);
        const QString want = e.section(u'=', 1);
        // Any kind other than "m" or "b" reads dropDownEntries, so the "d:" prefix is never
        // checked explicitly.
        const QMap<QString, bool> &map = kind == u"m" ? t.menuItems
                                         : kind == u"b" ? t.toolbarButtons
                                                        : t.dropDownEntries;
        // A missing key becomes "-", so that entry only passes when its row expects "-".
        const QString got = !map.contains(name) ? QStringLiteral("-") : map.value(name) ? QStringLiteral("1")
                                                                                        : QStringLiteral("0");
        // The failure message names the item, because one row checks many entries.
        QVERIFY2(got == want, qPrintable(QStringLiteral("%1: got %2, want %3").arg(name, got, want)));
    }
}

void TestEnabling::javaScriptContext_data()
{
    QTest::addColumn<bool>("bar");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("expected");
    // A JS extension alone gives a JavaScript context even with an empty type, and "NONE" with
    // type JS does the same for a new document.
    QTest::newRow("js file") << false << "JS" << "" << true;
    QTest::newRow("new script document") << false << "NONE" << "JS" << true;
    QTest::newRow("bar shown on html") << true << "HTM" << "HTML" << true;
    QTest::newRow("html page") << false << "HTM" << "HTML" << false;
    // The extension is compared as a whole, so JSP does not count as JS.
    QTest::newRow("jsp is not js") << false << "JSP" << "Text" << false;
}

void TestEnabling::javaScriptContext()
{
    QFETCH(bool, bar);
    QFETCH(QString, ext);
    QFETCH(QString, type);
    QFETCH(bool, expected);
    QCOMPARE(IsJavaScriptContext(bar, ext, type), expected);
}

// The tests use no application object, since ActivateFunktions and IsJavaScriptContext take only
// plain values.
QTEST_APPLESS_MAIN(TestEnabling)
#include "tst_enabling.moc"
