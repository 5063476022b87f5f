/*
 * Checks the main window's structure, its start-up and shutdown, and several of its commands. This
 * covers menus, toolbar slots, drop-downs and status panels, how the enabling table is applied,
 * how the options file becomes window geometry and is written back, dropped files, web commands,
 * and the rules of CommandLinePath and StartWindowState. init resets shared state, deletes the
 * options file and points KUV_DATA_DIR at the test data folder, so each test starts as a first run
 * unless it writes options with writeOptions. Registry signals, stub windows and stub commands
 * record into calls in the order they happen. main gives the offscreen platform a 1600 x 1000
 * screen at 96 DPI.
 */
#include "common/fake_windows.h"
#include "app/ui_docked_layout.h"
#include "common/huge_picture.h"
#include "common/opened_urls.h"
#include "common/test_files.h"
#include "editor/document.h"
#include "editor/frm_code.h"
#include "project/frm_projectmanager.h"
#include "platform/folders.h"
#include "platform/ui_richtextbox.h"
#include "platform/textfile.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/enabling.h"
#include "shell/frm_assistant.h"
#include "shell/frm_load.h"
#include "app/frm_main.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/options.h"
#include "base/startup_rules.h"
#include "base/registry.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>
#include <sys/stat.h>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();

    void menuBarTitles();
    void menuItems_data();
    void menuItems();
    void toolBarSlots();
    void dropDowns();
    void toolBarRouting_data();
    void toolBarRouting();
    void enablingNamesExist();
    void enablingApplied();
    void closedProjectManagerDisablesItsCommands();
    void javaScriptBarSwitch();
    void documentWindowSetsStatusAndUndo();
    void checkMarksMirrorSharedState();
    void statusBarPanels();

    void commandLinePath_data();
    void commandLinePath();
    void startWindowState_data();
    void startWindowState();

    void firstStartWritesDefaults();
    void storedWindowStateIsApplied_data();
    void storedWindowStateIsApplied();
    void positionOffAllScreens();
    void backgroundPicture_data();
    void backgroundPicture();
    void unreasonableGeometry_data();
    void unreasonableGeometry();
    void barsStayWhole_data();
    void barsStayWhole();
    void commandLineOpensFile();
    void missingVocabularyEndsCleanly();
    void unwritableOptionsSaidOnce();
    void startUpMessageNotUnderSplash();
    void startUpDrawnOnceEnabled();
    void splashTextsWithinAFrame();
    void closeDuringStartUp();

    void shutdownWithFailedSaveStaysOpen();
    void shutdownSavesOptions_data();
    void shutdownSavesOptions();
    void shutdownTellsLostCharacters();
    void droppedFiles_data();
    void droppedFiles();

    void assistantToggle();
    void autoUmlTellsAssistantOnlyWhenSet();
    void speedCheckAfterCancelledSave();
    void webCommandWithoutAddress();
    void webCommandWithoutProgram_data();
    void webCommandWithoutProgram();
    void startBrowser();
    void captionsAreTheEditorsOwn();
    void climbingLinkIsTold();
    void geometryFollowsWindow();
    void dockedWindowsFillClientArea();
    void screenshot();

private:
    // Builds a main window and runs Load; returns null when Load reports failure, which every
    // caller checks with QVERIFY.
    std::unique_ptr<Frm_Main> loaded();
    // Joins the lines with CR LF, adds a final CR LF and writes the result as the options file in
    // Windows-1252.
    void writeOptions(const QStringList &lines);
    // Recorded in order by stub windows, signal handlers and stub commands, as "welcome",
    // "open:<path>", "preview:<path>", "save" and similar.
    QStringList calls;
};

namespace {
QString optionsText()
{
    // An unreadable or missing options file reads as an empty string.
    return TextFile::readCp1252(Folders::optionsFile()).value_or(QString());
}
}

void TestMainWindow::init()
{
    ResetGlobal();
    Doc().Reset();
    TheRegistry().Clear();
    Frm_Code::unload();
    Frm_Code::ShowJavaScriptBar = false;
    MsgBox::clearShownTexts();
    calls.clear();
    SaveOptions(); // clears a failed write left by an earlier test
    // Deleted after SaveOptions, so every test starts with no options file, as on a first start.
    QFile::remove(Folders::optionsFile());
    // The data folder is found relative to the test source folder; missingVocabularyEndsCleanly
    // points it at an empty folder instead.
    qputenv("KUV_DATA_DIR", QByteArray(KUV_TEST_DIR "/../../data"));
    // The start window is a stub that only records "welcome".
    TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [this] { calls << "welcome"; }});
    // An open announces the page it read; with the page view a page goes to the preview.
    disconnect(&TheRegistry(), nullptr, this, nullptr);
    connect(&TheRegistry(), &Registry::pageRead, this, [this](const QString &p) { calls << "open:" + p; });
    connect(&TheRegistry(), &Registry::previewRequested, this, [this](const QString &p) { calls << "preview:" + p; });
}

std::unique_ptr<Frm_Main> TestMainWindow::loaded()
{
    auto w = std::make_unique<Frm_Main>();
    if (!w->Load())
        return nullptr;
    return w;
}

