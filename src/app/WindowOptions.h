#pragma once
// The command line of the windows (no command given): the program's own options and those
// Qt reads itself. Anything else is refused before a window or the database is touched.
#include <optional>
#include <string>
#include <vector>

struct WindowOptions {
    std::optional<bool> scriptedAnswer; // --dialogs=yes|no
    std::string database;               // --db: a file or a server's location; empty: none given
};

// `args` as for parseCommandLine. Throws ECommandLineError for an option the windows do not
// know, a missing or empty value or a stray word.
WindowOptions parseWindowOptions(const std::vector<std::string>& args);
