#include "app/frm_main.h"

#include "editor/frm_code.h"
#include "editor/ui_tool_window.h"
#include "platform/folders.h"
#include "platform/ui_richtextbox.h"
#include "platform/ui_msgbox.h"
#include "platform/ui_twips.h"
#include "base/enabling.h"
#include "shell/frm_load.h"
#include "base/global.h"
#include "base/helpers.h"
#include "base/links.h"
#include "base/options.h"
#include "base/startup_rules.h"
#include "shell/ui_dialogs.h"
#include "base/ui_hooks.h"
#include "base/registry.h"
#include "platform/ui_picture_cache.h"
#include "editor/ui_text_commands.h"
#include "base/vocabulary.h"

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

// The screen that shows most of rect, else the primary one.
const QScreen *screenFor(const QRect &rect)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    return best;
}

// rect made no larger than area and moved, as little as may be, into it.
QRect FitIntoArea(QRect rect, const QRect &area)
{
    rect.setWidth(std::min(rect.width(), area.width()));
    rect.setHeight(std::min(rect.height(), area.height()));
    rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() + 1 - rect.width()));
    rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() + 1 - rect.height()));
    return rect;
}

const QString kTitle = QString::fromLatin1(Frm_Main::Title);
const QString kUnsaved =
    QStringLiteral("Die aktuelle Datei wurde noch nicht gespeichert. Möchten Sie das jetzt tun?");

// --- the menu tree ---
enum ItemFlag : unsigned {
    Sub = 1,        // opens a submenu; the following deeper items belong to it
    Check = 2,      // carries a check mark
    Hidden = 4,     // created invisible
};

struct MenuItemDef {
    int level;              // 0 top-level menu, 1 item, 2 item of a submenu ...
    const char *name;       // nullptr for a separator
    const char *caption;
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

struct SlotDef {
    const char *key;        // empty for a gap
    const char *tooltip;
    const char *command;    // menu item whose command runs
};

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

struct DropDownDef {
    int slot;
    const char *key;
    QString text;
    const char *command;
};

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
    const char *item;
    WindowId window;
};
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

QString plainCaption(const QString &caption)
{
    QString c = caption;
    return c.remove(u'&');
}

} // namespace