void TestMainWindow::writeOptions(const QStringList &lines)
{
    QVERIFY(TextFile::writeCp1252(Folders::optionsFile(), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

// --- menus, toolbar, status bar ---

void TestMainWindow::menuBarTitles()
{
    Frm_Main w;
    QStringList titles;
    QStringList hidden;
    for (QAction *a : w.menuBar()->actions()) {
        titles << a->text();
        if (!a->isVisible())
            hidden << a->objectName();
    }
    // Ten top-level menus in order. The script menu and the popup "Menu" are on the bar but
    // hidden.
    QCOMPARE(titles, (QStringList{"&Datei", "&Bearbeiten", "&Ansicht", "&Einfügen", "&Debugger", "&Script",
                                  "&Tools", "&Fenster", "&?", "Menu"}));
    QCOMPARE(hidden, (QStringList{"Menu_Script", "Menu_Menu"}));
    QCOMPARE(w.windowTitle(), QStringLiteral("KUV HTML Editor 3.0"));
    // The central widget is an MDI area, whose subwindows the docked layout test measures.
    QVERIFY(qobject_cast<QMdiArea *>(w.centralWidget()));
    QVERIFY(w.menu(QStringLiteral("Menu_Code")));
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("check"); // -1 no mark, 0 clear, 1 set

    // Each row gives the object name, the caption with its & key, the portable shortcut text
    // (empty for none), the visibility and the check state.
    QTest::newRow("open") << "Menu_File_Open" << "Ö&ffnen..." << "Ctrl+O" << true << -1;
    QTest::newRow("new document") << "Menu_File_NewDocument" << "Neues Dokument..." << "Ctrl+N" << true << -1;
    QTest::newRow("backup") << "Menu_File_SaveBackUp" << "Bac&kup erstellen" << "Ctrl+B" << true << -1;
    QTest::newRow("exit") << "Menu_File_Exit" << "&Beenden" << "" << true << -1;
    QTest::newRow("redo hidden") << "Menu_Edit_Redo" << "&Wiederholen" << "" << false << -1;
    QTest::newRow("delete") << "Menu_Edit_Delete" << "&Löschen" << "Del" << true << -1;
    QTest::newRow("digit submenu") << "Menu_Edit_ChangeDigitSystem_Bin" << "&Binär" << "" << true << -1;
    QTest::newRow("wap preview") << "Menu_View_Browser_WAP" << "&WAP-Simulation" << "Shift+Ctrl+F5" << true << -1;
    QTest::newRow("temp preview") << "Menu_View_Browser_Temp" << "&Temporärvorschau" << "Ctrl+F" << true << -1;
    QTest::newRow("js bar") << "Menu_View_ShowJavaScriptBar" << "&JavaScript-Editor" << "" << true << 0;
    QTest::newRow("current var") << "Menu_Insert_JavaScript_CurrentVar" << "Aktuelle &Variable" << "Ctrl+G" << true << -1;
    QTest::newRow("debug start") << "Menu_Debug_Start" << "Debugger &starten" << "Ctrl+F7" << true << -1;
    QTest::newRow("debug html") << "Menu_Debug_HTML" << "&HTML debuggen" << "" << true << 1;
    QTest::newRow("debug js hidden") << "Menu_Debug_JavaScript" << "&JavaScript debuggen" << "" << false << 1;
    QTest::newRow("script item") << "Menu_Script_ManipulateNumbers" << "Automatische Zahlen&manipulation" << "" << true << -1;
    QTest::newRow("spelling hidden") << "Menu_Tools_SpellingCheck" << "Rechtschreibung prüfen..." << "" << false << -1;
    QTest::newRow("small tags hidden") << "Menu_Tools_Option" << "Tags klein &speichern" << "" << false << 0;
    QTest::newRow("auto umlaut") << "Menu_Tools_AutoUml" << "&AutoUmlaut" << "" << true << 0;
    QTest::newRow("project manager") << "Menu_Tools_ProjectManager" << "Projekt&Manager" << "Ctrl+M" << true << -1;
    QTest::newRow("window") << "Menu_Window_MinimizeAll" << "Alle &wiederherstellen" << "" << true << -1;
    QTest::newRow("assistant") << "Menu_Help_Assistant" << "&Assistent" << "Ctrl+F1" << true << 1;
    QTest::newRow("help index") << "Menu_Help_Index" << "&Inhalt..." << "F1" << true << -1;
    QTest::newRow("mail") << "Menu_Help_MailToMorvane" << "E-Mail an Morvane" << "" << true << -1;
    QTest::newRow("popup zoom") << "Menu_Menu_Code_Zoom" << "&Zoom" << "" << true << -1;
    QTest::newRow("attribute template") << "Menu_Menu_Code_Attribute" << "Attribute" << "" << false << -1;
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, visible);
    QFETCH(int, check);
    Frm_Main w;
    QAction *a = w.action(name);
    QVERIFY2(a, qPrintable(name));
    QCOMPARE(a->text(), caption);
    // An empty string gives an empty key sequence, so a row without a shortcut requires that the
    // action has none.
    QCOMPARE(a->shortcut(), QKeySequence::fromString(shortcut, QKeySequence::PortableText));
    QCOMPARE(a->isVisible(), visible);
    // A check value of -1 means the action must not be checkable at all.
    QCOMPARE(a->isCheckable(), check >= 0);
    if (check >= 0)
        QCOMPARE(a->isChecked(), check == 1);
}

void TestMainWindow::toolBarSlots()
{
    Frm_Main w;
    QCOMPARE(w.toolBar()->objectName(), QStringLiteral("ToolBar"));
    // Keys in slot order. An empty key is a separator, except slot 4, which holds the print
    // placeholder.
    const QStringList keys{"NewXHTML", "OpenFile", "SaveFile", "", "Cut", "Copy", "Paste", "Search", "",
                           "Undo", "Redo", "", "Code", "Browser", "Tagtools", "Color", "ColorQLS", "Event",
                           "Characters", "", "Debug", "DeleteComments", "Uml", "SpeedCheck", "ProjectManager",
                           "", "Script", "StyleTag", "Style", "FileName", "List", "Table", ""};
    QCOMPARE(w.toolBarKeys(), keys);
    // Slots are numbered from 1, so slot n's key is keys[n - 1]; the 33 slots match the 33 keys.
    for (int slot = 1; slot <= 33; ++slot) {
        QAction *a = w.toolBarSlot(slot);
        const QString key = keys[slot - 1];
        if (slot == 4) {
            // The placeholder is a real button with an icon, and its tooltip is either empty or
            // the same as its text.
            QVERIFY(!a->isSeparator());
            QVERIFY(!a->icon().isNull());
            QVERIFY(a->toolTip().isEmpty() || a->toolTip() == a->text());
        } else if (key.isEmpty()) {
            QVERIFY2(a->isSeparator(), qPrintable(QString::number(slot)));
        } else {
            // Every named button needs its SVG in the resources and an icon that renders at 20 x
            // 20.
            QVERIFY2(QFile::exists(QStringLiteral(":/resources/icons/%1.svg").arg(key)), qPrintable(key));
            QVERIFY2(!a->icon().pixmap(20, 20).isNull(), qPrintable(key));
        }
    }
    QCOMPARE(w.toolBarButton("NewXHTML")->toolTip(), QStringLiteral("Neue XHTML-Seite"));
    QCOMPARE(w.toolBarButton("Color")->toolTip(), QStringLiteral("RGB Farben"));
    QCOMPARE(w.toolBarButton("Style")->toolTip(), QStringLiteral("Styleelement einfügen"));
    QCOMPARE(w.toolBarButton("Table")->toolTip(), QStringLiteral("Tabelle erstellen"));
}

void TestMainWindow::dropDowns()
{
    Frm_Main w;
    w.InitToolBarMenus();
    w.InitToolBarMenus(); // a second run adds nothing
    // Entries show their shortcut after a tab in German key names. The page entries end in a tab
    // with nothing after it, and "Textdatei" has no tab.
    const QList<std::pair<QString, QStringList>> expected{
        {"NewXHTML", {"XHTML-Seite\t", "HTML-Seite\t", "WAP-Seite\t", "Textdatei"}},
        {"Browser", {"Diese Seite\tF5", "Temporärvorschau\tStrg+F", "Indexseite\tStrg+F5",
                     "WAP-Simulation\tUmschalt+Strg+F5"}},
        {"Table", {"Tabelle einfügen", "Tabelle öffnen"}},
    };
    for (const auto &[key, texts] : expected) {
        QToolButton *b = w.toolButton(key);
        QVERIFY2(b && b->menu(), qPrintable(key));
        // In MenuButtonPopup mode a click on the button runs its own action, and only the arrow
        // opens the list.
        QCOMPARE(b->popupMode(), QToolButton::MenuButtonPopup);
        QStringList got;
        for (QAction *a : b->menu()->actions())
            got << a->text();
        QCOMPARE(got, texts);
    }
    QCOMPARE(w.toolButton("OpenFile")->menu(), nullptr);
    // Drop-down entries are also reached by key; "Project" is the Browser button's index page
    // entry.
    QCOMPARE(w.dropDownEntry("Project")->text(), QStringLiteral("Indexseite\tStrg+F5"));
}

void TestMainWindow::toolBarRouting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("dropDown");
    QTest::addColumn<QString>("command");
    // Each toolbar key with the command its button must run. Three buttons share their command
    // with a drop-down entry: NewXHTML with XHTML, Browser with Once, Table with InsertTable.
    const char *const buttons[][2] = {
        {"NewXHTML", "Menu_File_NewXHTMLFile"}, {"OpenFile", "Menu_File_Open"},
        {"SaveFile", "Menu_File_Save"},         {"Cut", "Menu_Edit_Cut"},
        {"Copy", "Menu_Edit_Copy"},             {"Paste", "Menu_Edit_Paste"},
        {"Search", "Menu_Edit_Search"},         {"Undo", "Menu_Edit_Undo"},
        {"Redo", "Menu_Edit_Redo"},             {"Code", "Menu_View_Code"},
        {"Browser", "Menu_View_Browser_Once"},  {"Tagtools", "Menu_View_TagTools"},
        {"Color", "Menu_View_ColorStandard"},   {"ColorQLS", "Menu_View_ColorQLS"},
        {"Event", "Menu_View_Events"},          {"Characters", "Menu_View_Character"},
        {"Debug", "Menu_Debug_Start"},          {"DeleteComments", "Menu_Tools_DeleteComment"},
        {"Uml", "Menu_Tools_Uml"},              {"SpeedCheck", "Menu_Tools_SpeedCheck"},
        {"ProjectManager", "Menu_Tools_ProjectManager"}, {"Script", "Menu_Insert_Script"},
        {"StyleTag", "Menu_Insert_StyleTag"},   {"Style", "Menu_Insert_Style"},
        {"FileName", "Menu_Insert_FileName"},   {"List", "Menu_Insert_List"},
        {"Table", "Menu_Insert_Table_Insert"},
    };
    for (const auto &[key, command] : buttons)
        QTest::addRow("button %s", key) << key << false << command;
    const char *const entries[][2] = {
        {"XHTML", "Menu_File_NewXHTMLFile"},     {"HTML", "Menu_File_NewPage"},
        {"WML", "Menu_File_NewWAPPage"},         {"Text", "Menu_File_NewFile"},
        {"Once", "Menu_View_Browser_Once"},      {"Temp", "Menu_View_Browser_Temp"},
        {"Project", "Menu_View_Browser_Project"}, {"WAPBrowser", "Menu_View_Browser_WAP"},
        {"InsertTable", "Menu_Insert_Table_Insert"}, {"OpenTable", "Menu_Insert_Table_Open"},
    };
    for (const auto &[key, command] : entries)
        QTest::addRow("entry %s", key) << key << true << command;
}

void TestMainWindow::toolBarRouting()
{
    QFETCH(QString, key);
    QFETCH(bool, dropDown);
    QFETCH(QString, command);
    Frm_Main w;
    w.InitToolBarMenus();
    QStringList ran;
    // Every Menu_ action gets a recording command, so the single name in ran shows which command a
    // click reached.
    for (QAction *a : w.findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (name.startsWith(QLatin1String("Menu_")))
            TheRegistry().SetCommand(name, [&ran, name] { ran << name; });
    }
    // Real clicks: the toolbar's own button or the drop-down's entry.
    if (dropDown)
        w.dropDownEntry(key)->trigger();
    else
        w.toolBarButton(key)->trigger();
    QCOMPARE(ran, QStringList{command});

    ran.clear();
    w.toolBarSlot(4)->trigger(); // the print placeholder
    // An empty button key runs nothing either.
    w.ToolBar_ButtonClick(QString());
    QVERIFY(ran.isEmpty());
}

void TestMainWindow::enablingNamesExist()
{
    Frm_Main w;
    w.InitToolBarMenus();
    EnableInputs all;
    // With every input set, the table is built once, and each name it lists must exist as an
    // action, a toolbar button or a drop-down entry, so a misspelt name fails here.
    all.pathKnown = all.documentOpen = all.codeLoaded = all.browserLoaded = all.projectManagerLoaded = true;
    const EnableTable t = ActivateFunktions(all);
    for (const QString &name : t.menuItems.keys())
        QVERIFY2(w.action(name), qPrintable(name));
    for (const QString &key : t.toolbarButtons.keys())
        QVERIFY2(w.toolBarButton(key), qPrintable(key));
    for (const QString &key : t.dropDownEntries.keys())
        QVERIFY2(w.dropDownEntry(key), qPrintable(key));
}

void TestMainWindow::enablingApplied()
{
    Frm_Main w;
    w.InitToolBarMenus();
    // A .js page with the document open: saving and the JavaScript insert command are enabled.
    Doc().SetCurrentFile(QStringLiteral("/tmp/seite.js"));
    Doc().SetDocumentOpen(true);
    Frm_Code *code = Frm_Code::instance(); // its load enables the commands
    QVERIFY(Frm_Code::IsLoaded());
    code->Txt_Code->SetText(QStringLiteral("var a = 1;"));
    code->Txt_Code->SetSelStart(0);
    w.ActivateFunktions();
    QVERIFY(w.action("Menu_File_Save")->isEnabled());
    QVERIFY(w.action("Menu_Insert_JavaScript")->isEnabled());
    // With no selection and no project manager, Cut, the Copy button and the project preview entry
    // stay disabled.
    QVERIFY(!w.action("Menu_Edit_Cut")->isEnabled());
    QVERIFY(!w.toolBarButton("Copy")->isEnabled());
    QVERIFY(!w.dropDownEntry("Project")->isEnabled());

    // Selecting three characters and loading the project manager switch those three on at the next
    // ActivateFunktions.
    code->Txt_Code->SetSelLength(3);
    FakeLoaded(WindowId::Frm_ProjectManager, true);
    w.ActivateFunktions();
    QVERIFY(w.action("Menu_Edit_Cut")->isEnabled());
    QVERIFY(w.toolBarButton("Copy")->isEnabled());
    QVERIFY(w.dropDownEntry("Project")->isEnabled());

    // The document window closes: its selection no longer counts.
    Frm_Code::unload();
    QVERIFY(!Frm_Code::IsLoaded());
    w.ActivateFunktions();
    QVERIFY(!w.action("Menu_Edit_Cut")->isEnabled());
    QVERIFY(!w.action("Menu_Insert_JavaScript")->isEnabled());
    // Commands that need no document window, such as Code and the new page button, stay enabled.
    QVERIFY(w.toolBarButton("Code")->isEnabled());
    QVERIFY(w.toolBarButton("NewXHTML")->isEnabled());
}

// The project manager counts as closed from the start of its unload, when it
// has the commands enabled again: those that need it go off with it.
void TestMainWindow::closedProjectManagerDisablesItsCommands()
{
    Frm_Main w;
    w.InitToolBarMenus();
    // The real project manager is installed, so showing and unloading it run through its own code.
    InstallProjectManager();
    QVERIFY(TheRegistry().ShowWindow(WindowId::Frm_ProjectManager));
    QVERIFY(w.action("Menu_View_Browser_Project")->isEnabled());
    QVERIFY(w.dropDownEntry("Project")->isEnabled());
    TheRegistry().UnloadWindow(WindowId::Frm_ProjectManager);
    QVERIFY(!w.action("Menu_View_Browser_Project")->isEnabled());
    QVERIFY(!w.dropDownEntry("Project")->isEnabled());
    // Deletes the objects that the unload scheduled with deleteLater now, before the next test
    // begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMainWindow::javaScriptBarSwitch()
{
    Frm_Main w;
    Doc().SetCurrentFile(QStringLiteral("/tmp/seite.htm"));
    Doc().SetDocumentOpen(true);
    // Loads the document window, which the JavaScript commands need in order to be enabled.
    Frm_Code::instance();
    QVERIFY(!w.action("Menu_Insert_JavaScript")->isEnabled());
    // Each trigger flips the static ShowJavaScriptBar flag and applies enabling again, so Insert
    // JavaScript follows the flag on an .htm page.
    w.action("Menu_View_ShowJavaScriptBar")->trigger();
    QVERIFY(Frm_Code::ShowJavaScriptBar);
    QVERIFY(w.action("Menu_Insert_JavaScript")->isEnabled());
    w.action("Menu_View_ShowJavaScriptBar")->trigger();
    QVERIFY(!Frm_Code::ShowJavaScriptBar);
    QVERIFY(!w.action("Menu_Insert_JavaScript")->isEnabled());
    Frm_Code::unload();
}

void TestMainWindow::documentWindowSetsStatusAndUndo()
{
    Frm_Main w;
    w.InitToolBarMenus();
    // These registry calls stand for reports from the document window; the main window mirrors
    // them into status panels and enabling.
    TheRegistry().SetPanel(1, QStringLiteral("HTML"));
    QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("HTML"));
    TheRegistry().SetModified();
    QCOMPARE(w.statusPanel(2)->text(), QStringLiteral("geändert"));
    TheRegistry().SetRedoEnabled(false);
    QVERIFY(!w.action("Menu_Edit_Redo")->isEnabled());
    QVERIFY(!w.toolBarButton("Redo")->isEnabled());
    TheRegistry().SetUndoEnabled(false);
    QVERIFY(!w.action("Menu_Edit_Undo")->isEnabled());
    QVERIFY(!w.toolBarButton("Undo")->isEnabled());
    // Switching the preview commands off disables the temporary and single-page previews but
    // leaves the WAP simulation entry on.
    TheRegistry().SetPreviewCommandsEnabled(false);
    QVERIFY(!w.action("Menu_View_Browser_Temp")->isEnabled());
    QVERIFY(!w.dropDownEntry("Once")->isEnabled());
    QVERIFY(w.dropDownEntry("WAPBrowser")->isEnabled());
}

void TestMainWindow::checkMarksMirrorSharedState()
{
    Frm_Main w;
    // Menu_Debug_HTML starts checked, so one trigger clears G().MenuDebugHTML; Menu_Tools_Option
    // starts unchecked, so one trigger sets the small tags flag.
    w.action("Menu_Debug_HTML")->trigger();
    QCOMPARE(G().MenuDebugHTML, false);
    w.action("Menu_Tools_Option")->trigger();
    QCOMPARE(G().MenuToolsSaveSmallTags, true);

    G().MenuDebugCSS = false;
    G().MenuToolsAutoUml = true;
    G().MenuScriptVisible = true;
    // applyOptionMarks copies the global flags onto the check marks and sets the script menu's
    // visibility.
    w.applyOptionMarks();
    QVERIFY(!w.action("Menu_Debug_CSS")->isChecked());
    QVERIFY(w.action("Menu_Tools_AutoUml")->isChecked());
    QVERIFY(w.action("Menu_Script")->isVisible());
}

void TestMainWindow::statusBarPanels()
{
    Frm_Main w;
    // Panels are numbered 1 to 5; 0 and 6 return null.
    QVERIFY(w.statusPanel(1) && w.statusPanel(5));
    QVERIFY(!w.statusPanel(0) && !w.statusPanel(6));
    // Before any document the line and column panels show only their prefix and a blank.
    QCOMPARE(w.statusPanel(4)->text(), QStringLiteral("Ze "));
    QCOMPARE(w.statusPanel(5)->text(), QStringLiteral("Sp "));
    QCOMPARE(w.progressBar()->objectName(), QStringLiteral("Prb_Work"));
    QVERIFY(w.progressBar()->isHidden());
    // The progress bar and the wait picture exist from the start but stay hidden.
    QCOMPARE(w.pleaseWait()->objectName(), QStringLiteral("Pic_PleaceWait"));
    QVERIFY(w.pleaseWait()->isHidden());
}

// --- start-up rules ---

void TestMainWindow::commandLinePath_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("plain") << "/home/a/seite.htm" << "/home/a/seite.htm";
    // Quotes are removed only when the text both starts and ends with one. A lone opening or
    // closing quote stays part of the path, while a single quote or two quotes give an empty path.
    QTest::newRow("quoted with blank") << "\"/home/a/meine seite.htm\"" << "/home/a/meine seite.htm";
    QTest::newRow("unquoted with blank") << "/home/a/meine seite.htm" << "/home/a/meine seite.htm";
    QTest::newRow("opening quote only") << "\"/home/a/x.htm" << "\"/home/a/x.htm";
    QTest::newRow("closing quote only") << "/home/a/x.htm\"" << "/home/a/x.htm\"";
    QTest::newRow("lone quote") << "\"" << "";
    QTest::newRow("two quotes") << "\"\"" << "";
}

