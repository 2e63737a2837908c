#pragma once
// The print run's sheet-by-sheet rule: every selected item becomes as many labels as its print
// count, in list order, one sheet after another.
#include <cstddef>
#include <vector>

#include "barcode/BarcodeTypes.h"
#include "labels/LabelText.h"

class PrintSelection;

enum class PrintRunOutcome {
    NothingToDo, // no item, no selection, or no label asked for: nothing was shown or printed
    Previewed,   // every label fitted on one sheet, which was shown
    Printed,     // more than one sheet: all were printed directly
    Cancelled,   // the check before printing found problems and the user printed nothing
};

// The run's labels, sheet by sheet: each item as many times as its print count (none for 0 or
// less), without gaps. The first sheet takes `firstSheetLabels` (a half-used sheet), every
// later one `labelsPerSheet`. No sheet at all when no label is asked for.
std::vector<std::vector<LabelText>> pageLabels(const PrintSelection& items, int labelsPerSheet, int firstSheetLabels);

// What a run of that many sheets does: a full sheet is printed only when one more label needs
// room, so one sheet is previewed (the user prints it from there) and more are all printed.
PrintRunOutcome outcomeOf(std::size_t sheets);

// Before a run prints anything: the first selected item with labels to print whose barcode
// the two-dimensional `type` cannot carry fails with EMatrixValueError, the message naming
// the item by its ID and value. Linear types are not checked.
void requireMatrixValues(const PrintSelection& items, TBarcodeType type);
