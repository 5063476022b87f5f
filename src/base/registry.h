#pragma once
// How the parts of the editor reach each other's windows and commands, and
// how state changes reach whoever shows them.
//
// A part registers the windows it owns (show, unload, is-loaded, refresh)
// and the commands it carries out, keyed by the menu item's object name
// ("Menu_Debug_Start"). Any part may then show, close or ask about a window
// by its id, or run a command by its menu item's name, without including the
// owner's headers. State changes travel as signals: the main window connects
// to them, and nobody has to know whether a main window exists.
#include "platform/incoming_text.h"
#include "platform/twips_rect.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>

// The windows that one part shows or closes for another; named as the windows
// are (QMetaEnum gives the name, for messages and test rows).
namespace Windows {
Q_NAMESPACE
enum class WindowId {
    Frm_Welcome,
    Frm_Options,
    Frm_Help,
    Frm_Info,
    Frm_Assistant,
    Frm_Browser,
    Frm_Navigation,
    Frm_DeBug,
    Frm_SpeedCheck,
    Frm_UmlCorrection,
    Frm_Print,
    Frm_PrintPreView,
    Frm_SpellingCheck,
    Frm_DeleteComments,
    Frm_Search,
    Frm_LineZoom,
    Frm_KeyCombo,
    Frm_TagTools,
    Frm_Color,
    Frm_QLS,
    Frm_Events,
    Frm_Characters,
    Frm_FormatSubClass,
    Frm_Table,
    Frm_Frames,
    Frm_List,
    Frm_MetaTags,
    Frm_InsertScript,
    Frm_InsertStyle,
    Frm_DefaultStyles,
    Frm_ZTR,
    Frm_ProjectManager,
    Frm_ProjectBackUp,
    Frm_UploadAssistant,
    Count
};
Q_ENUM_NS(WindowId)
} // namespace Windows
using Windows::WindowId;

// What the owner of a window registers. show brings the window up as its
// command expects (modal, owned or free); unload closes it when it is loaded
// and does nothing otherwise; refresh brings a loaded window up to date with
// the document (the checker checks again, the project manager rebuilds its
// list). A missing isLoaded means "never loaded", a missing refresh does nothing.
struct WindowEntry {
    std::function<void()> show{};
    std::function<void()> unload{};
    std::function<bool()> isLoaded{};
    std::function<void()> refresh{};
};

// Where a window stands in the main window's client area, for the docked
// layout and the places the document window keeps: its outer place and size
// in twips, placing it (false: the window unloaded itself meanwhile), and
// fitting it to the room the docked windows leave now. The owner registers
// them beside the window; each does nothing for a window that is not loaded.
struct PlaceEntry {
    std::function<TwipsRect()> geometry{};
    std::function<bool(const TwipsRect &)> setGeometry{};
    std::function<void()> actualizeSize{};
};

class Registry : public QObject {
    Q_OBJECT
public:
    // Forgets every window and command (tests start from an empty registry).
    void Clear();

    // --- windows ---
    void RegisterWindow(WindowId id, WindowEntry entry);
    bool IsRegistered(WindowId id) const;
    // What is registered for the window (to wrap it, as a benchmark does).
    WindowEntry Window(WindowId id) const { return m_windows[size_t(id)]; }
    // Shows the window; false when no part has registered it.
    bool ShowWindow(WindowId id);
    // Closes the window when it is registered (and loaded).
    void UnloadWindow(WindowId id);
    bool IsLoaded(WindowId id) const;
    // The window's refresh, only while it is loaded.
    void RefreshWindow(WindowId id);

    // --- places in the client area ---
    void RegisterPlace(WindowId id, PlaceEntry entry);
    // Empty when none is registered.
    TwipsRect Geometry(WindowId id) const;
    // True when none is registered.
    bool SetGeometry(WindowId id, const TwipsRect &r);
    void ActualizeSize(WindowId id);

