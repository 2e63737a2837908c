#include "support/TestWorld.h"

#include <cups/cups.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kWorldVariable = "TOLVANE_TEST_WORLD";

void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

// Qt's settings that change what is drawn or how (platform theme, style, scale, font dpi,
// plugin folders of a desktop), but not those that only say more about a run; and the
// locale's categories, so that LANG alone decides (a test may still start a process with a
// LANG of its own).
void removeDesktopSettings()
{
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if ((name.starts_with("QT_") && name != "QT_LOGGING_RULES" && name != "QT_MESSAGE_PATTERN" &&
             name != "QT_DEBUG_PLUGINS") ||
            name.starts_with("LC_"))
            names.emplace_back(name);
    }
    for (const std::string& name : names)
        ::unsetenv(name.c_str());
}

} // namespace

void enterTestWorld()
{
    if (std::getenv(kWorldVariable))
        return;
    static const TempDir world; // removed when the outermost test process ends
    namespace fs = std::filesystem;
    for (const char* folder : {"home", "cups", "run"})
        fs::create_directory(world.file(folder));
    fs::permissions(world.file("run"), fs::perms::owner_all);
    set(kWorldVariable, world.path());

    set("CUPS_SERVER", world.file("no-scheduler.sock"));
    set("CUPS_SERVERROOT", world.file("cups"));
    for (const char* name : {"LPDEST", "PRINTER"})
        ::unsetenv(name);
    // libcups browses the network's printers through Avahi, over the system bus.
    set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + world.file("no-system-bus"));

    set("HOME", world.file("home"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::unsetenv(name);
    set("XDG_RUNTIME_DIR", world.file("run"));

    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS",
                             "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "LANGUAGE"})
        ::unsetenv(name);
    removeDesktopSettings();
    set("QT_QPA_PLATFORM", "offscreen");
    set("LANG", "C.UTF-8");
}

std::string testWorldFolder()
{
    const char* folder = std::getenv(kWorldVariable);
    return folder ? folder : "";
}

std::string useScheduler(const std::string& socket)
{
    const char* before = std::getenv("CUPS_SERVER");
    std::string previous = before ? before : "";
    if (socket.empty())
        ::unsetenv("CUPS_SERVER");
    else
        set("CUPS_SERVER", socket);
    cupsSetServer(nullptr); // libcups reads CUPS_SERVER again at its next call
    return previous;
}

} // namespace testsupport
