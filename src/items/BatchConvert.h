#pragma once
// Converting many cell texts between the code page and a file's encoding in one call:
// opening a converter per cell costs more than reading or writing the whole file.
#include "platform/StringGrid.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// convert(text) for every text, through one call on the texts joined by NULs, which no
// cell text holds and every encoding keeps. Should a conversion not keep them apart,
// each text is converted alone.
template <class Out>
std::vector<Out> convertEach(const std::vector<std::string_view>& texts, Out (*convert)(std::string_view))
{
    const Out all = [&] {
        std::string joined;
        for (std::string_view t : texts) {
            joined += t;
            joined.push_back('\0');
        }
        return convert(joined);
    }();
    std::vector<Out> out;
    out.reserve(texts.size());
    if (static_cast<std::size_t>(std::count(all.begin(), all.end(), 0)) != texts.size()) {
        for (std::string_view t : texts)
            out.push_back(convert(t));
        return out;
    }
    std::size_t pos = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t end = all.find(typename Out::value_type(0), pos);
        out.emplace_back(all, pos, end - pos);
        pos = end + 1;
    }
    return out;
}

// The grid's sheet cells (grid columns 1 and on, every row) converted, row by row.
template <class Out> std::vector<std::vector<Out>> gridRows(const StringGrid& grid, Out (*convert)(std::string_view))
{
    const int cols = std::max(grid.colCount() - 1, 0);
    std::vector<std::string_view> texts;
    texts.reserve(static_cast<std::size_t>(grid.rowCount()) * cols);
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 1; c <= cols; ++c)
            texts.push_back(grid.cell(c, r));
    std::vector<Out> all = convertEach(texts, convert);
    std::vector<std::vector<Out>> rows(static_cast<std::size_t>(grid.rowCount()));
    auto next = all.begin();
    for (auto& row : rows) {
        row.assign(std::make_move_iterator(next), std::make_move_iterator(next + cols));
        next += cols;
    }
    return rows;
}
