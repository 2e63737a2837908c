#pragma once
// A symbol rasterised at a printer's resolution exactly as the printer gets it (the same dots
// as platform/DotBars.h and platform/DotMatrix.h give the page painter), for checking a
// symbol before it is printed.
#include <QImage>

#include "platform/Canvas.h"

// The symbol alone on white paper, `marginDots` of clear paper around its box; bars and a
// background other than the paper in their colours. `bars` in millimetres, as a page holds them.
QImage rasterizeBars(const TGmBars& bars, double dpi, int marginDots);

// The same for a two-dimensional symbol; `marginDots` is usually its quiet zone or more.
QImage rasterizeMatrix(const TGmMatrix& matrix, double dpi, int marginDots);
