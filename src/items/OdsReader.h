#pragma once
// Reads the first sheet of an OpenDocument spreadsheet (.ods, what LibreOffice Calc
// saves): content.xml of the zip package, repeated rows and cells honoured, numbers and
// dates from the cells' values, texts from their paragraphs.
#include <string>

class ItemSheet;
class Package;

// The package's first sheet into the sheet; raises FileFormatError with the reason.
void readOdsPackage(const Package& package, ItemSheet& sheet);
