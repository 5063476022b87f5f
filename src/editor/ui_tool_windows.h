#pragma once
// The six tool windows as the rest of the program reaches them.

// Closes every open tool window, so that each stores its place (and size)
// in its position array before the options file is written.
void UnloadToolWindows();

// Registers the six tool windows in the registry (the class list's refresh
// reads the classes again), with their place and size.
// Called from main().
void InstallToolWindows();
