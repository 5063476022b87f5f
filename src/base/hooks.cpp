#include "base/ui_hooks.h"

WindowHooks &Hooks()
{
    static WindowHooks hooks;
    return hooks;
}
