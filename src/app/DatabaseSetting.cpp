/*
 * Keeps one line naming a database in the file "database" inside a folder. Writing goes to
 * "database.new", which is then renamed over the old file, so a reader finds either the old line
 * or the new one, never a half-written one.
 */
#include "app/DatabaseSetting.h"

#include "db/dbEngine.h"

#include <filesystem>
#include <fstream>

namespace {

std::string settingFile(const std::string& folder) { return folder + "/database"; }

} // namespace

std::string storedDatabaseLocation(const std::string& folder)
{
    // A missing or unreadable file leaves the line empty, which the header treats as nothing
    // stored.
    std::ifstream in(settingFile(folder));
    std::string line;
    std::getline(in, line);
    // Trims trailing carriage returns and spaces, so a line saved as "x.mem\r" reads back as
    // "x.mem".
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool storeDatabaseLocation(const std::string& folder, const std::string& location)
{
    const std::string file = settingFile(folder);
    const std::string part = file + ".new";
    {
        std::ofstream out(part, std::ios::trunc);
        out << dbLocationWithoutPassword(location) << '\n';
        // On failure the old file is left untouched.
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    // Takes an error_code, so a failed rename returns false instead of throwing.
    std::filesystem::rename(part, file, ec);
    return !ec;
}
