// Drawing a symbol: bars and text lines on the plain canvas and on the preview page, checked
// by recorded calls, by pixels, and by zbar reading the rendered picture.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "LinearOracle.h"
#include "barcode/Barcode.h"
#include "platform/PageModel.h"
#include "platform/qt/ImageCanvas.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

namespace {

// Records what the symbol asks of a plain canvas; every character is 7 pixels wide.
class RecordingCanvas : public TCanvas {
public:
    struct Poly {
        std::vector<TPoint> points;
        TColor pen;
        TColor brush;
        int penWidth;
    };
    struct Text {
        int x;
        int y;
        std::string text;
        TFont font;
        TColor brush;
        TBrushStyle brushStyle;
    };
    std::vector<Poly> polys;
    std::vector<Text> texts;
    int charWidth = 7;

    void Polygon(const std::vector<TPoint>& points) override
    {
        polys.push_back({points, Pen.Color, Brush.Color, Pen.Width});
    }
    void TextOut(int x, int y, const std::string& text) override
    {
        texts.push_back({x, y, text, Font, Brush.Color, Brush.Style});
    }
    int TextWidth(const std::string& text) override { return charWidth * static_cast<int>(text.size()); }
};

// Page text widths of 7 pixels (1/96 inch) per character.
TGmTextMeasure sevenPixelsPerChar()
{
    return [](const TFont&, const std::string& text) { return 7.0 * static_cast<double>(text.size()) / 96.0; };
}

int pagePixels(double mm) { return static_cast<int>(std::lround(ConvertValue(mm, gmMillimeters, gmPixels))); }

std::vector<TGmTextObject> pageTexts(const TGmPageModel& model)
{
    std::vector<TGmTextObject> texts;
    for (const auto& object : model.Page(0).objects)
        if (const auto* t = std::get_if<TGmTextObject>(&object))
            texts.push_back(*t);
    return texts;
}

std::vector<TGmBars> pageBars(const TGmPageModel& model)
{
    std::vector<TGmBars> bars;
    for (const auto& object : model.Page(0).objects)
        if (const auto* b = std::get_if<TGmBars>(&object))
            bars.push_back(*b);
    return bars;
}

TBarcodeSymbol ean13(const std::string& text)
{
    TBarcodeSymbol s;
    s.SetText(text);
    s.SetLeft(10);
    s.SetTop(20);
    s.SetHeight(30);
    return s;
}

// Renders on a white picture with a quiet margin and returns what zbar reads, or "" when
// zbar is missing (the caller skips).
std::string renderAndDecode(TBarcodeSymbol& s, const std::string& zbarOptions, int margin = 40)
{
    const int w = s.GetCanvasWidth() + 2 * margin;
    const int h = s.GetCanvasHeight() + 2 * margin;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    s.SetLeft(margin);
    s.SetTop(margin);
    TImageCanvas canvas(image);
    s.DrawBarcode(canvas);
    testsupport::TempDir dir;
    const std::string png = dir.file("symbol.png");
    EXPECT_TRUE(image.save(QString::fromStdString(png)));
    auto run = testsupport::runCommand("zbarimg -q --raw --nodbus " + zbarOptions + " " + png);
    while (!run.output.empty() && (run.output.back() == '\n' || run.output.back() == '\r'))
        run.output.pop_back();
    return run.output;
}

} // namespace

