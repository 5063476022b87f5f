/*
 * Keeps one fixed slot per WindowId for window functions and place functions, plus a hash of
 * commands by menu item name. Calls go through copies of the stored functions, so a call may
 * re-register or clear its own entry. An empty slot makes each call do nothing or give its default
 * result.
 */
#include "base/registry.h"

// Built on the first call and shared by the whole program.
Registry &TheRegistry()
{
    static Registry registry;
    return registry;
}

void Registry::Clear()
{
    m_windows = {};
    m_places = {};
    m_commands.clear();
}

// id must be below WindowId::Count, as every slot lookup here indexes the array directly; a second
// registration replaces the first.
void Registry::RegisterWindow(WindowId id, WindowEntry entry) { m_windows[size_t(id)] = std::move(entry); }

// Only show decides: an entry with just unload or refresh counts as unregistered.
bool Registry::IsRegistered(WindowId id) const { return bool(m_windows[size_t(id)].show); }

bool Registry::ShowWindow(WindowId id)
{
    // A copy: showing may register or replace entries (a part installed late).
    const auto show = m_windows[size_t(id)].show;
    if (!show)
        return false;
    show();
    return true;
}

void Registry::UnloadWindow(WindowId id)
{
    // The owner's unload does nothing for a window that is not loaded.
    if (const auto unload = m_windows[size_t(id)].unload)
        unload();
}

bool Registry::IsLoaded(WindowId id) const
{
    const auto &isLoaded = m_windows[size_t(id)].isLoaded;
    return isLoaded && isLoaded();
}

void Registry::RefreshWindow(WindowId id)
{
    const WindowEntry &e = m_windows[size_t(id)];
    if (!e.refresh || !IsLoaded(id))
        return;
    // Copied before the call, as in ShowWindow, so a refresh that replaces the entry does not
    // destroy the function while it runs.
    const auto refresh = e.refresh;
    refresh();
}

void Registry::RegisterPlace(WindowId id, PlaceEntry entry) { m_places[size_t(id)] = std::move(entry); }

TwipsRect Registry::Geometry(WindowId id) const
{
    const auto &geometry = m_places[size_t(id)].geometry;
    return geometry ? geometry() : TwipsRect{};
}

bool Registry::SetGeometry(WindowId id, const TwipsRect &r)
{
    // A copy: placing may unload the window, and with it its entry.
    const auto setGeometry = m_places[size_t(id)].setGeometry;
    return !setGeometry || setGeometry(r);
}

void Registry::ActualizeSize(WindowId id)
{
    if (const auto actualizeSize = m_places[size_t(id)].actualizeSize)
        actualizeSize();
}

void Registry::SetCommand(const QString &menuItem, std::function<void()> command)
{
    // An empty function removes the item instead of storing it, so HasCommand and RunCommand see
    // no command for it.
    if (command)
        m_commands.insert(menuItem, std::move(command));
    else
        m_commands.remove(menuItem);
}

void Registry::RemoveCommand(const QString &menuItem) { m_commands.remove(menuItem); }

bool Registry::HasCommand(const QString &menuItem) const { return m_commands.contains(menuItem); }

bool Registry::RunCommand(const QString &menuItem)
{
    // value gives an empty function for an unknown item; the copy also lets the command remove
    // itself while running.
    const auto command = m_commands.value(menuItem);
    if (!command)
        return false;
    command();
    return true;
}

bool Registry::RunCommandByKey(const QString &menuItem)
{
    // Short-circuit: a disabled command is never run and gives false.
    return IsCommandEnabled(menuItem) && RunCommand(menuItem);
}
