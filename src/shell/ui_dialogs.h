#pragma once
// The small windows of the shell: start dialog, options, about and help.

// Installs ShowWelcome, ShowOptions, ShowHelp and ShowInfo into Hooks().
void InstallShellDialogs();