// Checks the order and geometry of what the plain canvas receives: first one background box in
// Color, then one box for each dark element of the MakeData pattern, with pen and brush both in
// ColorBar.
TEST(BarcodeDraw, PlainCanvasPaintsTheBackgroundOnceThenTheBars)
{
    TBarcodeSymbol s = ean13("4006381333931");
    // A background other than white, so the background polygon is drawn; the end of the test shows
    // that white suppresses it.
    s.SetColor(0x00EEEEEE);
    s.SetColorBar(0x00112233);
    RecordingCanvas canvas;
    s.DrawBarcode(canvas);
    const std::string pattern = s.MakeData();
    const int W = s.GetWidth();
    ASSERT_EQ(W, 95);

    // A background that is not the paper's: once, beneath the whole symbol.
    ASSERT_FALSE(canvas.polys.empty());
    const auto& background = canvas.polys.front();
    EXPECT_EQ(background.brush, 0x00EEEEEEu);
    // Corners run down the left edge, across the bottom and up the right edge: x from 10 to 10 +
    // 95 - 1 = 104 covers exactly 95 columns, and y runs from Top 20 to Top + Height = 50.
    const std::vector<TPoint> box = {{10, 20}, {10, 50}, {10 + W - 1, 50}, {10 + W - 1, 20}};
    EXPECT_EQ(background.points, box);

    // Then one polygon per bar, each over its own columns; no space is painted.
    std::vector<std::vector<TPoint>> expected;
    // Rebuilds the expected boxes by walking the pattern: OneBarProps gives each element's width
    // and kind, and x advances past spaces too, so their columns are skipped rather than painted.
    int x = 10;
    for (char c : pattern) {
        int w;
        TBarLineType t;
        s.OneBarProps(c, w, t);
        if (t != white)
            expected.push_back({{x, 20}, {x, 50}, {x + w - 1, 50}, {x + w - 1, 20}});
        x += w;
    }
    // The extra polygon is the background, which comes first, so bar i is recorded at index i + 1.
    ASSERT_EQ(canvas.polys.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& p = canvas.polys[i + 1];
        EXPECT_EQ(p.points, expected[i]) << "bar " << i;
        EXPECT_EQ(p.pen, 0x00112233u);
        EXPECT_EQ(p.brush, 0x00112233u);
        EXPECT_EQ(p.penWidth, 1);
    }

    // On white, the paper's own colour, only the bars are painted.
    s.SetColor(clWhite);
    RecordingCanvas white;
    s.DrawBarcode(white);
    // The pattern is unchanged, so the count equals the bars alone, with no background polygon.
    EXPECT_EQ(white.polys.size(), expected.size());
}

TEST(BarcodeDraw, PostNetShortBarsStandOnTheBaselineAsZintDrawsThem)
{
    // Left and Top stay at 0, so tall bars span y 0 to 30 and short bars y 18 to 30.
    TBarcodeSymbol s;
    s.SetTyp(bcCodePostNet);
    s.SetText("1");
    s.SetHeight(30);
    RecordingCanvas canvas;
    s.DrawBarcode(canvas);
    const std::string pattern = s.MakeData();
    // Codes from '5' upward are the dark elements and each draws one polygon; lower codes are
    // spaces, so the i-th polygon belongs to the i-th code kept here.
    std::string bars;
    for (char c : pattern)
        if (c >= '5')
            bars += c;
    ASSERT_EQ(canvas.polys.size(), bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(canvas.polys[i].points[0].y, bars[i] >= 'A' ? 30 - 12 : 0) << bars[i]; // two fifths of 30
        EXPECT_EQ(canvas.polys[i].points[1].y, 30);
    }

    // zint's dump: the first row holds the tall bars only, the last row every bar. Drawn
    // with one-module spaces as zint draws them, our top and bottom pixel rows must match.
    REQUIRE_TOOLS("zint");
    const std::string digits = "123455"; // 12345 and its correction digit, which zint adds itself
    // Expects two rows from zint's dump: tall bars only, then every bar.
    const auto rows = linear_oracle::zintRows("-b POSTNET", "12345");
    ASSERT_EQ(rows.size(), 2u);
    s.SetText(digits);
    s.SetRatio(1.0);
    // Height 20 in a picture 21 rows tall: row 0 is the top of the tall bars and row 20 the
    // baseline every bar reaches.
    s.SetHeight(20);
    const int W = s.GetWidth();
    QImage image(W, 21, QImage::Format_RGB32);
    image.fill(Qt::white);
    TImageCanvas picture(image);
    s.DrawBarcode(picture);
    // Reads one pixel row as '1' for black and '0' otherwise, then passes it through
    // withoutTrailingSpace before it is compared with zint's row.
    auto row = [&](int y) {
        std::string bits;
        for (int x = 0; x < W; ++x)
            bits += image.pixel(x, y) == QColor(Qt::black).rgb() ? '1' : '0';
        return linear_oracle::withoutTrailingSpace(bits);
    };
    EXPECT_EQ(row(0), rows[0]);
    EXPECT_EQ(row(20), rows[1]);
}

