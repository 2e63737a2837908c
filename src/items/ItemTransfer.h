#pragma once
// Import (F5) and export (F6) of the item list as Excel workbooks (.xls, .xlsx),
// OpenDocument spreadsheets (.ods, import only) and CSV files. The file layout is one
// worksheet: row 1 headings, then one item per row in columns A-H (barcode, string1 ...
// string6, print count). Both ask the user through outsideWorld().
#include <functional>
#include <string>
#include <vector>

class QWidget;
class StringGrid;

// The main window's commands. shownCells is the list as shown: the heading row, then one
// row per shown item in shown order, 8 columns (barcode, string1..6, count).
void runImport(QWidget* owner, const std::function<void()>& refreshList);
void runExport(QWidget* owner, const std::vector<std::vector<std::string>>& shownCells);

// eGrid for export: grid row r = shown row r, grid column c = sheet column c (1 = A).
void fillExportGrid(const std::vector<std::vector<std::string>>& shownCells, StringGrid& eGrid);
