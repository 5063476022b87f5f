#pragma once
// The six tool windows as the rest of the program reaches them.
#include "base/registry.h"

// Closes every open tool window, so that each stores its place (and size)
// in its position array before the options file is written.
void UnloadToolWindows();

// Shows a tool window as the document window brings it back when it loads:
// in front, but without becoming the active window, so that the keyboard
// stays with the document being opened or created.
void ReopenToolWindow(WindowId id);

// Registers the six tool windows in the registry (the class list's refresh
// reads the classes again), with their place and size.
// Called from main().
void InstallToolWindows();