Frm_Main::Frm_Main(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(kTitle);
    setWindowIcon(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/kuvedit.svg")));
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(m_area);
    setAcceptDrops(true);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildCommands();
    SetShell(this);
    installDocumentHooks();
    // The core routines that must tell the author something (a link that
    // cannot be converted) do so through this box.
    SetCriticalMessageHandler([](const QString &text, const QString &title) {
        MsgBox::critical(QApplication::activeWindow(), text, title);
    });
}

Frm_Main::~Frm_Main()
{
    if (TheShell() == this) {
        SetShell(nullptr);
        CodeWindowHooks &h = CodeHooks();
        h.UnloadMenuAttributes = [] {};
        h.AddMenuAttribute = [](const QString &, const QString &) {};
        h.ShowCodeMenu = [](const QPoint &) {};
    }
}

void Frm_Main::installDocumentHooks()
{
    // What the document window and the documents tell the main window.
    Registry *r = &TheRegistry();
    connect(r, &Registry::panelChanged, this, [this](int panel, const QString &text) {
        if (QLabel *label = statusPanel(panel))
            label->setText(text);
    });
    connect(r, &Registry::modified, this, [this] { statusPanel(2)->setText(QStringLiteral("geändert")); });
    connect(r, &Registry::previewCommandsEnabledChanged, this, [this](bool on) {
        for (const char *name : {"Menu_View_Browser_Once", "Menu_View_Browser_Temp"})
            action(QString::fromLatin1(name))->setEnabled(on);
        for (const char *key : {"Once", "Temp"})
            if (QAction *entry = dropDownEntry(QString::fromLatin1(key)))
                entry->setEnabled(on);
    });
    connect(r, &Registry::undoEnabledChanged, this, [this](bool on) {
        action(QStringLiteral("Menu_Edit_Undo"))->setEnabled(on);
        toolBarButton(QStringLiteral("Undo"))->setEnabled(on);
    });
    connect(r, &Registry::redoEnabledChanged, this, [this](bool on) {
        action(QStringLiteral("Menu_Edit_Redo"))->setEnabled(on);
        toolBarButton(QStringLiteral("Redo"))->setEnabled(on);
    });

    CodeWindowHooks &h = CodeHooks();
    h.UnloadMenuAttributes = [this] { UnloadMenuAttributes(); };
    h.AddMenuAttribute = [this](const QString &caption, const QString &tag) { AddMenuAttribute(caption, tag); };
    h.ShowCodeMenu = [this](const QPoint &globalPos) { menu(QStringLiteral("Menu_Code"))->popup(globalPos); };
}

void Frm_Main::ActivateTagTool() { TheRegistry().ShowWindow(WindowId::Frm_TagTools); }
void Frm_Main::ActivateColorTool() { TheRegistry().ShowWindow(WindowId::Frm_Color); }
void Frm_Main::ActivateQLSTool() { TheRegistry().ShowWindow(WindowId::Frm_QLS); }
void Frm_Main::ActivateEventTool() { TheRegistry().ShowWindow(WindowId::Frm_Events); }
void Frm_Main::ActivateCharactersTool() { TheRegistry().ShowWindow(WindowId::Frm_Characters); }
void Frm_Main::ActivateFormatSubClassAttributesTool() { TheRegistry().ShowWindow(WindowId::Frm_FormatSubClass); }

void Frm_Main::UnloadMenuAttributes()
{
    for (QAction *a : std::as_const(m_attributes))
        delete a;
    m_attributes.clear();
    const bool selection = G().CodeLoaded && Frm_Code::exists() && Frm_Code::instance()->Txt_Code->SelLength() > 0;
    action(QStringLiteral("Menu_Menu_Code_Cut"))->setEnabled(selection);
    action(QStringLiteral("Menu_Menu_Code_Copy"))->setEnabled(selection);
}

void Frm_Main::AddMenuAttribute(const QString &Caption, const QString &Tag)
{
    // Captions are shown as written: an "&" in a name is no access key.
    QString text = Caption;
    auto *item = new QAction(text.replace(u'&', QLatin1String("&&")), this);
    item->setObjectName(QStringLiteral("Menu_Menu_Code_Attribute"));
    item->setProperty("index", int(m_attributes.size()) + 1);
    item->setData(Tag);
    connect(item, &QAction::triggered, this, [Tag] { CodeHooks().InsertAttribute(Tag); });
    menu(QStringLiteral("Menu_Code"))->addAction(item);
    m_attributes.append(item);
}

// ---------------------------------------------------------------------------
// Construction

void Frm_Main::buildMenus()
{
    std::vector<QMenu *> stack; // stack[level] = menu that takes items of level+1
    for (const MenuItemDef &d : kMenuTree) {
        stack.resize(d.level);
        QMenu *parentMenu = d.level > 0 ? stack.back() : nullptr;
        if (!d.name) {
            parentMenu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(d.name);
        const QString caption = QString::fromUtf8(d.caption);
        QAction *act = nullptr;
        if (d.flags & Sub) {
            QMenu *m = parentMenu ? parentMenu->addMenu(caption) : menuBar()->addMenu(caption);
            m->setObjectName(name);
            m_menus.insert(name, m);
            act = m->menuAction();
            stack.push_back(m);
        } else {
            act = parentMenu->addAction(caption);
            const QString sc = QString::fromLatin1(d.shortcut);
            if (!sc.isEmpty())
                act->setShortcut(QKeySequence::fromString(sc, QKeySequence::PortableText));
            connect(act, &QAction::triggered, this, [this, name] { runCommand(name); });
        }
        act->setObjectName(name);
        if (d.flags & Check) {
            act->setCheckable(true);
            act->setChecked(false);
        }
        if (d.flags & Hidden)
            act->setVisible(false);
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
    for (const auto &[name, field] : marks) {
        QAction *a = m_actions.value(QString::fromLatin1(name));
        connect(a, &QAction::toggled, this, [field](bool on) { G().*field = on; });
    }
    applyOptionMarks();
}

void Frm_Main::applyOptionMarks()
{
    action(QStringLiteral("Menu_Help_Assistant"))->setChecked(G().MenuHelpAssistant);
    action(QStringLiteral("Menu_Tools_Option"))->setChecked(G().MenuToolsSaveSmallTags);
    action(QStringLiteral("Menu_Tools_AutoUml"))->setChecked(G().MenuToolsAutoUml);
    action(QStringLiteral("Menu_Debug_HTML"))->setChecked(G().MenuDebugHTML);
    action(QStringLiteral("Menu_Debug_CSS"))->setChecked(G().MenuDebugCSS);
    action(QStringLiteral("Menu_Debug_JavaScript"))->setChecked(G().MenuDebugJavaScript);
    action(QStringLiteral("Menu_Script"))->setVisible(G().MenuScriptVisible);
}

void Frm_Main::buildToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("ToolBar"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(18, 18));
    for (int i = 0; i < 33; ++i) {
        const SlotDef &s = kSlots[i];
        const QString key = QString::fromLatin1(s.key);
        QAction *a = nullptr;
        if (i == 3) {
            // The print placeholder: an icon without a command.
            a = m_toolBar->addAction(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/Print.svg")), QString());
            a->setToolTip(QString());
        } else if (key.isEmpty()) {
            a = m_toolBar->addSeparator();
        } else {
            a = m_toolBar->addAction(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/%1.svg").arg(key)),
                                     QString::fromUtf8(s.tooltip));
            a->setToolTip(QString::fromUtf8(s.tooltip));
            a->setObjectName(QStringLiteral("ToolBar_") + key);
            m_buttons.insert(key, a);
            connect(a, &QAction::triggered, this, [this, key] { ToolBar_ButtonClick(key); });
        }
        a->setProperty("key", key);
        m_slots.push_back(a);
    }
}

void Frm_Main::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    const char *const texts[5] = {"", "", "", "Ze ", "Sp "};
    const int widths[5] = {110, 90, 0, 70, 70};
    // Panels stand left to right in their order; the spare panel 3 takes the free width.
    for (int i = 0; i < 5; ++i) {
        auto *label = new QLabel(QString::fromLatin1(texts[i]), bar);
        label->setObjectName(QStringLiteral("StatusBar_Panel%1").arg(i + 1));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0)
            label->setMinimumWidth(widths[i]);
        bar->addWidget(label, widths[i] > 0 ? 0 : 1);
        m_panels.push_back(label);
    }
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

void Frm_Main::InitToolBarMenus()
{
    for (const DropDownDef &d : kDropDowns) {
        QAction *slotAction = toolBarSlot(d.slot);
        auto *button = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(slotAction));
        if (!button)
            return;
        QMenu *menu = button->menu();
        if (!menu) {
            menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("ToolBar_") + slotAction->property("key").toString() + "_Menu");
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        const QString key = QString::fromLatin1(d.key);
        if (m_dropDown.contains(key))
            continue;
        QAction *entry = menu->addAction(d.text);
        entry->setObjectName(QStringLiteral("ToolBar_DropDown_") + key);
        entry->setData(key);
        connect(entry, &QAction::triggered, this, [this, key] { ToolBar_ButtonMenuClick(key); });
        m_dropDown.insert(key, entry);
    }
}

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
    auto &c = m_commands;
    for (const auto &row : kWindowTable) {
        const WindowId window = row.window;
        c.insert(QString::fromLatin1(row.item), [window] { TheRegistry().ShowWindow(window); });
    }

    // File
    c.insert("Menu_File_NewXHTMLFile", [] { Hooks().NewDocument(QStringLiteral("XHTML")); });
    c.insert("Menu_File_NewPage", [] { Hooks().NewDocument(QStringLiteral("HTML")); });
    c.insert("Menu_File_NewWAPPage", [] { Hooks().NewDocument(QStringLiteral("WML")); });
    c.insert("Menu_File_NewFile", [] { Hooks().NewDocument(QStringLiteral("Text")); });
    c.insert("Menu_File_NewDocument", [] { TheRegistry().ShowWindow(WindowId::Frm_Welcome); });
    c.insert("Menu_File_Exit", [this] { close(); });

    // Edit (the text commands come from the document window's part)

    // View
    c.insert("Menu_View_CloseTools", [] {
        for (WindowId w : {WindowId::Frm_Color, WindowId::Frm_QLS, WindowId::Frm_TagTools, WindowId::Frm_Events,
                           WindowId::Frm_Characters, WindowId::Frm_FormatSubClass})
            TheRegistry().UnloadWindow(w);
    });
    c.insert("Menu_View_ShowJavaScriptBar", [this] {
        Frm_Code::ShowJavaScriptBar = action(QStringLiteral("Menu_View_ShowJavaScriptBar"))->isChecked();
        if (Frm_Code::exists())
            Frm_Code::instance()->ActivateToolBar();
        ActivateFunktions();
    });

    // Insert > Table > Open, Debug > Start and Tools > Project manager are
    // their parts' own commands (in the registry).

    // Tools
    c.insert("Menu_Tools_SpeedCheck", [this] {
        TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
        if (!G().SaveDone)
            return;
        if (!G().CurrentFile.isEmpty())
            TheRegistry().ShowWindow(WindowId::Frm_SpeedCheck);
        else
            MsgBox::exclamation(this, QStringLiteral("Sie müssen die Seite zuerst speichern."),
                                QStringLiteral("SpeedCheck"));
    });
    c.insert("Menu_Tools_Dravix", [this] {
        if (!G().PluginFound)
            return;
        const QString program = PluginProgramPath();
        if (!QProcess::startDetached(program, {}))
            MsgBox::exclamation(this, QStringLiteral("Das Programm '%1' kann nicht gestartet werden.").arg(program),
                                QStringLiteral("Dravix"));
    });
    c.insert("Menu_Tools_Option", [this] {
        if (action(QStringLiteral("Menu_Tools_Option"))->isChecked() && G().AssistantLoaded)
            TheRegistry().TellAssistant(1, QStringLiteral("Sie haben eben 'Tags klein speichern' aktiviert. Beim Speichern "
                                                   "werden alle gültigen Tags klein geschrieben."));
    });
    c.insert("Menu_Tools_AutoUml", [this] {
        if (action(QStringLiteral("Menu_Tools_AutoUml"))->isChecked() && G().AssistantLoaded)
            TheRegistry().TellAssistant(1, QStringLiteral("Sie haben eben 'AutoUmlaut' aktiviert. Wenn Sie jetzt zum "
                                                   "Beispiel ein 'ö' schreiben wird 'oe' eingefügt. Sie können auch "
                                                   "'&ö' schreiben. Dann wird '&ouml;' eingefügt."));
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
        if (!action(QStringLiteral("Menu_Help_Assistant"))->isChecked()) {
            r.UnloadWindow(WindowId::Frm_Assistant);
            return;
        }
        r.ShowWindow(WindowId::Frm_Assistant);
        if (!r.IsLoaded(WindowId::Frm_Assistant)) {
            // It unloaded itself while loading: the mark says so, and no
            // resize tries to load it again.
            r.UnloadWindow(WindowId::Frm_Assistant);
            action(QStringLiteral("Menu_Help_Assistant"))->setChecked(false);
        }
    });
    c.insert("Menu_Help_InWeb", [this] {
        webCommand(LinkSetting(QStringLiteral("HomePage")), QStringLiteral("Update"),
                   QStringLiteral("Von dieser Internetseite können Sie das neueste Update des KUV HTML Editor 3.0 "
                                  "herunterladen. Die Zip-Datei entpacken Sie in das Verzeichnis des Editors."));
    });
    c.insert("Menu_Help_OnlineSupport", [this] {
        webCommand(LinkSetting(QStringLiteral("HomePage")), QStringLiteral("Hilfe im Web"),
                   QStringLiteral("Auf dieser Internetseite finden Sie Beschreibungen zu den Funktionen des Editors."));
    });
    const std::pair<const char *, const char *> support[] = {
        {"Menu_Help_Internet_Webspace", "webspace.htm"},
        {"Menu_Help_Internet_Domains", "domains.htm"},
        {"Menu_Help_Internet_Tools", "tools.htm"},
        {"Menu_Help_Internet_WAP", "wap.htm"},
    };
    for (const auto &[name, page] : support) {
        const QString item = QString::fromLatin1(name);
        const QString file = QString::fromLatin1(page);
        c.insert(item, [this, item, file] {
            webCommand(SupportPage(file), plainCaption(action(item)->text()));
        });
    }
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
    const std::pair<const char *, const char *> contextItems[] = {
        {"Menu_Menu_Code_Cut", "Menu_Edit_Cut"},
        {"Menu_Menu_Code_Copy", "Menu_Edit_Copy"},
        {"Menu_Menu_Code_Paste", "Menu_Edit_Paste"},
        {"Menu_Menu_Code_Zoom", "Menu_View_Zoom"},
    };
    for (const auto &[item, command] : contextItems) {
        const QString name = QString::fromLatin1(command);
        c.insert(QString::fromLatin1(item), [this, name] { runCommand(name); });
    }
}

