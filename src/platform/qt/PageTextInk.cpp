/*
 * Measures page texts in millimetres from Qt font metrics built at twelve times the 96 dpi scale
 * with hinting off. metricsOf builds one metrics object per font on first use, and every other
 * method goes through it. lineBox caches each font and text's advance, and inkBox caches its glyph
 * bounds in pixels, so repeated label texts are measured once. Each box is then placed at the
 * text's own corner and scaled to millimetres.
 */
#include "platform/qt/PageTextInk.h"

#include <QFontMetricsF>

#include "platform/qt/CanvasFont.h"
#include "platform/qt/QtText.h"

namespace {

// Measured at 1152 dots per inch (12 device pixels per 96-dpi pixel), as texts print.
constexpr double kScale = 12.0;
// 25.4 / 1152, about 0.022 mm per measuring pixel, which turns every pixel metric into
// millimetres.
constexpr double kMmPerPixel = 25.4 / (96.0 * kScale);

} // namespace

PageTextInk::PageTextInk() = default;
PageTextInk::~PageTextInk() = default;

QFontMetricsF& PageTextInk::metricsOf(const TFont& font)
{
    // operator[] inserts an empty slot for a font not seen before, and it is filled just below.
    // The map owns the metrics by unique_ptr, so the returned reference stays valid as other fonts
    // are added.
    std::unique_ptr<QFontMetricsF>& slot = metrics_[font];
    if (!slot) {
        QFont qfont = canvasQFont(font, kScale);
        qfont.setHintingPreference(QFont::PreferNoHinting);
        slot = std::make_unique<QFontMetricsF>(qfont);
    }
    return *slot;
}

double PageTextInk::lineHeight(const TFont& font)
{
    const QFontMetricsF& metrics = metricsOf(font);
    return (metrics.ascent() + metrics.descent()) * kMmPerPixel;
}

QRectF PageTextInk::lineBox(const TFont& font, const TGmTextObject& text)
{
    QFontMetricsF& metrics = metricsOf(font);
    // try_emplace inserts 0.0 only the first time this font and text appear, and fresh tells
    // whether the advance still has to be measured.
    auto [width, fresh] = widths_.try_emplace({font, text.text}, 0.0);
    if (fresh)
        width->second = metrics.horizontalAdvance(toQString(text.text)) * kMmPerPixel;
    return QRectF(text.x, text.y, width->second, lineHeight(font));
}

QRectF PageTextInk::inkBox(const TFont& font, const TGmTextObject& text)
{
    auto [ink, fresh] = inks_.try_emplace({font, text.text});
    if (fresh) {
        QFontMetricsF& metrics = metricsOf(font);
        // Relative to the baseline's start; the painter puts the baseline an ascent below the corner.
        ink->second = metrics.tightBoundingRect(toQString(text.text)).translated(0, metrics.ascent());
    }
    const QRectF& box = ink->second;
    // A text of blanks has no glyph outline, so it gets a null rectangle rather than one placed at
    // the text's corner.
    if (box.isEmpty())
        return {};
    return QRectF(text.x + box.left() * kMmPerPixel, text.y + box.top() * kMmPerPixel, box.width() * kMmPerPixel,
                  box.height() * kMmPerPixel);
}