void TestMainWindow::commandLinePath()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QCOMPARE(CommandLinePath(text), path);
}

void TestMainWindow::startWindowState_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("recreated");
    QTest::addColumn<int>("state");
    // Stored values use 0 for normal, 1 for minimised and 2 for maximised. A stored minimised
    // state is never restored; the window starts maximised.
    QTest::newRow("normal") << "0" << 0 << 0;
    QTest::newRow("maximised") << "2" << 0 << 2;
    QTest::newRow("minimised starts maximised") << "1" << 0 << 2;
    QTest::newRow("missing starts normal") << "" << 0 << 0;
    // Text that is not a number starts normal.
    QTest::newRow("unreadable starts normal") << "abc" << 0 << 0;
    // The value is rounded half to even: 0.5 gives 0, and 1.4 gives 1, which then starts
    // maximised.
    QTest::newRow("half rounds to even") << "0.5" << 0 << 0;
    QTest::newRow("rounds to minimised") << "1.4" << 0 << 2;
    // A value outside 0 to 2 starts normal.
    QTest::newRow("out of range") << "7" << 0 << 0;
    // A recreated value of 2 starts maximised whatever is stored, even a stored 0.
    QTest::newRow("rebuilt file") << "" << 2 << 2;
    QTest::newRow("rebuilt file, stored normal") << "0" << 2 << 2;
}

