#pragma once
// Reads the first worksheet of an Excel workbook (.xlsx, Office Open XML): the zip
// package's parts found through their relationships, shared and inline strings,
// numbers and dates by their cell formats, formulas as their last result.
#include <string>

class ItemSheet;
class Package;

// The package's first worksheet into the sheet; raises FileFormatError with the reason.
void readXlsxPackage(const Package& package, ItemSheet& sheet);