// ---------------------------------------------------------------------------
// Accessors

QAction *Frm_Main::action(const QString &name) const { return m_actions.value(name); }
QMenu *Frm_Main::menu(const QString &name) const { return m_menus.value(name); }

QLabel *Frm_Main::statusPanel(int index) const
{
    if (index < 1 || index > static_cast<int>(m_panels.size()))
        return nullptr;
    return m_panels[index - 1];
}

QProgressBar *Frm_Main::progressBar() const { return m_progress; }
QLabel *Frm_Main::pleaseWait() const { return m_pleaseWait; }
QToolBar *Frm_Main::toolBar() const { return m_toolBar; }

QStringList Frm_Main::toolBarKeys() const
{
    QStringList keys;
    for (QAction *a : m_slots)
        keys << a->property("key").toString();
    return keys;
}

QAction *Frm_Main::toolBarSlot(int slot) const
{
    if (slot < 1 || slot > static_cast<int>(m_slots.size()))
        return nullptr;
    return m_slots[slot - 1];
}

QAction *Frm_Main::toolBarButton(const QString &key) const { return m_buttons.value(key); }

QToolButton *Frm_Main::toolButton(const QString &key) const
{
    QAction *a = toolBarButton(key);
    return a ? qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)) : nullptr;
}

QAction *Frm_Main::dropDownEntry(const QString &key) const { return m_dropDown.value(key); }

