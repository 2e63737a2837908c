/*
 * Answers whether label values are digits only: allDigits checks the bytes, and isDigitsOnlyEntry
 * asks the symbology behind a type-list entry.
 */
#include "labels/LabelLists.h"

#include "barcode/Symbology.h"

bool allDigits(const std::string& text)
{
    for (unsigned char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool isDigitsOnlyEntry(int codeIndex)
{
    if (codeIndex < 0 || codeIndex >= kBarcodeTypeCount)
        return false;
    const Symbology* s = symbologyOf(kBarcodeTypes[codeIndex].type);
    // A type with no symbology found also counts as not digits only.
    return s && s->digitsOnly;
}
