#pragma once
// Moving a database: every declared table (items, layout, calibrations) from one database to
// another, between the embedded file and a server either way.
#include "db/dbEngine.h"

#include <cstddef>
#include <string>
#include <vector>

struct dbCopiedTable {
    std::string name;
    std::size_t rows = 0;
};

// Raised for a target that holds rows when they are not to be replaced: what it holds.
struct dbCopyRefused {
    std::vector<dbCopiedTable> held;
};

// Copies the rows of every declared table from `from` into `to`, keeping their identifiers
// (the list keeps its order), in one transaction on `to`: all of it or nothing. A target
// that holds rows already is refused (dbCopyRefused) unless `replace`, which empties its tables
// first. Raises dbException when a store fails (the target rolled back).
std::vector<dbCopiedTable> dbCopyDatabase(dbDatabase& from, dbDatabase& to, bool replace);
