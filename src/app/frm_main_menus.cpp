// The main window, part two: the menu tree, toolbar and status bar, and the
// command table behind them.
#include "app/frm_main.h"
#include "app/ui_menu_access_keys.h"

#include "editor/frm_code.h"
#include "editor/ui_tool_windows.h"
#include "platform/folders.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_plain_text.h"
#include "platform/ui_twips.h"
#include "base/enabling.h"
#include "shell/frm_load.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/links.h"
#include "base/options.h"
#include "base/startup_rules.h"
#include "base/ui_shell_services.h"
#include "editor/ui_documents.h"
#include "base/registry.h"
#include "platform/ui_picture_cache.h"
#include "editor/ui_text_commands.h"
#include "base/vocabulary.h"
#include "editor/document.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// --- the menu tree ---
enum ItemFlag : unsigned {
    // Marks a row that becomes a QMenu instead of a plain item; buildMenus pushes that menu onto
    // its stack, so every following row one level deeper goes into it until a row at the same or a
    // shallower level cuts the stack back.
    Sub = 1,        // opens a submenu; the following deeper items belong to it
    // buildMenus makes the action checkable and starts it unchecked; the option marks among them
    // get their real state from applyOptionMarks afterwards.
    Check = 2,      // carries a check mark
    // Makes the action invisible; on a Sub row that is the menu's title action, so the whole
    // submenu or menu-bar menu disappears (Menu_Menu always, Menu_Script until applyOptionMarks
    // shows it).
    Hidden = 4,     // created invisible
};

// One row of the flat menu tree; order is meaningful, because a row's parent is the nearest
// earlier Sub row one level above it.
struct MenuItemDef {
    // Each row's level may be at most one more than the level of the last Sub row still open; a
    // level-0 row must carry Sub, since only menus can sit on the menu bar.
    int level;              // 0 top-level menu, 1 item, 2 item of a submenu ...
    // A non-null name is the object name, the key in m_actions or m_menus and the command name
    // runCommand receives; names must be unique because a repeated name replaces the earlier hash
    // entry.
    const char *name;       // nullptr for a separator
    const char *caption;
    // Parsed in QKeySequence's portable format ("Ctrl+N", "Shift+Ctrl+F5"); empty means no
    // shortcut, and Sub rows ignore it.
    const char *shortcut;
    unsigned flags;
};

