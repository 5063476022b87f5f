#pragma once
// The one document window. Other windows reach it through instance(), which
// creates (loads) it on first use, and test exists() before touching it.
//
// It lives in a sub-window of TheShell()->clientArea() (a top-level window
// when no shell is registered, as in small tests). Txt_Code holds the
// document; write it through Txt_Code->SetText / SetSelText so that the
// change handling (undo snapshot, "geändert", umlauts, tag hints) runs.
#include "editor/layout.h"
#include "editor/ui_document_area.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class RichTextBox;
class QComboBox;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPoint;
class QToolBar;
class UndoStack;

// How the document window reaches the main window and the windows that
// other parts build. Each starts as a stand-in; the owner installs its own.
struct CodeWindowHooks {
    // Menu_Edit_Copy_Click and Menu_Edit_Paste_Click of the main window.
    std::function<void()> MenuEditCopy;
    std::function<void()> MenuEditPaste;
    // The main window's context menu Menu_Code: its attribute items are
    // emptied (the cut and copy items follow the selection), added one by one,
    // and the menu shown at a point of the screen.
    std::function<void()> UnloadMenuAttributes = [] {};
    std::function<void(const QString &caption, const QString &tag)> AddMenuAttribute = [](const QString &,
                                                                                          const QString &) {};
    std::function<void(const QPoint &globalPos)> ShowCodeMenu = [](const QPoint &) {};
    // Writes an attribute (or word) picked in the popup list or the context
    // menu into the document; the popup list installs it.
    std::function<void(const QString &name)> InsertAttribute = [](const QString &) {};
    // Word completion and the member list of a script object.
    std::function<void(int addChar)> OpenAutoWord = [](int) {};
    std::function<void(const QString &objectName)> ShowObjectMembers = [](const QString &) {};

    // The places of the six tool windows, in the order tag tools, colour
    // mixer, named colours, events, characters, class list; in twips. They
    // are shown and closed through the registry.
    struct ToolWindow {
        std::function<TwipsRect()> Geometry = [] { return TwipsRect{}; };
        std::function<void(const TwipsRect &)> SetGeometry = [](const TwipsRect &) {};
    };
    std::array<ToolWindow, 6> Tools;

    // Docked neighbours for the layout (twips).
    std::function<TwipsRect()> AssistantGeometry = [] { return TwipsRect{}; };
    // Places the assistant pane; false when it unloaded itself meanwhile.
    std::function<bool(const TwipsRect &)> SetAssistantGeometry = [](const TwipsRect &) { return true; };
    std::function<double()> DebugHeight = [] { return 0.0; };
    std::function<void()> DebugActualizeSize = [] {};
    std::function<double()> ProjectManagerWidth = [] { return 0.0; };
    std::function<void(bool onlyThis)> ProjectManagerActualizeSize = [](bool) {};
    // The preview window Frm_Browser.
    std::function<int()> BrowserSimWindowState = [] { return 0; };
    std::function<void()> BrowserMaximize = [] {};    // sets its real state to maximised
    std::function<void(const TwipsRect &)> SetBrowserGeometry = [](const TwipsRect &) {};
    std::function<void()> BrowserActualizeSize = [] {};

    CodeWindowHooks();
};
CodeWindowHooks &CodeHooks();

// Window rectangles between pixels and twips.
QRect ToPixels(const TwipsRect &r);
TwipsRect ToTwips(const QRect &r);

// The rectangle of the document or preview window in the filled layout:
// the main window's client area less the docked panels that are loaded.
TwipsRect FilledLayoutRect();

class Frm_Code : public DocumentAreaWindow {
    Q_OBJECT
public:
    static Frm_Code *instance();   // loads the window when it is not loaded
    static bool exists();          // loaded
    static void unload();          // closes (destroys) the window when loaded

    RichTextBox *Txt_Code = nullptr;
    QWidget *Pic_ToolBar = nullptr;         // the JavaScript bar
    QComboBox *Cmb_Functions = nullptr;
    QComboBox *Cmb_Variables = nullptr;
    QToolBar *Tlb_JavaScript = nullptr;
    QListWidget *Lvw_Attributes = nullptr;  // the popup list (hidden)
    QWidget *Pic_Shadow = nullptr;
    QWidget *Pic_List = nullptr;

    // Fields that outlive the window.
    static short SimWindowState;            // 2 in the filled layout, else 0
    static bool ShowJavaScriptBar;
    static QString AssistantHelpText;
    static QString AttributeListText;
    static QString JavaScriptObjectText;
    static double SavedLeft, SavedTop, SavedHeight, SavedWidth;
    static double MouseX, MouseY;
    static bool PopupListMode, ListActive, SyntaxCheckFired;
    static qint64 TagStart, TagNameLength;
    static qint64 AutoWordStart, AutoWordEnd;

    void ActivateToolBar();
    void GetCursorPos();
    void Txt_Code_KeyUp(int KeyCode, int Shift);
    void OpenAutoWord(int AddChar = -1);
    // The popup list: inserts a picked item (an attribute into the tag found
    // at the last right click, or a word over the selection).
    void InsertAttribute(const QString &CurrentAttributeName);
    void ShowObjectMembers(const QString &objectName);
    // Word completion after moving the caret by addChar.
    void CompleteWordAtCaret(int addChar);
    // Right click (button 2) or left click (1) in the text, x and y in twips.
    void Txt_Code_MouseDown(int button, int shift, double x, double y);

    double TextTop() const { return m_textTop; }   // 0, or 330 with the bar uncovered

    // The maximise button (or a command that maximises): filled layout on/off.
    void ToggleFilledLayout() { ToggleFilled(); }

    QSize sizeHint() const override;   // the initial inner size

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit Frm_Code(QWidget *parent = nullptr);
    ~Frm_Code() override;

    void FormLoad();
    void FormActivate();
    void FormKeyDown();
    void FormResize() override;
    void FormUnload();
    void TxtCodeChange();
    void TxtCodeKeyDown(int *keyCode, int shift, bool *handled);
    void TxtCodeSelChange();
    void CheckTypedTag();
    void HidePopupList();
    // Popup list, word completion and JavaScript bar (their own file).
    void SetUpPopupList();
    void SetUpJavaScriptBar();
    void PlaceList(int items, double x, double y);
    void ShowPopupList();
    void OpenFocusedList(const QString &helpText);
    void FitListIntoCode();
    void PickListItem();
    void ListKeyPress(int keyAscii);
    void AddListItem(const QString &text, const QString &icon, const QString &tag);
    void OfferWordAlternatives(const QStringList &words);
    void OfferAttributes();
    void FillFunctionList();
    void FillVariableList();
    void Cmb_Functions_Click();
    void Cmb_Variables_Click();
    void NewFunction();

    double m_textTop = 0;
    bool m_restoring = false;
    bool m_unloaded = false;
};

// The undo stack of the document window. They do nothing while the window
// is not loaded.
void SaveUndo();
void DoUndo();
void DoRedo();
void ResetUndo();
bool UndoUsed();            // UndoUsed = "-": any snapshot since the last reset
UndoStack &TheUndoStack();

// Installs the document window's commands into the registry: Undo, Redo,
// ShowCode and the four layout commands of the Window menu, and lays the
// docked windows out on the registry's ActualizeDocked. Called from main().
void InstallDocumentWindow();