// ---------------------------------------------------------------------------
// Commands

void Frm_Main::runCommand(const QString &itemName)
{
    // A command registered by the part that owns it wins over the default here.
    if (TheRegistry().RunCommand(itemName))
        return;
    if (const auto fn = m_commands.value(itemName))
        fn();
}

void Frm_Main::ToolBar_ButtonClick(const QString &key)
{
    for (const SlotDef &s : kSlots) {
        if (*s.key && key == QLatin1String(s.key)) {
            runCommand(QString::fromLatin1(s.command));
            return;
        }
    }
}

void Frm_Main::ToolBar_ButtonMenuClick(const QString &key)
{
    for (const DropDownDef &d : kDropDowns) {
        if (key == QLatin1String(d.key)) {
            runCommand(QString::fromLatin1(d.command));
            return;
        }
    }
}

void Frm_Main::Menu_Tools_ProjectManager_Click() { runCommand(QStringLiteral("Menu_Tools_ProjectManager")); }

void Frm_Main::webCommand(const QString &address, const QString &title, const QString &assistantText)
{
    if (address.trimmed().isEmpty()) {
        MsgBox::information(this, QStringLiteral("Für diesen Befehl ist keine Adresse eingestellt."), title);
        return;
    }
    if (!assistantText.isEmpty() && G().AssistantLoaded)
        TheRegistry().TellAssistant(1, assistantText);
    openAddress(address, title);
}

