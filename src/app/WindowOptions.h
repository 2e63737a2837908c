#pragma once
// The command line of the windows (no command given): the program's own options and those
// Qt reads itself. Anything else is refused before a window or the database is touched.
#include <optional>
#include <string>
#include <vector>

// `args` as for parseCommandLine. Returns the answer of --dialogs=yes|no, if given; throws
// ECommandLineError for an option the windows do not know, a missing value or a stray word.
std::optional<bool> parseWindowOptions(const std::vector<std::string>& args);
