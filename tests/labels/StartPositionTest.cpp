// A half-used sheet without the window: the start position typed or given on the command
// line, the cells pointed at on the preview, and the areas it hatches.
#include <gtest/gtest.h>

#include <cmath>

#include "labels/StartPosition.h"
#include "platform/CodePage.h"

namespace {

const CellGrid kSheet{10, 15.15, 63.33, 26.7, 10, 3}; // A4, 3 x 10

TEST(StartPosition, AStartPositionUsesTheCellsBeforeIt)
{
    const UsedCells used = UsedCells::before(5);
    EXPECT_EQ(used.countWithin(30), 4);
    EXPECT_EQ(used.startPosition(), 5);
    EXPECT_EQ(UsedCells::before(1), UsedCells());
    for (const char* text : {"1", "30", " 7"})
        EXPECT_NO_THROW(startPositionOf(text, 30)) << text;
    for (const char* text : {"0", "31", "-1", "x", "", "2.5"}) {
        try {
            startPositionOf(text, 30);
            ADD_FAILURE() << "accepted " << text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(codepage::toUtf8(e.what()), "起始位置必須是 1 到 30 之間的整數 (每頁的標籤數).") << text;
        }
    }
}

TEST(StartPosition, APointOfThePageFindsItsCell)
{
    const struct {
        double x, y;
        std::optional<int> cell;
    } cases[] = {
        {10.01, 15.2, 0},
        {73.34, 15.2, 1},           // just inside column 1
        {73.32, 41.84, 0},          // just inside cell 0's corner
        {199.9, 282.1, 29},         // the last cell
        {9.99, 20, std::nullopt},   // left of the cells
        {100, 15.1, std::nullopt},  // above them
        {200, 282.1, std::nullopt}, // right of it
        {std::nan(""), 20, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellAt(kSheet, c.x, c.y), c.cell) << c.x << ", " << c.y;
}

TEST(StartPosition, CellsToggleButNeverAllOfThem)
{
    UsedCells used;
    for (int cell : {0, 4, 4, 2})
        EXPECT_TRUE(used.toggleLeavingOneFree(cell, 6));
    EXPECT_EQ(used.countWithin(6), 2);
    EXPECT_EQ(used.startPosition(), 2);
    EXPECT_EQ(usedAreas(used, {10, 20, 30, 40, 2, 3}), (std::vector<CellArea>{{10, 20, 30, 40}, {70, 20, 30, 40}}));

    for (int cell : {1, 3, 4})
        EXPECT_TRUE(used.toggleLeavingOneFree(cell, 6));
    EXPECT_FALSE(used.toggleLeavingOneFree(5, 6)); // the last free cell stays free
    EXPECT_FALSE(used.contains(5));
    EXPECT_EQ(used.startPosition(), 6);
    // Cells beyond a sheet that shrank are neither hatched nor counted.
    EXPECT_EQ(usedAreas(used, {0, 0, 10, 10, 1, 2}).size(), 2u);
}

} // namespace
