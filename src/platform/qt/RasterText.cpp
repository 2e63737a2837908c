/*
 * Paints page texts straight into a greyscale dot raster with Qt, so that the texts land on the
 * same dots as the symbol beneath them. Each text's millimetre position is turned into raster
 * pixels at the raster's dpi, less the raster's origin dot. Fonts are scaled from 96 dpi to the
 * raster's dpi with hinting off.
 */
#include "platform/qt/RasterText.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "platform/qt/CanvasFont.h"
#include "platform/qt/QtText.h"

void paintTextsOver(GreyRaster& raster, int x0, int y0, int dpi, const TGmPageModel& model,
                    const std::vector<const TGmTextObject*>& texts)
{
    if (texts.empty() || raster.width <= 0 || raster.height <= 0)
        return;
    // The picture's own bytes: painting goes straight into them.
    QImage picture(raster.pixels.data(), raster.width, raster.height, raster.width, QImage::Format_Grayscale8);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double dotsPerMm = dpi / 25.4;
    for (const TGmTextObject* text : texts) {
        const TFont& font = model.Fonts().at(text->font);
        // For example, at 203 dpi the font is scaled by 203 / 96 ≈ 2.11.
        QFont qfont = canvasQFont(font, dpi / 96.0);
        qfont.setHintingPreference(QFont::PreferNoHinting);
        painter.setFont(qfont);
        painter.setPen(canvasColor(font.Color));
        const QFontMetricsF metrics(qfont, &picture);
        // The baseline goes an ascent below the text's corner. For example, x = 10 mm at 203 dpi
        // is 79.9 dots, less x0.
        painter.drawText(QPointF(text->x * dotsPerMm - x0, text->y * dotsPerMm - y0 + metrics.ascent()),
                         toQString(text->text));
    }
}
