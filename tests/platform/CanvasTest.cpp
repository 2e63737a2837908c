// The surfaces the symbol draws on: page units, the page model, and the picture canvas.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cmath>
#include <stdexcept>

#include "platform/PageModel.h"
#include "platform/qt/ImageCanvas.h"
#include "platform/qt/PageTextMeasure.h"

TEST(PageUnits, ConvertThroughInches)
{
    const struct {
        TGmMeasurement unit;
        double perInch;
    } units[] = {{gmUnits, 2540},       {gmPixels, 96}, {gmMillimeters, 25.4},
                 {gmCentimeters, 2.54}, {gmInches, 1},  {gmTwips, 1440}};
    // Each perInch is one inch in that unit, so converting one unit's inch into any other unit
    // must give that unit's perInch. All 36 pairs are checked, self-pairs included.
    for (const auto& from : units)
        for (const auto& to : units)
            EXPECT_NEAR(ConvertValue(from.perInch, from.unit, to.unit), to.perInch, 1e-9)
                << from.unit << "->" << to.unit;
    // 10 mm is 10 / 25.4 inches, times 96 pixels per inch ≈ 37.795. In gmUnits it is 10 / 25.4 ×
    // 2540 = 1000 exactly.
    EXPECT_NEAR(ConvertValue(10, gmMillimeters, gmPixels), 37.795275590551, 1e-9);
    EXPECT_EQ(ConvertValue(10, gmMillimeters, gmUnits), 1000.0);

    EXPECT_EQ(TGmValue(1, gmInches).GetAsGmUnits(), 2540);
    // 91 / 96 × 2540 ≈ 2407.7, so GetAsGmUnits rounds to the nearest whole unit.
    EXPECT_EQ(TGmValue(91, gmPixels).GetAsGmUnits(), 2408); // 2407.7 rounds up
    EXPECT_NEAR(TGmValue(2.54, gmCentimeters).AsPixels(), 96, 1e-9);
}

TEST(PageModel, ClearLeavesOneEmptyPageAndEmptiesThePools)
{
    // A measure that returns 0 for every text is enough here, since nothing in this test measures
    // text.
    TGmPageModel model([](const TFont&, const std::string&) { return 0.0; });
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.Page(0).size, PaperPageSize(gmA4));

    TGmCanvas& canvas = model.Canvas();
    TGmBars bars;
    bars.left = 96;
    bars.top = 48;
    bars.unit = 2;
    bars.module = 2;
    bars.height = 96;
    bars.shortHeight = 48;
    bars.runs = {{0, 2, true, true}, {2, 4, false, true}, {6, 2, true, false}};
    bars.value = "12";
    // The bars are given in pixels and stored on the page in millimetres: left 96 px = 25.4 mm,
    // top 48 px = 12.7 mm, unit 2 px = 2 × 25.4 / 96 mm.
    canvas.Bars(bars, gmPixels);
    canvas.Font.Height = -20;
    canvas.TextOutLeft(10, 20, "A", gmMillimeters);
    canvas.TextOut(1, 2, "B", gmInches);
    // After NewPage the same canvas draws onto the new page, so "C" lands on page 1 while "A" and
    // "B" stay on page 0.
    model.NewPage();
    canvas.TextOutLeft(0, 0, "C", gmMillimeters);
    ASSERT_EQ(model.PageCount(), 2);
    EXPECT_EQ(model.CurrentPageIndex(), 1);

    const auto& objects = model.Page(0).objects;
    ASSERT_EQ(objects.size(), 3u);
    // Lengths become millimetres; runs, module and value stay as given.
    const auto& onPage = std::get<TGmBars>(objects[0]);
    EXPECT_NEAR(onPage.left, 25.4, 1e-12);
    EXPECT_NEAR(onPage.top, 12.7, 1e-12);
    EXPECT_NEAR(onPage.unit, 2 * 25.4 / 96, 1e-12);
    EXPECT_NEAR(onPage.height, 25.4, 1e-12);
    EXPECT_NEAR(onPage.shortHeight, 12.7, 1e-12);
    // The runs cover 2 + 4 + 2 = 8 units, so width is 8 × unit. moduleSize is module × unit = 4
    // px, given in millimetres.
    EXPECT_NEAR(onPage.width(), 8 * 2 * 25.4 / 96, 1e-12);
    EXPECT_NEAR(onPage.moduleSize(), 4 * 25.4 / 96, 1e-12);
    EXPECT_EQ(onPage.runs, bars.runs);
    EXPECT_EQ(onPage.value, "12");
    const auto& a = std::get<TGmTextObject>(objects[1]);
    EXPECT_EQ(a.text, "A");
    EXPECT_NEAR(a.x, 10, 1e-12);
    EXPECT_NEAR(a.y, 20, 1e-12);
    EXPECT_EQ(model.Fonts().at(a.font).Height, -20);
    const auto& b = std::get<TGmTextObject>(objects[2]);
    // "B" at (1, 2) inches becomes (25.4, 50.8) mm, while "A", already in millimetres, keeps (10,
    // 20).
    EXPECT_NEAR(b.x, 25.4, 1e-12);
    EXPECT_NEAR(b.y, 50.8, 1e-12);
    EXPECT_EQ(a.brush, b.brush); // one brush pooled once
    // Both texts share one font entry in the pool, since the font did not change between them.
    EXPECT_EQ(model.Fonts().size(), 1u);
    EXPECT_EQ(std::get<TGmTextObject>(model.Page(1).objects.at(0)).text, "C");

    // Clear drops the extra page and the pooled fonts and brushes, leaving one empty page current.
    model.Clear();
    EXPECT_EQ(model.PageCount(), 1);
    EXPECT_EQ(model.CurrentPageIndex(), 0);
    EXPECT_TRUE(model.Page(0).objects.empty());
    EXPECT_TRUE(model.Fonts().empty());
    EXPECT_TRUE(model.Brushes().empty());
}

