#pragma once
// The barcode values of a run that the layout's symbology refuses, found before anything is
// printed: a printed sheet would otherwise stop at the first of them.
#include <string>
#include <vector>

class PrintSelection;
struct LabelLayout;

// One line for the user (active code page) per selected item with labels whose barcode the
// layout's symbology refuses, naming the item's barcode. None when no type is chosen.
std::vector<std::string> refusedBarcodeValues(const LabelLayout& layout, const PrintSelection& items);
