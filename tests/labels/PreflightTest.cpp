// The check before every print, on sheets the real label window lays out: values its
// symbology refuses or changes, symbols and quiet zones off the cell or the paper or under a
// string or another symbol, value lines off the label, and symbols that zxing-cpp cannot read
// back at the printer's dots.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <sstream>

#include "labels/CheckedSheets.h"
#include "labels/Preflight.h"
#include "platform/CodePage.h"
#include "platform/qt/FontSubstitutions.h"
#include "platform/qt/PrinterResolution.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/PrintTestSupport.h"

using namespace printtest;
using testsupport::control;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The label window on the initial sheet without strings, `edit` applied, laying out one
// label per value (string1 of each label is `string1`).
struct Sheet {
    explicit Sheet(const std::vector<std::string>& values, const std::function<void(TBarcode5Form&)>& edit = {},
                   const std::string& string1 = {})
    {
        registerFontSubstitutions(); // the faces texts print in, as the program has them
        storeInitialSheet();
        obtainSetup(window);
        control<QCheckBox>(window, "printString")->setChecked(!string1.empty());
        if (edit)
            edit(window);
        std::vector<LabelText> labels;
        for (const std::string& value : values)
            labels.push_back({codepage::fromUtf8(value), {codepage::fromUtf8(string1), "", "", "", "", ""}});
        window.setSheetLabels(labels);
        window.refreshClick();
    }

    // The problems the check of the window's layout finds for that printer.
    std::vector<std::string> problemsFor(const PrinterDots& printer)
    {
        PreflightCheck check = preflightFor(window.readLayout(false), printer);
        check.checkSheet(window.previewModel(), 0, window.renderedSheet(), 1);
        return lines(codepage::toUtf8(preflightReport(check.problems())));
    }

    // The problems found for a printer of `dpi` (0: not known), one report line each (UTF-8).
    std::vector<std::string> problems(int dpi)
    {
        PreflightCheck check(dpi);
        check.checkSheet(window.previewModel(), 0, window.renderedSheet(), 1);
        return lines(codepage::toUtf8(preflightReport(check.problems())));
    }

    TBarcode5Form window;
};

const std::vector<std::string> kNone;

// Every type of the label window reads back as the value it shows, on a thermal label
// printer's 203 and 300 dpi and where the printer does not tell its resolution.
TEST(Preflight, EveryTypeOfTheLabelWindowScansAsItsValue)
{
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {0, {"Tolvane-128", "ab 12", "}~{"}},
        {1, {"TOLV128", "A-1"}},
        {2, {"CODE-39", "12345", "A.B $"}},
        {3, {"CODE93", "A-B"}},
        {4, {"123456", "12345", "00012345678905"}},
        {5, {"400638133393", "123", "4006381333931"}},
        {6, {"9638507", "1234567"}},
        {7, {"03600029145", "12345678901"}},
    };
    for (const auto& [code, values] : cases)
        for (int dpi : {203, 300, 0}) {
            Sheet sheet(values,
                        [code = code](TBarcode5Form& w) { control<QComboBox>(w, "code")->setCurrentIndex(code); });
            EXPECT_EQ(sheet.problems(dpi), kNone) << "type " << code << " at " << dpi << " dpi";
        }
}

// The linear types after the 2D ones in the list: those the decoder reads scan as their
// values, and every one keeps its own quiet zone inside the cell (1 mm from the cell's edge is
// too close for all of them).
TEST(Preflight, TheFurtherLinearTypesScanAndKeepTheirQuietZones)
{
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {12, {"120345", "7"}},
        {13, {"120345", "7"}},
        {14, {"Tv-39", "a.b"}},
        {15, {"TOLV-128A", "A_B"}},
        {16, {"12345", "00"}},
        {17, {"Tv-93", "x%y"}},
        {18, {"1234"}},
        {19, {"12345"}},
        {20, {"40-12$5", "1.5:3/"}},
        {21, {"123456", "01234565"}},
        {22, {"654321"}},
        {23, {"42", "7"}},
        {24, {"52495"}},
        {25, {"TOLV-A1"}},
        {26, {"0123456789", "123"}},
    };
    for (const auto& [code, values] : cases) {
        const auto type = [code = code](TBarcode5Form& w) { control<QComboBox>(w, "code")->setCurrentIndex(code); };
        for (int dpi : {203, 300, 0}) {
            Sheet sheet(values, type);
            EXPECT_EQ(sheet.problems(dpi), kNone) << "type " << code << " at " << dpi << " dpi";
        }
        Sheet close({values.front()}, [&](TBarcode5Form& w) {
            type(w);
            control<QLineEdit>(w, "horizontal")->setText("1");
        });
        const std::vector<std::string> found = close.problems(0);
        ASSERT_EQ(found.size(), 1u) << "type " << code;
        EXPECT_NE(found.front().find("條碼連同靜區超出標籤格: 左邊"), std::string::npos) << found.front();
    }
}

