#pragma once
// The folder the program works in. The database lives in the folder the program is started
// in; the desktop menu starts it with userDataFolderOption, so that it works in the user's
// data folder instead of wherever the desktop happens to start programs (the home folder, /).
#include <string>

inline const char* const userDataFolderOption = "--user-data-folder";

// $XDG_DATA_HOME/tolvane, or ~/.local/share/tolvane when XDG_DATA_HOME is unset, empty or
// not an absolute path (the XDG base directory rules).
std::string userDataFolder();

// Creates folder when missing (readable by its owner only, as the XDG rules ask of data
// folders) and makes it the current folder. False when either fails.
bool enterFolder(const std::string& folder);
