/*
 * Keeps the one Global in a function-local static built on first call; ResetGlobal overwrites it
 * with default values.
 */
#include "base/global.h"

namespace {
Global &instance()
{
    static Global g;
    return g;
}
}

Global &G() { return instance(); }

// Assigns in place, so references already taken from G() stay valid and see the defaults.
void ResetGlobal() { instance() = Global{}; }
