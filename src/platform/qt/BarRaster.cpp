/*
 * Rasterises a symbol held in millimetres at a printer's resolution. snapToDots turns it into
 * whole-dot rectangles, and rasterize paints them onto white paper with a margin around the box.
 */
#include "platform/qt/BarRaster.h"

#include <QPainter>

#include "platform/DotBars.h"
#include "platform/DotMatrix.h"
#include "platform/qt/CanvasFont.h"

namespace {

// White paper `marginDots` wider than `box` on every side, the background in `box` when it
// has one, and the dark rectangles.
QImage rasterize(const TDotRect& box, const std::vector<TDotRect>& dark, TColor color, const TColor* background,
                 int marginDots)
{
    // origin is the image's top-left corner in dot coordinates: box.left 40 with a margin of 8
    // gives origin 32, so the box starts at x 8.
    const QPoint origin(box.left - marginDots, box.top - marginDots);
    auto local = [&](const TDotRect& r) {
        return QRect(r.left - origin.x(), r.top - origin.y(), r.width(), r.bottom - r.top);
    };
    // An RGB32 image has no transparency; the white fill is the paper, margin included.
    QImage image(box.width() + 2 * marginDots, box.bottom - box.top + 2 * marginDots, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The background covers only the box; the margin stays white.
    if (background)
        painter.fillRect(local(box), canvasColor(*background));
    for (const TDotRect& r : dark)
        painter.fillRect(local(r), canvasColor(color));
    return image;
}

} // namespace

QImage rasterizeBars(const TGmBars& bars, double dpi, int marginDots)
{
    const TDotBars dots = snapToDots(bars, dpi);
    return rasterize(dots.box, dots.bars, bars.barColor, bars.hasBackground ? &bars.background : nullptr, marginDots);
}

QImage rasterizeMatrix(const TGmMatrix& matrix, double dpi, int marginDots)
{
    const TDotMatrix dots = snapToDots(matrix, dpi);
    return rasterize(dots.box, dots.dark, matrix.color, matrix.hasBackground ? &matrix.background : nullptr,
                     marginDots);
}
