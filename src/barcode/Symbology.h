#pragma once
// What the symbol knows of each symbology: its name, whether it takes digits only, the range
// its wide-to-narrow ratio is held in, its encoder, and the clear space its standard asks for.
#include "barcode/BarcodeTypes.h"
#include "barcode/Encoders.h"

struct Symbology {
    const char* name; // the type name line
    bool digitsOnly;  // trimmed and checked for digits before encoding
    double minRatio;  // 0 when the ratio is not limited
    double maxRatio;
    Encoder encode; // null for the two-dimensional types (MatrixCodes.h)
    int quietLeft;  // narrow modules of clear space before the first bar
    int quietRight; // and after the last (a 2D symbol's on every side)
};

// The row of a type, or null for a value outside the enumeration.
const Symbology* symbologyOf(TBarcodeType typ);
