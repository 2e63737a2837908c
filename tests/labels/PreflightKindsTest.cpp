// What the check before printing finds, with how serious it is: values the symbology prints
// otherwise than typed, ink off the label or the paper, strings over strings, strings over
// bars that still scan (a warning) or no longer do (an error, read back by zxing-cpp with the
// string's ink painted in), and a symbol wider than its page, refused before it is drawn.
#include <gtest/gtest.h>

#include <functional>

#include "labels/LayoutSamples.h"
#include "labels/Preflight.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "platform/CodePage.h"
#include "platform/qt/FontSubstitutions.h"
#include "platform/qt/PageTextMeasure.h"

namespace {


// The initial layout without strings, `edit` applied.
LabelLayout layoutWith(const std::function<void(LabelLayout&)>& edit)
{
    LabelLayout layout = initialLayout();
    layout.printString = false;
    if (edit)
        edit(layout);
    return layout;
}

LabelText label(const std::string& barcode, std::array<std::string, 6> strings = {})
{
    return {codepage::fromUtf8(barcode), strings};
}

// Each finding as "錯誤 value-changed | 條碼 X, 第 1 頁第 2 格: ..." (UTF-8), in the order found.
std::vector<std::string> findings(const LabelLayout& layout, const std::vector<LabelText>& labels, int dpi = 203)
{
    registerFontSubstitutions();
    TGmPageModel page(qtTextMeasure());
    PreflightCheck check(dpi);
    check.checkSheet(page, 0, renderSheet(layout, labels, UsedCells{}, page), 1);
    std::vector<std::string> out;
    for (const PreflightProblem& p : check.problems())
        out.push_back(std::string(preflightSeverityText(p.severity)) + " " + preflightKindName(p.kind) + " | " +
                      codepage::toUtf8(preflightLine(p)));
    return out;
}

TEST(PreflightKinds, ValuesPrintedOtherwiseThanTypedAreErrors)
{
    struct Case {
        int code;
        std::vector<std::string> values;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Short values are zero-filled and completed as documented; a typed check digit must be right.
        {5,
         {"4710088410139", "4710088410130", "471008841013", "47100884101399", "471008841013099", "123"},
         {"錯誤 value-changed | 條碼 4710088410130, 第 1 頁第 2 格: 檢查碼應為 9, 不是 0, 條碼會印成 4710088410139.",
          "錯誤 value-changed | 條碼 47100884101399, 第 1 頁第 4 格: 多出的數字「9」不會印在條碼裡, 條碼會印成 "
          "4710088410139.",
          "錯誤 value-changed | 條碼 471008841013099, 第 1 頁第 5 格: 檢查碼應為 9, 不是 0; 多出的數字「99」不會印在"
          "條碼裡, 條碼會印成 4710088410139."}},
        {6,
         {"96385074", "96385070", "9638507"},
         {"錯誤 value-changed | 條碼 96385070, 第 1 頁第 2 格: 檢查碼應為 4, 不是 0, 條碼會印成 96385074."}},
        {7,
         {"036000291452", "036000291453", "03600029145"},
         {"錯誤 value-changed | 條碼 036000291453, 第 1 頁第 2 格: 檢查碼應為 2, 不是 3, 條碼會印成 036000291452."}},
        {2,
         {"CODE-39", "Code-39"},
         {"錯誤 value-changed | 條碼 Code-39, 第 1 頁第 2 格: Code39 不能編碼的字元會被略過, 條碼會印成「C-39」."}},
        {0,
         {"Tolvane-128", "特價A"},
         {"錯誤 value-changed | 條碼 特價A, 第 1 頁第 2 格: Code128B 不能編碼的字元會印成空格, 條碼會印成"
          "「      A」."}},
    };
    for (const Case& c : cases) {
        std::vector<LabelText> labels;
        for (const std::string& v : c.values)
            labels.push_back(label(v));
        EXPECT_EQ(findings(layoutWith([&](LabelLayout& l) { l.code = c.code; }), labels), c.expected)
            << "type " << c.code;
    }
}

TEST(PreflightKinds, StringsOffTheLabelOrOverEachOtherAreWarningsOffThePageErrors)
{
    struct Case {
        const char* what;
        std::function<void(LabelLayout&)> edit;
        std::array<std::string, 6> strings;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"string 4 left at 50 mm in a 50 x 30 label",
         [](LabelLayout& l) {
             l.cellWidth = 50;
             l.cellHeight = 30;
         },
         {"", "", "", "DESCRIPTION FOUR", "", ""},
         {"警告 off-label | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「DESCRIPTION FOUR」超出標籤: 右邊 23.28 mm."}},
        {"two lines of string 3, 1 mm apart",
         [](LabelLayout& l) { l.space3 = 1; },
         {"", "", "第一行\n第二行", "", "", ""},
         {"警告 text-over-text | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「第一行」和字串「第二行」重疊."}},
        {"three lines of string 3, 4 mm apart, over the bars",
         [](LabelLayout& l) { l.space3 = 4; },
         {"", "", "第一行\n第二行\n第三行", "", "", ""},
         {"警告 ink-over-bars | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「第三行」蓋住條碼."}},
        {"string 2 on string 1",
         [](LabelLayout& l) { l.strings[1].v = 1; },
         {"品名", "產品: 條碼", "", "", "", ""},
         {"警告 text-over-text | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「品名」和字串「產品: 條碼」重疊."}},
        {"string 1 past the paper's left edge",
         [](LabelLayout& l) {
             l.left = 0;
             l.strings[0].h = -2;
         },
         {"NT$", "", "", "", "", ""},
         {"錯誤 off-page | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「NT$」超出紙張: 左邊 1.96 mm."}},
    };
    for (const Case& c : cases) {
        const LabelLayout layout = layoutWith([&](LabelLayout& l) {
            l.printString = true;
            l.display = false;
            l.vertical = 16; // the symbol below the strings
            c.edit(l);
        });
        EXPECT_EQ(findings(layout, {label("TOLV-1", c.strings)}), c.expected) << c.what;
    }
}