void TestMainWindow::startWindowState()
{
    QFETCH(QString, stored);
    QFETCH(int, recreated);
    QFETCH(int, state);
    QCOMPARE(StartWindowState(stored, recreated), state);
}

// --- start-up ---

void TestMainWindow::firstStartWritesDefaults()
{
    // init removed the options file, so this is a first start.
    QVERIFY(!QFile::exists(Folders::optionsFile()));
    auto w = loaded();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("KUV HTML Editor 3.0"));
    QVERIFY(w->isEnabled());
    // Without stored options the window starts maximised, shows the welcome window once and has
    // the assistant mark set.
    QVERIFY(w->isMaximized());
    QVERIFY(QFile::exists(Folders::optionsFile()));
    QCOMPARE(calls, QStringList{"welcome"});
    QVERIFY(!G().StartPending);
    QVERIFY(!G().DontShowNewUpdate);
    QVERIFY(w->action("Menu_Help_Assistant")->isChecked());

    const QString fixture = QStringLiteral(KUV_TEST_DIR "/fixtures/options/default.ini");
    QVERIFY2(QFile::exists(fixture), qPrintable(fixture));
    // Geometry and window state depend on the screen, so those lines are removed from both texts
    // before comparing with the default fixture.
    auto withoutGeometry = [](const QString &text) {
        QStringList out;
        for (const QString &l : text.split(QStringLiteral("\r\n")))
            if (!l.startsWith("Left=") && !l.startsWith("Top=") && !l.startsWith("Width=")
                && !l.startsWith("Height=") && !l.startsWith("WindowState="))
                out << l;
        return out;
    };
    QCOMPARE(withoutGeometry(optionsText()), withoutGeometry(TextFile::readCp1252(fixture).value_or(QString())));
}

void TestMainWindow::storedWindowStateIsApplied_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("stored 0") << "WindowState=0" << false;
    QTest::newRow("stored 2") << "WindowState=2" << true;
    QTest::newRow("stored 1") << "WindowState=1" << true;
    QTest::newRow("no value") << "WindowState=" << false;
    QTest::newRow("no line") << "" << false;
}

void TestMainWindow::storedWindowStateIsApplied()
{
    QFETCH(QString, line);
    QFETCH(bool, maximised);
    // Left and Top are in twips. WindowState 1 starts maximised, and an empty value or no line at
    // all starts normal.
    writeOptions({"Left=1500", "Top=1200", "Width=9000", "Height=6000", line, "Assistant=False",
                  "DontShowNewUpdate=True"});
    auto w = loaded();
    QVERIFY(w);
    QVERIFY(!w->isMinimized());
    QCOMPARE(w->isMaximized(), maximised);
    // The global window state becomes 2 or 0, never the stored 1.
    QCOMPARE(G().MainWindow.WindowState, maximised ? 2 : 0);
    QVERIFY(G().DontShowNewUpdate);
    QVERIFY(!w->action("Menu_Help_Assistant")->isChecked());
    // Only a normal window is placed at the stored position, converted from twips to pixels.
    if (!maximised)
        QCOMPARE(w->pos(), QPoint(Twips::toPixels(1500), Twips::toPixels(1200)));
}

void TestMainWindow::positionOffAllScreens()
{
    // A position hundreds of thousands of twips away lies far off the screen that main sets up;
    // loading must bring at least part of the window back onto the primary screen.
    writeOptions({"Left=-300000", "Top=400000", "Width=9000", "Height=6000", "WindowState=0",
                  "DontShowNewUpdate=True"});
    auto w = loaded();
    QVERIFY(w);
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().intersects(w->geometry()));
}

void TestMainWindow::backgroundPicture_data()
{
    // A picture that is gone leaves the background as it is; one that is
    // there and cannot be shown says why, and the start goes on.
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("message");
    // Each failure message starts with this line, with the reason on the next.
    const QString notShown = QStringLiteral("Das Hintergrundbild der Arbeitsfläche wird nicht angezeigt.\n");
    QTest::newRow("picture") << QStringLiteral("skin.png") << true << QString();
    QTest::newRow("none") << QString() << false << QString();
    QTest::newRow("gone") << QStringLiteral("gone.png") << false << QString();
    QTest::newRow("not a picture") << QStringLiteral("skin.txt") << false
                                   << notShown + QStringLiteral("Die Datei 'skin.txt' ist kein lesbares Bild.");
    QTest::newRow("pipe") << QStringLiteral("pipe.png") << false
                          << notShown + QStringLiteral("Die Datei 'pipe.png' ist kein lesbares Bild.");
    // A 30000 x 30000 picture exceeds the 6000 x 6000 limit the message names.
    QTest::newRow("30000 x 30000 pixels") << QStringLiteral("huge.png") << false
                                         << notShown
                                                + QStringLiteral("Das Bild 'huge.png' ist zu groß. Wählen Sie ein Bild "
                                                                 "mit höchstens 6000 × 6000 Bildpunkten und 64 MB.");
}

