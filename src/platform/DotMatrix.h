#pragma once
// A two-dimensional symbol's modules on a device of whole dots (a printer, or a raster made to
// check a symbol as it prints): every module n x n dots, n = max(1, round(module x dpi /
// 25.4 mm)) as for the narrow bar of a linear symbol, the symbol's corner on a whole dot.
#include <vector>

#include "platform/Canvas.h"
#include "platform/DotBars.h"

struct TDotMatrix {
    int dotsPerModule = 1;
    TDotRect box; // the whole symbol: where its background goes
    // The dark modules as the runs of each row and, overlapping them, the runs of each column:
    // a painter may draw every rectangle a little inside its dots (so that no rasteriser rule
    // adds a dot around it) and still leave no seam between modules that touch.
    std::vector<TDotRect> dark;
};

// `matrix` in millimetres, as a page holds it.
TDotMatrix snapToDots(const TGmMatrix& matrix, double dpi);
