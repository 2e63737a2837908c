#pragma once
// Writes the exchange grid to an Excel workbook (.xlsx) through libxlsxwriter: texts as
// text cells (kept as text when re-typed in Excel), the print counts of column H as
// numbers. One worksheet holds 1,048,576 rows: the heading and 1,048,575 items.
#include <string>

class StringGrid;

// Grid column 1 goes to sheet column A and grid row 0 to sheet row 1; grid column 0 is
// not written. Raises XlsFileError naming the file when the grid does not fit one
// worksheet or the file cannot be written; an earlier file is then left as it was.
void writeXlsxFile(const std::string& path, const StringGrid& grid);
