#pragma once
// The database the desktop menu's program works on, kept in the user's data folder in the file
// "database": one line, a file or a server's location. A server's password is never written
// there (it belongs in ~/.pgpass). Without the file: Tolvane.mem in that folder.
#include <string>

// The stored location; empty when none is stored.
std::string storedDatabaseLocation(const std::string& folder);

// Stores a location, without a password it may hold; false when the file cannot be written.
bool storeDatabaseLocation(const std::string& folder, const std::string& location);
