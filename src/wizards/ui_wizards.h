#pragma once
// Registers every insert dialog in Neighbours().show / .unload by its name,
// and Neighbours().TableLoadFile. Called from main().
void InstallWizards();
