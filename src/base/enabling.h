#pragma once
// Which menu items and toolbar buttons are usable, decided from the shared
// state alone. The main window gathers the inputs, calls ActivateFunktions
// and applies the table to its actions.
#include <QMap>
#include <QString>

struct EnableInputs {
    bool pathKnown = false;            // CurrentFile is not empty
    bool documentOpen = false;
    bool codeLoaded = false;           // document window loaded
    bool browserLoaded = false;        // preview window loaded
    bool projectManagerLoaded = false;
    bool undoAvailable = false;        // the undo stack holds a snapshot
    bool redoAvailable = false;        // and a text that Undo set aside for Redo
    bool javaScriptContext = false;    // read only while codeLoaded
    bool selection = false;            // read only while codeLoaded
};

// An entry present in a map is set to its value; a name that is absent keeps
// whatever state its item has.
struct EnableTable {
    QMap<QString, bool> menuItems;       // by item name, e.g. "Menu_File_Save"
    QMap<QString, bool> toolbarButtons;  // by button key, e.g. "SaveFile"
    QMap<QString, bool> dropDownEntries; // by entry key, e.g. "Project"
};

EnableTable ActivateFunktions(const EnableInputs &in);

// The JavaScript context of the document window: its JavaScript bar is shown,
// the file's extension (upper case, at most three characters) is "JS", or the
// document kind is "JS".
bool IsJavaScriptContext(bool showJavaScriptBar, const QString &extensionUpper, const QString &documentType);
