/*
 * Finds the per-user data folder and makes it the working directory. userDataFolder uses
 * XDG_DATA_HOME only when it starts with '/', else HOME's .local/share, falling back from an empty
 * HOME to the password entry, then "/". enterFolder creates a missing folder, owner-only, before
 * changing into it.
 */
#include "app/StartFolder.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? user->pw_dir : "/";
}

} // namespace

std::string userDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const fs::path base =
        dataHome && *dataHome == '/' ? fs::path(dataHome) : fs::path(homeFolder()) / ".local" / "share";
    return (base / "tolvane").string();
}

bool enterFolder(const std::string& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        if (!fs::create_directories(folder, ec))
            return false;
        fs::permissions(folder, fs::perms::owner_all, ec);
    }
    fs::current_path(folder, ec);
    return !ec;
}
