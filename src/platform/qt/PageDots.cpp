/*
 * Paints a page into an 8-bit grey image with smoothing off, through the same calibrated painting
 * a print job uses, then packs it into one bit per dot.
 */
#include "platform/qt/PageDots.h"

#include <QImage>
#include <QPainter>

#include <cmath>

DotBitmap pageDots(const TGmPageModel& model, int pageIndex, int dpi, const PageCalibration& calibration)
{
    const TGmPageSize size = model.Page(pageIndex).size;
    DotBitmap out;
    // Millimetres to dots, at least one: 100 mm at 203 dpi gives 799.2, rounded to 799 dots, so
    // 100 bytes a row.
    out.width = std::max(1, static_cast<int>(std::lround(size.width * dpi / 25.4)));
    out.height = std::max(1, static_cast<int>(std::lround(size.height * dpi / 25.4)));
    out.bytesPerRow = (out.width + 7) / 8;
    QImage grey(out.width, out.height, QImage::Format_Grayscale8);
    grey.fill(255);
    {
        QPainter painter(&grey);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        paintCalibratedPage(painter, model, pageIndex, dpi / 25.4, dpi, calibration);
    }
    out.bits.assign(static_cast<std::size_t>(out.bytesPerRow) * out.height, 0);
    for (int y = 0; y < out.height; ++y) {
        const uchar* line = grey.constScanLine(y);
        std::uint8_t* row = &out.bits[static_cast<std::size_t>(y) * out.bytesPerRow];
        for (int x = 0; x < out.width; ++x)
            if (line[x] < 128)
                row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    return out;
}
