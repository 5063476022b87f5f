/*
 * Keeps the one Shell pointer: null until SetShell stores one.
 */
#include "base/ui_shell.h"

namespace {
Shell *g_shell = nullptr;
}

Shell *TheShell() { return g_shell; }
void SetShell(Shell *shell) { g_shell = shell; }