TEST(BarcodeDraw, TextPositionsOnBothCanvases)
{
    // W = 95, the value line 13 characters of 7 = 91 wide. The page canvas aligns only the
    // bottom line; the plain canvas aligns both.
    const struct {
        TShowTextPosition position;
        int plainX;
        int pageX;
        int y;
    } cases[] = {
        {stpTopLeft, 10, 10, 20},    {stpTopRight, 14, 10, 20},    {stpTopCenter, 12, 10, 20},
        {stpBottomLeft, 10, 10, 51}, {stpBottomRight, 14, 14, 51}, {stpBottomCenter, 12, 12, 51},
    };
    for (const auto& c : cases) {
        TBarcodeSymbol s = ean13("4006381333931");
        s.SetShowText(bcoCode);
        s.SetShowTextPosition(c.position);

        RecordingCanvas plain;
        s.DrawBarcode(plain);
        ASSERT_EQ(plain.texts.size(), 1u);
        EXPECT_EQ(plain.texts[0].x, c.plainX) << c.position;
        EXPECT_EQ(plain.texts[0].y, c.y) << c.position;
        EXPECT_EQ(plain.texts[0].text, "4006381333931");

        // The page uses the same 7-pixels-per-character measure, so its alignment arithmetic
        // matches the plain canvas.
        TGmPageModel page(sevenPixelsPerChar());
        s.DrawBarcode(page.Canvas());
        const auto texts = pageTexts(page);
        ASSERT_EQ(texts.size(), 1u);
        // Page coordinates are in millimetres; pagePixels turns them back into whole pixels for
        // comparison with the plain canvas.
        EXPECT_EQ(pagePixels(texts[0].x), c.pageX) << c.position;
        EXPECT_EQ(pagePixels(texts[0].y), c.y) << c.position;
    }
}

TEST(BarcodeDraw, WideValueLineStartsLeftOfTheSymbol)
{
    TBarcodeSymbol s = ean13("4006381333931");
    s.SetShowText(bcoCode);
    s.SetShowTextPosition(stpBottomCenter);
    RecordingCanvas canvas;
    canvas.charWidth = 10; // 130 wide: (95 - 130) / 2 = -17 after truncation toward zero
    s.DrawBarcode(canvas);
    ASSERT_EQ(canvas.texts.size(), 1u);
    // The result is 10 - 17 = -7: the text is not clamped to the symbol's left edge.
    EXPECT_EQ(canvas.texts[0].x, 10 - 17);
}