// clang-format off
const MenuItemDef kMenuTree[] = {
    {0, "Menu_File", "&Datei", "", Sub},
    {1, "Menu_NewPage", "&Neue Datei", "", Sub},
    {2, "Menu_File_NewXHTMLFile", "&XHTML-Seite", "", 0},
    {2, "Menu_File_NewPage", "&HTML-Seite", "", 0},
    {2, "Menu_File_NewWAPPage", "&WAP-Seite", "", 0},
    {2, "Menu_File_NewFile", "&Textdatei", "", 0},
    {2, nullptr, "", "", 0},
    {2, "Menu_File_NewDocument", "Neues Dokument...", "Ctrl+N", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_Browser", "Bro&wser", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_Open", "Ö&ffnen...", "Ctrl+O", 0},
    {1, "Menu_File_Import", "Text &importieren...", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_Close", "S&chließen", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_Save", "&Speichern", "Ctrl+S", 0},
    {1, "Menu_File_SaveAs", "Speichern &unter...", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_Print", "&Drucken...", "Ctrl+P", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_SaveBackUp", "Bac&kup erstellen", "Ctrl+B", 0},
    {1, "Menu_File_ProjectBackUp", "&ProjektBackup erstellen...", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_UploadAssistant", "&Upload Assistent...", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_File_Exit", "&Beenden", "", 0},

    {0, "Menu_Edit", "&Bearbeiten", "", Sub},
    {1, "Menu_Edit_Undo", "&Rückgängig", "", 0},
    {1, "Menu_Edit_Redo", "&Wiederholen", "", Hidden},
    {1, nullptr, "", "", 0},
    {1, "Menu_Edit_Cut", "A&usschneiden", "", 0},
    {1, "Menu_Edit_Copy", "&Kopieren", "", 0},
    {1, "Menu_Edit_Paste", "E&infügen", "", 0},
    {1, "Menu_Edit_Delete", "&Löschen", "Del", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Edit_SelectAll", "Alles &markieren", "Ctrl+A", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Edit_Search", "&Suchen...", "F3", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Edit_EditString", "&Zeichenfolge bearbeiten", "", Sub},
    {2, "Menu_Edit_EditString_UCase", "&Großbuchstaben", "", 0},
    {2, "Menu_Edit_EditString_LCase", "&Kleinbuchstaben", "", 0},
    {2, nullptr, "", "", 0},
    {2, "Menu_Edit_EditString_Turn", "&Umdrehen", "", 0},
    {1, "Menu_Edit_ChangeDigitSystem", "&Dezimalsystem ändern", "", Sub},
    {2, "Menu_Edit_ChangeDigitSystem_Hex", "&Hexadezimal", "", 0},
    {2, "Menu_Edit_ChangeDigitSystem_Okt", "&Oktal", "", 0},
    {2, "Menu_Edit_ChangeDigitSystem_Bin", "&Binär", "", 0},
    {1, "Menu_Edit_CalculateText", "Aus Text &berechnen", "", Sub},
    {2, "Menu_Edit_CalculateText_ASCII", "AS&CII-Code", "", 0},
    {2, "Menu_Edit_CalculateText_Total", "&Summe aller Zahlen", "", 0},
    {2, "Menu_Edit_CalculateText_Average", "&Durchschnitt aller Zahlen", "", 0},
    {2, "Menu_Edit_CalculateText_Count", "&Anzahl aller Zahlen", "", 0},

    {0, "Menu_View", "&Ansicht", "", Sub},
    {1, "Menu_View_Code", "&Code", "F6", 0},
    {1, "Menu_View_Browser", "&Vorschau", "", Sub},
    {2, "Menu_View_Browser_Once", "&Diese Seite", "F5", 0},
    {2, "Menu_View_Browser_Temp", "&Temporärvorschau", "Ctrl+F", 0},
    {2, "Menu_View_Browser_Project", "&Indexseite", "Ctrl+F5", 0},
    {2, "Menu_View_Browser_WAP", "&WAP-Simulation", "Shift+Ctrl+F5", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_View_SyntaxPreView", "S&yntaxfarben-Vorschau", "", 0},
    {1, "Menu_View_Zoom", "&Zoom", "Ctrl+W", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_View_ColorQLS", "Farben (QL&S)", "", 0},
    {1, "Menu_View_ColorStandard", "Farben (RG&B)", "", 0},
    {1, "Menu_View_TagTools", "&Tagwerkzeuge", "", 0},
    {1, "Menu_View_Character", "&Sonderzeichen", "", 0},
    {1, "Menu_View_Events", "Script&Events", "", 0},
    {1, "Menu_View_FormatSubClass", "&Klassen", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_View_CloseTools", "Alle Toolfenster schl&ießen", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_View_Navigation", "&Navigationsleiste", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_View_ShowJavaScriptBar", "&JavaScript-Editor", "", Check},

    {0, "Menu_Insert", "&Einfügen", "", Sub},
    {1, "Menu_Insert_Date", "&Datum", "Ctrl+D", 0},
    {1, "Menu_Insert_Time", "Zei&t", "Ctrl+T", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Insert_Style_Main", "Styl&e", "", Sub},
    {2, "Menu_Insert_StyleTag", "Style &Tag", "", 0},
    {2, "Menu_Insert_Style", "Style &Element...", "", 0},
    {2, "Menu_Insert_StyleDefault", "&Vordefinierte Styles...", "", 0},
    {1, "Menu_Insert_Table", "Ta&belle", "", Sub},
    {2, "Menu_Insert_Table_Insert", "Tabelle &einfügen...", "", 0},
    {2, "Menu_Insert_Table_Open", "Tabelle ö&ffnen...", "", 0},
    {1, "Menu_Insert_Script", "&Script...", "", 0},
    {1, "Menu_Insert_FileName", "Datein&name...", "", 0},
    {1, "Menu_Insert_List", "L&iste...", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Insert_CloseTag", "Tag s&chließen", "Ctrl+E", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Insert_JavaScript", "&JavaScript", "", Sub},
    {2, "Menu_Insert_JavaScript_CurrentVar", "Aktuelle &Variable", "Ctrl+G", 0},
    {1, "Menu_Insert_AutoWord", "Wort &vervollständigen", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Insert_MetaTags", "&Metatags...", "", 0},
    {1, "Menu_Insert_Frames", "&Frames...", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Insert_Zintaro", "Zintaro...", "", 0},

    {0, "Menu_Debug", "&Debugger", "", Sub},
    {1, "Menu_Debug_Start", "Debugger &starten", "Ctrl+F7", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Debug_HTML", "&HTML debuggen", "", Check},
    {1, "Menu_Debug_CSS", "&CSS debuggen", "", Check},
    {1, "Menu_Debug_JavaScript", "&JavaScript debuggen", "", Check | Hidden},

    {0, "Menu_Script", "&Script", "", Sub | Hidden},
    {1, "Menu_Script_ManipulateNumbers", "Automatische Zahlen&manipulation", "", 0},

    {0, "Menu_Tools", "&Tools", "", Sub},
    {1, "Menu_Tools_UCaseTags", "Alle Tags &groß", "Ctrl+U", 0},
    {1, "Menu_Tools_LCaseTags", "Alle Tags &klein", "Ctrl+L", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Tools_Uml", "&Umlautkorrektur...", "Ctrl+K", 0},
    {1, "Menu_Tools_DeleteComment", "Kommentare &löschen...", "", 0},
    {1, "Menu_Tools_MadCode", "Code &verschlüsseln", "", 0},
    {1, "Menu_Tools_SpellingCheck", "Rechtschreibung prüfen...", "", Hidden},
    {1, nullptr, "", "", 0},
    {1, "Menu_Tools_SpeedCheck", "Speed&Check...", "", 0},
    {1, "Menu_Tools_ProjectManager", "Projekt&Manager", "Ctrl+M", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Tools_Dravix", "&Dravix", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Tools_Option", "Tags klein &speichern", "", Check | Hidden},
    {1, "Menu_Tools_AutoUml", "&AutoUmlaut", "", Check},
    {1, "Menu_Tools_KeyCombo", "Tasten&kürzel...", "", 0},
    {1, "Menu_Tools_Options", "&Optionen...", "", 0},

    {0, "Menu_Window", "&Fenster", "", Sub},
    {1, "Menu_Window_MaximizeAll", "Alle ma&ximieren", "", 0},
    {1, "Menu_Window_MinimizeAll", "Alle &wiederherstellen", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Window_SetH", "&Untereinander", "", 0},
    {1, "Menu_Window_SetV", "&Nebeneinander", "", 0},

    {0, "Menu_Help", "&?", "", Sub},
    {1, "Menu_Help_Index", "&Inhalt...", "F1", 0},
    {1, "Menu_Help_Assistant", "&Assistent", "Ctrl+F1", Check},
    {1, nullptr, "", "", 0},
    {1, "Menu_Help_InWeb", "Update", "", 0},
    {1, "Menu_Help_OnlineSupport", "Hilfe im Web", "", 0},
    {1, "Menu_Help_Internet", "Inter&net", "", Sub},
    {2, "Menu_Help_Internet_Webspace", "Web&space", "", 0},
    {2, "Menu_Help_Internet_Domains", "&Domains", "", 0},
    {2, "Menu_Help_Internet_Tools", "&Tools", "", 0},
    {2, "Menu_Help_Internet_WAP", "&WAP", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Help_MailToMorvane", "E-Mail an Morvane", "", 0},
    {1, "Menu_Help_MailBug", "Fehler melden", "", 0},
    {1, nullptr, "", "", 0},
    {1, "Menu_Help_Info", "Inf&o...", "", 0},

    // The document window's context menu: a hidden last menu.
    {0, "Menu_Menu", "Menu", "", Sub | Hidden},
    {1, "Menu_Code", "Code", "", Sub},
    {2, "Menu_Menu_Code_Cut", "&Ausschneiden", "", 0},
    {2, "Menu_Menu_Code_Copy", "&Kopieren", "", 0},
    {2, "Menu_Menu_Code_Paste", "&Einfügen", "", 0},
    {2, nullptr, "", "", 0},
    {2, "Menu_Menu_Code_Zoom", "&Zoom", "", 0},
    {2, nullptr, "", "", 0},
    {2, "Menu_Menu_Code_Attribute", "Attribute", "", Hidden},
};

// One toolbar slot; kSlots[i] is slot i + 1, the numbering toolBarSlot and kDropDowns use.
struct SlotDef {
    // The key also names the icon ":/resources/icons/<key>.svg", the action's object name
    // "ToolBar_<key>" and its entry in m_buttons.
    const char *key;        // empty for a gap
    const char *tooltip;
    // Passed to runCommand by ToolBar_ButtonClick; commandEnabled scans this field to find every
    // button that runs a given menu item.
    const char *command;    // menu item whose command runs
};

// Exactly 33 entries, matching buildToolBar's loop bound; index 3 (slot 4) has an empty key but is
// not a gap, buildToolBar gives it the print icon.
const SlotDef kSlots[33] = {
    {"NewXHTML", "Neue XHTML-Seite", "Menu_File_NewXHTMLFile"},
    {"OpenFile", "Öffnen", "Menu_File_Open"},
    {"SaveFile", "Speichern", "Menu_File_Save"},
    {"", "", ""},   // carries the print icon, does nothing
    {"Cut", "Ausschneiden", "Menu_Edit_Cut"},
    {"Copy", "Kopieren", "Menu_Edit_Copy"},
    {"Paste", "Einfügen", "Menu_Edit_Paste"},
    {"Search", "Suchen", "Menu_Edit_Search"},
    {"", "", ""},
    {"Undo", "Rückgängig", "Menu_Edit_Undo"},
    {"Redo", "Wiederholen", "Menu_Edit_Redo"},
    {"", "", ""},
    {"Code", "Code", "Menu_View_Code"},
    {"Browser", "Vorschau", "Menu_View_Browser_Once"},
    {"Tagtools", "Tagwerkzeuge", "Menu_View_TagTools"},
    {"Color", "RGB Farben", "Menu_View_ColorStandard"},
    {"ColorQLS", "QLS Farben", "Menu_View_ColorQLS"},
    {"Event", "ScriptEvents", "Menu_View_Events"},
    {"Characters", "Sonderzeichen", "Menu_View_Character"},
    {"", "", ""},
    {"Debug", "Debugger", "Menu_Debug_Start"},
    {"DeleteComments", "Kommentare löschen", "Menu_Tools_DeleteComment"},
    {"Uml", "Umlautkorrektur", "Menu_Tools_Uml"},
    {"SpeedCheck", "SpeedCheck", "Menu_Tools_SpeedCheck"},
    {"ProjectManager", "ProjektManager", "Menu_Tools_ProjectManager"},
    {"", "", ""},
    {"Script", "Script einfügen", "Menu_Insert_Script"},
    {"StyleTag", "Style-Tag einfügen", "Menu_Insert_StyleTag"},
    {"Style", "Styleelement einfügen", "Menu_Insert_Style"},
    {"FileName", "Dateiname einfügen", "Menu_Insert_FileName"},
    {"List", "Liste einfügen", "Menu_Insert_List"},
    {"Table", "Tabelle erstellen", "Menu_Insert_Table_Insert"},
    {"", "", ""},
};

// One entry of a toolbar button's drop-down menu, added by InitToolBarMenus.
struct DropDownDef {
    // One-based slot, as in toolBarSlot: 1 is NewXHTML, 14 is Browser and 32 is Table, by counting
    // kSlots.
    int slot;
    const char *key;
    // Text after a tab shows in QMenu's shortcut column; it only displays the key, it binds no
    // shortcut to the entry.
    QString text;
    // The menu item whose command ToolBar_ButtonMenuClick runs for this entry's key.
    const char *command;
};

// Entries of one slot follow each other; InitToolBarMenus appends them in this order, so this is
// their order in the drop-down.
const DropDownDef kDropDowns[] = {
    {1, "XHTML", QStringLiteral("XHTML-Seite\t"), "Menu_File_NewXHTMLFile"},
    {1, "HTML", QStringLiteral("HTML-Seite\t"), "Menu_File_NewPage"},
    {1, "WML", QStringLiteral("WAP-Seite\t"), "Menu_File_NewWAPPage"},
    {1, "Text", QStringLiteral("Textdatei"), "Menu_File_NewFile"},
    {14, "Once", QStringLiteral("Diese Seite\tF5"), "Menu_View_Browser_Once"},
    {14, "Temp", QStringLiteral("Temporärvorschau\tStrg+F"), "Menu_View_Browser_Temp"},
    {14, "Project", QStringLiteral("Indexseite\tStrg+F5"), "Menu_View_Browser_Project"},
    {14, "WAPBrowser", QStringLiteral("WAP-Simulation\tUmschalt+Strg+F5"), "Menu_View_Browser_WAP"},
    {32, "InsertTable", QStringLiteral("Tabelle einfügen"), "Menu_Insert_Table_Insert"},
    {32, "OpenTable", QStringLiteral("Tabelle öffnen"), "Menu_Insert_Table_Open"},
};
// clang-format on

// Commands that only show a window of another part.
struct WindowCommand {
    // The menu item name under which the window command is registered.
    const char *item;
    // The window the command asks the registry to show.
    WindowId window;
};
// Each row becomes a command that only calls ShowWindow; Windows() also lists these windows.
// buildCommands inserts them first, so a later insert of the same name replaces the row's command.
const WindowCommand kWindowTable[] = {
    {"Menu_File_Print", WindowId::Frm_Print},
    {"Menu_File_ProjectBackUp", WindowId::Frm_ProjectBackUp},
    {"Menu_File_UploadAssistant", WindowId::Frm_UploadAssistant},
    {"Menu_View_SyntaxPreView", WindowId::Frm_PrintPreView},
    {"Menu_View_Zoom", WindowId::Frm_LineZoom},
    {"Menu_View_ColorQLS", WindowId::Frm_QLS},
    {"Menu_View_ColorStandard", WindowId::Frm_Color},
    {"Menu_View_TagTools", WindowId::Frm_TagTools},
    {"Menu_View_Character", WindowId::Frm_Characters},
    {"Menu_View_Events", WindowId::Frm_Events},
    {"Menu_View_FormatSubClass", WindowId::Frm_FormatSubClass},
    {"Menu_View_Navigation", WindowId::Frm_Navigation},
    {"Menu_Insert_Style", WindowId::Frm_InsertStyle},
    {"Menu_Insert_StyleDefault", WindowId::Frm_DefaultStyles},
    {"Menu_Insert_Table_Insert", WindowId::Frm_Table},
    {"Menu_Insert_Script", WindowId::Frm_InsertScript},
    {"Menu_Insert_List", WindowId::Frm_List},
    {"Menu_Insert_MetaTags", WindowId::Frm_MetaTags},
    {"Menu_Insert_Frames", WindowId::Frm_Frames},
    {"Menu_Insert_Zintaro", WindowId::Frm_ZTR},
    {"Menu_Tools_Uml", WindowId::Frm_UmlCorrection},
    {"Menu_Tools_DeleteComment", WindowId::Frm_DeleteComments},
    {"Menu_Tools_SpellingCheck", WindowId::Frm_SpellingCheck},
    {"Menu_Tools_KeyCombo", WindowId::Frm_KeyCombo},
};

// Whether every menu that holds the item, up to the menu bar, is enabled
// (as Qt asks before it lets an item's shortcut fire).
bool InEnabledMenus(const QAction *item)
{
    // Every QMenu that holds the item is checked through its title action, and that title again
    // through the menus holding it; the QMenuBar is not a QMenu, so the walk stops at top-level
    // titles.
    for (QObject *holder : item->associatedObjects())
        if (const auto *menu = qobject_cast<QMenu *>(holder)) {
            // A submenu's enabled state lives on its title action in the parent menu.
            const QAction *title = menu->menuAction();
            // Example: Menu_Edit_EditString_UCase counts as enabled only if both the EditString
            // title and the Edit title are enabled.
            if (!title->isEnabled() || !InEnabledMenus(title))
                return false;
        }
    // An item held by no menu, such as a toolbar-only action, counts as inside enabled menus.
    return true;
}

// Removes every '&' access-key marker, e.g. "Web&space" becomes "Webspace", for use as a dialog
// title.
QString plainCaption(const QString &caption)
{
    // The copy is needed because QString::remove changes the string in place and the argument is
    // const.
    QString c = caption;
    return c.remove(u'&');
}
} // namespace

// ---------------------------------------------------------------------------
// Construction

void Frm_Main::buildMenus()
{
    // Example: after Menu_File the stack is [File]; Menu_NewPage makes it [File, NewPage]; its
    // level-2 rows resize to 2 and land in NewPage; the following level-1 separator resizes to 1
    // and lands in File; Menu_Edit resizes to 0 and goes onto the menu bar.
    std::vector<QMenu *> stack; // stack[level] = menu that takes items of level+1
    for (const MenuItemDef &d : kMenuTree) {
        stack.resize(d.level);
        // Null only at level 0, where every row in kMenuTree is a Sub row, so separators and plain
        // items always have a parent menu.
        QMenu *parentMenu = d.level > 0 ? stack.back() : nullptr;
        // A separator gets no name, no action entry and no stack change beyond the resize above.
        if (!d.name) {
            parentMenu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        QAction *act = nullptr;
        if (d.flags & Sub) {
            // Level-0 menus go onto the menu bar, deeper ones into the parent menu as submenus.
            QMenu *m = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(name);
            // Kept by name so menu() can return it, for example the context menu Menu_Code.
            m_menus.insert(name, m);
            // Flags and the object name below go onto the menu's title action, so hiding it hides
            // the whole submenu.
            act = m->menuAction();
            // The new menu becomes the parent of the following deeper rows.
            stack.push_back(m);
        } else {
            // Plain items get an action with an optional shortcut and a click handler; submenu
            // titles get neither.
            act = parentMenu->addAction(caption);
            const QString sc = QString::fromLatin1(d.shortcut);
            if (!sc.isEmpty())
                act->setShortcut(QKeySequence::fromString(sc, QKeySequence::PortableText));
            // The name is captured by value, so each item runs its own command through runCommand,
            // where a registry command takes precedence.
            connect(act, &QAction::triggered, this, [this, name] { runCommand(name); });
        }
        // For a submenu the QMenu and its title action carry the same name.
        act->setObjectName(name);
        if (d.flags & Check) {
            act->setCheckable(true);
            // This runs before the toggled connections below exist, so starting unchecked writes
            // nothing into the shared state.
            act->setChecked(false);
        }
        if (d.flags & Hidden)
            act->setVisible(false);
        // m_actions holds plain items and submenu titles alike, which lets applyOptionMarks hide
        // the Script menu through action("Menu_Script").
        m_actions.insert(name, act);
    }
    // Item arrays: the element index their command receives.
    m_actions.value(QStringLiteral("Menu_Tools_Option"))->setProperty("index", 2);
    m_actions.value(QStringLiteral("Menu_Menu_Code_Attribute"))->setProperty("index", 0);

    // Check marks that hold options mirror the shared state both ways.
    const std::pair<const char *, bool Global::*> marks[] = {
        {"Menu_Help_Assistant", &Global::MenuHelpAssistant},
        {"Menu_Tools_Option", &Global::MenuToolsSaveSmallTags},
        {"Menu_Tools_AutoUml", &Global::MenuToolsAutoUml},
        {"Menu_Debug_HTML", &Global::MenuDebugHTML},
        {"Menu_Debug_CSS", &Global::MenuDebugCSS},
        {"Menu_Debug_JavaScript", &Global::MenuDebugJavaScript},
    };
    // Each option mark is tied to a bool field of the shared state through a pointer to member.
    for (const auto &[name, field] : marks) {
        QAction *a = m_actions.value(QString::fromLatin1(name));
        // toggled fires on clicks and on setChecked alike whenever the state changes, so G()
        // always follows the mark; the field pointer is captured by value.
        connect(a, &QAction::toggled, this, [field](bool on) { G().*field = on; });
    }
    // Runs after the connections, so the marks take their state from G() and the toggled echo
    // writes the same values back.
    applyOptionMarks();
    InstallSharedAccessKeys(menuBar());
}

void Frm_Main::applyOptionMarks()
{
    // setChecked emits toggled, not triggered, so only the shared state is written; command
    // handlers such as the Assistant's window loading do not run.
    action(QStringLiteral("Menu_Help_Assistant"))->setChecked(G().MenuHelpAssistant);
    action(QStringLiteral("Menu_Tools_Option"))->setChecked(G().MenuToolsSaveSmallTags);
    action(QStringLiteral("Menu_Tools_AutoUml"))->setChecked(G().MenuToolsAutoUml);
    action(QStringLiteral("Menu_Debug_HTML"))->setChecked(G().MenuDebugHTML);
    action(QStringLiteral("Menu_Debug_CSS"))->setChecked(G().MenuDebugCSS);
    action(QStringLiteral("Menu_Debug_JavaScript"))->setChecked(G().MenuDebugJavaScript);
    // Menu_Script is the menu's title action, so this shows or hides the whole Script menu.
    action(QStringLiteral("Menu_Script"))->setVisible(G().MenuScriptVisible);
}

void Frm_Main::buildToolBar()
{
    // A fixed toolbar that cannot be dragged elsewhere.
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(18, 18));
    // The bound must equal the size of kSlots; m_slots gets exactly one action per slot.
    for (int i = 0; i < 33; ++i) {
        const SlotDef &s = kSlots[i];
        const QString key = QString::fromLatin1(s.key);
        QAction *a = nullptr;
        // Slot 4 keeps an icon but gets no key, no object name, no entry in m_buttons and no click
        // handler.
        if (i == 3) {
            // The print placeholder: an icon without a command.
            a = m_toolBar->addAction(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/Print.svg")), QString());
            a->setToolTip(QString());
        } else if (key.isEmpty()) {
            // Gaps still take an action, the separator, so slot n stays m_slots[n - 1].
            a = m_toolBar->addSeparator();
        } else {
            // Example: key "Cut" loads ":/resources/icons/Cut.svg" and uses "Ausschneiden" as text
            // and tooltip.
            a = m_toolBar->addAction(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/%1.svg").arg(key)),
                                     QString::fromUtf8(s.tooltip));
            a->setToolTip(QString::fromUtf8(s.tooltip));
            a->setObjectName(QStringLiteral("ToolBar_") + key);
            m_buttons.insert(key, a);
            // The click goes through ToolBar_ButtonClick, which looks the key up in kSlots to find
            // the command.
            connect(a, &QAction::triggered, this, [this, key] { ToolBar_ButtonClick(key); });
        }
        // Every slot carries its key, empty for gaps and the print slot; InitToolBarMenus uses it
        // to name drop-down menus such as "ToolBar_Browser_Menu".
        a->setProperty("key", key);
        m_slots.push_back(a);
    }
}

void Frm_Main::buildStatusBar()
{
    // Five panels, a progress bar and a please-wait label make up the status bar.
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    // Panels 4 and 5 start with fixed prefix texts, the others empty.
    const char *const texts[5] = {"", "", "", "Ze ", "Sp "};
    // A width of 0 (panel 3) means no minimum and stretch factor 1, so that panel takes the space
    // the others leave.
    const int widths[5] = {110, 90, 0, 70, 70};
    // Panels stand left to right in their order; the spare panel 3 takes the free width.
    for (int i = 0; i < 5; ++i) {
        // Panels show file names and page addresses: never as markup.
        auto *label = PlainText::Label(new QLabel(bar));
        label->setText(QString::fromLatin1(texts[i]));
        // Named StatusBar_Panel1 to StatusBar_Panel5; m_panels[0] is panel 1.
        label->setObjectName(QStringLiteral("StatusBar_Panel%1").arg(i + 1));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0)
            label->setMinimumWidth(widths[i]);
        // Normal, not permanent, widgets: Qt hides them while a temporary status message is shown.
        bar->addWidget(label, widths[i] > 0 ? 0 : 1);
        m_panels.push_back(label);
    }
    // Permanent widgets sit at the right and stay visible during temporary messages; both start
    // hidden until a long job shows them.
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("Prb_Work"));
    m_progress->setMaximumWidth(200);
    m_progress->setTextVisible(false);
    m_progress->hide();
    bar->addPermanentWidget(m_progress);
    // Shown by long jobs of other windows beside the progress bar.
    m_pleaseWait = new QLabel(QStringLiteral("Bitte warten..."), bar);
    m_pleaseWait->setObjectName(QStringLiteral("Pic_PleaceWait"));
    m_pleaseWait->hide();
    bar->addPermanentWidget(m_pleaseWait);
}

// Can run again: an existing drop-down menu is reused and entries already in m_dropDown are
// skipped, so a repeated call adds nothing twice.
void Frm_Main::InitToolBarMenus()
{
    for (const DropDownDef &d : kDropDowns) {
        QAction *slotAction = toolBarSlot(d.slot);
        // The toolbar's button for the slot; if it is not a QToolButton the whole pass ends here
        // and later entries are not added either.
        auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(slotAction));
        if (!button)
            return;
        QMenu *menu = button->menu();
        // Each button gets one menu, owned by the button; MenuButtonPopup keeps the main part
        // running the slot's command and opens the menu from the arrow.
        if (!menu) {
            menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("ToolBar_") + slotAction->property("key").toString() + "_Menu");
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        const QString key = QString::fromLatin1(d.key);
        // Keys are unique across all slots, since m_dropDown is one hash for every button.
        if (m_dropDown.contains(key))
            continue;
        QAction *entry = menu->addAction(d.text);
        entry->setObjectName(QStringLiteral("ToolBar_DropDown_") + key);
        // The key is stored in the entry's data as well as in its click handler.
        entry->setData(key);
        connect(entry, &QAction::triggered, this, [this, key] { ToolBar_ButtonMenuClick(key); });
        m_dropDown.insert(key, entry);
    }
}

// Static, so it needs no window instance: the windows of kWindowTable in table order, then five
// windows opened by other commands.
QList<WindowId> Frm_Main::Windows()
{
    QList<WindowId> ids;
    for (const auto &row : kWindowTable)
        ids << row.window;
    ids << WindowId::Frm_ProjectManager << WindowId::Frm_DeBug << WindowId::Frm_Browser << WindowId::Frm_Search
        << WindowId::Frm_SpeedCheck;
    return ids;
}

void Frm_Main::buildCommands()
{
    // All commands live in one hash by menu item name; a later insert with the same name replaces
    // an earlier one.
    auto &c = m_commands;
    for (const auto &row : kWindowTable) {
        const WindowId window = row.window;
        // The window id is captured by value, so each row's command shows its own window.
        c.insert(QString::fromLatin1(row.item), [window] { TheRegistry().ShowWindow(window); });
    }

    // File
    c.insert("Menu_File_NewXHTMLFile", [] { CreateNewDocument(QStringLiteral("XHTML")); });
    c.insert("Menu_File_NewPage", [] { CreateNewDocument(QStringLiteral("HTML")); });
    c.insert("Menu_File_NewWAPPage", [] { CreateNewDocument(QStringLiteral("WML")); });
    c.insert("Menu_File_NewFile", [] { CreateNewDocument(QStringLiteral("Text")); });
    c.insert("Menu_File_NewDocument", [] { TheRegistry().ShowWindow(WindowId::Frm_Welcome); });
    // Exit is an ordinary close, so closeEvent decides about questions and the shutdown.
    c.insert("Menu_File_Exit", [this] { close(); });

    // Edit (the text commands come from the document window's part)

    // View
    c.insert("Menu_View_CloseTools", [] {
        // Unloads the six tool windows that also have toolbar buttons or View items.
        for (WindowId w : {WindowId::Frm_Color, WindowId::Frm_QLS, WindowId::Frm_TagTools, WindowId::Frm_Events,
                           WindowId::Frm_Characters, WindowId::Frm_FormatSubClass})
            TheRegistry().UnloadWindow(w);
    });
    c.insert("Menu_View_ShowJavaScriptBar", [this] {
        // A checkable action has already changed its mark when triggered fires, so this reads the
        // new state.
        Frm_Code::ShowJavaScriptBar = action(QStringLiteral("Menu_View_ShowJavaScriptBar"))->isChecked();
        if (Frm_Code::exists())
            Frm_Code::instance()->ActivateToolBar();
        // ActivateFunktions reads ShowJavaScriptBar for the JavaScript context, so command states
        // are recomputed after the change.
        ActivateFunktions();
    });

    // Insert > Table > Open, Debug > Start and Tools > Project manager are
    // their parts' own commands (in the registry).

    // Tools
    c.insert("Menu_Tools_SpeedCheck", [this] {
        // Saves first through the registry's Save command; SaveDone false ends the command
        // silently.
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
        if (!Doc().SaveDone())
            return;
        // A save can finish without a file path, in which case the author is told to save the page
        // first.
        if (!Doc().CurrentFile().isEmpty())
            TheRegistry().ShowWindow(WindowId::Frm_SpeedCheck);
        else
            MsgBox::exclamation(this, QStringLiteral("Sie müssen die Seite zuerst speichern."),
                                QStringLiteral("SpeedCheck"));
    });
    c.insert("Menu_Tools_Dravix", [this] {
        // Without the plugin the command does nothing at all.
        if (!G().PluginFound)
            return;
        const QString program = PluginProgramPath();
        // Started detached with no arguments; a failed start names the program path in the
        // message.
        if (!QProcess::startDetached(program, {}))
            MsgBox::exclamation(this, QStringLiteral("Das Programm '%1' kann nicht gestartet werden.").arg(program),
                                QStringLiteral("Dravix"));
    });
    c.insert("Menu_Tools_Option", [this] {
        // Only turning the mark on speaks, and only to a loaded Assistant; the shared state was
        // already written by the toggled connection, which fires before triggered.
        if (action(QStringLiteral("Menu_Tools_Option"))->isChecked() && TheRegistry().IsLoaded(WindowId::Frm_Assistant))
            TheRegistry().TellAssistant(1, QStringLiteral("Sie haben eben 'Tags klein speichern' aktiviert. Beim "
                                                          "Speichern werden alle gültigen Tags klein geschrieben."));
    });
    c.insert("Menu_Tools_AutoUml", [this] {
        // Same rule as for Menu_Tools_Option: a message only when switched on and the Assistant is
        // loaded.
        if (action(QStringLiteral("Menu_Tools_AutoUml"))->isChecked()
            && TheRegistry().IsLoaded(WindowId::Frm_Assistant))
            TheRegistry().TellAssistant(1, QStringLiteral("Sie haben eben 'AutoUmlaut' aktiviert. Wenn Sie jetzt zum "
                                                          "Beispiel ein 'ö' schreiben wird 'oe' eingefügt. Sie können "
                                                          "auch '&ö' schreiben. Dann wird '&ouml;' eingefügt."));
    });
    c.insert("Menu_Tools_Options", [this] {
        TheRegistry().ShowWindow(WindowId::Frm_Options);
        applyOptionMarks(); // the dialog changes the option marks in the shared state
    });

    // Window

    // Help
    c.insert("Menu_Help_Index", [] { TheRegistry().ShowWindow(WindowId::Frm_Help); });
    c.insert("Menu_Help_Info", [] { TheRegistry().ShowWindow(WindowId::Frm_Info); });
    c.insert("Menu_Help_Assistant", [this] {
        // The check mark has already been inverted by the click.
        Registry &r = TheRegistry();
        // Unchecking unloads the Assistant window.
        if (!action(QStringLiteral("Menu_Help_Assistant"))->isChecked()) {
            r.UnloadWindow(WindowId::Frm_Assistant);
            return;
        }
        r.ShowWindow(WindowId::Frm_Assistant);
        if (!r.IsLoaded(WindowId::Frm_Assistant)) {
            // It unloaded itself while loading: the mark says so, and no
            // resize tries to load it again.
            r.UnloadWindow(WindowId::Frm_Assistant);
            // setChecked(false) also emits toggled, so G().MenuHelpAssistant is set false through
            // the mark connection.
            action(QStringLiteral("Menu_Help_Assistant"))->setChecked(false);
        }
    });
    c.insert("Menu_Help_InWeb", [this] {
        // Both web help commands open the HomePage link; only these pass an assistant text to
        // webCommand.
        webCommand(LinkSetting(QStringLiteral("HomePage")), QStringLiteral("Update"),
                   QStringLiteral("Von dieser Internetseite können Sie das neueste Update des KUV HTML Editor 3.0 "
                                  "herunterladen. Die Zip-Datei entpacken Sie in das Verzeichnis des Editors."));
    });
    c.insert("Menu_Help_OnlineSupport", [this] {
        webCommand(LinkSetting(QStringLiteral("HomePage")), QStringLiteral("Hilfe im Web"),
                   QStringLiteral("Auf dieser Internetseite finden Sie Beschreibungen zu den Funktionen des Editors."));
    });
    // Each support item opens its page through SupportPage.
    const std::pair<const char *, const char *> support[] = {
        {"Menu_Help_Internet_Webspace", "webspace.htm"},
        {"Menu_Help_Internet_Domains", "domains.htm"},
        {"Menu_Help_Internet_Tools", "tools.htm"},
        {"Menu_Help_Internet_WAP", "wap.htm"},
    };
    for (const auto &[name, page] : support) {
        const QString item = QString::fromLatin1(name);
        const QString file = QString::fromLatin1(page);
        // item and file are copied into the closure per iteration; the title is the item's caption
        // without '&', e.g. "Webspace".
        c.insert(item, [this, item, file] {
            webCommand(SupportPage(file), plainCaption(action(item)->text()));
        });
    }
    // An invalid mail URL yields an empty string, which webCommand reports as no address being
    // set.
    auto mail = [](const QString &subject = QString(), const QString &body = QString()) {
        const QUrl url = MailUrl(LinkSetting(QStringLiteral("MailAddress")), subject, body);
        return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
    };
    c.insert("Menu_Help_MailToMorvane", [this, mail] { webCommand(mail(), QStringLiteral("E-Mail an Morvane")); });
    c.insert("Menu_Help_MailBug", [this, mail] {
        webCommand(mail(QStringLiteral("Fehlermeldung KUV HTML Editor 3.0"), QStringLiteral("Fehlerbeschreibung:")),
                   QStringLiteral("Fehler melden"));
    });

    // The text and preview commands, and the context menu's items.
    AddTextCommands(c, this);
    AddPreviewCommands(c, this);
    // Context menu items forward to the main menu's command by name, so a registry command for
    // that name applies to them too.
    const std::pair<const char *, const char *> contextItems[] = {
        {"Menu_Menu_Code_Cut", "Menu_Edit_Cut"},
        {"Menu_Menu_Code_Copy", "Menu_Edit_Copy"},
        {"Menu_Menu_Code_Paste", "Menu_Edit_Paste"},
        {"Menu_Menu_Code_Zoom", "Menu_View_Zoom"},
    };
    for (const auto &[item, command] : contextItems) {
        const QString name = QString::fromLatin1(command);
        // runCommand is called at click time, so the forwarded command is whatever is registered
        // then.
        c.insert(QString::fromLatin1(item), [this, name] { runCommand(name); });
    }
}

// ---------------------------------------------------------------------------
// Commands

void Frm_Main::runCommand(const QString &itemName)
{
    // A command registered by the part that owns it wins over the default here.
    if (TheRegistry().RunCommand(itemName))
        return;
    // value() returns an empty std::function for an unknown name, which tests false, so unknown
    // names such as submenu titles do nothing.
    if (const auto fn = m_commands.value(itemName))
        fn();
}

bool Frm_Main::commandEnabled(const QString &itemName) const
{
    // A hidden item reads as disabled whatever it was set to (the hidden
    // Redo item): its toolbar button tells.
    const QAction *item = action(itemName);
    // A missing item skips the menu check; a visible one must be enabled itself and sit inside
    // enabled menus.
    if (item && item->isVisible() && !(item->isEnabled() && InEnabledMenus(item)))
        return false;
    // Every slot running the command must have an enabled button; gap slots are skipped. Example:
    // Menu_Edit_Redo is hidden, so only the Redo button decides.
    for (const SlotDef &s : kSlots)
        if (*s.key && itemName == QLatin1String(s.command))
            if (const QAction *button = toolBarButton(QString::fromLatin1(s.key)); button && !button->isEnabled())
                return false;
    // A command with no menu item and no button reads as enabled.
    return true;
}

// The first slot with the key decides; an unknown or empty key runs nothing.
void Frm_Main::ToolBar_ButtonClick(const QString &key)
{
    for (const SlotDef &s : kSlots) {
        if (*s.key && key == QLatin1String(s.key)) {
            runCommand(QString::fromLatin1(s.command));
            return;
        }
    }
}

// Same lookup over kDropDowns; drop-down keys are unique, so at most one command runs.
void Frm_Main::ToolBar_ButtonMenuClick(const QString &key)
{
    for (const DropDownDef &d : kDropDowns) {
        if (key == QLatin1String(d.key)) {
            runCommand(QString::fromLatin1(d.command));
            return;
        }
    }
}

// Runs the Project manager through runCommand, so the registry's command for it is used.
void Frm_Main::Menu_Tools_ProjectManager_Click() { runCommand(QStringLiteral("Menu_Tools_ProjectManager")); }

void Frm_Main::webCommand(const QString &address, const QString &title, const QString &assistantText)
{
    // An empty or whitespace-only address gets a message under the command's title instead of an
    // open attempt.
    if (address.trimmed().isEmpty()) {
        MsgBox::information(this, QStringLiteral("Für diesen Befehl ist keine Adresse eingestellt."), title);
        return;
    }
    // The Assistant text is only given while the Assistant is loaded; it never loads it.
    if (!assistantText.isEmpty() && TheRegistry().IsLoaded(WindowId::Frm_Assistant))
        TheRegistry().TellAssistant(1, assistantText);
    openAddress(address, title);
}

void Frm_Main::openAddress(const QString &address, const QString &title)
{
    // The address must turn into a valid URL of the desktop schemes, or the author sees the
    // address in a message.
    const QUrl url = OpenableUrl(address, DesktopSchemes());
    if (!url.isValid()) {
        MsgBox::information(this, QStringLiteral("Die Adresse '%1' kann nicht geöffnet werden.").arg(address), title);
        return;
    }
    OpenExternalUrlOrSay(this, url, DesktopSchemes(), title, address);
}

void Frm_Main::ActivateFunktions()
{
    // Collects the current state of document, code window, registry windows and undo history as
    // inputs for the enable table.
    EnableInputs in;
    in.pathKnown = !Doc().CurrentFile().isEmpty();
    in.documentOpen = Doc().DocumentOpen();
    in.codeLoaded = Frm_Code::IsLoaded();
    in.browserLoaded = TheRegistry().IsLoaded(WindowId::Frm_Browser);
    in.projectManagerLoaded = TheRegistry().IsLoaded(WindowId::Frm_ProjectManager);
    in.undoAvailable = UndoUsed();
    in.redoAvailable = RedoAvailable();
    // Selection and JavaScript context are read only when the code window is loaded and exists;
    // otherwise they keep EnableInputs' defaults.
    if (in.codeLoaded && Frm_Code::exists()) {
        in.selection = Frm_Code::instance()->Txt_Code->SelLength() > 0;
        in.javaScriptContext =
            IsJavaScriptContext(Frm_Code::ShowJavaScriptBar,
                                UCaseChars(GetFileExtension(Doc().CurrentFile(), QStringLiteral("none"), 3)),
                                Doc().DocumentType());
    }
    // The leading :: calls the free function of the same name, not this member, which would
    // recurse.
    const EnableTable t = ::ActivateFunktions(in);
    // Names in the table that have no action here are skipped, so the table may name more items
    // than this window holds.
    for (auto it = t.menuItems.cbegin(); it != t.menuItems.cend(); ++it)
        if (QAction *a = action(it.key()))
            a->setEnabled(it.value());
    for (auto it = t.toolbarButtons.cbegin(); it != t.toolbarButtons.cend(); ++it)
        if (QAction *a = toolBarButton(it.key()))
            a->setEnabled(it.value());
    for (auto it = t.dropDownEntries.cbegin(); it != t.dropDownEntries.cend(); ++it)
        if (QAction *a = dropDownEntry(it.key()))
            a->setEnabled(it.value());
}

