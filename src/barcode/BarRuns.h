#pragma once
// The one place a pattern becomes geometry: its elements as runs of bars and spaces, which
// every canvas and device draws.
#include <array>
#include <string>
#include <vector>

#include "barcode/BarcodeTypes.h"
#include "platform/Canvas.h"

// The widths of the pattern characters '0'/'5'/'A' .. '3'/'8'/'D', in canvas units.
using ElementWidths = std::array<int, 4>;

// Width and line type of one pattern character; anything else fails with
// "TBarcodeSymbol: internal Error".
void decodeElement(char code, const ElementWidths& widths, int& width, TBarLineType& lineType);

// The pattern's elements left to right; neighbouring elements of one kind become one run and
// elements of no width none. Decodes every character, so a bad pattern fails before anything
// is drawn.
std::vector<TBarRun> barRuns(const std::string& pattern, const ElementWidths& widths);