// The 2D types too, each 8 mm high with its quiet zone on every side inside the cell and no
// value line; GS1 data scans without its brackets, FNC1 after the variable-length fields.
TEST(Preflight, EveryTwoDimensionalTypeScansAsItsValue)
{
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {8, {"https://例.tw/品項?id=42", "TOLV-QR"}},
        {9, {"TOLV-DM", "資料矩陣"}},
        {10, {"(01)09501101530003(10)L0T-7(17)251231", "[01]09501101530003"}},
        {11, {"Tolvane PDF417", "條碼"}},
    };
    for (const auto& [code, values] : cases)
        for (int dpi : {203, 300, 0}) {
            Sheet sheet(values, [code = code](TBarcode5Form& w) {
                control<QComboBox>(w, "code")->setCurrentIndex(code);
                control<QLineEdit>(w, "height")->setText("8");
                control<QCheckBox>(w, "display")->setChecked(false);
            });
            EXPECT_EQ(sheet.problems(dpi), kNone) << "type " << code << " at " << dpi << " dpi";
        }
}

// What the check says of the faults a layout or a value can have, each in a small sheet.
TEST(Preflight, EachFaultIsNamedForItsLabel)
{
    struct Case {
        const char* what;
        std::vector<std::string> values;
        std::function<void(TBarcode5Form&)> edit;
        std::string string1;
        int dpi;
        std::vector<std::string> expected;
    };
    auto set = [](std::initializer_list<std::pair<const char*, const char*>> boxes) {
        return [boxes = std::vector(boxes)](TBarcode5Form& w) {
            for (const auto& [box, text] : boxes)
                control<QLineEdit>(w, box)->setText(QString::fromUtf8(text));
        };
    };
    const Case cases[] = {
        {"a string over the bars",
         {"TOLV-1", "TOLV-2"},
         set({{"string1H", "12"}, {"string1V", "13"}}),
         "特價",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 字串「特價」蓋住條碼.", "條碼 TOLV-2, 第 1 頁第 2 格: 字串「特價」蓋住條碼."}},
        {"a string in the quiet zone",
         {"TOLV-1"},
         set({{"string1H", "2"}, {"string1V", "13"}, {"horizontal", "8"}}),
         "NT$",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 字串「NT$」在條碼的靜區內."}},
        {"a string above the bars", {"TOLV-1"}, set({{"string1V", "6"}}), "特價", 203, {}},
        {"a symbol past the page edge",
         {"TOLV-1", "TOLV-2", "TOLV-3"},
         set({{"horizontal", "55"}}),
         "",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 條碼連同靜區超出標籤格: 右邊 19.26 mm.",
          "條碼 TOLV-1, 第 1 頁第 1 格: 條碼文字「TOLV-1」超出標籤: 右邊 9.59 mm.",
          "條碼 TOLV-2, 第 1 頁第 2 格: 條碼連同靜區超出標籤格: 右邊 19.49 mm.",
          "條碼 TOLV-2, 第 1 頁第 2 格: 條碼文字「TOLV-2」超出標籤: 右邊 9.76 mm.",
          "條碼 TOLV-3, 第 1 頁第 3 格: 條碼超出紙張: 右邊 6.84 mm.",
          "條碼 TOLV-3, 第 1 頁第 3 格: 條碼文字「TOLV-3」超出標籤: 右邊 9.69 mm."}},
        {"symbols over each other",
         {"TOLV-1", "TOLV-2"},
         set({{"cellWidth", "20"}}),
         "",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 條碼連同靜區超出標籤格: 右邊 12.54 mm.",
          "條碼 TOLV-1, 第 1 頁第 1 格: 與第 2 格的條碼重疊.",
          "條碼 TOLV-1, 第 1 頁第 1 格: 條碼文字「TOLV-1」超出標籤: 右邊 2.92 mm.",
          "條碼 TOLV-2, 第 1 頁第 2 格: 條碼連同靜區超出標籤格: 右邊 12.69 mm.",
          "條碼 TOLV-2, 第 1 頁第 2 格: 條碼文字「TOLV-2」超出標籤: 右邊 3.03 mm."}},
        {"a neighbour in the quiet zone",
         {"TOLV-1", "TOLV-2"},
         set({{"cellWidth", "27"}, {"horizontal", "2.6"}}),
         "",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 條碼連同靜區超出標籤格: 左邊 0.12 mm, 右邊 3.16 mm.",
          "條碼 TOLV-1, 第 1 頁第 1 格: 第 2 格的條碼在此條碼的靜區內.",
          "條碼 TOLV-2, 第 1 頁第 2 格: 條碼連同靜區超出標籤格: 左邊 0.09 mm, 右邊 3.19 mm.",
          "條碼 TOLV-2, 第 1 頁第 2 格: 第 1 格的條碼在此條碼的靜區內."}},
        {"a bar width reduction too strong for 203 dpi",
         {"TOLV-1"},
         set({{"barWidthReduction", "500"}}),
         "",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 以 203 dpi 列印時掃描不出條碼."}},
        {"dots that widen every module",
         {"TOLV-1"},
         {},
         "",
         150,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 對齊印表機的點後, 條碼比設定的寬 7.48 mm, 多於一個模組."}},
        {"characters Code 128 cannot carry",
         {"TOLV-1", "特價A"},
         {},
         "",
         203,
         {"條碼 特價A, 第 1 頁第 2 格: Code128B 不能編碼的字元會印成空格, 條碼會印成「      A」."}},
        // 21 modules in 8 mm print 3 dots each at 203 dpi: 4 modules of quiet zone are 1.50 mm,
        // the symbol's top 0.49 mm below the cell's on whole dots.
        {"a QR code's quiet zone above the cell",
         {"TOLV-1"},
         [](TBarcode5Form& w) {
             control<QComboBox>(w, "code")->setCurrentIndex(8);
             control<QLineEdit>(w, "height")->setText("8");
             control<QLineEdit>(w, "vertical")->setText("0.5");
         },
         "",
         203,
         {"條碼 TOLV-1, 第 1 頁第 1 格: 條碼連同靜區超出標籤格: 上邊 1.01 mm."}},
        {"an EAN value with a letter",
         {"4006381333931", "40063813339A", "9638507"},
         [](TBarcode5Form& w) { control<QComboBox>(w, "code")->setCurrentIndex(5); },
         "",
         203,
         {"條碼 40063813339A, 第 1 頁第 2 格: EAN13 條碼的首字串必須是數字."}},
        {"a Code 93 value with a lower-case letter",
         {"CODE93", "Code93"},
         [](TBarcode5Form& w) { control<QComboBox>(w, "code")->setCurrentIndex(3); },
         "",
         203,
         {"條碼 Code93, 第 1 頁第 2 格: 條碼含有 Code93 不能編碼的字元."}},
    };
    for (const Case& c : cases) {
        Sheet sheet(c.values, c.edit, c.string1);
        EXPECT_EQ(sheet.problems(c.dpi), c.expected) << c.what;
    }
}

} // namespace

