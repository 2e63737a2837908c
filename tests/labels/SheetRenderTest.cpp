// The renderer called directly: a layout and labels in, a page model out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "labels/LabelLists.h"
#include "labels/LayoutSamples.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "platform/CodePage.h"
#include "platform/PageModel.h"

namespace {

using labeltest::numberedLabels;

// One width unit per 20 bytes, whatever the font; these tests check positions, not widths.
double measure(const TFont&, const std::string& text) { return static_cast<double>(text.size()) / 20; }

// What a rendered page holds: symbols' corners in whole 1/96-inch units, texts in mm.
struct Page {
    // Tests that render twice into one Page expect only the second render's texts and symbols on
    // page 0.
    TGmPageModel model{measure};

    // Objects of one kind from page 0, in drawing order; later pages are not looked at.
    template <class Object> std::vector<const Object*> all() const
    {
        std::vector<const Object*> out;
        for (const auto& object : model.Page(0).objects)
            if (const auto* o = std::get_if<Object>(&object))
                out.push_back(o);
        return out;
    }
    std::vector<const TGmBars*> bars() const { return all<TGmBars>(); }
    std::vector<const TGmTextObject*> texts() const { return all<TGmTextObject>(); }
    // The texts that read `text`.
    std::vector<const TGmTextObject*> texts(const std::string& text) const
    {
        std::vector<const TGmTextObject*> out;
        for (const TGmTextObject* t : texts())
            if (t->text == text)
                out.push_back(t);
        return out;
    }
    // Each bars object's top-left corner, converted to whole units by units().
    std::vector<std::pair<int, int>> barcodeOrigins() const
    {
        std::vector<std::pair<int, int>> out;
        for (const TGmBars* b : bars())
            out.emplace_back(units(b->left), units(b->top));
        return out;
    }
    // Rounds to the nearest unit, while mmToBarcodeUnits truncates. A position placed on a whole
    // truncated unit rounds back to the same number, for example 296 units = 78.317 mm gives 296.
    static int units(double mm) { return static_cast<int>(std::lround(mm / 25.4 * 96)); }
};

// Renders into the page's model with no used cells unless some are given.
RenderedSheet render(const LabelLayout& layout, const std::vector<LabelText>& labels, Page& page,
                     const UsedCells& used = {})
{
    return renderSheet(layout, labels, used, page.model);
}

// One row and one column, so only the first label is drawn.
LabelLayout oneCell(LabelLayout layout)
{
    layout.row = layout.col = 1;
    return layout;
}

TEST(SheetRender, CellsArePlacedInWholeUnitsOfAnInch96th)
{
    LabelLayout layout = initialLayout();
    // Strings off: the value line is still drawn, and it is what texts("QUARN-") counts below.
    layout.printString = false;
    Page page;
    renderSampleSheet(layout, {"QUARN-", {}}, {}, page.model);
    EXPECT_EQ(page.model.Page(0).size, (TGmPageSize{210, 297}));
    const auto origins = page.barcodeOrigins();
    // 10 rows x 3 columns.
    ASSERT_EQ(origins.size(), 30u);
    // Column 1: 10 + 63.33 + 5 = 78.33 mm = 296.05 units; row 0: 15.15 + 12 = 27.15 mm = 102.6.
    EXPECT_EQ(origins[1], std::make_pair(296, 102));
    EXPECT_EQ(origins[0], std::make_pair(56, 102));    // 15 mm = 56.69
    EXPECT_EQ(origins[3], std::make_pair(56, 203));    // row 1: 15.15 + 26.7 + 12 = 53.85 mm = 203.5
    EXPECT_EQ(origins[29], std::make_pair(535, 1010)); // 141.66 mm = 535.4; 267.45 mm = 1010.8
    // Bar height 10 mm: 37 units.
    EXPECT_EQ(Page::units(page.bars().front()->height), 37);
    // The sample sheet shows the sample value in every cell.
    EXPECT_EQ(page.texts("QUARN-").size(), 30u);
}

TEST(SheetRender, UnitConversionTruncatesTowardZero)
{
    // 10 mm is 37.795 units, truncated to 37.
    EXPECT_EQ(mmToBarcodeUnits(10), 37);
    EXPECT_EQ(mmToBarcodeUnits(78.33), 296);
    // -37.8 units' worth truncates toward zero to -37, not down to -38.
    EXPECT_EQ(mmToBarcodeUnits(-37.8 * 25.4 / 96), -37);
    EXPECT_EQ(mmToBarcodeUnits(25.4), 96);
    // -10 mm is -37.795 units, giving -37 just as +10 mm gives 37.
    EXPECT_EQ(mmToBarcodeUnits(-10), -37);
    // Offsets no paper has stay far off the page instead of overflowing the int.
    EXPECT_EQ(mmToBarcodeUnits(1e300), 1000000);
    EXPECT_EQ(mmToBarcodeUnits(-1e300), -1000000);

    LabelLayout layout = oneCell(initialLayout());
    // With the 5 mm horizontal offset, the symbol starts at -10 mm, which is -37 units.
    layout.left = -15; // the barcode starts 10 mm left of the paper
    layout.printString = false;
    Page page;
    render(layout, numberedLabels(1), page);
    ASSERT_EQ(page.bars().size(), 1u);
    // The bars' left is the whole unit count turned back into mm: -37 x 25.4 / 96, about -9.79 mm.
    EXPECT_DOUBLE_EQ(page.bars().front()->left, -37 * 25.4 / 96);
}

TEST(SheetRender, StringsSitAtTheirOffsetsAndTheMemoLinesStepBySpace3)
{
    LabelLayout layout = initialLayout();
    layout.printBarcode = false;
    layout.row = 1;
    layout.col = 2;
    layout.space3 = 4;
    std::vector<LabelText> labels(2, LabelText{"B", {"S1", "S2", "one\r\ntwo\nthree\n", "S4", "S5", "S6"}});
    Page page;
    render(layout, labels, page);
    const auto strings = page.texts();
    ASSERT_EQ(strings.size(), 16u); // (5 one-line strings + 3 memo lines) x 2 cells
    // The layout's top. S1 sits on it, and the memo lines at y0 + 8, 12 and 16 are each one space3
    // apart.
    const double y0 = 15.15;
    const std::vector<std::tuple<std::string, double, double>> cell0 = {
        {"S1", 15, y0},         {"S2", 15, y0 + 4}, {"one", 15, y0 + 8}, {"two", 15, y0 + 12},
        {"three", 15, y0 + 16}, {"S4", 60, y0 + 4}, {"S5", 60, y0 + 8},  {"S6", 60, y0 + 12}};
    // The first eight texts belong to cell 0 in drawing order, so this relies on a cell's strings
    // all being drawn before the next cell's.
    for (std::size_t i = 0; i < cell0.size(); ++i) {
        EXPECT_EQ(strings[i]->text, std::get<0>(cell0[i]));
        EXPECT_DOUBLE_EQ(strings[i]->x, std::get<1>(cell0[i]));
        EXPECT_DOUBLE_EQ(strings[i]->y, std::get<2>(cell0[i]));
    }
    // Text 8 is cell 1's first string: left 10, plus one cell width, plus the 5 mm offset.
    EXPECT_DOUBLE_EQ(strings[8]->x, 10 + 63.33 + 5);
    EXPECT_TRUE(page.bars().empty());

    // Both labels lose their memo, and the same Page is rendered again.
    labels[0].strings[2] = labels[1].strings[2] = "";
    render(layout, labels, page);
    // 5 one-line strings x 2 cells.
    EXPECT_EQ(page.texts().size(), 10u); // an empty memo draws nothing
}

TEST(SheetRender, LabelsFillFreeCellsInOrderAndStopAtTheirEnd)
{
    Page page;
    render(initialLayout(), numberedLabels(7), page);
    // Every text's brush, looked up by its index in Brushes(), must be clear.
    for (const TGmTextObject* t : page.texts())
        EXPECT_EQ(page.model.Brushes().at(t->brush).Style, bsClear)
            << t->text << ": a text background would cover the bars beneath";
    // Each label's value line appears exactly once.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(page.texts("L" + std::to_string(k)).size(), 1u) << k;
    const auto origins = page.barcodeOrigins();
    ASSERT_EQ(origins.size(), 7u);
    EXPECT_EQ(origins[6], std::make_pair(56, 304)); // row 2, column 0: 15.15 + 53.4 + 12 mm
    EXPECT_EQ(page.texts().size(), 7u * 7);         // the value line and six strings

    // Used cells of a half-used sheet stay empty; the labels go on in the next free cell.
    UsedCells used;
    // Cells 0, 1 and 3 are marked used.
    for (int cell : {0, 1, 3})
        used.toggle(cell);
    const RenderedSheet sheet = render(initialLayout(), numberedLabels(3), page, used);
    ASSERT_EQ(sheet.cells.size(), 3u);
    // The three labels take the free cells 2, 4 and 5, in order.
    EXPECT_EQ(sheet.cells[0].index, 2);
    EXPECT_EQ(sheet.cells[1].index, 4);
    EXPECT_EQ(sheet.cells[2].index, 5);
    // Cell 2 is row 0, column 2: 10 + 2 x 63.33 + 5 = 141.66 mm, which is 535 units.
    EXPECT_EQ(page.barcodeOrigins().front(), std::make_pair(535, 102));
}

// A label whose value its symbology refuses leaves its cell empty; the sheet goes on, and
// the cells tell the check before printing what became of each label.
TEST(SheetRender, ARefusedValueLeavesItsCellEmptyAndTheSheetGoesOn)
{
    LabelLayout layout = initialLayout();
    layout.code = 5; // EAN13
    std::vector<LabelText> labels = numberedLabels(5);
    // Barcodes 120 to 124, with label 3's replaced by a value that is not all digits.
    for (int k = 0; k < 5; ++k)
        labels[k].barcode = "12" + std::to_string(k);
    labels[3].barcode = "12A";
    Page page;
    const RenderedSheet sheet = render(layout, labels, page);
    ASSERT_EQ(page.bars().size(), 4u);
    // 120 is padded to 000000000120, and the check digit is 5: 1 x 3 + 2 x 1 + 0 x 3 = 5, and 10 -
    // 5 = 5.
    EXPECT_EQ(page.bars()[0]->value, "0000000001205");
    // Bars 3 belongs to label 4: 000000000124 gives 1 x 3 + 2 + 4 x 3 = 17, so the check digit is
    // 3.
    EXPECT_EQ(page.bars()[3]->value, "0000000001243");
    EXPECT_EQ(page.texts().size(), 4u * 7); // cell 3 gets neither its value line nor strings
    ASSERT_EQ(sheet.cells.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        const RenderedCell& cell = sheet.cells[k];
        EXPECT_EQ(cell.index, k);
        EXPECT_EQ(cell.drewSymbol, k != 3) << k;
        EXPECT_EQ(codepage::toUtf8(cell.refusal), k == 3 ? "EAN13 條碼的首字串必須是數字." : "") << k;
    }
    EXPECT_EQ(sheet.cells[3].barcode, "12A");
    // Cell 4 is row 1, column 1. Its box is the cell's corner without the symbol offsets.
    EXPECT_DOUBLE_EQ(sheet.cells[4].x, 10 + 63.33);
    EXPECT_DOUBLE_EQ(sheet.cells[4].y, 15.15 + 26.7);

    // An encoder's own refusal, in words for the user: interleaved 2 of 5 takes digits only.
    layout.code = 4;
    // Label 3 still holds 12A, so cell 3 is refused here as well.
    labels[1].barcode = "12B";
    const RenderedSheet itf = render(layout, labels, page);
    EXPECT_EQ(codepage::toUtf8(itf.cells[1].refusal), "2_5_interleaved 條碼只能有數字.");
    EXPECT_FALSE(itf.cells[1].drewSymbol);
    EXPECT_TRUE(itf.cells[2].drewSymbol);

    // Barcodes off: nothing is checked.
    layout.code = 5;
    layout.printBarcode = false;
    // The sample sheet's value would be refused for EAN-13, but with barcodes off no cell records
    // a refusal.
    const RenderedSheet noBars = renderSampleSheet(layout, {"12A", {"S1", "", "", "", "", ""}}, {}, page.model);
    for (const RenderedCell& cell : noBars.cells)
        EXPECT_TRUE(cell.refusal.empty());
    // 30 cells, each with its S1 string.
    EXPECT_EQ(page.texts("S1").size(), 30u);
}

TEST(SheetRender, FittedTypesDrawTheCompletedValue)
{
    // Values are padded with leading zeros or cut to the data length before the check digit is
    // added. EAN-13 uses 12 digits: 123 gives 000000000123 plus check digit 6. EAN-8 uses 7
    // digits, so an empty value gives 0000000 plus check digit 0. UPC-A takes 11 digits, and
    // 12345678901 gets check digit 2.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {{5, "123", "0000000001236"},
                                                                          {5, "12345678901234", "1234567890128"},
                                                                          {6, "1234567", "12345670"},
                                                                          {6, "", "00000000"},
                                                                          {7, "12345678901", "123456789012"}};
    for (const auto& [code, text, drawn] : cases) {
        LabelLayout layout = oneCell(initialLayout());
        layout.code = code;
        Page page;
        render(layout, {{text, {}}}, page);
        ASSERT_EQ(page.bars().size(), 1u) << text;
        EXPECT_EQ(page.bars().front()->value, drawn) << text;
    }
}

