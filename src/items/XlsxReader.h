#pragma once
// Reads the first worksheet of an Excel workbook (.xlsx, Office Open XML): the zip
// package's parts found through their relationships, shared and inline strings,
// numbers and dates by their cell formats, formulas as their last result.
#include <string>

class ItemSheet;
class Package;
class StringGrid;

// Fills the grid as ItemSheet::moveTo does. Raises XlsFileError naming the file when it
// is missing, not a workbook, damaged, encrypted, or breaks a limit of the import.
void readXlsxFile(const std::string& path, StringGrid& grid);

// The package's first worksheet into the sheet; raises FileFormatError with the reason.
void readXlsxPackage(const Package& package, ItemSheet& sheet);
