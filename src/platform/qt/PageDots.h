#pragma once
// A page as a printer of whole dots prints it: one bit a dot, black or paper, painted exactly as
// a print job at that resolution paints it (symbols on the printer's dots, texts without
// smoothing, which a printer of two colours cannot show). What a printer language that takes a
// picture of the label receives.
#include <cstdint>
#include <vector>

#include "platform/qt/PagePrinter.h"

struct DotBitmap {
    int width = 0; // dots
    int height = 0;
    int bytesPerRow = 0;            // (width + 7) / 8: eight dots a byte, the leftmost the high bit
    std::vector<std::uint8_t> bits; // row by row; a set bit prints
    bool dot(int x, int y) const { return bits[static_cast<std::size_t>(y) * bytesPerRow + x / 8] & (0x80 >> (x % 8)); }
};

// Page `pageIndex` of the model at `dpi`, mended by the calibration; the bitmap is as large as
// the page. A dot prints where the painted grey is darker than the middle.
DotBitmap pageDots(const TGmPageModel& model, int pageIndex, int dpi, const PageCalibration& calibration = {});
