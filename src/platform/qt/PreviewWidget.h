#pragma once
// The print preview control: shows the pages of a page model at real size times a zoom
// percentage, one under the other, scrollable.
#include <QAbstractScrollArea>

#include <optional>
#include <vector>

#include "platform/PageModel.h"

class TGmPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TGmPreview(QWidget* parent = nullptr);
    ~TGmPreview() override;

    // The pages shown: whatever draws them draws into the model, then calls Refresh once.
    TGmPageModel& Model() { return model_; }
    const TGmPageModel& Model() const { return model_; }
    // Lays the pages out again and repaints them.
    void Refresh();

    // Integer percentage of the real size; setting it clamps it into [5, the maximum] and
    // ends fitting the page.
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    // The zoom that shows the whole first page in the control, kept so while the control
    // changes size or the page does, until a zoom is set.
    void FitPage();
    bool FitsPage() const { return fitting_; }
    int ZoomIncrement() const { return kZoomIncrement; }
    void SetMaxZoom(int zoom);

    // Screen pixels per millimetre at the current zoom.
    double PixelsPerMm() const;
    // Where page `index` lies in the scrolled contents, in screen pixels.
    QRect PageRect(int index) const;

    // Areas of the first page shown hatched (mm): a mark for the eye, never printed.
    void SetMarkedAreas(std::vector<QRectF> areas);
    const std::vector<QRectF>& MarkedAreas() const { return marked_; }
    // The point of page `index` under a point of the viewport, mm; none off the pages.
    std::optional<QPointF> PagePointAt(const QPoint& viewportPos, int* index = nullptr) const;

signals:
    // A left click on a page, at that point of it (mm).
    void pageClicked(int index, QPointF mm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollBars();
    QSize contentsSize() const;
    void applyZoom(int zoom);
    void fitToPage();

    TGmPageModel model_;
    int zoom_ = 100;
    static constexpr int kZoomIncrement = 10;
    static constexpr int kMinZoom = 5;
    int maxZoom_ = 500;
    bool fitting_ = false;
    std::vector<QRectF> marked_;
};