TEST(SheetRender, LayoutsBeyondTheLimitsAreRefusedBeforeAnyCellIsDrawn)
{
    const struct {
        int rows, cols;
        double cellWidth, cellHeight;
        // A page width of 0 keeps initialLayout's A4 paper; otherwise the case switches to custom
        // paper with that width.
        double pageWidth; // 0: A4
        bool refused;
        LayoutField field;
    } cases[] = {
        {100, 100, 1, 1, 0, false, LayoutField::row}, // 10000 cells of 1 mm: the limits themselves
        {101, 100, 1, 1, 0, true, LayoutField::row},
        {100, 101, 1, 1, 0, true, LayoutField::col},
        {10, 3, 0.999, 26.7, 0, true, LayoutField::cellWidth},
        {10, 3, 63.33, -26.7, 0, true, LayoutField::cellHeight},
        {10, 3, 63.33, 26.7, -210, true, LayoutField::pageWidth},
        {10, 3, 63.33, std::nan(""), 0, true, LayoutField::cellHeight},
        {0, 3, 63.33, 26.7, 0, true, LayoutField::row},
        {-2, -3, 63.33, 26.7, 0, true, LayoutField::row}, // not six labels a sheet
    };
    // Fresh layout each case; only the fields in the table change.
    for (const auto& c : cases) {
        LabelLayout layout = initialLayout();
        layout.printString = false;
        layout.row = c.rows;
        layout.col = c.cols;
        layout.cellWidth = c.cellWidth;
        layout.cellHeight = c.cellHeight;
        if (c.pageWidth != 0) {
            layout.pageSize = kCustomPaper;
            layout.pageWidth = c.pageWidth;
        }
        const std::string name = std::to_string(c.rows) + " x " + std::to_string(c.cols) + " of " +
                                 std::to_string(c.cellWidth) + " x " + std::to_string(c.cellHeight);
        try {
            // Throws before anything is drawn. Only an accepted layout goes on to be rendered, so
            // the 100 x 100 case shows that all 10000 cells are drawn.
            requireSheetLayout(layout);
            EXPECT_FALSE(c.refused) << name;
            Page page;
            renderSampleSheet(layout, {"QUARN-", {}}, {}, page.model);
            EXPECT_EQ(page.texts("QUARN-").size(), 10000u) << name;
        } catch (const ESheetLayoutError& e) {
            EXPECT_TRUE(c.refused) << name;
            EXPECT_EQ(e.field(), c.field) << name;
            if (c.pageWidth != 0) {
                EXPECT_EQ(codepage::toUtf8(e.what()), "紙張的高度和寬度必須是大於 0 的數值.");
            }
            // Rows of 0 or less give the integer message, even when the columns are also wrong,
            // and the field reported is row.
            if (c.rows < 1) {
                EXPECT_EQ(codepage::toUtf8(e.what()), "列數和行數必須是大於 0 的整數.");
            }
        }
    }
}