TEST(PageModel, PaperAndCustomSizes)
{
    TGmPageModel model(qtTextMeasure());
    const struct {
        TGmPaperSize paper;
        double width;
        double height;
    } papers[] = {{gmA3, 297, 420},        {gmA4, 210, 297},         {gmA5, 148.5, 210},
                  {gmA6, 105, 148},        {gmB5, 175.768, 249.936}, {gmC5, 162.052, 229.108},
                  {gmLegal, 215.9, 355.6}, {gmLetter, 215.9, 279.4}};
    for (const auto& p : papers) {
        // Each listed paper resizes page 0, with width and height in millimetres.
        model.SetPaperSize(p.paper);
        EXPECT_NEAR(model.Page(0).size.width, p.width, 1e-9) << p.paper;
        EXPECT_NEAR(model.Page(0).size.height, p.height, 1e-9) << p.paper;
    }

    model.SetCustomPageSize(100, 50.5, gmMillimeters);
    EXPECT_EQ(model.Page(0).size, (TGmPageSize{100, 50.5}));
    model.Clear(); // the size stays for the fresh page
    EXPECT_EQ(model.Page(0).size, (TGmPageSize{100, 50.5}));
    model.SetCustomPageSize(4, 6, gmInches);
    // 4 inches is 4 × 25.4 = 101.6 mm, so custom sizes are kept in millimetres whatever unit they
    // are given in.
    EXPECT_NEAR(model.PageSize().width, 101.6, 1e-9);

    // Zero, negative, NaN and infinite lengths throw std::invalid_argument for either side.
    for (double bad : {0.0, -5.0, double(NAN), double(INFINITY)}) {
        EXPECT_THROW(model.SetCustomPageSize(bad, 100, gmMillimeters), std::invalid_argument) << bad;
        EXPECT_THROW(model.SetCustomPageSize(100, bad, gmMillimeters), std::invalid_argument) << bad;
    }
    EXPECT_NEAR(model.PageSize().width, 101.6, 1e-9); // a refused size changes nothing
    // An empty TGmTextMeasure is refused when the model is built.
    EXPECT_THROW(TGmPageModel{TGmTextMeasure{}}, std::invalid_argument);
}

TEST(PageModel, QtMeasureScalesWithTheFont)
{
    TGmPageModel model(qtTextMeasure());
    TGmCanvas& canvas = model.Canvas();
    canvas.Font.Height = -16;
    const double small = canvas.TextWidth("4006381333931").AsPixels();
    canvas.Font.Height = -32;
    const double large = canvas.TextWidth("4006381333931").AsPixels();
    EXPECT_GT(small, 13 * 4.0); // digits are at least a quarter em wide
    EXPECT_LT(small, 13 * 16.0);
    // Doubling the font height from -16 to -32 must double the measured width, within 0.1 of the
    // ratio.
    EXPECT_NEAR(large / small, 2.0, 0.1);
    EXPECT_EQ(canvas.TextWidth("").AsPixels(), 0.0);
}

