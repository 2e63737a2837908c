/*
 * Stacks the model's pages in a column, each centred across the view with kGap pixels around and
 * between them and sized from millimetres times logical dpi times the zoom. PageRect and
 * contentsSize rebuild this layout from the model on every call, so painting, hit testing and the
 * scroll ranges always agree. Every zoom change goes through applyZoom, which clamps the value and
 * keeps the middle of the view in place. While fitting_ is set, Refresh, resizing and SetMaxZoom
 * work out the fitting zoom again from the first page.
 */
#include "platform/qt/PreviewWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/qt/PagePainter.h"
#include "platform/qt/PageTextMeasure.h"

namespace {
constexpr int kGap = 12; // grey margin around and between the pages
constexpr int kShadow = 3;
} // namespace

TGmPreview::TGmPreview(QWidget* parent) : QAbstractScrollArea(parent), model_(qtTextMeasure())
{
    // paintEvent fills the exposed area itself, so the viewport does not need to clear it first.
    viewport()->setAutoFillBackground(false);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    updateScrollBars();
}

TGmPreview::~TGmPreview() = default;

void TGmPreview::Refresh()
{
    // A fitted preview follows a change of the first page's size.
    if (fitting_)
        fitToPage();
    updateScrollBars();
    viewport()->update();
}

void TGmPreview::SetZoom(int zoom)
{
    fitting_ = false;
    applyZoom(zoom);
}

void TGmPreview::FitPage()
{
    fitting_ = true;
    fitToPage();
}

void TGmPreview::fitToPage()
{
    if (model_.PageCount() == 0)
        return;
    const TGmPageSize& page = model_.Page(0).size;
    const double perMm = logicalDpiX() / 25.4;
    // Room for the page and the grey margin around it, without scroll bars.
    const double across = (width() - 2 * frameWidth() - 2 * kGap - kShadow) / (page.width * perMm);
    const double down = (height() - 2 * frameWidth() - 2 * kGap - kShadow) / (page.height * perMm);
    // A control too small for the margins gives a negative ratio, and the zoom is then left as it
    // was.
    if (!(across > 0 && down > 0))
        return;
    applyZoom(static_cast<int>(std::floor(std::min(across, down) * 100)));
}

void TGmPreview::applyZoom(int zoom)
{
    // The upper bound is raised to kMinZoom so that a maximum set below 5 cannot give std::clamp a
    // high bound under its low one.
    zoom = std::clamp(zoom, kMinZoom, std::max(kMinZoom, maxZoom_));
    if (zoom == zoom_)
        return;
    // Keep the middle of what is shown in the middle.
    const double fx = horizontalScrollBar()->maximum() > 0
                          ? double(horizontalScrollBar()->value() + viewport()->width() / 2) / contentsSize().width()
                          : 0.5;
    const double fy = verticalScrollBar()->maximum() > 0
                          ? double(verticalScrollBar()->value() + viewport()->height() / 2) / contentsSize().height()
                          : 0.0;
    zoom_ = zoom;
    // The ranges must fit the new zoom before the values are set, or the scroll bars would clamp
    // the values to the old ranges.
    updateScrollBars();
    horizontalScrollBar()->setValue(int(fx * contentsSize().width()) - viewport()->width() / 2);
    verticalScrollBar()->setValue(int(fy * contentsSize().height()) - viewport()->height() / 2);
    updateScrollBars();
    viewport()->update();
}

void TGmPreview::SetMaxZoom(int zoom)
{
    // Re-applying the current zoom clamps it under the new maximum, so a preview zoomed past that
    // maximum shrinks at once.
    maxZoom_ = zoom;
    if (fitting_)
        fitToPage();
    else
        applyZoom(zoom_);
}

double TGmPreview::PixelsPerMm() const { return logicalDpiX() / 25.4 * zoom_ / 100.0; }

QRect TGmPreview::PageRect(int index) const
{
    const double k = PixelsPerMm();
    // Pages are centred across whichever is wider, the viewport or the contents, so a narrow page
    // stays in the middle of a wide view.
    const int area = std::max(viewport()->width(), contentsSize().width());
    int y = kGap;
    for (int i = 0; i < model_.PageCount(); ++i) {
        const TGmPageSize& size = model_.Page(i).size;
        // Rounded per page exactly as contentsSize rounds, so page positions and the total height
        // agree to the pixel.
        const QSize pixels(int(std::lround(size.width * k)), int(std::lround(size.height * k)));
        if (i == index)
            return QRect(QPoint((area - pixels.width()) / 2, y), pixels);
        y += pixels.height() + kGap;
    }
    // An index outside the model gives a null rectangle.
    return {};
}

QSize TGmPreview::contentsSize() const
{
    const double k = PixelsPerMm();
    int width = 0;
    // The height starts with the top gap, and then each page adds its height plus the gap below
    // it.
    int height = kGap;
    for (int i = 0; i < model_.PageCount(); ++i) {
        const TGmPageSize& size = model_.Page(i).size;
        width = std::max(width, int(std::lround(size.width * k)));
        height += int(std::lround(size.height * k)) + kGap;
    }
    return {width + 2 * kGap, height};
}

void TGmPreview::updateScrollBars()
{
    const QSize contents = contentsSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contents.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, contents.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void TGmPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (fitting_)
        fitToPage();
    updateScrollBars();
}

void TGmPreview::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    // Drawing from here on is in contents coordinates, the same ones that PageRect returns.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    const double k = PixelsPerMm();
    for (int i = 0; i < model_.PageCount(); ++i) {
        const QRect page = PageRect(i);
        // The shadow is drawn first and offset 3 px down and right, so the white page covers all
        // of it except its right and bottom edges.
        painter.fillRect(page.translated(kShadow, kShadow), Qt::black);
        painter.fillRect(page, Qt::white);
        painter.save();
        painter.setClipRect(page);
        // The page's corner becomes the origin, so paintPage draws in page pixels at k per
        // millimetre.
        painter.translate(page.topLeft());
        paintPage(painter, model_, i, k);
        // Marks are in millimetres of the first page, and are scaled by k like the page they lie
        // on.
        if (i == 0)
            for (const QRectF& area : marked_)
                painter.fillRect(QRectF(area.topLeft() * k, area.size() * k),
                                 QBrush(QColor(96, 96, 96, 160), Qt::BDiagPattern));
        painter.restore();
    }
}

void TGmPreview::SetMarkedAreas(std::vector<QRectF> areas)
{
    marked_ = std::move(areas);
    viewport()->update();
}

std::optional<QPointF> TGmPreview::PagePointAt(const QPoint& viewportPos, int* index) const
{
    // Adding the scroll offsets turns viewport pixels into the contents coordinates that PageRect
    // uses.
    const QPoint contents = viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    for (int i = 0; i < model_.PageCount(); ++i) {
        const QRect page = PageRect(i);
        if (!page.contains(contents))
            continue;
        if (index)
            *index = i;
        // For example, 378 px into a page at 3.78 px per mm is 100 mm.
        return QPointF(contents - page.topLeft()) / PixelsPerMm();
    }
    return std::nullopt;
}

void TGmPreview::mousePressEvent(QMouseEvent* event)
{
    int index = 0;
    const std::optional<QPointF> mm = PagePointAt(event->position().toPoint(), &index);
    if (event->button() == Qt::LeftButton && mm)
        emit pageClicked(index, *mm);
    // The base class still gets the press after the click has been reported.
    QAbstractScrollArea::mousePressEvent(event);
}