TEST(SheetRender, PageSizeFollowsThePaperListAndCustomSizes)
{
    LabelLayout layout = oneCell(initialLayout());
    Page page;
    // Paper list index, with the width and height in mm expected from it.
    const std::vector<std::tuple<int, double, double>> cases = {
        {0, 297, 420}, {2, 148.5, 210}, {6, 215.9, 355.6}, {7, 215.9, 279.4}};
    // One Page is reused, so each render replaces the previous size.
    for (const auto& [paper, w, h] : cases) {
        layout.pageSize = paper;
        render(layout, numberedLabels(1), page);
        EXPECT_NEAR(page.model.Page(0).size.width, w, 1e-9) << paper;
        EXPECT_NEAR(page.model.Page(0).size.height, h, 1e-9) << paper;
    }
    layout.pageSize = kCustomPaper;
    layout.pageWidth = 100.5;
    layout.pageHeight = 50;
    render(layout, numberedLabels(1), page);
    EXPECT_EQ(page.model.Page(0).size, (TGmPageSize{100.5, 50}));
    // No paper chosen: the page keeps the size it had.
    layout.pageSize = -1;
    render(layout, numberedLabels(1), page);
    EXPECT_EQ(page.model.Page(0).size, (TGmPageSize{100.5, 50}));
}

