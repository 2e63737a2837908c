#pragma once
// A symbol's dots as an 8-bit grey picture, exactly as a printer makes them (DotBars.h,
// DotMatrix.h): what the check before printing reads back. Painted straight into the bytes,
// once per symbol.
#include <cstdint>
#include <vector>

#include "platform/DotBars.h"
#include "platform/DotMatrix.h"

struct GreyRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // row by row, `width` to a row: 0 black, 255 the white paper
    std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The grey a colour (0x00BBGGRR) prints as, weighted as the eye sees it.
std::uint8_t greyOf(TColor color);

// The bars on white paper with `marginX` dots of paper left and right of their box and
// `marginY` above and below. Only the box's first `rows` rows are painted (all of them when it
// has fewer): every row of a symbol of tall bars alone is the same.
GreyRaster rasterizeDots(const TDotBars& dots, TColor barColor, const TColor* background, int marginX, int marginY,
                         int rows);

// A two-dimensional symbol's modules with `margin` dots of paper on every side.
GreyRaster rasterizeDots(const TDotMatrix& dots, TColor color, const TColor* background, int margin);
