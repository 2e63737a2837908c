// A run that prints directly: its sheets rendered once each, checked, and printed as checked.
#include <gtest/gtest.h>

#include "platform/CodePage.h"

#include <string>
#include <vector>

#include "labels/CheckedSheets.h"
#include "labels/LayoutSamples.h"
#include "labels/PrintRun.h"
#include "labels/PrintSelection.h"
#include "labels/PrintTarget.h"
#include "labels/StartPosition.h"
#include "platform/qt/FontSubstitutions.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/PrinterResolution.h"

namespace {

ItemsAtHand items(int count, const std::string& prefix)
{
    ItemsAtHand all;
    for (int k = 0; k < count; ++k)
        all.add(Item{k + 1, prefix + std::to_string(100000 + k), {"品名", "", "", "", "", ""}, "", 1});
    return all;
}

// Every page a target was handed, as it was handed.
class PageRecorder : public PrintTarget {
public:
    void printSheet(const TGmPageModel& sheet) override { pages.push_back(&sheet); }
    std::vector<const TGmPageModel*> pages;
};

// Each symbol's value line is measured once as its sheet is rendered: 3,000 labels on 100
// sheets measure 3,000 texts when every sheet is rendered once, and twice that when the check
// and the print render their own.
TEST(CheckedSheets, A3000LabelRunRendersEachSheetOnce)
{
    registerFontSubstitutions();
    const TGmTextMeasure qt = qtTextMeasure();
    int measured = 0;
    const TGmTextMeasure counting = [&](const TFont& font, const std::string& text) {
        ++measured;
        return qt(font, text);
    };
    LabelLayout layout = initialLayout();
    layout.strings[5].v = 0; // string 6 beside the bars would reach into the next cell's quiet zone
    const auto sheets = pageLabels(items(3000, "TOLV-"), 30, 30);
    ASSERT_EQ(sheets.size(), 100u);
    const CheckedSheets checked = checkedSheets(layout, sheets, {}, counting, {203});
    EXPECT_EQ(checked.size(), 100u);
    EXPECT_EQ(measured, 3000);
    EXPECT_TRUE(checked.problems().empty()) << checked.problems().front().message;

    // Printing hands over the checked pages themselves, and renders nothing.
    PageRecorder target;
    for (std::size_t s = 0; s < checked.size(); ++s)
        printCopies(target, checked.page(s), [] { return 2; });
    ASSERT_EQ(target.pages.size(), 200u);
    for (std::size_t s = 0; s < checked.size(); ++s)
        EXPECT_EQ(target.pages[2 * s], &checked.page(s));
    EXPECT_EQ(measured, 3000);
}

// The first sheet of a half-used one leaves its used cells empty; the check numbers the
// sheets from 1 and names each problem's cell.
TEST(CheckedSheets, TheFirstSheetKeepsItsUsedCellsAndProblemsNameTheirSheet)
{
    LabelLayout layout = initialLayout();
    layout.code = 5; // EAN13: letters are refused
    layout.printString = false;
    ItemsAtHand run = items(3, "400638");
    run.add(Item{4, "12A", {}, "", 1});
    const UsedCells used = UsedCells::before(29);
    const auto sheets = pageLabels(run, 30, 30 - used.countWithin(30));
    ASSERT_EQ(sheets.size(), 2u);
    const CheckedSheets checked = checkedSheets(layout, sheets, used, qtTextMeasure(), {});
    ASSERT_EQ(checked.problems().size(), 1u) << codepage::toUtf8(preflightReport(checked.problems()));
    EXPECT_EQ(checked.problems()[0].sheet, 2);
    EXPECT_EQ(checked.problems()[0].cell, 2);
    EXPECT_EQ(checked.problems()[0].item, "12A");
}

} // namespace