void Frm_Main::openAddress(const QString &address, const QString &title)
{
    const QUrl url = OpenableUrl(address, DesktopSchemes());
    if (!url.isValid()) {
        MsgBox::information(this, QStringLiteral("Die Adresse '%1' kann nicht geöffnet werden.").arg(address), title);
        return;
    }
    OpenExternalUrl(url, DesktopSchemes());
}

void Frm_Main::ActivateFunktions()
{
    EnableInputs in;
    in.pathKnown = !G().CurrentFile.isEmpty();
    in.documentOpen = G().DocumentOpen;
    in.codeLoaded = G().CodeLoaded;
    in.browserLoaded = G().BrowserLoaded;
    in.projectManagerLoaded = G().ProjectManagerLoaded;
    in.undoAvailable = Hooks().UndoAvailable();
    if (in.codeLoaded && Frm_Code::exists()) {
        in.selection = Frm_Code::instance()->Txt_Code->SelLength() > 0;
        in.javaScriptContext =
            IsJavaScriptContext(Frm_Code::ShowJavaScriptBar,
                                UCaseChars(GetFileExtension(G().CurrentFile, QStringLiteral("none"), 3)),
                                G().DocumentType);
    }
    const EnableTable t = ::ActivateFunktions(in);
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

// ---------------------------------------------------------------------------
// Start-up

void Frm_Main::setSplash(Frm_Load *splash) { m_splash = splash; }
void Frm_Main::setCommandLine(const QString &text) { m_commandLine = text; }

void Frm_Main::splashText(const QString &text)
{
    if (m_splash)
        m_splash->showText(text);
    else
        QCoreApplication::processEvents();
}

void Frm_Main::CloseSplash()
{
    if (m_splash) {
        m_splash->close();
        m_splash = nullptr;
    }
}

bool Frm_Main::fatalVocabulary(const QString &fileName)
{
    CloseSplash();
    MsgBox::critical(this, FatalVocabularyMessage(fileName), QStringLiteral("Fehler"));
    // Nothing is written on the way out: the closing handler is never reached.
    m_closing = true;
    return false;
}

void Frm_Main::warnOptionsNotSaved()
{
    if (m_optionsWarned || !OptionsSaveFailed())
        return;
    m_optionsWarned = true;
    // The splash stays above every window: the box would open hidden behind
    // it and the start-up would seem to hang.
    const bool splashShown = m_splash && m_splash->isVisible();
    if (splashShown)
        m_splash->hide();
    MsgBox::exclamation(this,
                        QStringLiteral("Die Einstellungen können nicht gespeichert werden: %1\n"
                                       "Der Editor arbeitet mit den Standardeinstellungen.")
                            .arg(Folders::optionsFile()),
                        QStringLiteral("Optionen"));
    if (splashShown && m_splash)
        m_splash->show();
}

bool Frm_Main::Load()
{
    m_loading = true;
    // 1. The assistant's mark; the first read rebuilds a missing options file.
    {
        bool ok = false;
        const bool on = OptionToBool(GetOption(QStringLiteral("Assistant"), QString()), &ok);
        applyOptionMarks(); // a rebuild has set the defaults into the shared state
        if (ok)
            action(QStringLiteral("Menu_Help_Assistant"))->setChecked(on);
        warnOptionsNotSaved();
    }
    // 2. Disabled until the start-up has run.
    setEnabled(false);
    // Steps 3 to 6 take their keys from one reading of the (possibly rebuilt) file.
    const auto stored = ReadOptionLines();
    auto option = [&stored](const char *key, const QVariant &fallback) {
        return OptionValue(stored, QString::fromLatin1(key), fallback);
    };

    // 3. Position and size (twips): the outer rectangle, frame included.
    {
        bool ok = false;
        const QRect cur = geometry();
        const double left = OptionToNumber(option("Left", 0), &ok);
        const int x = ok ? Twips::toPixels(left) : cur.x();
        const double top = OptionToNumber(option("Top", 0), &ok);
        const int y = ok ? Twips::toPixels(top) : cur.y();
        const double width = OptionToNumber(option("Width", 640), &ok);
        const int w = ok ? Twips::toPixels(width) : cur.width();
        const double height = OptionToNumber(option("Height", 480), &ok);
        const int h = ok ? Twips::toPixels(height) : cur.height();
        // A size stored on a larger screen, or a position on a screen that
        // is no longer attached, would put the frame, the title bar or the
        // status bar out of reach.
        m_storedOuter = QRect(x, y, std::max(w, 1), std::max(h, 1));
        const QScreen *screen = screenFor(m_storedOuter);
        // A size too small for the bars (a damaged file's "-5") would cut
        // the menu bar, the toolbar and the status bar.
        updateMinimumSize(screen);
        m_storedOuter.setSize(m_storedOuter.size().expandedTo(minimumSize() + frameExtra()));
        if (screen)
            m_storedOuter = FitIntoArea(m_storedOuter, screen->availableGeometry());
        move(m_storedOuter.topLeft());
        resize((m_storedOuter.size() - frameExtra()).expandedTo(QSize(1, 1)));
    }
    // 4. Window state: never minimised.
    const int state = StartWindowState(option("WindowState", QString()), G().OptionsRecreated);
    setWindowState(state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    // 5.
    show();
    // The window manager adds its frame after the window is shown, often
    // later still: until it has, each move or resize fits the outer
    // rectangle into the screen again.
    if (state != 2) {
        m_fitFrame = true;
        fitFrameIntoScreen();
        QTimer::singleShot(3000, this, [this] { m_fitFrame = false; });
    }
    rememberGeometry();

    // 6. Update check unless turned off.
    if (option("DontShowNewUpdate", QString()) == QLatin1String("True"))
        G().DontShowNewUpdate = true;
    else
        Hooks().RunUpdateCheck();

    // 7., 8.
    InitToolBarMenus();
    // The drop-down arrows widen their buttons.
    updateMinimumSize(screen());
    G().StartPending = true;

    // 9. - 11. Vocabulary.
    splashText(QStringLiteral("Lade HTML-Elemente..."));
    if (!LoadTagList())
        return fatalVocabulary(QStringLiteral("taglist.lst"));
    if (!LoadNoCloseTags())
        return fatalVocabulary(QStringLiteral("attribute.lst"));
    splashText(QStringLiteral("Lade WordChange-Liste..."));
    if (!LoadWordChangeList())
        return fatalVocabulary(QStringLiteral("wordchange.lst"));
    splashText(QStringLiteral("Lade JavaScript-Informationen..."));
    LoadEventList();

    // 12., 13.
    ResetUndo();
    setWindowTitle(kTitle);
    G().DocumentOpen = false;

    // 14. - 16. Optional files.
    splashText(QStringLiteral("Suche Hilfedatei..."));
    action(QStringLiteral("Menu_Help_Index"))->setEnabled(SearchHelpFile());
    splashText(QStringLiteral("Suche Dravix Plugin..."));
    action(QStringLiteral("Menu_Tools_Dravix"))->setEnabled(SearchPlugin());
    splashText(QStringLiteral("Suche Skindatei..."));
    SearchSkinFile();

    // 17. Options.
    splashText(QStringLiteral("Lade Optionen..."));
    LoadOptions();
    applyOptionMarks();
    // The file may have shown the hidden script menu.
    updateMinimumSize(screen());
    // The client area repaints itself with the new background.
    SetBackgroundPicture(G().WorkScreenSkin);
    warnOptionsNotSaved();

    // 18. Tips.
    splashText(QStringLiteral("Lade Assistent..."));
    if (!LoadTips())
        return fatalVocabulary(QStringLiteral("tips.lst"));

    // 19. - 22.
    splashText(QStringLiteral("Aktiviere Funktionen..."));
    ActivateFunktions();
    splashText(QStringLiteral("Lade Editor..."));
    CloseSplash();
    setEnabled(true);
    m_loading = false;
    m_startedUp = true;

    // 23.
    FinishStartUp();
    return true;
}

void Frm_Main::FinishStartUp()
{
    if (!G().StartPending)
        return;
    G().StartPending = false;
    if (UpdateLogExists())
        Hooks().ShowUpdateMessage();
    const QString path = CommandLinePath(m_commandLine);
    if (path.isEmpty())
        TheRegistry().ShowWindow(WindowId::Frm_Welcome);
    else
        Hooks().OpenFile(path, true);
}

// ---------------------------------------------------------------------------
// Dropped files

void Frm_Main::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data && data->hasUrls()) {
        for (const QUrl &u : data->urls()) {
            if (u.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    event->ignore();
}

void Frm_Main::dropEvent(QDropEvent *event)
{
    QStringList files;
    if (const QMimeData *data = event->mimeData(); data && data->hasUrls())
        for (const QUrl &u : data->urls())
            if (u.isLocalFile())
                files << u.toLocalFile();
    event->acceptProposedAction();
    DropFiles(files);
}

void Frm_Main::DropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    activateWindow();
    setFocus();
    const QString first = files.first();
    if (G().DocumentModified) {
        switch (MsgBox::question(this, kUnsaved, QStringLiteral("Schließen"), true)) {
        case QMessageBox::Yes:
            TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
            if (G().SaveDone)
                Hooks().OpenFile(first, true);
            return;
        case QMessageBox::No:
            Hooks().OpenFile(first, true);
            return;
        default:
            return;
        }
    }
    Hooks().OpenFile(first, true);
}

// ---------------------------------------------------------------------------
// Shutdown

void Frm_Main::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (m_loading) {
        // Disabled while it starts: like any disabled window it cannot be
        // closed, and the start-up goes on.
        event->ignore();
        return;
    }
    if (G().DocumentModified) {
        if (MsgBox::question(this, kUnsaved, QStringLiteral("Beenden"), false) == QMessageBox::Yes) {
            TheRegistry().RunCommand(QStringLiteral("Menu_File_Save"));
            if (!G().SaveDone) {
                // The save did not happen: stay open with the document and its edits.
                event->ignore();
                return;
            }
        }
    }
    m_closing = true;
    // Tool windows store their positions when they unload; the options file takes them.
    UnloadToolWindows();
    TheRegistry().UnloadWindow(WindowId::Frm_Navigation);
    rememberGeometry();
    if (m_startedUp) {
        if (!SaveOptions()) {
            if (!m_optionsWarned) {
                m_optionsWarned = true;
                MsgBox::exclamation(this,
                                    QStringLiteral("Die Einstellungen können nicht gespeichert werden: %1")
                                        .arg(Folders::optionsFile()),
                                    QStringLiteral("Beenden"));
            }
        } else if (OptionsLostCharacters()) {
            // The file holds only Windows-1252: a path in another script
            // comes back with "?" in it.
            MsgBox::exclamation(this,
                                QStringLiteral("Einige Zeichen der Einstellungen (etwa im Pfad der zuletzt "
                                               "gespeicherten Datei) kann die Datei %1 nicht aufnehmen. Sie "
                                               "wurden durch '?' ersetzt.")
                                    .arg(Folders::optionsFile()),
                                QStringLiteral("Beenden"));
        }
    }
    hide();
    Folders::removeTempDir();
    event->accept();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------------------
// Geometry in twips for the options file and the layout formulas

void Frm_Main::rememberGeometry()
{
    auto &mw = G().MainWindow;
    const Qt::WindowStates s = windowState();
    mw.WindowState = (s & Qt::WindowMinimized) ? 1 : (s & Qt::WindowMaximized) ? 2 : 0;
    if (mw.WindowState == 0) {
        mw.Left = Twips::fromPixels(x());
        mw.Top = Twips::fromPixels(y());
        mw.Width = Twips::fromPixels(frameGeometry().width());
        mw.Height = Twips::fromPixels(frameGeometry().height());
    }
}

void Frm_Main::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    if (m_fitFrame)
        fitFrameIntoScreen();
    rememberGeometry();
}

void Frm_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_fitFrame)
        fitFrameIntoScreen();
    rememberGeometry();
    Hooks().ActualizeDocked();
}

