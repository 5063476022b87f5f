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
#include "editor/ui_undo.h"   // every part that edits the text snapshots it first

#include <QString>
#include <QWidget>

class RichTextBox;
class QComboBox;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPoint;
class QToolBar;

class Frm_Code : public DocumentAreaWindow {
    Q_OBJECT
public:
    static Frm_Code *instance();   // loads the window when it is not loaded
    static bool exists();          // created (it may be loading or unloading)
    // Between its load and its unload; what the other windows ask.
    static bool IsLoaded();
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
    // The JavaScript bar's function list filled from the text, none chosen:
    // as it opens, and for each document shown.
    void FillFunctionList();
    void GetCursorPos();
    void Txt_Code_KeyUp(int KeyCode, int Shift);
    void OpenAutoWord(int AddChar = -1);
    // The popup list: inserts a picked item (an attribute into the tag found
    // at the last right click, or a word over the selection).
    void InsertAttribute(const QString &CurrentAttributeName);
    void ShowObjectMembers(const QString &objectName);
    // Puts the selection on the clipboard (Ctrl+C, Ctrl+X, Edit > Kopieren).
    void CopySelection();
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
    void FillVariableList();
    void Cmb_Functions_Click();
    void Cmb_Variables_Click();
    void NewFunction();

    double m_textTop = 0;
    bool m_restoring = false;
    bool m_unloaded = false;
    bool m_loaded = false;
};

// Installs the document window's commands: Undo, Redo, UndoAvailable and
// View > Code. Called from InstallParts().
void InstallDocumentWindow();
