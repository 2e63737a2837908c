#pragma once
// The program's database "Tolvane" opened in a given folder, as the program opens it in the
// folder it starts in, while the test program stays in its own.
#include "db/quarnDatabase.h"

#include <string>

namespace testsupport {

inline bool openDatabaseIn(quarnDatabase& db, const std::string& folder, long waitLockTimeout = -1)
{
    db.rootPath = folder;
    return db.open("Tolvane", (folder + "/Tolvane.mem").c_str(), waitLockTimeout);
}

} // namespace testsupport
