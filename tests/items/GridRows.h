#pragma once
// The exchange grid (grid column 1 = sheet column A) to and from UTF-8 rows.
#include "platform/CodePage.h"
#include "platform/StringGrid.h"

#include <string>
#include <vector>

inline StringGrid gridOf(const std::vector<std::vector<std::string>>& rows, int columns = 8)
{
    StringGrid grid(columns + 1, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            grid.setCell(static_cast<int>(c) + 1, static_cast<int>(r), codepage::fromUtf8(rows[r][c]));
    return grid;
}

inline std::vector<std::vector<std::string>> utf8Rows(const StringGrid& grid)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 1; c < grid.colCount(); ++c)
            rows.back().push_back(codepage::toUtf8(grid.cell(c, r)));
    }
    return rows;
}
