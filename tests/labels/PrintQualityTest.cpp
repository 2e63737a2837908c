// What the label window says a printer makes of the module, and the bar width reduction rule.
#include <gtest/gtest.h>

#include "labels/PrintQuality.h"
#include "platform/CodePage.h"
#include "platform/qt/PrinterResolution.h"

namespace {

const double kWindowModule = 25.4 / 96; // the label window's module: one unit of 1/96 inch

TEST(PrintQuality, ModuleInDotsAndMagnificationAgainstGs1Limits)
{
    const struct {
        TBarcodeType type;
        int dpi;
        bool thermal;
        const char* module;
        const char* magnification;
    } cases[] = {
        // 2.1 dots round to 2 at 203 dpi: 0.250 mm, 76 % of 0.330 mm, fine on a thermal printer
        // only; 3.1 dots at 300 dpi and 6.25 at 600 give 0.254 mm.
        {bcCode128B, 203, true, "模組 0.250 mm = 2 點 (203 dpi)", ""},
        {bcCodeEAN13, 203, true, "模組 0.250 mm = 2 點 (203 dpi)", "放大率 76%"},
        {bcCodeEAN13, 203, false, "模組 0.250 mm = 2 點 (203 dpi)", "放大率 76% (低於 80% 下限)"},
        {bcCodeUPC_A, 300, false, "模組 0.254 mm = 3 點 (300 dpi)", "放大率 77% (低於 80% 下限)"},
        {bcCodeEAN8, 600, false, "模組 0.254 mm = 6 點 (600 dpi)", "放大率 77% (低於 80% 下限)"},
        {bcCodeEAN13, 1200, false, "模組 0.275 mm = 13 點 (1200 dpi)", "放大率 83%"},
        {bcCodeEAN13, 120, true, "模組 0.212 mm = 1 點 (120 dpi)", "放大率 64% (低於 75% 下限)"},
        // Unknown resolution: the module as placed on the page.
        {bcCodeEAN13, 0, false, "模組 0.265 mm (列印機解析度不明)", "放大率 80%"},
        {bcCode39, 0, false, "模組 0.265 mm (列印機解析度不明)", ""},
    };
    for (const auto& c : cases) {
        const ModuleReport report = moduleReport(c.type, kWindowModule, c.dpi, c.thermal);
        EXPECT_EQ(codepage::toUtf8(moduleLine(report)), c.module) << c.type << " at " << c.dpi;
        EXPECT_EQ(codepage::toUtf8(magnificationLine(report)), c.magnification) << c.type << " at " << c.dpi;
    }
}

// The label window's lines for its type entry, sample value and height: a 2D symbol's module
// follows the value and the height, and is unknown while either does not make a symbol.
TEST(PrintQuality, ASheetsReportFollowsItsTypeValueAndHeight)
{
    const struct {
        int code;
        const char* value;
        const char* height;
        double moduleWidth;
        PrinterDots printer;
        const char* module; // nullptr: no line
        const char* magnification;
    } cases[] = {
        {0, "QUARN-", "10", 0, {203, true}, "模組 0.250 mm = 2 點 (203 dpi)", ""},
        {5, "123", "10", 0, {}, "模組 0.265 mm (列印機解析度不明)", "放大率 80%"},
        {-1, "123", "10", 0, {}, "模組 0.265 mm (列印機解析度不明)", "放大率 80%"}, // none chosen: EAN-13
        {8, "ABC", "10", 0, {300, false}, "模組 0.508 mm = 6 點 (300 dpi)", ""},    // 21 modules in 9.79 mm
        {8, "ABC", "20", 0, {}, "模組 0.945 mm (列印機解析度不明)", ""},            // 75 units / 21
        {8, "ABC", "ten", 0, {}, nullptr, ""},
        {10, "no application identifier", "10", 0, {}, nullptr, ""},
        // A chosen module: 0.33 mm is 2.64 dots at 203 dpi, which print as 3.
        {5, "123", "10", 0.33, {203, true}, "模組 0.375 mm = 3 點 (203 dpi)", "放大率 114%"},
        {7, "123", "10", 0.33, {300, false}, "模組 0.339 mm = 4 點 (300 dpi)", "放大率 103%"},
        {5, "123", "10", 0.2, {300, false}, "模組 0.169 mm = 2 點 (300 dpi)", "放大率 51% (低於 80% 下限)"},
        {0, "QUARN-", "10", 0.5, {}, "模組 0.500 mm (列印機解析度不明)", ""},
        // A 2D symbol's chosen module does not depend on its height or value.
        {8, "ABC", "ten", 0.5, {300, false}, "模組 0.508 mm = 6 點 (300 dpi)", ""},
    };
    for (const auto& c : cases) {
        const auto report = sheetModuleReport(c.code, c.value, c.height, c.moduleWidth, c.printer);
        ASSERT_EQ(report.has_value(), c.module != nullptr) << c.code << " " << c.value << " " << c.height;
        if (!report)
            continue;
        EXPECT_EQ(codepage::toUtf8(moduleLine(*report)), c.module) << c.code << " " << c.height;
        EXPECT_EQ(codepage::toUtf8(magnificationLine(*report)), c.magnification) << c.code;
    }
}

// The module offered for EAN/UPC: the fewest whole dots that reach 80 %, and the module the
// check before printing holds a layout to.
TEST(PrintQuality, SmallestModuleFor80AndTheLimitOfAChosenModule)
{
    EXPECT_DOUBLE_EQ(smallestModuleFor80(203), 0.375); // 2 dots: 76 %, 3 dots: 114 %
    EXPECT_DOUBLE_EQ(smallestModuleFor80(300), 0.339); // 3 dots: 77 %, 4 dots: 103 %
    EXPECT_DOUBLE_EQ(smallestModuleFor80(600), 0.296); // 6 dots: 77 %, 7 dots: 90 %
    EXPECT_DOUBLE_EQ(smallestModuleFor80(0), 0.264);
    for (int dpi : {203, 300, 600}) {
        const ModuleReport r = moduleReport(bcCodeEAN13, smallestModuleFor80(dpi), dpi, false);
        EXPECT_GE(r.magnification, 80) << dpi;
        EXPECT_LT(moduleReport(bcCodeEAN13, (r.dots - 1) * 25.4 / dpi, dpi, false).magnification, 80) << dpi;
    }
    EXPECT_EQ(lowestMagnificationOf(0, false), 0);
    EXPECT_EQ(lowestMagnificationOf(0.33, false), 80);
    EXPECT_EQ(lowestMagnificationOf(0.25, true), 75);
}

TEST(PrintQuality, ModuleWidthIsZeroOrAReasonableLength)
{
    EXPECT_EQ(moduleWidthOf("0"), 0);
    EXPECT_EQ(moduleWidthOf("0.33"), 0.33);
    EXPECT_EQ(moduleWidthOf("10"), 10);
    for (const char* bad : {"", "-0.3", "0.01", "10.5", "abc", "1e9", "nan"})
        EXPECT_THROW(moduleWidthOf(bad), EModuleWidthError) << bad;
}

TEST(PrintQuality, BarWidthReductionIsWholeMicrometresUpTo999)
{
    EXPECT_EQ(barWidthReductionOf("0"), 0);
    EXPECT_EQ(barWidthReductionOf(" 85 "), 85);
    EXPECT_EQ(barWidthReductionOf("999"), 999);
    EXPECT_EQ(barWidthReductionOf("0085"), 85);
    for (const char* bad : {"", " ", "-1", "1000", "99999999999", "1e2", "8 5", "８５"})
        EXPECT_THROW(barWidthReductionOf(bad), EBarWidthReductionError) << bad;
}

} // namespace
