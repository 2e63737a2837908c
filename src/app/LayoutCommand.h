#pragma once
// `tolvane layout`: the stored layout written into a layout file or read from one, without
// windows and without a display.
#include <cstdio>

struct LayoutOptions;

// Does what the options ask; notes and problems go to `messages` (active code page). --export
// only reads the database. --import stores the layout as the label window does, and takes the
// database as the window does: it creates a missing one and refuses one another program has
// open. A file that is refused stores nothing. Returns the exit status.
int runLayoutCommand(const LayoutOptions& options, std::FILE* messages);
