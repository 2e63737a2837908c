#pragma once
// A symbol's bars rasterised at a printer's resolution exactly as the printer gets them
// (the same dots as platform/DotBars.h gives the page painter), for checking a symbol
// before it is printed.
#include <QImage>

#include "platform/Canvas.h"

// The symbol alone on white paper, `marginDots` of clear paper around its box; bars and a
// background other than the paper in their colours. `bars` in millimetres, as a page holds them.
QImage rasterizeBars(const TGmBars& bars, double dpi, int marginDots);
