#pragma once
// What a label's barcode value becomes before its symbol is drawn. EAN-13, EAN-8 and UPC-A
// are cut or padded and get a fresh check digit (EanFit.h); UPC-E and the add-ons are held to
// their lengths; the symbologies whose encoders would silently drop or replace a character
// (Code 128 set A, the full-ASCII codes) refuse the value instead, so that no label scans as
// something other than its item. Every other value is drawn as typed.
#include <string>

#include "barcode/BarcodeTypes.h"

struct FittedValue {
    std::string text;    // what the symbol is given (when refusal is empty)
    std::string refusal; // why the value cannot be drawn (active code page), or empty
};

FittedValue fitLabelValue(TBarcodeType type, const std::string& value, TCheckSumMethod method);
