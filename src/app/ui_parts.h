#pragma once
// Connects every part of the editor to the main window: each part registers
// its windows and commands by name. Called once at start-up (and by tests
// that check the names the main window calls).
void InstallParts();
