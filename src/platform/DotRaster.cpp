/*
 * Paints a symbol's dot rectangles into an 8-bit grey raster. Paper makes a white picture the size
 * of the box plus margins, and maps dot coordinates to pixels by subtracting its corner. Its fill
 * clips each rectangle to the picture. Each rasterizeDots fills the background first, when one is
 * given, and then every bar or dark module in the grey its colour prints as.
 */
#include "platform/DotRaster.h"

#include <algorithm>
#include <cstring>

namespace {

// Paper `margin` dots around a box of the given size; `origin` is the box's corner in dots.
struct Paper {
    GreyRaster raster;
    int x0, y0; // the dot of the picture's corner

    // The corner is the box's corner moved out by the margins, so a dot x lands in column x - x0.
    Paper(const TDotRect& box, int boxRows, int marginX, int marginY) : x0(box.left - marginX), y0(box.top - marginY)
    {
        raster.width = std::max(0, box.width() + 2 * marginX);
        raster.height = std::max(0, boxRows + 2 * marginY);
        raster.pixels.assign(static_cast<std::size_t>(raster.width) * raster.height, 255);
    }

    // Paints the part of a rectangle of dots that lies on the picture.
    void fill(const TDotRect& r, std::uint8_t grey)
    {
        const int left = std::max(0, r.left - x0), right = std::min(raster.width, r.right - x0);
        const int top = std::max(0, r.top - y0), bottom = std::min(raster.height, r.bottom - y0);
        // A rectangle wholly left or right of the picture paints nothing. An empty vertical range
        // is skipped by the loop.
        if (left >= right)
            return;
        for (int y = top; y < bottom; ++y)
            std::memset(&raster.pixels[static_cast<std::size_t>(y) * raster.width + left], grey,
                        static_cast<std::size_t>(right - left));
    }
};

} // namespace

std::uint8_t greyOf(TColor color)
{
    // The weights 11, 16 and 5 add up to 32, so white stays 255. Pure red 0x0000FF gives 255 x 11
    // / 32 = 87.
    const unsigned r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return static_cast<std::uint8_t>((r * 11 + g * 16 + b * 5) / 32);
}

GreyRaster rasterizeDots(const TDotBars& dots, TColor barColor, const TColor* background, int marginX, int marginY,
                         int rows)
{
    const int boxRows = std::min(rows, dots.box.bottom - dots.box.top);
    Paper paper(dots.box, boxRows, marginX, marginY);
    const int cut = dots.box.top + boxRows; // the rows below it are not painted
    auto within = [&](TDotRect r) {
        r.bottom = std::min(r.bottom, cut);
        return r;
    };
    // The background goes down before the ink so the bars cover it. A null background leaves the
    // paper white.
    if (background)
        paper.fill(within(dots.box), greyOf(*background));
    const std::uint8_t ink = greyOf(barColor);
    for (const TDotRect& bar : dots.bars)
        paper.fill(within(bar), ink);
    return std::move(paper.raster);
}

GreyRaster rasterizeDots(const TDotMatrix& dots, TColor color, const TColor* background, int margin)
{
    Paper paper(dots.box, dots.box.bottom - dots.box.top, margin, margin);
    if (background)
        paper.fill(dots.box, greyOf(*background));
    const std::uint8_t ink = greyOf(color);
    // Row runs and column runs overlap, so some dots are painted twice with the same ink, which
    // changes nothing.
    for (const TDotRect& module : dots.dark)
        paper.fill(module, ink);
    return std::move(paper.raster);
}
