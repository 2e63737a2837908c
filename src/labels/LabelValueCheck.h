#pragma once
// The barcode values of a run that the layout's symbology refuses, found before anything is
// printed: a printed sheet would otherwise stop at the first of them.
#include <string>
#include <vector>

class PrintItemSource;

// One line for the user (active code page) per selected item with labels whose barcode the
// symbology of `codeIndex` (the layout's type list) refuses, naming the item's barcode.
std::vector<std::string> refusedBarcodeValues(int codeIndex, const PrintItemSource& items);
