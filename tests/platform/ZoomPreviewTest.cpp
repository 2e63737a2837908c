// The preview control: real size times the zoom, pages stacked for scrolling, and one
// relayout once a drawing is done.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "platform/qt/PreviewWidget.h"

namespace {

TEST(ZoomPreview, PagesShowAtRealSizeTimesTheZoom)
{
    TGmPreview preview;
    preview.resize(400, 300);
    preview.SetMaxZoom(200);
    // Logical dots per inch over 25.4 give pixels per millimetre, about 3.78 at 96 dpi.
    const double dotsPerMm = preview.logicalDpiX() / 25.4;
    for (int zoom : {5, 40, 100, 200}) {
        preview.SetZoom(zoom);
        const QRect page = preview.PageRect(0);
        // The default page is 210 by 297 mm scaled by the zoom percent; at 96 dpi and zoom 100 the
        // width is about 794 pixels. The tolerance of 1 allows for rounding.
        EXPECT_NEAR(page.width(), 210 * dotsPerMm * zoom / 100, 1) << zoom;
        EXPECT_NEAR(page.height(), 297 * dotsPerMm * zoom / 100, 1) << zoom;
    }
    preview.SetZoom(500);
    // Zoom is clamped to the maximum set above.
    EXPECT_EQ(preview.Zoom(), 200);
}

TEST(ZoomPreview, DrawingIntoThePagesRelaysThemOutOnceWhenDone)
{
    TGmPreview preview;
    preview.resize(400, 300);
    preview.SetZoom(100);
    const int a4Range = preview.verticalScrollBar()->maximum();
    ASSERT_GT(a4Range, 0);

    preview.Model().Clear();
    preview.Model().SetCustomPageSize(100, 50, gmMillimeters);
    // The new page size is not laid out until Refresh, so the scroll range is still that of the A4
    // page.
    EXPECT_EQ(preview.verticalScrollBar()->maximum(), a4Range); // still drawing
    preview.Refresh();
    // A 50 mm tall page needs less scrolling than the 297 mm A4 page.
    EXPECT_LT(preview.verticalScrollBar()->maximum(), a4Range);
    EXPECT_EQ(preview.Model().PageCount(), 1);
    EXPECT_EQ(preview.Model().Page(0).size, (TGmPageSize{100, 50}));
}

} // namespace