// A stored row whose type is none of the list's draws the symbol's own type, EAN-13, on
// every sheet alike.
TEST(SheetRender, NoTypeChosenDrawsTheSymbolsOwnType)
{
    LabelLayout layout = oneCell(initialLayout());
    layout.code = -1;
    Page page;
    const RenderedSheet sheet = render(layout, {{"123", {}}}, page);
    ASSERT_EQ(sheet.cells.size(), 1u);
    // A type of -1 is reported as EAN-13 in the cell.
    EXPECT_EQ(sheet.cells[0].type, bcCodeEAN13);
    // The value is then completed as EAN-13 completes it: 123 gives 000000000123 plus check digit
    // 6.
    EXPECT_EQ(page.bars().front()->value, "0000000001236");
}

} // namespace

namespace {

// Labels a pitch apart: an L7160-like sheet (63.5 x 38.1 mm labels on a 66.0 mm pitch across)
// and a roll two across with 3 mm gaps, whose page is one row as wide as its labels make it.
TEST(SheetRender, CellsLieAPitchApartAndARollsPageIsOneRow)
{
    LabelLayout sheet = initialLayout();
    sheet.row = 7;
    sheet.col = 3;
    sheet.left = 7.2;
    sheet.top = 15.1;
    sheet.cellWidth = 63.5;
    sheet.cellHeight = 38.1;
    // 66 mm between column starts; the vertical pitch stays 0.
    sheet.hPitch = 66;
    Page page;
    const RenderedSheet laid = render(sheet, numberedLabels(21), page);
    ASSERT_EQ(laid.cells.size(), 21u);
    // Cell 4 is row 1, column 1: left plus one horizontal pitch across, and top plus one cell
    // height down.
    EXPECT_DOUBLE_EQ(laid.cells[4].x, 7.2 + 66);
    EXPECT_DOUBLE_EQ(laid.cells[4].y, 15.1 + 38.1); // vPitch 0: the cell's height
    EXPECT_DOUBLE_EQ(laid.cells[20].x, 7.2 + 2 * 66);
    EXPECT_DOUBLE_EQ(laid.cells[20].width, 63.5);
    // A sheet keeps its paper's size whatever the pitch.
    EXPECT_EQ(page.model.Page(0).size, (TGmPageSize{210, 297}));

    LabelLayout roll = initialLayout();
    // Roll paper: the page is one row of col cells, whatever row says.
    roll.pageSize = kRollPaper;
    roll.col = 2;
    roll.row = 10;
    roll.cellWidth = 50;
    roll.cellHeight = 30;
    roll.hPitch = 53;
    roll.vPitch = 33;
    roll.left = 1;
    roll.right = 1.5;
    roll.top = 0.5;
    roll.bottom = 0;
    // Two labels per page, not 10 x 2.
    EXPECT_EQ(labelsPerSheet(roll), 2);
    const RenderedSheet row = render(roll, numberedLabels(5), page);
    ASSERT_EQ(row.cells.size(), 2u);
    // Cell 1 is one horizontal pitch right of the left margin, on the same row.
    EXPECT_DOUBLE_EQ(row.cells[1].x, 1 + 53);
    EXPECT_DOUBLE_EQ(row.cells[1].y, 0.5);
    // Width is left + (col - 1) x hPitch + cellWidth + right = 1 + 53 + 50 + 1.5 = 105.5. Height
    // is top + vPitch = 33.5, not top + cellHeight.
    EXPECT_EQ(page.model.Page(0).size, (TGmPageSize{1 + 53 + 50 + 1.5, 0.5 + 33}));
}

TEST(SheetRender, APitchUnderItsCellAndARollOfMoreThanFourAcrossAreRefused)
{
    const struct {
        int paper, cols;
        double hPitch, vPitch;
        const char* refusal; // nullptr: accepted
        LayoutField field;
    } cases[] = {
        {1, 3, 0, 0, nullptr, LayoutField::hPitch},
        {1, 3, 63.33, 26.7, nullptr, LayoutField::hPitch},
        {1, 3, 63.32, 0, "標籤的間距必須是 0 (與單元相同) 或不小於單元的寬度和高度.", LayoutField::hPitch},
        {1, 3, 0, -1, "標籤的間距必須是 0 (與單元相同) 或不小於單元的寬度和高度.", LayoutField::vPitch},
        {1, 3, std::nan(""), 0, "標籤的間距必須是 0 (與單元相同) 或不小於單元的寬度和高度.", LayoutField::hPitch},
        {kRollPaper, 4, 0, 0, nullptr, LayoutField::col},
        {kRollPaper, 5, 0, 0, "捲筒每列必須有 1 到 4 張標籤 (列數).", LayoutField::col},
        {kRollPaper, 0, 0, 0, "捲筒每列必須有 1 到 4 張標籤 (列數).", LayoutField::col},
    };
    for (const auto& c : cases) {
        LabelLayout layout = initialLayout();
        layout.pageSize = c.paper;
        layout.col = c.cols;
        layout.hPitch = c.hPitch;
        layout.vPitch = c.vPitch;
        const std::string name = std::to_string(c.paper) + " " + std::to_string(c.cols) + " " +
                                 std::to_string(c.hPitch) + " " + std::to_string(c.vPitch);
        try {
            requireSheetLayout(layout);
            // A layout that passes must have no expected refusal.
            EXPECT_EQ(c.refusal, nullptr) << name;
        } catch (const ESheetLayoutError& e) {
            // An unexpected refusal ends the test here, since there is no text to compare it with.
            ASSERT_NE(c.refusal, nullptr) << name;
            EXPECT_EQ(codepage::toUtf8(e.what()), c.refusal) << name;
            EXPECT_EQ(e.field(), c.field) << name;
        }
    }
}

} // namespace