void Frm_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        rememberGeometry();
}

// ---------------------------------------------------------------------------
// Shell

QSize Frm_Main::frameExtra() const { return frameGeometry().size() - size(); }

void Frm_Main::fitFrameIntoScreen()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    // Once the frame is known, the outer size is the stored one again.
    QRect wanted = frame;
    if (!margins.isNull() && !m_frameKnown) {
        m_frameKnown = true;
        wanted = QRect(frame.topLeft(), m_storedOuter.size());
    }
    // Fitted at the size the window will have: it never goes below its minimum.
    wanted.setSize(wanted.size().expandedTo(minimumSize().grownBy(margins)));
    const QScreen *screen = screenFor(wanted);
    if (!screen)
        return;
    const QRect fitted = FitIntoArea(wanted, screen->availableGeometry());
    if (fitted != frame)
        setGeometry(fitted.marginsRemoved(margins));
    if (m_frameKnown)
        m_fitFrame = false;
}

QSize Frm_Main::barsMinimumSize() const
{
    // The layout's own minimum stacks the bars and the client area but lets
    // the toolbar and the menu bar fold away behind a "more" button.
    QSize need = minimumSizeHint();
    need.setWidth(std::max({need.width(), menuBar()->sizeHint().width(), m_toolBar->sizeHint().width(),
                            statusBar()->sizeHint().width()}));
    return need;
}

