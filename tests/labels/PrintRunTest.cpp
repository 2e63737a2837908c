/*
 * Tests how pageLabels splits the selected items' labels into sheets and which outcome outcomeOf
 * picks for that many sheets. FakeItems stands in for the item list. run() turns each sheet into a
 * comma-joined string of its labels' barcodes and then adds "preview" or "print". In the cases
 * shown, one sheet is previewed, two or more are printed, and no labels log nothing at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "labels/PrintRun.h"
#include "labels/PrintSelection.h"

namespace {

// An item list: items with barcode "B<n>", strings and a print count, selected or not.
class FakeItems : public PrintSelection {
public:
    void add(const std::string& barcode, int count, bool selected = true)
    {
        Item item;
        // Ids come from list position starting at 1, so unselected items still use up an id.
        item.id = static_cast<oid_t>(items_.size() + 1);
        item.barcode = barcode;
        // Each item gets six strings named after its barcode, "B-s1" to "B-s6", so a test can tell
        // which item a label came from.
        for (int s = 1; s <= 6; ++s)
            item.strings[static_cast<std::size_t>(s - 1)] = barcode + "-s" + std::to_string(s);
        item.count = count;
        items_.push_back(item);
        // selected_ runs parallel to items_ by index; forEach relies on the two staying the same
        // length.
        selected_.push_back(selected);
    }
    bool empty() const override
    {
        // Reports empty only when nothing is selected, whatever the counts;
        // NoLabelsMeansNothingHappens still gets an empty log from selected items with counts of
        // zero or below.
        for (bool s : selected_)
            if (s)
                return false;
        return true;
    }
    void forEach(const std::function<void(const Item&)>& take) const override
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (selected_[i])
                take(items_[i]);
    }

private:
    std::vector<Item> items_;
    std::vector<bool> selected_;
};

// What the run does with its sheets, each as its labels' barcodes: "B1,B1,B2", then "print"
// or "preview" as the outcome says.
std::vector<std::string> run(const FakeItems& items, int perSheet = 30, int firstSheet = 30)
{
    // firstSheet caps only the first sheet: 8 labels with perSheet 3 and firstSheet 1 give sheets
    // of 1, 3, 3 and 1.
    const std::vector<std::vector<LabelText>> sheets = pageLabels(items, perSheet, firstSheet);
    std::vector<std::string> log;
    for (const auto& sheet : sheets) {
        std::string s;
        for (const LabelText& label : sheet)
            s += (s.empty() ? "" : ",") + label.barcode;
        log.push_back(s);
    }
    switch (outcomeOf(sheets.size())) {
    case PrintRunOutcome::Previewed: log.push_back("preview"); break;
    case PrintRunOutcome::Printed: log.push_back("print"); break;
    // NothingToDo adds no outcome line, so a run without labels logs nothing.
    default: break;
    }
    return log;
}

std::string labels(const std::string& barcode, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + barcode;
    return s;
}

TEST(PrintRun, AFullSheetPrintsOnlyWhenOneMoreLabelNeedsRoom)
{
    struct Case {
        int count;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {30, {labels("B", 30), "preview"}},
        {1, {"B", "preview"}},
        {31, {labels("B", 30), "B", "print"}},
        {61, {labels("B", 30), labels("B", 30), "B", "print"}},
        {60, {labels("B", 30), labels("B", 30), "print"}},
    };
    for (const auto& c : cases) {
        FakeItems items;
        items.add("B", c.count);
        EXPECT_EQ(run(items), c.log) << c.count;
    }
}

TEST(PrintRun, LabelsFollowTheListOrderWithoutGaps)
{
    FakeItems items;
    items.add("A", 2);
    items.add("Z", 0);        // no label, no gap
    items.add("U", 5, false); // not selected
    // A negative count gives no labels, the same as zero.
    items.add("N", -3);
    items.add("B", 3);
    EXPECT_EQ(run(items), (std::vector<std::string>{"A,A,B,B,B", "preview"}));
    // Each label carries its item's strings.
    const auto sheets = pageLabels(items, 30, 30);
    ASSERT_EQ(sheets.size(), 1u);
    // Index 2 is the first B label, coming after the two A labels.
    EXPECT_EQ(sheets[0][2].strings[0], "B-s1");
    EXPECT_EQ(sheets[0][2].strings[5], "B-s6");
    EXPECT_EQ(sheets[0][0].strings[0], "A-s1");
}

TEST(PrintRun, NoLabelsMeansNothingHappens)
{
    FakeItems zero;
    zero.add("A", 0);
    zero.add("B", -1);
    EXPECT_EQ(run(zero), std::vector<std::string>{});
    FakeItems unselected;
    unselected.add("A", 5, false);
    EXPECT_TRUE(unselected.empty());
    EXPECT_EQ(run(unselected), std::vector<std::string>{});
    EXPECT_EQ(run(FakeItems()), std::vector<std::string>{});
    EXPECT_EQ(outcomeOf(0), PrintRunOutcome::NothingToDo);
}

TEST(PrintRun, ASheetSizeChangeBetweenRunsIsHonoured)
{
    FakeItems items;
    items.add("B", 7);
    EXPECT_EQ(run(items, 3, 3), (std::vector<std::string>{"B,B,B", "B,B,B", "B", "print"}));
}

// A half-used first sheet takes fewer labels; the sheets after it are whole.
TEST(PrintRun, AHalfUsedFirstSheetTakesFewerLabels)
{
    FakeItems items;
    items.add("B", 8);
    EXPECT_EQ(run(items, 3, 1), (std::vector<std::string>{"B", "B,B,B", "B,B,B", "B", "print"}));
    EXPECT_EQ(run(items, 30, 8), (std::vector<std::string>{labels("B", 8), "preview"}));
}

} // namespace
