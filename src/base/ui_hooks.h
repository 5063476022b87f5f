#pragma once
// How the main window reaches windows that other parts of the editor build.
// Each hook starts as a stand-in that does nothing (or reports "not done");
// the part that builds the window installs its own function at start-up via
// its Install...() routine, called from main(). The main window only calls.
#include <QString>
#include <functional>

struct WindowHooks {
    // --- shell windows ---
    // Runs the update check at start-up (it may close the splash window and
    // show the new-update dialog). Must not block longer than its time limit.
    std::function<void()> RunUpdateCheck = [] {};
    std::function<void()> ShowUpdateMessage = [] {};        // modal update notes

    // --- documents ---
    std::function<void(const QString &path, bool viewPage)> OpenFile = [](const QString &, bool) {};
    // kind: "HTML", "XHTML", "WML", "JavaScript", "Text"
    std::function<void(const QString &kind)> NewDocument = [](const QString &) {};
    std::function<void()> ActualizeDocked = [] {};          // main window resized
    // Whether the document window has a snapshot to go back to.
    std::function<bool()> UndoAvailable = [] { return false; };
};

WindowHooks &Hooks();