void Frm_Main::updateMinimumSize(const QScreen *screen)
{
    QSize need = barsMinimumSize();
    // A screen smaller than the bars: the whole window on it comes first.
    if (screen)
        need = need.boundedTo(screen->availableGeometry().size() - frameExtra());
    setMinimumSize(need);
    // A larger minimum widens the window to the right: back onto the screen.
    if (isVisible())
        fitFrameIntoScreen();
}

QWidget *Frm_Main::mainWidget() { return this; }
QMdiArea *Frm_Main::clientArea() { return m_area; }
// The layout formulas subtract a fixed frame and bars from the main window's
// size: 180 twips across, 1365 down. This window's own frame and bars differ,
// so its size is given as the client area plus exactly those margins; the
// docked windows then fill the client area to its edges.
double Frm_Main::widthTwips() const { return Twips::fromPixels(m_area->viewport()->width()) + 180; }
double Frm_Main::heightTwips() const { return Twips::fromPixels(m_area->viewport()->height()) + 1365; }

void Frm_Main::StartBrowser()
{
    TheRegistry().UnloadWindow(WindowId::Frm_Welcome);
    TheRegistry().ShowWindow(WindowId::Frm_Browser);
    TheRegistry().ShowWindow(WindowId::Frm_Navigation);
    setWindowTitle(kTitle + QStringLiteral(" [Browser]"));
}

bool Frm_Main::SetBackgroundPicture(const QString &path)
{
    if (path.isEmpty()) {
        m_area->setBackground(palette().brush(QPalette::Dark));
        return true;
    }
    const QPixmap pix(path);
    if (pix.isNull())
        return false;
    m_area->setBackground(QBrush(pix));
    return true;
}

void Frm_Main::SetAssistantChecked(bool checked) { action(QStringLiteral("Menu_Help_Assistant"))->setChecked(checked); }

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("kuvedit"));
    QCoreApplication::setApplicationName(QStringLiteral("kuvedit"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kuvedit"));
    QApplication::setWindowIcon(PictureCache::SvgIcon(QStringLiteral(":/resources/icons/kuvedit.svg")));
}
