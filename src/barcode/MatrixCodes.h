#pragma once
// The two-dimensional symbologies: QR Code, Data Matrix, GS1 DataMatrix and PDF417. libzint
// turns a value into the symbol's module matrix, choosing its size and error correction for
// the value; the symbol draws the matrix itself, as it draws the bars of the linear codes.
#include <string>
#include <vector>

#include "barcode/BarcodeTypes.h"
#include "platform/Canvas.h"

struct MatrixSymbol {
    int columns = 0;              // modules across
    int rows = 0;                 // modules down (a PDF417 row counts as many as it is high)
    std::vector<TModuleRun> runs; // the dark modules, top row first, each row left to right
};

// True for the types encodeMatrix takes.
bool isMatrixType(TBarcodeType type);

// A value the symbology cannot carry: empty, too long for the largest symbol, or not GS1
// data. The message names the value and is meant for the user (active code page).
class EMatrixValueError : public EBarcodeError {
public:
    using EBarcodeError::EBarcodeError;
};

// The matrix of `value` (active code page). QR Code, Data Matrix and PDF417 carry the value's
// UTF-8 bytes (QR Code and PDF417 marked as UTF-8 when they go beyond ASCII); GS1 DataMatrix takes application identifiers in brackets,
// "(01)09501101530003(17)251231" (or "[01]..."), checks them and puts FNC1 after the
// variable-length ones itself. Data Matrix symbols are square. Fails with EMatrixValueError.
MatrixSymbol encodeMatrix(TBarcodeType type, const std::string& value);
