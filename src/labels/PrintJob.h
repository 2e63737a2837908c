#pragma once
// The main window's two label commands: the print run (F11) and the settings command
// "條碼設定". Each opens its own label window on the stored layout and writes the window's
// settings back when it ends.
#include <cstddef>
#include <optional>

#include "labels/LabelText.h"
#include "labels/PrintRun.h"

class PrintSelection;
class QWidget;
class UsedCells;

// Prints the selection's labels sheet by sheet (PrintRun.h). Does nothing without a label to
// print, or when the user cancels the PDF file the run would print to. A run of one sheet is
// shown in the label window, which prints it; a longer one prints every sheet directly, each
// rendered once and checked before the first prints (CheckedSheets.h): problems are listed
// and the run goes on only when the user chooses 仍要列印 (Cancelled otherwise). Labels whose
// values cannot be drawn leave their cells empty. Errors (a stored layout that cannot lay out
// a sheet, an item's value that its 2D symbol cannot carry, a printer that cannot be opened)
// end the run where they happen, without writing the settings back; the first two before
// anything is printed. The first sheet leaves the `start` cells empty; a run that shows or
// prints a sheet uses them up. The window's boxes keep the last label, whose barcode the
// settings store as their sample. Sheets printed directly go out under a progress dialog whose
// 停止 ends the run after the sheet being printed, with a message naming what was printed;
// `labelsPrinted` receives the labels printed directly (copies not counted).
PrintRunOutcome runPrintJob(const PrintSelection& items, QWidget* owner, UsedCells* start = nullptr,
                            std::size_t* labelsPrinted = nullptr);

// Opens the label window on the stored layout, with the sample item's texts when given,
// renders the sample sheet and shows the window modally; its settings are written back
// however it is closed. A sheet that cannot be rendered is reported and the window opens all
// the same, so that the user can mend the layout there. The window shows the `start` cells
// as used and leaves them as the user set them there, for the next run.
void runSettingsCommand(const std::optional<LabelText>& sample, QWidget* owner, UsedCells* start = nullptr);
