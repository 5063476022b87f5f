#pragma once
// Connects every part's windows and commands to the main window (each
// area's Install routine), in the order the program starts them.
void InstallParts();
