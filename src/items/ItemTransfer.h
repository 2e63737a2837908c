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

// The list as shown, read a row at a time: row 0 the headings, then one row per shown item in
// shown order, 8 texts each (barcode, string1..6, count). A list held in memory converts to
// it; a long list reads its rows as they are written.
struct ShownList {
    ShownList(const std::vector<std::vector<std::string>>& cells)
        : rows(cells.size()), row([&cells](std::size_t r) { return cells[r]; })
    {
    }
    ShownList(std::size_t rowCount, std::function<std::vector<std::string>(std::size_t)> rowTexts)
        : rows(rowCount), row(std::move(rowTexts))
    {
    }
    std::size_t rows;
    std::function<std::vector<std::string>(std::size_t)> row;
};

// The main window's commands.
void runImport(QWidget* owner, const std::function<void()>& refreshList);
void runExport(QWidget* owner, const ShownList& shown);

// eGrid for export: grid row r = shown row r, grid column c = sheet column c (1 = A).
void fillExportGrid(const ShownList& shown, StringGrid& eGrid);