    // --- commands, by menu item name ---
    // A command set here replaces the main window's own default for that item.
    void SetCommand(const QString &menuItem, std::function<void()> command);
    void RemoveCommand(const QString &menuItem);
    bool HasCommand(const QString &menuItem) const;
    std::function<void()> Command(const QString &menuItem) const { return m_commands.value(menuItem); }
    // Runs the command; false when none is set.
    bool RunCommand(const QString &menuItem);
    // Whether the author may run the command now: the main window answers
    // from its menu item and toolbar button; without one, every command may run.
    void SetEnabledCheck(std::function<bool(const QString &menuItem)> check) { m_enabledCheck = std::move(check); }
    bool IsCommandEnabled(const QString &menuItem) const { return !m_enabledCheck || m_enabledCheck(menuItem); }
    // Runs the command for a key the author pressed: nothing while its menu
    // item or toolbar button is disabled (false then, as when none is set).
    bool RunCommandByKey(const QString &menuItem);

    // --- state changes for the main window (and whoever else shows them) ---
    // Status bar panel, 1-based.
    void SetPanel(int panel, const QString &text) { emit panelChanged(panel, text); }
    void SetUndoEnabled(bool enabled) { emit undoEnabledChanged(enabled); }
    void SetRedoEnabled(bool enabled) { emit redoEnabledChanged(enabled); }
    // The document window's context menu, which the main window owns: its
    // attribute items go (the cut and copy items follow the selection), come
    // one by one, and the menu opens at a point of the screen.
    void UnloadMenuAttributes() { emit menuAttributesUnloaded(); }
    void AddMenuAttribute(const QString &caption, const QString &tag) { emit menuAttributeAdded(caption, tag); }
    void ShowCodeMenu(const QPoint &globalPos) { emit codeMenuRequested(globalPos); }
    // The document was changed by an edit (panel 2 then reads "geändert").
    void SetModified() { emit modified(); }
    // The two one-off preview commands (Once and Temp).
    void SetPreviewCommandsEnabled(bool enabled) { emit previewCommandsEnabledChanged(enabled); }
    // A sentence for the assistant pane (index 0: idle), and its help text box.
    void TellAssistant(int index, const QString &text) { emit assistantSentence(index, text); }
    void SetAssistantHelpText(const QString &text) { emit assistantHelpText(text); }
    // An open begins the link search and the check of the page it opens while
    // the document window lays the text out (the search: the page as read;
    // the check: the text as the document window will give it back); the
    // project manager and the checker panel take them over when they ask.
    void PageRead(const QString &path, const QString &text) { emit pageRead(path, text); }
    void DocumentTextComing(const IncomingText &text) { emit documentTextComing(text); }
    // From then until the text is in the document window, the window still
    // holds the previous text: a check asked for meanwhile (a panel shown by
    // the open, activated) waits for the open's own refresh.
    void SetDocumentTextPending(bool pending) { m_textPending = pending; }
    bool DocumentTextPending() const { return m_textPending; }
    // The preview window comes to the front and shows the file.
    void ShowInPreview(const QString &path) { emit previewRequested(path); }
    // The main window's size or a docked panel changed: the docked windows
    // are laid out again.
    void ActualizeDocked() { emit dockedLayoutNeeded(); }

signals:
    void panelChanged(int panel, const QString &text);
    void undoEnabledChanged(bool enabled);
    void redoEnabledChanged(bool enabled);
    void modified();
    void previewCommandsEnabledChanged(bool enabled);
    void assistantSentence(int index, const QString &text);
    void assistantHelpText(const QString &text);
    void pageRead(const QString &path, const QString &text);
    void documentTextComing(const IncomingText &text);
    void menuAttributesUnloaded();
    void menuAttributeAdded(const QString &caption, const QString &tag);
    void codeMenuRequested(const QPoint &globalPos);
    void previewRequested(const QString &path);
    void dockedLayoutNeeded();

private:
    std::array<WindowEntry, size_t(WindowId::Count)> m_windows;
    std::array<PlaceEntry, size_t(WindowId::Count)> m_places;
    QHash<QString, std::function<void()>> m_commands;
    std::function<bool(const QString &)> m_enabledCheck;
    bool m_textPending = false;
};

// The one registry of the program.
Registry &TheRegistry();
