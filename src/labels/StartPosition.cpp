/*
 * Keeps the cells already used on a half-used first sheet, and converts between that set, the
 * start position the user types and the preview's grid in millimetres. before and startPosition
 * turn a 1-based start into the cells before it and back. toggleLeavingOneFree guards clicks so
 * that a sheet keeps at least one free cell. cellAt and usedAreas map between page points and cell
 * numbers counted row by row.
 */
#include "labels/StartPosition.h"

#include <cmath>
#include <stdexcept>

#include "platform/CodePage.h"
#include "platform/Convert.h"

UsedCells UsedCells::before(int startPosition)
{
    UsedCells used;
    // A start of 1 or less marks nothing; a start of 4 marks cells 0, 1 and 2.
    for (int cell = 0; cell < startPosition - 1; ++cell)
        used.cells_.insert(cell);
    return used;
}

void UsedCells::toggle(int cell)
{
    // erase returns how many cells it removed, so a cell not in the set is inserted instead.
    if (!cells_.erase(cell))
        cells_.insert(cell);
}

bool UsedCells::toggleLeavingOneFree(int cell, int cellsPerSheet)
{
    // The toggle is tried on a copy, so a refused toggle leaves this set as it was.
    UsedCells after = *this;
    after.toggle(cell);
    if (after.countWithin(cellsPerSheet) >= cellsPerSheet)
        return false;
    *this = std::move(after);
    return true;
}

int UsedCells::countWithin(int cellsPerSheet) const
{
    int n = 0;
    for (int cell : cells_)
        n += cell < cellsPerSheet ? 1 : 0;
    return n;
}

int UsedCells::startPosition() const
{
    int cell = 0;
    // Used cells {0, 1, 3} stop the loop at cell 2, which gives start position 3; used cells after
    // the first free one do not change the result.
    while (contains(cell))
        ++cell;
    return cell + 1;
}

int startPositionOf(const std::string& text, int cellsPerSheet)
{
    int start = 0;
    try {
        start = StrToInt(text);
    } catch (const EConvertError&) {
        // Text that is no whole number becomes 0, so it gets the same refusal as a number out of
        // range.
        start = 0;
    }
    if (start < 1 || start > cellsPerSheet)
        throw std::invalid_argument(
            codepage::fromUtf8("起始位置必須是 1 到 " + std::to_string(cellsPerSheet) + " 之間的整數 (每頁的標籤數)."));
    return start;
}

std::optional<int> cellAt(const CellGrid& g, double x, double y)
{
    // With top 10, cellHeight 20 and y 35, i = floor(25 / 20) = 1; a point above or left of the
    // grid gives a negative row or column.
    const double i = std::floor((y - g.top) / g.cellHeight);
    const double j = std::floor((x - g.left) / g.cellWidth);
    // The negated comparisons refuse NaN too.
    if (!(i >= 0 && i < g.rows && j >= 0 && j < g.cols))
        return std::nullopt;
    return static_cast<int>(i) * g.cols + static_cast<int>(j);
}

std::vector<CellArea> usedAreas(const UsedCells& used, const CellGrid& g)
{
    std::vector<CellArea> areas;
    for (int cell = 0; cell < g.cells(); ++cell)
        if (used.contains(cell))
            areas.push_back({g.left + (cell % g.cols) * g.cellWidth, g.top + (cell / g.cols) * g.cellHeight,
                             g.cellWidth, g.cellHeight});
    return areas;
}
