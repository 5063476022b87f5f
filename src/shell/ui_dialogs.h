#pragma once
// The small windows of the shell: start dialog, options, about and help.

// Registers Frm_Welcome, Frm_Options, Frm_Help and Frm_Info in the registry.
void InstallShellDialogs();