TEST(BarcodeDraw, TypeNameLineSitsAboveBySizeOfFont)
{
    const struct {
        int fontHeight;
        int y;
    } cases[] = {{-11, 20 - 28}, {-13, 20 - 32}, {10, 20 + 25}}; // -27.5 -> -28, -32.5 -> -32
    for (const auto& c : cases) {
        TBarcodeSymbol s = ean13("4006381333931");
        TFont font;
        font.Height = c.fontHeight;
        font.Color = 0x000000FF;
        s.SetShowTextFont(font);
        s.SetShowText(bcoBoth);
        s.SetShowTextPosition(stpBottomRight);

        RecordingCanvas plain;
        s.DrawBarcode(plain);
        ASSERT_EQ(plain.texts.size(), 2u);
        EXPECT_EQ(plain.texts[0].text, "4006381333931");
        EXPECT_EQ(plain.texts[1].text, "EAN13");
        // With bcoBoth the type name stays at Left even for stpBottomRight; only the value line is
        // aligned.
        EXPECT_EQ(plain.texts[1].x, 10);
        EXPECT_EQ(plain.texts[1].y, c.y) << c.fontHeight;
        EXPECT_EQ(plain.texts[1].font, font);
        EXPECT_EQ(plain.texts[1].brushStyle, bsClear); // a text line never covers bars

        TGmPageModel page(sevenPixelsPerChar());
        // bcoTyp leaves the type name as the only text, so the page holds a single text object.
        s.SetShowText(bcoTyp);
        s.DrawBarcode(page.Canvas());
        const auto texts = pageTexts(page);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "EAN13");
        EXPECT_EQ(pagePixels(texts[0].x), 10);
        EXPECT_EQ(pagePixels(texts[0].y), c.y);
        // Text objects refer to fonts by key in the page's font table, so the font is looked up
        // there.
        EXPECT_EQ(page.Fonts().at(texts[0].font), font);
    }
}

TEST(BarcodeDraw, CanvasStateIsRestoredAfterDrawing)
{
    TBarcodeSymbol s = ean13("4006381333931");
    s.SetShowText(bcoBoth);
    TFont font;
    font.Name = "Arial";
    font.Height = -20;
    font.Color = 0x00FF0000;
    s.SetShowTextFont(font);

    RecordingCanvas plain;
    plain.Font.Name = "Courier";
    plain.Pen = TPen{0x00ABCDEF, 3};
    plain.Brush = TBrush{0x00123456, bsClear};
    const TFont plainFont = plain.Font;
    s.DrawBarcode(plain);
    // The recording canvas keeps its own Font, Pen and Brush after drawing, even though the text
    // was written in the symbol's Arial font.
    EXPECT_EQ(plain.Font, plainFont);
    EXPECT_EQ(plain.Pen, (TPen{0x00ABCDEF, 3}));
    EXPECT_EQ(plain.Brush, (TBrush{0x00123456, bsClear}));
    EXPECT_EQ(plain.texts[0].font, font);

    TGmPageModel page(sevenPixelsPerChar());
    page.Canvas().Pen = TPen{0x00ABCDEF, 3};
    s.DrawBarcode(page.Canvas());
    EXPECT_EQ(page.Canvas().Pen, (TPen{0x00ABCDEF, 3}));
    // The page canvas's font is back at the default TFont after the symbol has drawn text with its
    // own font.
    EXPECT_EQ(page.Canvas().Font, TFont());

    // A failed encoding draws nothing at all.
    s.SetText("12A");
    RecordingCanvas untouched;
    EXPECT_THROW(s.DrawBarcode(untouched), EBarcodeError);
    EXPECT_TRUE(untouched.polys.empty());
    EXPECT_TRUE(untouched.texts.empty());
}