// A string over the bars is a warning while the symbol still scans with its ink painted in;
// a string of solid blocks across short bars stops the scan, which is an error.
TEST(PreflightKinds, AStringOverTheBarsIsAnErrorOnlyWhenTheSymbolNoLongerScans)
{
    const LabelLayout over = layoutWith([](LabelLayout& l) {
        l.printString = true;
        l.strings[0].h = 12;
        l.strings[0].v = 13;
    });
    EXPECT_EQ(findings(over, {label("TOLV-1", {"特價", "", "", "", "", ""})}),
              std::vector<std::string>{"警告 ink-over-bars | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「特價」蓋住條碼."});

    const LabelLayout covered = layoutWith([](LabelLayout& l) {
        l.printString = true;
        l.display = false;
        l.height = 3;
        l.strings[0].h = 2;
        l.strings[0].v = 10;
        l.strings[0].font.font.height = -40;
    });
    EXPECT_EQ(findings(covered, {label("TOLV-1", {"███", "", "", "", "", ""})}),
              (std::vector<std::string>{
                  "警告 ink-over-bars | 條碼 TOLV-1, 第 1 頁第 1 格: 字串「███」蓋住條碼.",
                  "錯誤 unreadable | 條碼 TOLV-1, 第 1 頁第 1 格: 以 203 dpi 列印時掃描不出條碼.",
              }));
}

// A symbol that cannot fit across its page is refused from its computed width: the cell
// stays empty and the sheet goes on.
TEST(PreflightKinds, ASymbolWiderThanItsPageIsRefusedBeforeItIsDrawn)
{
    const LabelLayout layout = layoutWith({});
    TGmPageModel page(qtTextMeasure());
    const RenderedSheet sheet = renderSheet(layout, {{label(std::string(400, 'W')), label("TOLV-2")}}, {}, page);
    ASSERT_EQ(sheet.cells.size(), 2u);
    EXPECT_TRUE(sheet.cells[0].tooWide);
    EXPECT_FALSE(sheet.cells[0].drewSymbol);
    EXPECT_TRUE(sheet.cells[1].drewSymbol);
    EXPECT_EQ(findings(layout, {label(std::string(400, 'W')), label("TOLV-2")}),
              std::vector<std::string>{"錯誤 symbol-too-wide | 條碼 " + std::string(400, 'W') +
                                       ", 第 1 頁第 1 格: 條碼寬 1173.4 mm, 比紙張的寬度 210.0 mm 還寬, 無法列印."});
}

} // namespace
