/*
 * Puts sheet cells into a StringGrid and formats them. cellsFromUtf8 converts a whole table from
 * UTF-8 to the active code page. putRowsInGrid drops empty trailing rows and columns and shifts
 * each cell one column right. numberCellText writes numbers without an exponent where the digits
 * allow.
 */
#include "items/XlsGrid.h"

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/StringGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// rows is taken by value so its cells can be moved into the grid.
void putRowsInGrid(std::vector<std::vector<std::string>> rows, StringGrid& grid)
{
    std::size_t usedRows = 0, usedCols = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].empty()) {
                // usedRows ends at the last row with text, usedCols at the widest such column:
                // {{"a"},{"","b"},{}} give 2 and 2.
                usedRows = r + 1;
                usedCols = std::max(usedCols, c + 1);
            }
        }
    }
    grid.clear();
    grid.setRowCount(0);
    // One extra column: grid column 0 stays empty and sheet column c goes to grid column c + 1.
    grid.setColCount(static_cast<int>(usedCols) + 1);
    grid.setRowCount(static_cast<int>(usedRows));
    for (std::size_t r = 0; r < usedRows; ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < usedCols; ++c)
            grid.setCell(static_cast<int>(c) + 1, static_cast<int>(r), std::move(rows[r][c]));
}

void cellsFromUtf8(std::vector<std::vector<std::string>>& rows)
{
    // Cells never hold a zero byte, so zeros part them in one conversion for all.
    std::string joined;
    std::size_t cells = 0;
    for (const auto& row : rows)
        for (const auto& cell : row) {
            joined += cell;
            joined.push_back('\0');
            ++cells;
        }
    const std::string all = codepage::fromUtf8(joined);
    // A conversion that adds or drops zero bytes no longer lines up with the cells, so each cell
    // is then converted on its own.
    if (static_cast<std::size_t>(std::count(all.begin(), all.end(), '\0')) != cells) {
        for (auto& row : rows)
            for (auto& cell : row)
                cell = codepage::fromUtf8(cell);
        return;
    }
    std::size_t pos = 0;
    for (auto& row : rows)
        for (auto& cell : row) {
            // Each cell is the text between one zero and the next; pos steps past the zero.
            std::size_t end = all.find('\0', pos);
            cell.assign(all, pos, end - pos);
            pos = end + 1;
        }
}

std::string numberCellText(double value)
{
    // Fractions, infinities and NaN go to FloatToStr.
    if (!std::isfinite(value) || value != std::trunc(value))
        return FloatToStr(value);
    // Both 0 and -0 give "0", where %.0f would print "-0".
    if (value == 0)
        return "0";
    char buf[64];
    if (std::fabs(value) < 9007199254740992.0) { // 2^53: every whole number is exact
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    if (std::fabs(value) >= 1e21)
        return FloatToStr(value);
    // Beyond 2^53 only 15 digits mean anything (Excel keeps no more): write those
    // digits and pad with zeros, still without an exponent.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string s = buf;                               // d.dddddddddddddde+XX
    int exponent = std::atoi(s.c_str() + s.find('e') + 1);
    // For 1e20: "1.00000000000000e+20" gives exponent 20 and 15 digits "100000000000000", which
    // the resize pads to 21 digits, a 1 and twenty zeros.
    std::string digits = s.substr(0, 1) + s.substr(2, 14);
    digits.resize(static_cast<std::size_t>(exponent) + 1, '0');
    return (value < 0 ? "-" : "") + digits;
}
