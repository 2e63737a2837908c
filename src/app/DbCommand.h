#pragma once
// `tolvane db --copy FROM TO`: moving the item list, its layout and the calibrations between
// an embedded file and a server, either way. No window, no display.
#include <cstdio>

struct DbOptions;

// Copies and says what it copied, or why not, on `messages`; returns the exit status.
int runDbCommand(const DbOptions& options, std::FILE* messages);
