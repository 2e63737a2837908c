#pragma once
// A symbol's bars on a device of whole dots (a printer, or a raster made to check a symbol as
// it prints): the narrow module is n = max(1, round(module x dpi / 25.4 mm)) dots, every
// element its pattern multiple of n, the first bar on a whole dot, and the bar width
// reduction taken from every bar in whole dots.
#include <vector>

#include "platform/Canvas.h"

// Dots from the paper's corner; right and bottom lie just outside.
struct TDotRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    auto operator<=>(const TDotRect&) const = default;
};

struct TDotBars {
    int dotsPerModule = 1;
    TDotRect box;               // the whole symbol: where its background goes
    std::vector<TDotRect> bars; // left to right
    double exactWidth = 0.0;    // the symbol's width in dots as placed, before snapping
    double exactModule = 0.0;   // and its narrow module

    int width() const { return box.width(); }
    // Snapping made the symbol wider than placed by more than one module: it may now run into
    // its neighbours or off its cell.
    bool widenedBeyondModule() const { return width() - exactWidth > exactModule; }
};

// `bars` in millimetres, as a page holds them.
TDotBars snapToDots(const TGmBars& bars, double dpi);

// The narrow module in whole dots at `dpi`, for a module of `moduleMm`.
int dotsPerModule(double moduleMm, double dpi);

// The dot nearest to a length or position of `mm`.
int mmToDots(double mm, double dpi);
