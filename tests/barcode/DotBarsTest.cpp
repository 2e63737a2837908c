// Bars on a printer's whole dots: the module rounded to dots, every element its multiple,
// the bar width reduction in whole dots, and the symbol rasterised as it prints read by zbar.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <map>

#include "barcode/Barcode.h"
#include "platform/DotBars.h"
#include "platform/DotRaster.h"
#include "platform/PageModel.h"
#include "support/GreyPicture.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"

namespace {

// The symbol as the label window puts it on a page: module 1/96 inch, at (x, y) 1/96 inch.
TGmBars onPage(TBarcodeType typ, const std::string& text, int x = 40, int y = 20, int reduction = 0)
{
    TBarcodeSymbol s;
    s.SetTyp(typ);
    s.SetText(text);
    s.SetLeft(x);
    s.SetTop(y);
    s.SetHeight(60);
    s.SetBarWidthReduction(reduction);
    TGmPageModel page([](const TFont&, const std::string&) { return 0.0; });
    s.DrawBarcode(page.Canvas());
    return std::get<TGmBars>(page.Page(0).objects.at(0));
}

// Widths of the bars and of the spaces between them, left to right.
struct Elements {
    std::vector<int> bars, spaces;
};

Elements elementsOf(const TDotBars& dots)
{
    Elements e;
    for (std::size_t i = 0; i < dots.bars.size(); ++i) {
        e.bars.push_back(dots.bars[i].width());
        if (i > 0)
            e.spaces.push_back(dots.bars[i].left - dots.bars[i - 1].right);
    }
    return e;
}

TEST(DotBars, EveryElementIsAWholeMultipleOfTheRoundedModule)
{
    const TGmBars ean = onPage(bcCodeEAN13, "4006381333931");
    const struct {
        double dpi;
        int n;
        bool widened;
    } cases[] = {
        {203, 2, false}, // 2.11 dots per module round to 2: 190 dots for 200.9 placed
        {300, 3, false}, {600, 6, false},
        {150, 2, true}, // 1.56 round to 2: 41.6 dots wider than placed, more than a module
        {50, 1, true},  // never less than one dot
    };
    for (const auto& c : cases) {
        const TDotBars dots = snapToDots(ean, c.dpi);
        EXPECT_EQ(dots.dotsPerModule, c.n) << c.dpi;
        EXPECT_EQ(dots.width(), 95 * c.n) << c.dpi;
        EXPECT_EQ(dots.widenedBeyondModule(), c.widened) << c.dpi;
        // The first bar on the whole dot nearest to where it was placed.
        EXPECT_EQ(dots.box.left, std::lround(40 / 96.0 * c.dpi)) << c.dpi;
        EXPECT_EQ(dots.bars.front().left, dots.box.left);
        const Elements e = elementsOf(dots);
        EXPECT_EQ(*std::min_element(e.bars.begin(), e.bars.end()), c.n) << c.dpi;
        EXPECT_EQ(*std::min_element(e.spaces.begin(), e.spaces.end()), c.n) << c.dpi;
        for (int w : e.bars)
            EXPECT_EQ(w % c.n, 0) << c.dpi;
        for (int w : e.spaces)
            EXPECT_EQ(w % c.n, 0) << c.dpi;
    }
}

TEST(DotBars, BarWidthReductionThinsEveryBarInWholeDots)
{
    // 85 um is one dot at 300 dpi: bars lose it, spaces gain it, centres stay.
    const TDotBars full = snapToDots(onPage(bcCode128B, "Tolvane"), 300);
    const TDotBars thin = snapToDots(onPage(bcCode128B, "Tolvane", 40, 20, 85), 300);
    ASSERT_EQ(full.bars.size(), thin.bars.size());
    for (std::size_t i = 0; i < full.bars.size(); ++i) {
        EXPECT_EQ(thin.bars[i].width(), full.bars[i].width() - 1) << i;
        EXPECT_GE(thin.bars[i].left, full.bars[i].left);
        EXPECT_LE(thin.bars[i].right, full.bars[i].right);
    }
    EXPECT_EQ(thin.box, full.box);
    // Half a millimetre would leave nothing of a narrow bar: it keeps one dot.
    const TDotBars hairline = snapToDots(onPage(bcCode128B, "Tolvane", 40, 20, 500), 203);
    for (const TDotRect& bar : hairline.bars)
        EXPECT_GE(bar.width(), 1);
}

TEST(DotBars, ShortBarsStandOnTheBaseline)
{
    const TDotBars dots = snapToDots(onPage(bcCodePostNet, "1234"), 300);
    std::map<int, int> tops;
    for (const TDotRect& bar : dots.bars) {
        EXPECT_EQ(bar.bottom, dots.box.bottom);
        ++tops[bar.top];
    }
    ASSERT_EQ(tops.size(), 2u); // tall and short
    EXPECT_EQ(tops.begin()->first, dots.box.top);
    EXPECT_EQ(tops.begin()->second, 2 + 2 * 4); // frame bars and two tall bars per digit
}

TEST(DotRaster, ASymbolRasterisedAsItPrintsScansWithZbar)
{
    REQUIRE_TOOLS("zbarimg");
    const struct {
        TBarcodeType typ;
        std::string text;
        std::string read;
        int reduction;
    } cases[] = {
        {bcCodeEAN13, "4006381333931", "4006381333931", 0},
        {bcCode128B, "Tolvane-128", "Tolvane-128", 0},
        {bcCode39, "CODE-39", "CODE-39", 60}, // no dot at 203 dpi, one at 300 and 600
        {bcCode_2_5_interleaved, "12345", "012345", 0},
    };
    for (double dpi : {203.0, 300.0, 600.0}) {
        for (const auto& c : cases) {
            const TGmBars bars = onPage(c.typ, c.text, 40, 20, c.reduction);
            const TDotBars dots = snapToDots(bars, dpi);
            const int margin = 12 * dots.dotsPerModule;
            const QImage image =
                testsupport::pictureOf(rasterizeDots(dots, bars.barColor, nullptr, margin, margin, 1 << 20));
            // Exactly the printer's dots: each bar black over its own columns, the rest white.
            const int row = image.height() / 2;
            for (const TDotRect& bar : dots.bars) {
                const int x = bar.left - dots.box.left + margin;
                EXPECT_EQ(image.pixel(x, row), QColor(Qt::black).rgb());
                EXPECT_EQ(image.pixel(x - 1, row), QColor(Qt::white).rgb());
                EXPECT_EQ(image.pixel(x + bar.width() - 1, row), QColor(Qt::black).rgb());
                EXPECT_EQ(image.pixel(x + bar.width(), row), QColor(Qt::white).rgb());
            }
            testsupport::TempDir dir;
            ASSERT_TRUE(image.save(QString::fromStdString(dir.file("symbol.png"))));
            auto run = testsupport::runCommand("zbarimg -q --raw --nodbus -Si25.min-length=4 '" +
                                               dir.file("symbol.png") + "'");
            while (!run.output.empty() && run.output.back() == '\n')
                run.output.pop_back();
            EXPECT_EQ(run.output, c.read) << c.text << " at " << dpi << " dpi";
        }
    }
}

} // namespace