TEST(BarcodeDraw, PageCanvasGetsTheSymbolAsOneBarsObject)
{
    TBarcodeSymbol s = ean13("4006381333931");
    s.SetBarWidthReduction(40);
    TGmPageModel page(sevenPixelsPerChar());
    s.DrawBarcode(page.Canvas());
    const auto bars = pageBars(page);
    ASSERT_EQ(bars.size(), 1u);
    const TGmBars& b = bars[0];
    // One pixel at 96 per inch in millimetres: Left 10 becomes about 2.646 mm.
    const double pixel = 25.4 / 96; // mm
    EXPECT_NEAR(b.left, 10 * pixel, 1e-9);
    EXPECT_NEAR(b.top, 20 * pixel, 1e-9);
    EXPECT_NEAR(b.unit, pixel, 1e-12);
    EXPECT_EQ(b.module, 1);
    EXPECT_NEAR(b.height, 30 * pixel, 1e-9);
    EXPECT_NEAR(b.width(), 95 * pixel, 1e-9);
    EXPECT_FALSE(b.hasBackground); // white is the paper
    EXPECT_EQ(b.barColor, clBlack);
    EXPECT_EQ(b.barWidthReduction, 40);
    EXPECT_EQ(b.quietLeft, 11); // EAN-13's clear space, in modules
    EXPECT_EQ(b.quietRight, 7);
    EXPECT_EQ(b.value, "4006381333931");
    EXPECT_EQ(b.symbology, "EAN13");

    // The runs are the pattern's elements, alternating bar and space, end to end.
    const std::string pattern = s.MakeData();
    // One run per pattern element, spaces included; every run in this symbol is expected with true
    // as its fourth field.
    ASSERT_EQ(b.runs.size(), pattern.size());
    int x = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        int w;
        TBarLineType t;
        s.OneBarProps(pattern[i], w, t);
        EXPECT_EQ(b.runs[i], (TBarRun{x, w, t != white, true})) << i;
        x += w;
    }

    // A colour other than white makes the page bars carry a background in that colour.
    s.SetColor(0x00CCFFFF);
    TGmPageModel coloured(sevenPixelsPerChar());
    s.DrawBarcode(coloured.Canvas());
    EXPECT_TRUE(pageBars(coloured)[0].hasBackground);
    EXPECT_EQ(pageBars(coloured)[0].background, 0x00CCFFFFu);
}

TEST(BarcodeDraw, BoundingBoxOriginForEachQuadrant)
{
    // W = 95, H = 30; the symbol's first corner (0, 0) lands at the origin.
    const struct {
        double angle;
        TPoint origin;
    } cases[] = {
        {0, {10, 20}},
        {90, {10, 20 + 95}},
        {180, {10 + 95, 20 + 30}},
        {270, {10 + 30, 20}},
        {30, {10, 20 + 47}},       // round(95 * sin 30) = round(47.4999...)
        {120, {10 + 47, 20 + 97}}, // -round(95 * cos 120); round(95 sin 120 - 30 cos 120)
        {225, {10 + 67 + 21, 20 + 21}},
    };
    for (const auto& c : cases) {
        TBarcodeSymbol s = ean13("4006381333931");
        s.SetAngle(c.angle);
        RecordingCanvas canvas;
        s.DrawBarcode(canvas);
        EXPECT_EQ(canvas.polys.front().points.front(), c.origin) << c.angle;
    }
}

TEST(BarcodeDraw, QuarterTurnReadsFromBottomToTop)
{
    TBarcodeSymbol s = ean13("4006381333931");
    s.SetAngle(90);
    const int W = s.GetWidth();
    QImage image(200, 200, QImage::Format_RGB32);
    // Gray rather than white: with the default white Color no background is painted, so any pixel
    // that is not gray was painted by a bar.
    image.fill(Qt::gray);
    TImageCanvas canvas(image);
    s.DrawBarcode(canvas);

    // Height wide, W tall, starting at (Left, Top): the painted box spans x 10..40, y 21..115.
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    // Scans the whole 200 × 200 picture for the bounding box of changed pixels.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::gray).rgb()) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 10 + 30);
    EXPECT_EQ(minY, 20 + 1);
    EXPECT_EQ(maxY, 20 + W);
    // The first bar (start guard) is the bottom row; the space after it, the row above, is
    // left as the paper was.
    EXPECT_EQ(image.pixel(25, 20 + W), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(25, 20 + W - 1), QColor(Qt::gray).rgb());
}

