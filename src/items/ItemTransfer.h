#pragma once
// Import (F5) and export (F6) of the item list as Excel workbooks (.xls, .xlsx),
// OpenDocument spreadsheets (.ods, import only) and CSV files. The file layout is one
// worksheet: row 1 headings, then one item per row in columns A-H (barcode, string1 ...
// string6, print count).
#include "items/ItemFileDialogs.h"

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

// What the commands ask of the user. Paths are the file system's (UTF-8); an empty path
// means the dialog was cancelled. Texts are in the active code page.
class TransferDialogs {
public:
    virtual ~TransferDialogs() = default;
    virtual ChosenFile chooseImportFile() = 0;
    virtual ChosenFile chooseExportFile() = 0;
    virtual void showMessage(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& text) = 0;
    virtual void openFile(const std::string& path) = 0;
};

// The commands' steps; runImport and runExport put the program's dialogs behind them.
void importItems(TransferDialogs& dialogs, const std::function<void()>& refreshList);
void exportItems(TransferDialogs& dialogs, const ShownList& shown);

// Inserts eGrid's item rows into Record and commits: grid row 0 (the headings) is
// skipped and reading stops at the first row with an empty barcode. A count that is not
// a whole number of the field's range is reported through showMessage and stored as 1.
// Returns how many rows were inserted.
int insertItemRows(const StringGrid& eGrid, const std::function<void(const std::string&)>& showMessage);

// eGrid for export: grid row r = shown row r, grid column c = sheet column c (1 = A).
void fillExportGrid(const ShownList& shown, StringGrid& eGrid);
