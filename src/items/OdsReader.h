#pragma once
// Reads the first sheet of an OpenDocument spreadsheet (.ods, what LibreOffice Calc
// saves): content.xml of the zip package, repeated rows and cells honoured, numbers and
// dates from the cells' values, texts from their paragraphs.
#include <string>

class ItemSheet;
class Package;
class StringGrid;

// Fills the grid as ItemSheet::moveTo does. Raises XlsFileError naming the file when it
// is missing, not a spreadsheet, damaged, encrypted, or breaks a limit of the import.
void readOdsFile(const std::string& path, StringGrid& grid);

// The package's first sheet into the sheet; raises FileFormatError with the reason.
void readOdsPackage(const Package& package, ItemSheet& sheet);