void TestMainWindow::backgroundPicture()
{
    QFETCH(QString, skin);
    QFETCH(bool, shown);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // An 8 x 8 red PNG and a text file are written for every row, and each row picks its file by
    // name.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("skin.png"))));
    QVERIFY(TextFile::writeCp1252(dir.filePath(QStringLiteral("skin.txt")), QStringLiteral("text")));
    // A named pipe with a picture's extension. Opening a FIFO for reading waits for a writer, so
    // the start must refuse it without hanging, which the 20 second limit below checks.
    if (skin == QLatin1String("pipe.png"))
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(skin)).constData(), 0600), 0);
    if (skin == QLatin1String("huge.png"))
        QVERIFY(WriteBytes(dir.filePath(skin), huge_picture::BlackPng(30000, 30000)));
    // An empty skin stays empty instead of becoming the folder's path, so the "none" row sets no
    // picture.
    writeOptions({"WorkScreenSkin=" + (skin.isEmpty() ? skin : dir.filePath(skin)), "DontShowNewUpdate=True"});
    // A box is answered only in the rows that expect a message.
    if (!message.isEmpty())
        MsgBox::queueAnswer(QMessageBox::Ok);
    QElapsedTimer time;
    time.start();
    auto w = loaded();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY2(time.elapsed() < 20000, qPrintable(QString::number(time.elapsed())));
    // The client area's background brush has a texture only when the picture was shown.
    QCOMPARE(!w->clientArea()->background().texture().isNull(), shown);
    QCOMPARE(MsgBox::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestMainWindow::unreasonableGeometry_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("huge size") << QStringList{"Left=0", "Top=0", "Width=999999999", "Height=999999999"};
    // 1e300 is beyond every int, so reading it must not end in an overflowed size or position.
    QTest::newRow("size beyond every number") << QStringList{"Left=0", "Top=0", "Width=1e300", "Height=1e300"};
    QTest::newRow("position beyond every number") << QStringList{"Left=1e300", "Top=-1e300", "Width=9000",
                                                                 "Height=6000"};
    QTest::newRow("negative size") << QStringList{"Left=0", "Top=0", "Width=-9000", "Height=-6000"};
}

void TestMainWindow::unreasonableGeometry()
{
    // A hand-edited options file must not give a window larger than the
    // screen or out of sight.
    QFETCH(QStringList, lines);
    writeOptions(lines + QStringList{"WindowState=0", "DontShowNewUpdate=True"});
    auto w = loaded();
    QVERIFY(w);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window must fit in the available screen area, have a positive size and overlap the
    // screen.
    QVERIFY2(w->width() <= screen.width() && w->height() <= screen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    QVERIFY(w->width() > 0 && w->height() > 0);
    QVERIFY(screen.intersects(w->geometry()));
}

namespace {
// What of the menu bar, the toolbar and the status bar is cut off or folded
// away behind a "more" button; empty when all three show whole.
QStringList cutBars(Frm_Main *w)
{
    QStringList cut;
    QMenuBar *menus = w->menuBar();
    for (QAction *a : menus->actions())
        if (a->isVisible()) {
            const QRect r = menus->actionGeometry(a);
            // A menu entry whose geometry is empty or not wholly inside the bar has been folded
            // away or cut off.
            if (r.isEmpty() || !menus->rect().contains(r))
                cut << QStringLiteral("menu ") + a->text();
        }
    QToolBar *bar = w->toolBar();
    for (QAction *a : bar->actions()) {
        QWidget *button = bar->widgetForAction(a);
        // A button counts as cut when it has no widget, is hidden (as when moved behind the
        // extension button) or lies partly outside the toolbar.
        if (a->isVisible() && !a->isSeparator() && (!button || !button->isVisible()
                                                    || !bar->rect().contains(button->geometry())))
            cut << QStringLiteral("button ") + a->property("key").toString();
    }
    // The toolbar's children must fit inside it, and the toolbar must be no wider than the window.
    if (!bar->rect().contains(bar->childrenRect()) || bar->width() > w->width())
        cut << QStringLiteral("toolbar");
    QStatusBar *status = w->statusBar();
    for (int i = 1; i <= 5; ++i) {
        QLabel *panel = w->statusPanel(i);
        // A panel narrower than its minimum size hint shows its text clipped.
        if (!status->rect().contains(panel->geometry()) || panel->width() < panel->minimumSizeHint().width())
            cut << QStringLiteral("panel %1").arg(i);
    }
    // The status bar must be visible and end within the window.
    if (status->geometry().bottom() > w->rect().bottom() || !status->isVisible())
        cut << QStringLiteral("status bar");
    return cut;
}
}

void TestMainWindow::barsStayWhole_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("negative and garbage") << QStringList{"Width=-5", "Height=abc"};
    QTest::newRow("negative") << QStringList{"Width=-9000", "Height=-5"};
    QTest::newRow("garbage") << QStringList{"Width=abc", "Height=x"};
    // 15 twips is this row's one pixel. Zero with the script menu shown adds one more top-level
    // menu that must fit.
    QTest::newRow("one pixel") << QStringList{"Width=15", "Height=15"};
    QTest::newRow("zero, with the script menu") << QStringList{"Width=0", "Height=0", "ScriptMenu=True"};
}

// A damaged options file never gives a window too small for its bars, and
// the author cannot make it so small either.
void TestMainWindow::barsStayWhole()
{
    QFETCH(QStringList, lines);
    writeOptions(lines + QStringList{"Left=0", "Top=0", "WindowState=0", "DontShowNewUpdate=True"});
    auto w = loaded();
    QVERIFY(w);
    QVERIFY(!w->isMaximized());
    // QTRY_COMPARE processes events and retries, so pending layout has settled before the bars are
    // judged.
    QTRY_COMPARE(cutBars(w.get()), QStringList());
    const QSize start = w->size();
    // The starting width is at least what the toolbar and the menu bar ask for.
    QVERIFY2(start.width() >= w->toolBar()->sizeHint().width() && start.width() >= w->menuBar()->sizeHint().width(),
             qPrintable(QStringLiteral("%1x%2").arg(start.width()).arg(start.height())));

    // A resize to 10 x 10 is clamped to the minimum size, at which the bars must still show whole.
    w->resize(10, 10);
    QCOMPARE(w->size(), w->minimumSize());
    QTRY_COMPARE(cutBars(w.get()), QStringList());
}

void TestMainWindow::commandLineOpensFile()
{
    // With the page view switched on, a page opened for viewing goes to the preview.
    writeOptions({"WindowState=0", "DontShowNewUpdate=True", "AutoPreView=True"});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("meine seite.htm"));
    QVERIFY(TextFile::writeCp1252(path, QStringLiteral("<p>x</p>")));
    Frm_Main w;
    // The path contains a blank and is quoted, as a command line passes it.
    w.setCommandLine(QStringLiteral("\"%1\"").arg(path));
    QVERIFY(w.Load());
    // Load opens the page and then, with AutoPreView on, sends it to the preview.
    QCOMPARE(calls, (QStringList{"open:" + path, "preview:" + path}));
    w.FinishStartUp(); // consumed once
    QCOMPARE(calls.size(), 2);
}

void TestMainWindow::missingVocabularyEndsCleanly()
{
    writeOptions({"WindowState=0", "DontShowNewUpdate=True"});
    const QString before = optionsText();
    QTemporaryDir empty;
    // The data folder is now empty, so taglist.lst cannot be found.
    qputenv("KUV_DATA_DIR", empty.path().toUtf8());
    MsgBox::queueAnswer(QMessageBox::Ok);
    {
        Frm_Main w;
        // Load fails after a single message. The window is closed and destroyed inside the block,
        // so its shutdown has run before the checks.
        QVERIFY(!w.Load());
        w.close();
    }
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Die Datei 'taglist.lst' kann nicht gefunden werden oder enthält einen Fehler."});
    // The options file is not rewritten, and the welcome window is never shown.
    QCOMPARE(optionsText(), before);
    QVERIFY(calls.isEmpty());
}

