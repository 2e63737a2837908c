#pragma once
// The barcode values of a run that the layout's symbology refuses, found before anything is
// printed: a printed sheet would otherwise stop at the first of them.
#include <string>
#include <vector>

class PrintSelection;
struct LabelLayout;

struct RefusedValue {
    std::string barcode; // the item's
    std::string line;    // for the user, naming the barcode and why (active code page)
};

// Each selected item with labels whose barcode the layout's symbology refuses. None when no
// type is chosen.
std::vector<RefusedValue> refusedBarcodeValues(const LabelLayout& layout, const PrintSelection& items);
