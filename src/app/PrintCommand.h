#pragma once
// `tolvane print`: labels printed from the shell, without windows and without a display.
#include <cstdio>

struct PrintOptions;

// Prints what the options ask with the stored layout (or the layout file's, or a new
// layout's). Problems, notes and one progress line per sheet go to `messages` (active code
// page); with --json the problems go to `output` instead, as JSON lines. Needs the application
// object; opens the database for reading only, so a window may have it open meanwhile.
// Returns the exit status.
int runPrintCommand(const PrintOptions& options, std::FILE* messages, std::FILE* output);

// The whole of `tolvane print` after its options are read: the application object of the
// offscreen platform, whatever display there is, and the command, its messages to stderr.
// Nothing it reaches needs Qt Widgets: tests/link builds it without them.
int printWithoutWindows(int argc, char** argv, const PrintOptions& options);
