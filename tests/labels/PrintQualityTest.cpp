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
        PrinterDots printer;
        const char* module; // nullptr: no line
        const char* magnification;
    } cases[] = {
        {0, "QUARN-", "10", {203, true}, "模組 0.250 mm = 2 點 (203 dpi)", ""},
        {5, "123", "10", {}, "模組 0.265 mm (列印機解析度不明)", "放大率 80%"},
        {-1, "123", "10", {}, "模組 0.265 mm (列印機解析度不明)", "放大率 80%"}, // none chosen: EAN-13
        {8, "ABC", "10", {300, false}, "模組 0.508 mm = 6 點 (300 dpi)", ""},    // 21 modules in 9.79 mm
        {8, "ABC", "20", {}, "模組 0.945 mm (列印機解析度不明)", ""},            // 75 units / 21
        {8, "ABC", "ten", {}, nullptr, ""},
        {10, "no application identifier", "10", {}, nullptr, ""},
    };
    for (const auto& c : cases) {
        const auto report = sheetModuleReport(c.code, c.value, c.height, c.printer);
        ASSERT_EQ(report.has_value(), c.module != nullptr) << c.code << " " << c.value << " " << c.height;
        if (!report)
            continue;
        EXPECT_EQ(codepage::toUtf8(moduleLine(*report)), c.module) << c.code << " " << c.height;
        EXPECT_EQ(codepage::toUtf8(magnificationLine(*report)), c.magnification) << c.code;
    }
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