namespace {

// A module the user chose: an EAN/UPC symbol is held to GS1's magnification on the printer
// it goes to (75 % on a thermal printer), as the printer's dots make it, and a symbol the
// module makes too large for its cell is named; the dots widening it is no finding then.
TEST(Preflight, AChosenModuleIsHeldToItsMagnificationAndItsCell)
{
    const struct {
        int code;
        const char* value;
        const char* module;
        PrinterDots printer;
        std::vector<std::string> expected;
    } cases[] = {
        {5, "4006381333931", "0.2", {300, false}, {"條碼 4006381333931, 第 1 頁第 1 格: 放大率 51% (模組 0.169 mm), 低於 80% 下限."}},
        {5, "4006381333931", "0.25", {203, false}, {"條碼 4006381333931, 第 1 頁第 1 格: 放大率 76% (模組 0.250 mm), 低於 80% 下限."}},
        {5, "4006381333931", "0.25", {203, true}, {}},
        {5, "4006381333931", "0.33", {203, true}, {}},
        {7, "400638133390", "0.26", {0, false}, {"條碼 400638133390, 第 1 頁第 1 格: 放大率 79% (模組 0.260 mm), 低於 80% 下限."}},
        // The symbol's corner lies on a whole 1/96 inch, 0.24 mm left of the 5 mm typed.
        {5, "4006381333931", "0.5", {203, true}, {"條碼 4006381333931, 第 1 頁第 1 格: 條碼連同靜區超出標籤格: 左邊 0.74 mm."}},
        {0, "4006381333931", "0.4", {300, false}, {"條碼 4006381333931, 第 1 頁第 1 格: 條碼連同靜區超出標籤格: 右邊 21.07 mm."}},
        {0, "4006381333931", "0.2", {300, false}, {}},
        // The value line, centred under a symbol that starts 5 mm in, is wider than it.
        {8, "4006381333931", "0.5", {203, false},
         {"條碼 4006381333931, 第 1 頁第 1 格: 條碼文字「4006381333931」超出標籤: 左邊 0.41 mm."}},
    };
    for (const auto& c : cases) {
        Sheet sheet({c.value}, [&](TBarcode5Form& w) {
            control<QComboBox>(w, "code")->setCurrentIndex(c.code);
            control<QLineEdit>(w, "moduleWidth")->setText(c.module);
            control<QLineEdit>(w, "vertical")->setText("3");
        });
        EXPECT_EQ(sheet.problemsFor(c.printer), c.expected) << c.code << " " << c.module << " at " << c.printer.dpi;
    }
}

} // namespace
