#include "platform/qt/BarRaster.h"

#include <QPainter>

#include "platform/DotBars.h"
#include "platform/qt/CanvasFont.h"

QImage rasterizeBars(const TGmBars& bars, double dpi, int marginDots)
{
    const TDotBars dots = snapToDots(bars, dpi);
    const QPoint origin(dots.box.left - marginDots, dots.box.top - marginDots);
    auto local = [&](const TDotRect& r) {
        return QRect(r.left - origin.x(), r.top - origin.y(), r.width(), r.bottom - r.top);
    };
    QImage image(dots.width() + 2 * marginDots, dots.box.bottom - dots.box.top + 2 * marginDots, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (bars.hasBackground)
        painter.fillRect(local(dots.box), canvasColor(bars.background));
    for (const TDotRect& bar : dots.bars)
        painter.fillRect(local(bar), canvasColor(bars.barColor));
    return image;
}
