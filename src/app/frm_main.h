#pragma once
// The main frame window: menus, toolbar, status bar and the client area in
// which the document and docked windows live. It performs the whole start-up
// (Load) and the shutdown (closeEvent), and decides which commands are usable.
#include "base/registry.h"
#include "base/ui_shell.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

class Frm_Load;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QScreen;
class QToolBar;
class QToolButton;

class Frm_Main : public QMainWindow, public Shell {
    Q_OBJECT
public:
    static constexpr const char *Title = "KUV HTML Editor 3.0";

    explicit Frm_Main(QWidget *parent = nullptr);
    ~Frm_Main() override;

    // The start-up. False when a vocabulary file could not be read: the
    // author has been told, nothing was written, and the program must end.
    bool Load();
    void setSplash(Frm_Load *splash);
    // The program's argument text (all arguments joined by blanks).
    void setCommandLine(const QString &text);
    // The window has been closed for good (also during start-up, before the
    // event loop runs: the program must then end instead of entering it).
    bool isClosing() const { return m_closing; }
    // Ends the program through the normal shutdown without any question or
    // message (a signal from the system), also while a question or dialog
    // is open: unsaved edits go to a recovery copy (SaveRecoveryCopy), the
    // options are written and the temporary folder removed. During the
    // start-up the end waits until the start-up steps have run.
    void EndWithoutQuestions();
    // The desktop session is about to end: asks about unsaved changes as the
    // File menu's exit does when interaction is allowed. False when the
    // author keeps the program open (a wanted save failed): the session's
    // end is then cancelled. Otherwise the close that follows asks nothing,
    // unless the text was edited since (the end was cancelled elsewhere).
    bool CommitData(bool allowsInteraction);

    // --- controls other windows use ---
    QAction *action(const QString &name) const;      // menu item by name ("Menu_File_Open")
    QMenu *menu(const QString &name) const;          // menu or submenu by name ("Menu_Code")
    QLabel *statusPanel(int index) const;            // panels 1 to 5
    QProgressBar *progressBar() const;               // Prb_Work, hidden until used
    QLabel *pleaseWait() const;                      // Pic_PleaceWait, hidden until used
    QToolBar *toolBar() const;
    // The smallest client size that shows the menu bar, the toolbar and the
    // status bar whole (each at its full width), on a screen of that size.
    QSize barsMinimumSize() const;
    QStringList toolBarKeys() const;                 // slot order; empty text for a gap
    QAction *toolBarSlot(int slot) const;            // 1 to 33
    QAction *toolBarButton(const QString &key) const;
    QToolButton *toolButton(const QString &key) const;
    QAction *dropDownEntry(const QString &key) const;

    // --- start-up steps that other parts may need again ---
    void InitToolBarMenus();
    void FinishStartUp();
    // Files dropped onto the window (local paths); only the first is opened.
    void DropFiles(const QStringList &files);

    // --- commands ---
    void runCommand(const QString &itemName);
    // Whether the author may run the command now: its menu item is enabled
    // inside enabled menus, and so is every toolbar button that runs it.
    bool commandEnabled(const QString &itemName) const;
    // Every window the menus, the toolbar and the commands open.
    static QList<WindowId> Windows();
    void ToolBar_ButtonClick(const QString &key);
    void ToolBar_ButtonMenuClick(const QString &key);
    void Menu_Tools_ProjectManager_Click();
    // Puts the option check marks from the shared state onto the menu items.
    void applyOptionMarks();

    // --- the document's context menu Menu_Code ---
    // Removes the attribute items of the last right click; cut and copy are
    // enabled only while text is selected.
    void UnloadMenuAttributes();
    // The tool windows the document window reopens, each modeless and owned
    // by this window.
    void ActivateTagTool();
    void ActivateColorTool();
    void ActivateQLSTool();
    void ActivateEventTool();
    void ActivateCharactersTool();
    void ActivateFormatSubClassAttributesTool();
    // Adds an attribute item below the others; its click inserts Tag.
    void AddMenuAttribute(const QString &Caption, const QString &Tag);
    // Elements 1 and up of Menu_Menu_Code_Attribute, in index order.
    QList<QAction *> menuAttributes() const { return m_attributes; }

    // --- Shell ---
    QWidget *mainWidget() override;
    QMdiArea *clientArea() override;
    double widthTwips() const override;
    double heightTwips() const override;
    void ActivateFunktions() override;
    void StartBrowser() override;
    bool SetBackgroundPicture(const QString &path) override;
    void SetAssistantChecked(bool checked) override;
    void CloseSplash() override;
    void SetSplashText(const QString &text) override { splashText(text); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildCommands();
    void connectRegistrySignals();
    void splashText(const QString &text);
    bool fatalVocabulary(const QString &fileName);
    void warnOptionsNotSaved();
    // An exclamation box during the start-up, above the splash window.
    void exclamationAtStart(const QString &text, const QString &title);
    // Stores the options and the windows' places, removes the private
    // temporary folder and ends the application's loop.
    void shutDown();
    // The close ends the program without asking or telling anything.
    bool quietEnd() const { return m_noQuestions || m_sessionAnswered; }
    void rememberGeometry();
    // Outer size minus client size: the window frame (empty before it is shown).
    QSize frameExtra() const;
    // The window manager's frame around the client area; none until it has framed the window.
    QMargins frameMargins() const;
    // Moves and shrinks the window so that its frame lies within the
    // available area of its screen (not while maximised).
    void fitFrameIntoScreen();
    // Makes barsMinimumSize the window's minimum, bounded by the screen.
    void updateMinimumSize(const QScreen *screen);
    // Sets the minimum, or keeps it for later while a maximised window is
    // smaller than it (see m_pendingMinimum).
    void applyMinimumSize(QSize need);
    void openAddress(const QString &address, const QString &title);
    void webCommand(const QString &address, const QString &title, const QString &assistantText = QString());

    QMdiArea *m_area = nullptr;
    QToolBar *m_toolBar = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_pleaseWait = nullptr;
    std::vector<QLabel *> m_panels;
    std::vector<QAction *> m_slots;                     // index 0 = slot 1
    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_buttons;                // by toolbar key
    QHash<QString, QAction *> m_dropDown;               // by entry key
    QHash<QString, std::function<void()>> m_commands;
    QList<QAction *> m_attributes;                      // context menu attribute items 1..n
    QPointer<Frm_Load> m_splash;
    QString m_commandLine;
    // A minimum larger than a maximised window's size: resizing to it would
    // un-maximise the window (its maximised size may simply not have
    // arrived from the window manager yet).
    QSize m_pendingMinimum;
    QRect m_storedOuter;        // Left, Top, Width, Height read at start-up (pixels, fitted to the screen)
    bool m_fitFrame = false;    // start-up: the frame may still change, keep it on the screen
    bool m_frameKnown = false;
    bool m_nativeWindowGone = false; // Qt destroyed the native window to make a new one
    bool m_optionsWarned = false;
    bool m_closing = false;
    bool m_noQuestions = false; // the shutdown asks and tells nothing (a signal)
    bool m_sessionAnswered = false; // the session's end has asked; an edit since asks again
    QMetaObject::Connection m_editAfterAnswer;
    bool m_endPending = false;  // EndWithoutQuestions came during the start-up
    bool m_loading = false;     // start-up running, the window disabled
    bool m_startedUp = false;
};

// Names and icon of the application. No display name is set: the window
// system would append it to every caption, and captions are exactly the
// editor's own texts.
void SetApplicationIdentity();