void TestMainWindow::unwritableOptionsSaidOnce()
{
    // A folder in place of the options file: it can be neither read nor written.
    QVERIFY(QDir().mkpath(Folders::optionsFile()));
    MsgBox::queueAnswer(QMessageBox::Ok);
    {
        auto w = loaded();
        QVERIFY(w);
        // Options that cannot be read mean a first start: maximised, with the assistant mark on.
        QVERIFY(w->isMaximized());
        QVERIFY(w->action("Menu_Help_Assistant")->isChecked());
        QVERIFY(w->close());
    }
    // Both the start and the close try to write the options, yet the failure is told only once.
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QVERIFY(MsgBox::shownTexts()[0].startsWith("Die Einstellungen können nicht gespeichert werden: "));
    // The folder is removed so later tests can write the options file again.
    QVERIFY(QDir().rmdir(Folders::optionsFile()));
}

void TestMainWindow::startUpMessageNotUnderSplash()
{
    // The splash stays on top of every window; a box under it could not be answered.
    QVERIFY(QDir().mkpath(Folders::optionsFile()));
    auto *splash = new Frm_Load;
    splash->show();
    // The guard becomes null if the splash is deleted during Load, so the poll can tell a deleted
    // splash from a visible one.
    QPointer<Frm_Load> guard(splash);
    bool splashShownUnderBox = true;
    QString boxText;
    QTimer poll;
    poll.setInterval(10);
    // Runs every 10 ms, also inside the message box's own event loop. It records whether the
    // splash was still visible and then accepts the box.
    connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            splashShownUnderBox = guard && guard->isVisible();
            boxText = box->text();
            box->accept();
        }
    });
    poll.start();
    {
        Frm_Main w;
        w.setSplash(splash);
        QVERIFY(w.Load());
        QVERIFY(w.close());
    }
    poll.stop();
    QVERIFY(boxText.startsWith("Die Einstellungen können nicht gespeichert werden: "));
    // By the time the options message appears, the splash must be hidden or gone.
    QVERIFY(!splashShownUnderBox);
    QVERIFY(QDir().rmdir(Folders::optionsFile()));
}

namespace {
// Counts the paints of one window's widgets, apart by whether the window was
// enabled then.
class PaintCount : public QObject {
public:
    // Filters the events of the whole application, so the paints of every widget in the window are
    // seen.
    explicit PaintCount(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    int enabled = 0;
    int disabled = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only paint events of widgets whose top-level window is the watched one count, sorted by
        // whether the window is enabled at that moment.
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window)
            ++(m_window->isEnabled() ? enabled : disabled);
        // Returning false lets every event through.
        return false;
    }

private:
    QWidget *m_window;
};
}

void TestMainWindow::startUpDrawnOnceEnabled()
{
    // Behind the splash the starting window is not drawn greyed, only to be
    // drawn again a moment later: its first paint is the enabled one.
    writeOptions({"WindowState=0"});
    auto *splash = new Frm_Load;
    splash->show();
    Frm_Main w;
    // Counting starts before Load, so every paint during start-up is sorted.
    PaintCount paints(&w);
    w.setSplash(splash);
    QVERIFY(w.Load());
    QVERIFY(w.isEnabled() && w.updatesEnabled());
    QTRY_VERIFY(paints.enabled > 0);
    // No paint may happen while the window is disabled.
    QCOMPARE(paints.disabled, 0);
}

void TestMainWindow::splashTextsWithinAFrame()
{
    Frm_Load splash;
    splash.show();
    bool ran = false;
    // A zero-time single shot runs only when events are processed, so ran tells whether showText
    // drew the text at once.
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    splash.showText(QStringLiteral("Lade HTML-Elemente..."));
    QVERIFY(ran);   // the first text is drawn at once

    // A text following within a frame of the screen is set but drawn with the next.
    QElapsedTimer sinceDrawn;
    sinceDrawn.start();
    ran = false;
    QTimer::singleShot(0, this, [&ran] { ran = true; });
    splash.showText(QStringLiteral("Lade WordChange-Liste..."));
    QCOMPARE(splash.Lbl_LoadText->text(), QStringLiteral("Lade WordChange-Liste..."));
    // The check holds only if the second text came within 10 ms of the first.
    if (sinceDrawn.elapsed() < 10)
        QVERIFY(!ran);
    // After 20 ms the next text is drawn at once, which processes events and runs the waiting
    // timer.
    QTest::qSleep(20);
    splash.showText(QStringLiteral("Lade JavaScript-Informationen..."));
    QVERIFY(ran);
}

void TestMainWindow::closeDuringStartUp()
{
    writeOptions({"WindowState=0"});
    Frm_Main w;
    // While it starts, the window is disabled and refuses to close.
    bool closedEarly = true;
    // The zero-time timer fires during Load's event processing, while the window is still
    // starting.
    QTimer::singleShot(0, &w, [&] { closedEarly = w.close(); });   // runs while it loads
    QVERIFY(w.Load());
    QVERIFY(!closedEarly);
    QVERIFY(w.isVisible() && w.isEnabled() && !w.isClosing());

    // Closed from the start dialog, before the event loop runs: the program
    // must know it is to end.
    Frm_Main v;
    // The welcome window's show closes the window from inside Load.
    TheRegistry().RegisterWindow(WindowId::Frm_Welcome, {.show = [&v] { QVERIFY(v.close()); }});
    QVERIFY(v.Load());
    // Load still succeeds, and isClosing reports that the window was closed.
    QVERIFY(v.isClosing());
}

// --- shutdown and dropped files ---

void TestMainWindow::shutdownWithFailedSaveStaysOpen()
{
    auto w = loaded();
    QVERIFY(w);
    // The options file is removed, so its absence afterwards shows that the refused close saved no
    // options.
    QFile::remove(Folders::optionsFile());
    Doc().SetDocumentModified(true);
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this] { calls << "save"; Doc().SetSaveDone(false); });
    MsgBox::clearShownTexts();
    // Yes to the save prompt runs the stub save, which fails, so the close is refused and the
    // document stays modified.
    MsgBox::queueAnswer(QMessageBox::Yes);
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(Doc().DocumentModified());
    QVERIFY(calls.contains("save"));
    QVERIFY(!QFile::exists(Folders::optionsFile()));
    QCOMPARE(MsgBox::shownTexts(),
             QStringList{"Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?"});
}

void TestMainWindow::shutdownSavesOptions_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveWorks");
    // An answer of 0 queues nothing, since an unmodified document is not asked about.
    QTest::newRow("unmodified") << false << 0 << true;
    QTest::newRow("modified, no") << true << int(QMessageBox::No) << true;
    QTest::newRow("modified, yes, saved") << true << int(QMessageBox::Yes) << true;
}

void TestMainWindow::shutdownSavesOptions()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveWorks);
    auto w = loaded();
    QVERIFY(w);
    QStringList unloaded;
    const std::pair<WindowId, const char *> tools[] = {
        {WindowId::Frm_Color, "Frm_Color"}, {WindowId::Frm_QLS, "Frm_QLS"}, {WindowId::Frm_TagTools, "Frm_TagTools"}};
    for (const auto &[id, name] : tools)
        TheRegistry().RegisterWindow(id, {.show = [] {}, .unload = [&unloaded, name] { unloaded << name; }});
    QFile::remove(Folders::optionsFile());
    Doc().SetDocumentModified(modified);
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [saveWorks] { Doc().SetSaveDone(saveWorks); });
    if (answer)
        MsgBox::queueAnswer(QMessageBox::StandardButton(answer));
    QVERIFY(w->close());
    QVERIFY(!w->isVisible());
    QVERIFY(QFile::exists(Folders::optionsFile()));
    QCOMPARE(unloaded, (QStringList{"Frm_Color", "Frm_QLS", "Frm_TagTools"}));
}

