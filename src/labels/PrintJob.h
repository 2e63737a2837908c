#pragma once
// The main window's two label commands: the print run (F11) and the settings command
// "條碼設定". Each opens its own label window on the stored layout and writes the window's
// settings back when it ends.
#include <array>
#include <optional>
#include <string>

#include "labels/PrintRun.h"

class QWidget;
class StringGrid;
class UsedCells;

// Prints the selected items' labels, sheet by sheet, through `selectedGrid` (9 columns).
// Does nothing without an item, a selection or a label to print, or when the user cancels
// the PDF file the run would print to. Before the first sheet of a run that prints directly,
// every sheet is checked (Preflight.h); problems are listed and the run goes on only when the
// user chooses 仍要列印 (Cancelled otherwise). Labels whose values cannot be drawn leave their
// cells empty. Errors (a stored layout that cannot lay out a sheet, an item's value that its
// 2D symbol cannot carry, a printer that cannot be opened) end the run where they happen,
// without writing the settings back; the first two before anything is printed. The first
// sheet leaves the `start` cells empty; a run that shows or prints a sheet uses them up.
PrintRunOutcome runPrintJob(const PrintItemSource& items, StringGrid& selectedGrid, QWidget* owner,
                            UsedCells* start = nullptr);

// The cell values of one item: barcode and string1..string6.
using SampleValues = std::array<std::string, 7>;

// Opens the label window on the stored layout, with the sample values when given, renders
// the sample sheet and shows the window modally; its settings are written back however it
// is closed. A sheet that cannot be rendered is reported and the window opens all the
// same, so that the user can mend the layout there. The window shows the `start` cells as
// used and leaves them as the user set them there, for the next run.
void runSettingsCommand(const std::optional<SampleValues>& sample, QWidget* owner, UsedCells* start = nullptr);