TEST(BarcodeDraw, RenderedSymbolsDecodeWithZbar)
{
    REQUIRE_TOOLS("zbarimg");
    const struct {
        TBarcodeType typ;
        std::string text;
        bool checksum;
        int modul;
        double angle;
        std::string zbarOptions;
        std::string decoded;
    } cases[] = {
        {bcCodeEAN13, "4006381333931", false, 2, 0, "", "4006381333931"},
        {bcCodeEAN13, "590123412345", true, 3, 0, "", "5901234123457"},
        {bcCodeEAN13, "9780201379624", false, 2, 90, "", "9780201379624"},
        {bcCodeEAN13, "4006381333931", false, 2, 180, "", "4006381333931"},
        {bcCodeEAN8, "96385074", false, 2, 0, "", "96385074"},
        {bcCodeUPC_A, "036000291452", false, 2, 0, "-Supca.enable", "036000291452"},
        {bcCodeUPC_A, "012345678905", true, 2, 270, "-Supca.enable", "012345678905"},
        {bcCodeUPC_E0, "123456", true, 2, 0, "-Supce.enable", "00123457"},
        {bcCodeUPC_E0, "4252140", true, 2, 0, "-Supce.enable", "04252146"},
        // Wider than 127 pixels per element: drawn as asked, still read.
        {bcCodeEAN13, "4006381333931", false, 40, 0, "", "4006381333931"},
    };
    for (const auto& c : cases) {
        TBarcodeSymbol s;
        s.SetTyp(c.typ);
        s.SetText(c.text);
        s.SetCheckSum(c.checksum);
        s.SetModul(c.modul);
        s.SetHeight(60 * c.modul);
        s.SetAngle(c.angle);
        // Height is 60 modules and the quiet margin 10 modules, so both grow with modul: at modul
        // 40 the margin is 400 pixels.
        EXPECT_EQ(renderAndDecode(s, c.zbarOptions, 10 * c.modul), c.decoded)
            << s.GetTypText() << " " << c.text << " at " << c.angle;
    }
}

TEST(BarcodeDraw, AddOnsBesideAMainSymbolDecodeWithZbar)
{
    REQUIRE_TOOLS("zbarimg");
    const struct {
        TBarcodeType typ;
        std::string addOn;
        std::string zbarOptions;
    } cases[] = {
        {bcCodeUPC_Supp2, "12", "-Sean2.enable"},
        {bcCodeUPC_Supp2, "87", "-Sean2.enable"},
        {bcCodeUPC_Supp5, "52495", "-Sean5.enable"},
        {bcCodeUPC_Supp5, "90000", "-Sean5.enable"},
    };
    // The add-on starts 9 modules to the right of the main symbol's right edge, and both are drawn
    // at the same Top and Height.
    const int modul = 2, margin = 20 * modul, gap = 9 * modul, height = 60 * modul;
    for (const auto& c : cases) {
        TBarcodeSymbol main = ean13("4006381333931");
        main.SetModul(modul);
        main.SetHeight(height);
        main.SetLeft(margin);
        main.SetTop(margin);
        TBarcodeSymbol addOn;
        addOn.SetTyp(c.typ);
        addOn.SetText(c.addOn);
        addOn.SetModul(modul);
        addOn.SetHeight(height);
        addOn.SetLeft(margin + main.GetWidth() + gap);
        addOn.SetTop(margin);

        // The picture is wide enough for the add-on plus one margin on its right; both symbols are
        // drawn on the same canvas before it is saved.
        QImage image(addOn.Left() + addOn.GetWidth() + margin, height + 2 * margin, QImage::Format_RGB32);
        image.fill(Qt::white);
        TImageCanvas canvas(image);
        main.DrawBarcode(canvas);
        addOn.DrawBarcode(canvas);
        testsupport::TempDir dir;
        const std::string png = dir.file("addon.png");
        ASSERT_TRUE(image.save(QString::fromStdString(png)));
        const auto run = testsupport::runCommand("zbarimg -q --raw --nodbus " + c.zbarOptions + " " + png);
        // zbar reports the add-on joined to the main value or as a line of its own.
        std::istringstream lines(run.output);
        bool found = false;
        for (std::string line; std::getline(lines, line);)
            found = found || line == c.addOn || line == "4006381333931" + c.addOn;
        EXPECT_TRUE(found) << c.addOn << ": " << run.output;
    }
}