void TestMainWindow::shutdownTellsLostCharacters()
{
    auto w = loaded();
    QVERIFY(w);
    MsgBox::clearShownTexts();
    // A Cyrillic folder name whose nine letters have no Windows-1252 form.
    G().LastFile = QStringLiteral("/home/a/Документы/seite.htm");
    MsgBox::queueAnswer(QMessageBox::Ok);
    QVERIFY(w->close());
    QCOMPARE(MsgBox::shownTexts().size(), 1);
    QVERIFY(MsgBox::shownTexts()[0].startsWith("Einige Zeichen der Einstellungen"));
    // Each character that cannot be written becomes '?', so the nine letters turn into nine
    // question marks, and one message says so.
    QVERIFY(optionsText().contains(QStringLiteral("LastFile=/home/a/") + QString(9, u'?') + QStringLiteral("/seite.htm\r\n")));
}

void TestMainWindow::droppedFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<QStringList>("expected");
    // Pages in the dropped-files folder, a.htm opened with the page view.
    const QStringList two{"a.htm", "b.htm"};
    const QStringList opened{"open:a.htm", "preview:a.htm"};
    // Only the first dropped file is opened. A modified document asks first: Cancel keeps it, No
    // opens without saving, and Yes opens only if the save worked.
    QTest::newRow("two files, first opened") << two << false << 0 << true << opened;
    // With no files nothing is asked or opened, even with a modified document.
    QTest::newRow("no files") << QStringList{} << true << 0 << true << QStringList{};
    QTest::newRow("cancel keeps document") << two << true << int(QMessageBox::Cancel) << true << QStringList{};
    QTest::newRow("no opens") << two << true << int(QMessageBox::No) << true << opened;
    QTest::newRow("yes, saved") << two << true << int(QMessageBox::Yes) << true
                                << QStringList{"save"} + opened;
    QTest::newRow("yes, save failed") << two << true << int(QMessageBox::Yes) << false << QStringList{"save"};
}

void TestMainWindow::droppedFiles()
{
    QFETCH(QStringList, files);
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, saveWorks);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QStringList paths;
    for (const QString &name : files) {
        paths << dir.filePath(name);
        QVERIFY(TextFile::writeCp1252(paths.last(), QStringLiteral("<p>x</p>")));
    }
    Frm_Main w;
    // Page view on, so an opened page is also sent to the preview.
    G().AutoPreView = true;
    Doc().SetDocumentModified(modified);
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [this, saveWorks] { calls << "save"; Doc().SetSaveDone(saveWorks); });
    if (answer)
        MsgBox::queueAnswer(QMessageBox::StandardButton(answer));
    w.DropFiles(paths);
    // The temporary folder is stripped from the recorded paths so they compare with the bare file
    // names.
    calls.replaceInStrings(dir.path() + u'/', QString());
    QCOMPARE(calls, expected);
    if (answer)
        QCOMPARE(MsgBox::shownTexts().size(), 1);
}

// --- commands ---

void TestMainWindow::assistantToggle()
{
    Frm_Main w;
    QAction *a = w.action("Menu_Help_Assistant");
    // Shown, yet not loaded afterwards: it unloaded itself while loading.
    TheRegistry().RegisterWindow(WindowId::Frm_Assistant, {.show = [this] { calls << "show"; },
                                                           .unload = [this] { calls << "unload"; },
                                                           .isLoaded = [] { return false; }});
    a->setChecked(false);
    a->trigger();
    // Turning the mark on calls show and then unload, and with isLoaded reporting false the mark
    // ends cleared.
    QCOMPARE(calls, (QStringList{"show", "unload"}));
    // The mark says whether the pane is there.
    QVERIFY(!a->isChecked());
    QVERIFY(!G().MenuHelpAssistant);

    calls.clear();
    a->setChecked(true);
    a->trigger();
    // Turning it off only unloads.
    QCOMPARE(calls, QStringList{"unload"});
    QVERIFY(!a->isChecked());
    QVERIFY(!G().MenuHelpAssistant);
}

void TestMainWindow::autoUmlTellsAssistantOnlyWhenSet()
{
    Frm_Main w;
    // Earlier handlers are dropped first, so only this one records the sentences.
    disconnect(&TheRegistry(), &Registry::assistantSentence, this, nullptr);
    connect(&TheRegistry(), &Registry::assistantSentence, this, [this](int index, const QString &text) { calls << QString::number(index) + ":" + text; });
    FakeLoaded(WindowId::Frm_Assistant, true);
    // Switching AutoUml on sends sentence 1. Switching it off again sends nothing, and the small
    // tags option sends its own sentence.
    w.action("Menu_Tools_AutoUml")->trigger();
    QCOMPARE(calls.size(), 1);
    QVERIFY(calls[0].startsWith("1:Sie haben eben 'AutoUmlaut' aktiviert."));
    w.action("Menu_Tools_AutoUml")->trigger();
    QCOMPARE(calls.size(), 1);
    w.action("Menu_Tools_Option")->trigger();
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls[1].startsWith("1:Sie haben eben 'Tags klein speichern' aktiviert."));
}

void TestMainWindow::speedCheckAfterCancelledSave()
{
    Frm_Main w;
    TheRegistry().RegisterWindow(WindowId::Frm_SpeedCheck, {.show = [this] { calls << "speed"; }});
    // A cancelled save ends the check silently: no window and no message.
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [] { Doc().SetSaveDone(false); });
    w.runCommand("Menu_Tools_SpeedCheck");
    QVERIFY(calls.isEmpty());
    QVERIFY(MsgBox::shownTexts().isEmpty());

    // Saved, yet no path: the author is told to save first.
    TheRegistry().SetCommand(QStringLiteral("Menu_File_Save"), [] { Doc().SetSaveDone(true); });
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.runCommand("Menu_Tools_SpeedCheck");
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Sie müssen die Seite zuerst speichern."});

    // With a file path set, the check goes on to show its window.
    Doc().SetCurrentFile("/tmp/x.htm");
    w.runCommand("Menu_Tools_SpeedCheck");
    QCOMPARE(calls, QStringList{"speed"});
}

void TestMainWindow::webCommandWithoutAddress()
{
    // Collects each URL the commands hand on, so the test can see what would have been opened.
    OpenedUrls catcher;
    Frm_Main w;
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.action("Menu_Help_MailBug")->trigger();
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Für diesen Befehl ist keine Adresse eingestellt."});
    QVERIFY(catcher.urls.isEmpty());

    // An address set by the user is opened; the bug report carries subject and body.
    QVERIFY(TextFile::writeCp1252(Folders::configDir() + "/links.ini",
                                  "MailAddress=autor@example.org\r\nSupportFolder=https://example.org/hilfe\r\n"
                                  "HomePage=javascript:alert(1)\r\n"));
    w.action("Menu_Help_MailBug")->trigger();
    w.action("Menu_Help_Internet_WAP")->trigger();
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(catcher.urls[0].scheme(), QStringLiteral("mailto"));
    QCOMPARE(catcher.urls[0].path(), QStringLiteral("autor@example.org"));
    // Subject and body are percent-encoded in the mailto query.
    QCOMPARE(catcher.urls[0].query(QUrl::FullyEncoded),
             QStringLiteral("subject=Fehlermeldung%20KUV%20HTML%20Editor%203.0&body=Fehlerbeschreibung%3A"));
    // The WAP help address is the support folder with wap.htm appended.
    QCOMPARE(catcher.urls[1].toString(), QStringLiteral("https://example.org/hilfe/wap.htm"));

    // A scheme that could run something is never handed on.
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.action("Menu_Help_InWeb")->trigger();
    // Nothing more is handed on; a message is shown in its place.
    QCOMPARE(catcher.urls.size(), 2);
    QFile::remove(Folders::configDir() + "/links.ini");
}

void TestMainWindow::webCommandWithoutProgram_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("E-Mail") << "Menu_Help_MailToMorvane"
                            << "Die Adresse 'mailto:autor@example.org' kann nicht geöffnet werden: Auf diesem System "
                               "ist kein Programm dafür eingerichtet.";
    QTest::newRow("Hilfe im Web") << "Menu_Help_OnlineSupport"
                                  << "Die Adresse 'https://example.org/kuv' kann nicht geöffnet werden: Auf diesem "
                                     "System ist kein Programm dafür eingerichtet.";
}

