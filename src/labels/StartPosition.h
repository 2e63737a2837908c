#pragma once
// A half-used sheet of labels: the cells already gone are skipped on the first sheet of the
// next run; every later sheet is full. Held for one run only, never stored.
#include <optional>
#include <set>
#include <string>
#include <vector>

class UsedCells {
public:
    UsedCells() = default;
    // Cells 1 .. start - 1 of a sheet (the start position counts from 1, row by row).
    static UsedCells before(int startPosition);

    // Cells are numbered from 0, row by row.
    bool contains(int cell) const { return cells_.count(cell) > 0; }
    void toggle(int cell);
    // Toggles a cell of a sheet of `cellsPerSheet` unless that would leave no free cell (a
    // sheet that prints nothing); false then.
    bool toggleLeavingOneFree(int cell, int cellsPerSheet);
    bool empty() const { return cells_.empty(); }
    void clear() { cells_.clear(); }
    // How many of a sheet's first `cellsPerSheet` cells are used.
    int countWithin(int cellsPerSheet) const;
    // The first free cell, counted from 1.
    int startPosition() const;
    bool operator==(const UsedCells&) const = default;

private:
    std::set<int> cells_;
};

// The start position typed for a sheet of `cellsPerSheet` cells: a whole number from 1 to
// cellsPerSheet, or std::invalid_argument with the message for the user (active code page).
int startPositionOf(const std::string& text, int cellsPerSheet);

// Where the cells of a sheet lie, mm: what pointing at the preview finds cells by.
struct CellGrid {
    double left = 0, top = 0, cellWidth = 0, cellHeight = 0;
    int rows = 0, cols = 0;
    int cells() const { return rows * cols; }
};

// The cell (from 0, row by row) under a point of the page (mm); none off the cells.
std::optional<int> cellAt(const CellGrid& grid, double x, double y);

// The used cells of the grid as areas of the page (mm), in cell order: what the preview hatches.
struct CellArea {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const CellArea&) const = default;
};
std::vector<CellArea> usedAreas(const UsedCells& used, const CellGrid& grid);
