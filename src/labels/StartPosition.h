#pragma once
// A half-used sheet of labels: the cells already gone are skipped on the first sheet of the
// next run; every later sheet is full. Held for one run only, never stored.
#include <set>
#include <string>

class UsedCells {
public:
    UsedCells() = default;
    // Cells 1 .. start - 1 of a sheet (the start position counts from 1, row by row).
    static UsedCells before(int startPosition);

    // Cells are numbered from 0, row by row.
    bool contains(int cell) const { return cells_.count(cell) > 0; }
    void toggle(int cell);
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
