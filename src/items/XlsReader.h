#pragma once
// Reads the first worksheet of an Excel 97-2003 workbook (.xls, BIFF8 in a compound
// file). Our own reader: every offset, length and index in the file is checked before
// use, so no file can make it read out of bounds, loop or take unbounded memory.
#include <string>
#include <string_view>

#include "items/ItemSheet.h"

// The first worksheet: numbers as celltext::number writes them, dates and times in ISO
// order, formulas as their last result. Raises XlsFileError (naming the file) when the
// file is missing, too large, damaged, encrypted, of an older Excel or not a workbook.
ItemSheet readXlsFile(const std::string& path);

// The file's bytes into the sheet; raises FileFormatError with the reason.
void readXlsWorkbook(std::string_view file, ItemSheet& sheet);
