#include "platform/qt/PagePainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/DotBars.h"
#include "platform/DotMatrix.h"
#include "platform/qt/CanvasFont.h"
#include "platform/qt/QtText.h"

namespace {

// Device pixels per 96-dpi pixel: font heights are counted in those.
double pixelScale(double pixelsPerMm) { return pixelsPerMm * 25.4 / 96.0; }

// How far a bar's edges are drawn inside its dots. An edge exactly on a dot boundary leaves
// the boundary dot to the rasteriser's rule (pixel centres, any part of a pixel, or both
// ends rounded down); a quarter of a dot inside, every such rule gives the bar's own dots.
constexpr double kDotInset = 0.25;

class ObjectPainter {
public:
    ObjectPainter(QPainter& painter, const TGmPageModel& model, double pixelsPerMm, double printerDpi)
        : painter_(painter), model_(model), k_(pixelsPerMm), printerDpi_(printerDpi), fonts_(model.Fonts().size())
    {
    }

    void operator()(const TGmBars& bars)
    {
        painter_.setPen(Qt::NoPen);
        rects_.clear();
        if (printerDpi_ > 0)
            placeOnDots(bars);
        else
            placeExactly(bars);
        if (bars.hasBackground) {
            painter_.setBrush(canvasColor(bars.background));
            painter_.drawRect(background_);
        }
        painter_.setBrush(canvasColor(bars.barColor));
        painter_.drawRects(rects_.data(), static_cast<int>(rects_.size()));
    }

    // On a printer the modules on whole dots, each rectangle a little inside them (the row and
    // column runs overlap, so touching modules keep no seam); elsewhere the runs as placed.
    // Either way one call fills them all: a PDF gets one path of rectangles, which readers
    // fill without seams where they meet, at a quarter of the bytes of a general path.
    void operator()(const TGmMatrix& matrix)
    {
        painter_.setPen(Qt::NoPen);
        rects_.clear();
        if (printerDpi_ > 0) {
            const TDotMatrix dots = snapToDots(matrix, printerDpi_);
            const double perDot = k_ * 25.4 / printerDpi_;
            background_ = onDots(dots.box, 0, perDot);
            for (const TDotRect& dark : dots.dark)
                rects_.push_back(onDots(dark, kDotInset, perDot));
        } else {
            const double m = matrix.module * k_;
            const QPointF origin(matrix.left * k_, matrix.top * k_);
            background_ = QRectF(origin, QSizeF(matrix.columns * m, matrix.rows * m));
            for (const TModuleRun& run : matrix.runs)
                rects_.emplace_back(origin + QPointF(run.col * m, run.row * m), QSizeF(run.width * m, run.height * m));
        }
        if (matrix.hasBackground) {
            painter_.setBrush(canvasColor(matrix.background));
            painter_.drawRect(background_);
        }
        painter_.setBrush(canvasColor(matrix.color));
        painter_.drawRects(rects_.data(), static_cast<int>(rects_.size()));
    }

    void operator()(const TGmTextObject& t)
    {
        const TFont& font = model_.Fonts().at(t.font);
        const TBrush& brush = model_.Brushes().at(t.brush);
        PaintFont& paintFont = fontOf(t.font);
        const QFontMetricsF& metrics = paintFont.metrics;
        const QString text = toQString(t.text);
        painter_.setFont(paintFont.font);
        const QPointF topLeft(t.x * k_, t.y * k_);
        if (brush.Style == bsSolid) {
            // Labels repeat their fixed texts cell after cell: each is measured once.
            auto [width, fresh] = paintFont.widths.try_emplace(t.text, 0.0);
            if (fresh)
                width->second = metrics.horizontalAdvance(text);
            painter_.fillRect(QRectF(topLeft, QSizeF(width->second, metrics.height())), canvasColor(brush.Color));
        }
        painter_.setPen(canvasColor(font.Color));
        painter_.drawText(topLeft + QPointF(0, metrics.ascent()), text);
    }

private:
    struct PaintFont {
        QFont font;
        QFontMetricsF metrics;
        std::unordered_map<std::string, qreal> widths;
    };

    // A screen or a PDF file: bars where they were placed; the bar width reduction as a
    // length, leaving every bar at least a quarter of its width.
    void placeExactly(const TGmBars& bars)
    {
        const double top = bars.top * k_;
        const double bottom = (bars.top + bars.height) * k_;
        const double shortTop = (bars.top + bars.height - bars.shortHeight) * k_;
        const double reduction = bars.barWidthReduction / 1000.0 * k_;
        background_ = QRectF(QPointF(bars.left * k_, top), QPointF((bars.left + bars.width()) * k_, bottom));
        for (const TBarRun& run : bars.runs) {
            if (!run.bar)
                continue;
            const double width = run.width * bars.unit * k_;
            const double thinned = std::max(width / 4, width - reduction);
            const double left = (bars.left + run.start * bars.unit) * k_ + (width - thinned) / 2;
            rects_.emplace_back(QPointF(left, run.tall ? top : shortTop), QPointF(left + thinned, bottom));
        }
    }

    // A printer: every module on whole dots of the printer.
    void placeOnDots(const TGmBars& bars)
    {
        const TDotBars dots = snapToDots(bars, printerDpi_);
        const double perDot = k_ * 25.4 / printerDpi_;
        background_ = onDots(dots.box, 0, perDot);
        for (const TDotRect& bar : dots.bars)
            rects_.push_back(onDots(bar, kDotInset, perDot));
    }

    // Dots of the printer in device pixels, `inset` of a dot inside each edge.
    static QRectF onDots(const TDotRect& r, double inset, double perDot)
    {
        return QRectF(QPointF((r.left + inset) * perDot, (r.top + inset) * perDot),
                      QPointF((r.right - inset) * perDot, (r.bottom - inset) * perDot));
    }

    // Built once per pooled font: a sheet reuses a handful of fonts thousands of times.
    PaintFont& fontOf(int index)
    {
        std::optional<PaintFont>& slot = fonts_.at(index);
        if (!slot) {
            QFont font = canvasQFont(model_.Fonts()[index], pixelScale(k_));
            // Outlines as designed: hinting would bend glyphs toward a screen's pixel grid.
            font.setHintingPreference(QFont::PreferNoHinting);
            slot.emplace(PaintFont{font, QFontMetricsF(font, painter_.device()), {}});
        }
        return *slot;
    }

    QPainter& painter_;
    const TGmPageModel& model_;
    double k_;
    double printerDpi_;
    std::vector<std::optional<PaintFont>> fonts_;
    std::vector<QRectF> rects_; // of the symbol being painted
    QRectF background_;
};

} // namespace

void paintPage(QPainter& painter, const TGmPageModel& model, int pageIndex, double pixelsPerMm, double printerDpi)
{
    painter.save();
    ObjectPainter paint(painter, model, pixelsPerMm, printerDpi);
    for (const TGmPageObject& object : model.Page(pageIndex).objects)
        std::visit(paint, object);
    painter.restore();
}