void TestMainWindow::webCommandWithoutProgram()
{
    // The desktop has no mail program and no browser: the author is told.
    QFETCH(QString, item);
    QFETCH(QString, message);
    OpenedUrls catcher;
    // With opens off every attempt fails, as on a desktop with no program for the address.
    catcher.opens = false;
    QVERIFY(TextFile::writeCp1252(Folders::configDir() + "/links.ini",
                                  "MailAddress=autor@example.org\r\nHomePage=https://example.org/kuv\r\n"));
    Frm_Main w;
    MsgBox::queueAnswer(QMessageBox::Ok);
    w.action(item)->trigger();
    QFile::remove(Folders::configDir() + "/links.ini");
    // The address was still tried once before the message.
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(MsgBox::shownTexts(), QStringList{message});
}

void TestMainWindow::startBrowser()
{
    Frm_Main w;
    const std::pair<WindowId, QString> windows[] = {{WindowId::Frm_Welcome, "Frm_Welcome"},
                                                    {WindowId::Frm_Browser, "Frm_Browser"},
                                                    {WindowId::Frm_Navigation, "Frm_Navigation"}};
    for (const auto &[id, name] : windows)
        TheRegistry().RegisterWindow(id, {.show = [this, name] { calls << QStringLiteral("show:") + name; },
                                          .unload = [this, name] { calls << QStringLiteral("unload:") + name; }});
    // Switching to the browser unloads the welcome window, shows the browser and then the
    // navigation window, and marks the title.
    w.StartBrowser();
    QCOMPARE(calls, (QStringList{"unload:Frm_Welcome", "show:Frm_Browser", "show:Frm_Navigation"}));
    QCOMPARE(w.windowTitle(), QStringLiteral("KUV HTML Editor 3.0 [Browser]"));
}

// The window system appends an application display name to every caption
// once one is set; none is, so a caption reads exactly as the editor sets it.
void TestMainWindow::captionsAreTheEditorsOwn()
{
    SetApplicationIdentity();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("kuvedit"));
    // The display name equals the application name.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
}

void TestMainWindow::climbingLinkIsTold()
{
    Frm_Main w;
    MsgBox::queueAnswer(QMessageBox::Ok);
    // "../../x.htm" climbs two levels from "/web/", above the root, so the result is empty and a
    // message says so.
    QCOMPARE(GetAbsolutePath(QStringLiteral("../../x.htm"), QStringLiteral("/web/")), QString());
    QCOMPARE(MsgBox::shownTexts(), QStringList{"Beim Konvertieren eines Pfades ist ein Fehler aufgetreten."});
}

// Width and Height are the outer size, frame included: a window comes back
// from the options file with the size it had.
void TestMainWindow::geometryFollowsWindow()
{
    writeOptions({"Left=1500", "Top=1200", "Width=15000", "Height=9000", "WindowState=0", "DontShowNewUpdate=True"});
    auto w = loaded();
    QVERIFY(w);
    // 15000 x 9000 twips becomes the frame size in pixels, not the inner size.
    QCOMPARE(w->frameGeometry().size(), QSize(Twips::toPixels(15000), Twips::toPixels(9000)));
    // A resize updates the stored width and height at once, in twips of the frame size.
    w->resize(1100, 700);
    QCOMPARE(G().MainWindow.WindowState, 0);
    QCOMPARE(qRound(G().MainWindow.Width), qRound(Twips::fromPixels(w->frameGeometry().width())));
    QCOMPARE(qRound(G().MainWindow.Height), qRound(Twips::fromPixels(w->frameGeometry().height())));
    // Resizes so that the frame is exactly 15000 x 9000 twips again, taking the frame's extra
    // width and height off the inner size.
    w->resize(Twips::toPixels(15000) - (w->frameGeometry().width() - w->width()),
              Twips::toPixels(9000) - (w->frameGeometry().height() - w->height()));
    QVERIFY(w->close());
    // Closing writes Width and Height back as 15000 and 9000 on adjacent lines.
    QVERIFY(optionsText().contains(QStringLiteral("\r\nWidth=15000\r\nHeight=9000\r\n")));

    auto maximised = loaded();
    QVERIFY(maximised);
    maximised->showMaximized();
    // Maximising records WindowState 2; QTRY waits for the state change to arrive.
    QTRY_COMPARE(G().MainWindow.WindowState, 2);
}

// The assistant pane and the filled document window reach the client area's
// edges, whatever this window's frame and bars measure; the JavaScript bar's
// button fits its room.
void TestMainWindow::dockedWindowsFillClientArea()
{
    writeOptions({"WindowState=0", "Width=12000", "Height=9000", "DontShowNewUpdate=True", "Assistant=True"});
    InstallDocumentWindow();
    InstallDockedLayout();
    InstallAssistant();
    auto w = loaded();
    QVERIFY(w);
    Doc().SetCurrentFile(QStringLiteral("/w/a.js"));
    Frm_Code *code = Frm_Code::instance();
    code->ActivateToolBar();
    // The static SimWindowState set to 2 makes the document window the filled one; it is set back
    // to 0 at the end.
    Frm_Code::SimWindowState = 2;
    TheRegistry().ActualizeDocked();
    QVERIFY(Frm_Assistant::exists());
    const QWidget *viewport = w->clientArea()->viewport();
    const QRect pane = Frm_Assistant::instance()->subWindow()->geometry();
    // The pane reaches the viewport's right edge and spans its full height, and the document
    // window ends within one pixel of the pane's left edge.
    QCOMPARE(pane.right() + 1, viewport->width());
    QCOMPARE(pane.height(), viewport->height());
    QVERIFY(qAbs(code->subWindow()->geometry().right() + 1 - pane.left()) <= 1);

    QVERIFY(code->Pic_ToolBar->isVisible());
    const QToolButton *newFunction = qobject_cast<QToolButton *>(
        code->Tlb_JavaScript->widgetForAction(code->Tlb_JavaScript->actions().constFirst()));
    QVERIFY(newFunction);
    QCOMPARE(newFunction->toolTip(), QStringLiteral("Neue Funktion"));
    QVERIFY(!newFunction->icon().isNull());
    QVERIFY(newFunction->sizeHint().width() <= code->Tlb_JavaScript->width());
    Frm_Code::SimWindowState = 0;
    Frm_Code::unload();
    Frm_Assistant::unload();
}

void TestMainWindow::screenshot()
{
    const QByteArray out = qgetenv("KUV_SCREENSHOT");
    // Skipped unless KUV_SCREENSHOT names an output file.
    if (out.isEmpty())
        QSKIP("set KUV_SCREENSHOT=<file.png> to save a picture of the window");
    writeOptions({"WindowState=0", "Width=13000", "Height=6000", "DontShowNewUpdate=True"});
    auto w = loaded();
    QVERIFY(w);
    // Open is enabled by hand and the status texts are set only to fill the picture.
    w->action("Menu_File_Open")->setEnabled(true);
    w->statusPanel(1)->setText("HTML");
    w->statusPanel(2)->setText("gespeichert");
    Doc().SetDocumentOpen(true);
    Frm_Code::instance()->Txt_Code->SetText("<html>\r\n<body>\r\n</body>\r\n</html>");
    w->ActivateFunktions();
    QVERIFY(w->grab().save(QString::fromLocal8Bit(out)));
    // The file menu is opened so that its own picture can be grabbed.
    w->menu("Menu_File")->popup(QPoint(0, 0));
    QVERIFY(w->menu("Menu_File")->grab().save(QString::fromLocal8Bit(out) + ".menu.png"));
    Frm_Code::unload();
}

// A screen as large as a person's: the offscreen platform's own is 800
// pixels wide, narrower than the toolbar needs.
int main(int argc, char *argv[])
{
    QTemporaryDir config;
    const QString screens = config.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    // Writes one 1600 x 1000 screen at 96 DPI with device pixel ratio 1; a failed open or write
    // ends the program with exit code 1.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1600, "height": 1000,
                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
               < 0)
        return 1;
    file.close();
    // The screen file is added only when the offscreen platform is in use, and before QApplication
    // reads the variable.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QApplication app(argc, argv);
    // Fixing 96 DPI keeps conversions between twips and pixels the same on every machine.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMainWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainwindow.moc"

