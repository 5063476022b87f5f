#pragma once
// How the main window reaches the windows and commands that other parts of
// the editor build (checker, preview, insert dialogs, project manager, tool
// windows, the text commands of the Edit, Insert and Script menus). Each entry starts
// empty or as a stand-in that does nothing; the part that builds a window
// registers its functions at start-up. The main window only calls.
#include <QHash>
#include <QString>
#include <functional>

struct NeighbourHooks {
    // Windows by their name ("Frm_DeBug", "Frm_Table", "Frm_Color", ...).
    // show: shows the window as its command expects (modal, owned or free);
    // unload: closes it when it is loaded, does nothing otherwise.
    QHash<QString, std::function<void()>> show;
    QHash<QString, std::function<void()>> unload;

    // Commands carried out elsewhere, by menu item name: the text commands of
    // the Edit, Insert, Script and Tools menus, the previews, the items of
    // the document's context menu. A registered command also replaces the
    // main window's own default for that item.
    QHash<QString, std::function<void()>> commands;

    std::function<void()> CheckSyntax = [] {};          // checker panel: check again
    std::function<void()> SearchLinks = [] {};          // project manager: rebuild its list
    std::function<void()> TableLoadFile = [] {};        // table wizard: load a table file first
};

NeighbourHooks &Neighbours();

// Shows the named window; false when no part has registered it yet.
bool ShowNeighbourWindow(const QString &name);
// Closes the named window when it is registered (and loaded).
void UnloadNeighbourWindow(const QString &name);
