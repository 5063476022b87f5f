#pragma once
// Stands in for a window that another area owns: the registry reports it
// loaded (or not) as the test says, and its other slots stay as registered.
#include "base/registry.h"

inline void FakeLoaded(WindowId id, bool loaded)
{
    WindowEntry entry = TheRegistry().Window(id);
    entry.isLoaded = [loaded] { return loaded; };
    TheRegistry().RegisterWindow(id, std::move(entry));
}
