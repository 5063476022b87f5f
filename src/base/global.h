#pragma once
// The state that every window shares: the option values, the vocabulary
// lists and the tool-window positions. Exactly one instance exists, reached
// through G(). The open document is Doc(); whether a window is loaded, the
// registry (or the window itself) tells.

#include <QString>
#include <array>
#include <cstdint>

// Text arrays with fixed bounds keep the 1-based indices the rest of the
// program uses; element 0 is unused unless a list says otherwise.
using PosArray = std::array<QString, 6>;        // elements 1..5
using TextArray100 = std::array<QString, 101>;  // elements 0..100

struct Global {
    // --- text and file scratch ---
    QString TextBeforeCursor;
    QString TextAfterCursor;
    QString DialogFileName;
    QString LastFile;

    // --- option values ---
    // The switches read through IsTrue (AutoDebug, AutoProjectManager,
    // AutoMaximize) are plain Booleans here: a ticked box and True mean the same.
    bool AutoDebug = false;
    bool AutoProjectManager = false;
    bool AutoMaximize = false;
    bool AutoPreView = false;
    bool UseWindowsMenu = false;
    bool ShowDebugReport = false;
    int16_t DebugAccuracy = 0;
    bool ListLinkErrors = false;
    bool ShowExternLinks = false;
    int16_t MaxLinkDeep = 0;
    QString ProjectFiles;
    QString WorkScreenSkin;
    int16_t CurrentTip = 0;
    bool DontShowNewUpdate = false;
    QString FTPAddress;
    QString FTPUserName;
    QString FTPPassword;        // memory only, never written to a file
    TextArray100 KeyCombos;     // element d+1 = text for Ctrl+d

    // Options that are check marks of menu items. The main window mirrors
    // these into its actions and back; the options file reads and writes them here.
    bool MenuHelpAssistant = true;      // "Assistant"
    bool MenuToolsSaveSmallTags = false;// "SaveSmallTags" (Menu_Tools_Option element 2)
    bool MenuToolsAutoUml = false;      // "AutoUml"
    bool MenuDebugHTML = true;          // "DebugHTML"
    bool MenuDebugCSS = true;           // "DebugCSS"
    bool MenuDebugJavaScript = true;    // "DebugJavaScript"
    bool MenuScriptVisible = false;     // "ScriptMenu"

    // The main window's outer geometry in twips, kept current by the main
    // window, written by SaveOptions. WindowState: 0 normal, 1 minimised, 2 maximised.
    struct WindowGeometry {
        double Left = 0, Top = 0, Width = 9600, Height = 7200;
        int WindowState = 0;
    } MainWindow;

    // --- vocabulary lists ---
    QString TagList;
    QString NoCloseTagList;
    QString WordChangeList;
    TextArray100 EventNames;    // element 0 = count as text
    TextArray100 Tips;          // element 0 = count as text

    // --- tool window positions (element 1 open flag, 2..5 L,T,W,H in twips) ---
    PosArray TagToolPos;
    PosArray ColorToolPos;
    PosArray QLSToolPos;
    PosArray EventToolPos;
    PosArray CharactersToolPos;
    PosArray FormatSubClassPos;
    PosArray NavigationPos;
    PosArray LineZoomPos;

    // --- other shared state ---
    bool SkinFileFound = false;
    bool StartPending = false;
    int16_t OptionsRecreated = 0;
    bool ProjectListValid = false;
    bool UndoRunning = false;
    bool HelpFileFound = false;     // local help start page present
    bool PluginFound = false;       // FTP plugin program present
};

// The one instance.
Global &G();

// Puts every field back to its start value (for tests).
void ResetGlobal();
