#pragma once
// The layout of the main window's whole client area: the docked panels
// (assistant at the right, checker panel along the bottom, project manager
// at the left) and the document and preview windows in the room they leave.

// Registers the main window's resize handling (ActualizeDocked) and the four
// layout commands of the Window menu. Called from InstallParts().
void InstallDockedLayout();
