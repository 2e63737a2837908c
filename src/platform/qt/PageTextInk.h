#pragma once
// Where a text of the page model lies once printed, in millimetres from the paper's corner,
// for checking what a text covers: its line box (cheap) and the outline of its glyphs.
#include <QRectF>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/PageModel.h"

class QFontMetricsF;

class PageTextInk {
public:
    PageTextInk();
    ~PageTextInk();
    PageTextInk(const PageTextInk&) = delete;
    PageTextInk& operator=(const PageTextInk&) = delete;

    // The font's ascent plus descent.
    double lineHeight(const TFont& font);
    // From the text's top-left corner, its advance across and the font's ascent plus descent down.
    QRectF lineBox(const TFont& font, const TGmTextObject& text);
    // The bounds of the glyphs' outlines; empty for a text of blanks.
    QRectF inkBox(const TFont& font, const TGmTextObject& text);

private:
    QFontMetricsF& metricsOf(const TFont& font);

    std::map<TFont, std::unique_ptr<QFontMetricsF>> metrics_;
    // Labels repeat their fixed texts sheet after sheet.
    std::map<std::pair<TFont, std::string>, double> widths_;
    std::map<std::pair<TFont, std::string>, QRectF> inks_; // from the corner, in pixels
};
