#pragma once
// The export grid (grid column 1 = sheet column A) made of UTF-8 rows, and what an item
// file's sheet holds, as UTF-8 rows and as items.
#include "items/ItemSheet.h"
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

// The rows kept (the headings, then the items), each as wide as the last column used.
inline std::vector<std::vector<std::string>> sheetRows(const ItemSheet& sheet)
{
    std::vector<std::vector<std::string>> rows(sheet.rowCount());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::uint32_t c = 0; c < sheet.columnCount(); ++c)
            rows[r].emplace_back(sheet.cell(r, c));
    return rows;
}

// The items as an import takes them: texts in the active code page.
inline std::vector<Item> sheetItems(const ItemSheet& sheet)
{
    std::vector<Item> items;
    sheet.forEachItem([&](const FileItem& row) { items.push_back(row.item); });
    return items;
}
