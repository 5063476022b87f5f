#pragma once
// Connects every part of the editor to the main window: each part registers
// its windows and commands by name. Called once at start-up (and by tests
// that check the names the main window calls).
void InstallParts();

// Everything the program sets up before its first window, in its order:
// identity and style, stale temporary folders of earlier runs, German
// texts, window hints, the parts. The start-up bench starts the same way.
void PrepareApplication();