namespace {

// TColor holds red in the low byte, green next and blue above that, so 0x000000FF is pure red.
QRgb rgb(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).rgb(); }

// The painted box of every pixel that differs from the background.
QRect paintedBox(const QImage& image, QRgb background)
{
    // Returns an empty QRect when every pixel matches the background. Otherwise it returns the
    // union of 1 × 1 rects of the differing pixels, visiting each pixel once.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(ImageCanvas, PolygonCoversItsCornerPixels)
{
    const struct {
        std::vector<TPoint> points;
        QRect box;
    } cases[] = {
        {{{5, 2}, {5, 10}, {5, 10}, {5, 2}}, QRect(5, 2, 1, 9)},      // one pixel wide
        {{{5, 2}, {5, 10}, {7, 10}, {7, 2}}, QRect(5, 2, 3, 9)},      // three wide
        {{{3, 12}, {11, 12}, {11, 11}, {3, 11}}, QRect(3, 11, 9, 2)}, // a quarter-turned bar
    };
    // Corner points are painted inclusively. A degenerate polygon at x 5 from y 2 to 10 gives a 1
    // × 9 box, x 5 to 7 gives width 3, and the turned bar spanning x 3 to 11 and y 11 to 12 gives
    // a 9 × 2 box.
    for (const auto& c : cases) {
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        TImageCanvas canvas(image);
        canvas.Pen.Color = 0x000000FF;
        canvas.Brush.Color = 0x000000FF;
        canvas.Polygon(c.points);
        EXPECT_EQ(paintedBox(image, QColor(Qt::white).rgb()), c.box);
        // Each pixel inside the box must be filled, not just the outline.
        for (int y = c.box.top(); y <= c.box.bottom(); ++y)
            for (int x = c.box.left(); x <= c.box.right(); ++x)
                EXPECT_EQ(image.pixel(x, y), rgb(0x000000FF)) << x << "," << y;
    }
}

TEST(ImageCanvas, TextPaintsItsBackgroundAndGlyphs)
{
    QImage image(200, 60, QImage::Format_RGB32);
    image.fill(Qt::gray);
    TImageCanvas canvas(image);
    canvas.Font.Height = -16;
    canvas.Font.Color = 0x000000FF;
    canvas.Brush.Color = clWhite;
    const std::string text = "4006381";
    // Seven digits at height 16 must measure between 4 and 16 pixels each.
    const int width = canvas.TextWidth(text);
    EXPECT_GT(width, 7 * 4);
    EXPECT_LT(width, 7 * 16);
    // Text in Chinese characters must also measure wider than zero.
    EXPECT_GT(canvas.TextWidth("條碼列印"), 0);

    canvas.TextOut(10, 20, text);
    const QRect box = paintedBox(image, QColor(Qt::gray).rgb());
    // With a white brush the text's background is filled over the grey, so the painted box starts
    // exactly at the TextOut point and is exactly TextWidth wide.
    EXPECT_EQ(box.left(), 10);
    EXPECT_EQ(box.top(), 20);
    EXPECT_EQ(box.width(), width);
    // Pixels that are strongly red with little green belong to the glyphs. More than 10 of them
    // shows the font's colour was used.
    int red = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            red += QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 100;
    EXPECT_GT(red, 10); // the glyphs are in the font's colour

    // A clear brush leaves the background alone.
    QImage clear(200, 60, QImage::Format_RGB32);
    clear.fill(Qt::gray);
    TImageCanvas clearCanvas(clear);
    clearCanvas.Font = canvas.Font;
    // A clear brush draws only the glyphs.
    clearCanvas.Brush.Style = bsClear;
    clearCanvas.TextOut(10, 20, text);
    // The painted area is at most TextWidth wide, and the origin pixel stays grey because no
    // background is filled there.
    EXPECT_LT(paintedBox(clear, QColor(Qt::gray).rgb()).width(), width + 1);
    EXPECT_EQ(clear.pixel(10, 20), QColor(Qt::gray).rgb());
}
