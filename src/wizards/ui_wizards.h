#pragma once
// Registers every insert dialog in the registry, and the command
// Menu_Insert_Table_Open. Called from main().
void InstallWizards();
