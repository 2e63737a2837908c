#pragma once
// `tolvane print`: labels printed from the shell, without windows and without a display.
#include <cstdio>

struct PrintOptions;

// Prints what the options ask with the stored layout. Problems, and one progress line per
// sheet, go to `messages` (active code page). Needs the application object; opens the
// database for reading only, so a window may have it open meanwhile. Returns the exit status.
int runPrintCommand(const PrintOptions& options, std::FILE* messages);
