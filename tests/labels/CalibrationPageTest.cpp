// The calibration page as a printer's calibration moves it: painted at a printer's dots, as
// printing paints it, and measured on the picture.
#include <gtest/gtest.h>

#include <QPainter>

#include "labels/CalibrationPage.h"
#include "platform/qt/PageTextMeasure.h"
#include "support/PrintTestSupport.h"

using namespace printtest;

namespace {

TEST(CalibrationPage, OffsetsAndScaleMoveEveryCrossAsPrintedOnThePrintersDots)
{
    TGmPageModel page(qtTextMeasure());
    drawCalibrationPage(page, 210, 297, "Test", {});
    const struct {
        int dpi;
        PageCalibration calibration;
    } cases[] = {
        {300, {}}, {300, {1.5, -0.8, 0}}, {203, {1.5, -0.8, 0}}, {300, {-2, 3, 10}}, {203, {0, 0, -8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.calibration.horizontal) + " / " +
                     std::to_string(c.calibration.vertical) + " mm, " + std::to_string(c.calibration.scale));
        const double dotsPerMm = c.dpi / 25.4;
        QImage picture(int(210 * dotsPerMm), int(297 * dotsPerMm), QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            paintCalibratedPage(painter, page, 0, dotsPerMm, c.dpi, c.calibration);
        }
        const double grow = 1 + c.calibration.scale / 1000;
        for (const CalibrationCross& cross : calibrationCrosses(210, 297)) {
            const double x = cross.x * grow + c.calibration.horizontal;
            const double y = cross.y * grow + c.calibration.vertical;
            const QPointF found = crossCentre(picture, dotsPerMm, x, y);
            // Offsets go in whole dots: within a dot, and the line's own width in dots.
            EXPECT_NEAR(found.x(), x, 1.5 / dotsPerMm) << cross.x << ", " << cross.y;
            EXPECT_NEAR(found.y(), y, 1.5 / dotsPerMm) << cross.x << ", " << cross.y;
        }
    }
}

} // namespace
