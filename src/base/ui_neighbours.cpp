/*
 * Calls the windows registered by name in the one NeighbourHooks table; an unregistered name does
 * nothing.
 */
#include "base/ui_neighbours.h"

NeighbourHooks &Neighbours()
{
    static NeighbourHooks hooks;
    return hooks;
}

bool ShowNeighbourWindow(const QString &name)
{
    const auto fn = Neighbours().show.value(name);
    if (!fn)
        return false;
    fn();
    return true;
}

void UnloadNeighbourWindow(const QString &name)
{
    if (const auto fn = Neighbours().unload.value(name))
        fn();
}
