#pragma once
// The words of a run's progress, shared by the progress dialog and `tolvane print` (no
// widgets here).
#include <cstddef>
#include <string>

// The dialog's line while sheet `sheet` (from 1) of `sheets` prints (active code page).
std::string printingLine(std::size_t sheet, std::size_t sheets, std::size_t labelsDone);
// What a stopped run printed (active code page).
std::string stoppedLine(std::size_t sheetsDone, std::size_t sheets, std::size_t labelsDone);
// The main window's closing line after a run (active code page).
std::string printedLine(std::size_t labelsDone);
