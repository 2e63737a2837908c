/*
 * Writes a string grid to an .xlsx workbook. It first checks that the grid fits one worksheet,
 * both its row count and each cell's length in UTF-16 units, and throws XlsFileError before any
 * file is touched. Then, inside replaceFile, it streams the cells row by row into a temporary
 * workbook. Whole numbers in the count column, below the heading, go out as numbers. Every other
 * non-empty cell goes out as escaped text in the "@" format.
 */
#include "items/XlsxWriter.h"

#include "items/BatchConvert.h"
#include "items/FileAccess.h"
#include "items/ItemSheet.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace {

constexpr std::size_t kCountColumn = 7; // H

// Takes only an optional minus sign and digits filling the whole text: "12" gives 12.0, while "",
// "+5", " 5" and "12a" give nullopt.
std::optional<double> wholeNumber(const std::string& text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return static_cast<double>(value);
}

// A text that itself looks like an escaped character (_x0041_) keeps its underscore
// escaped (_x005F_), as Excel writes it; libxlsxwriter escapes control characters only.
std::string escapeLookalikes(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Example: "_x0041_" matches (a '_' six places on, four hex digits between), so the output
        // is "_x005F_x0041_".
        if (text.compare(i, 2, "_x") == 0 && i + 6 < text.size() && text[i + 6] == '_' &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 2,
                        text.begin() + static_cast<std::ptrdiff_t>(i) + 6,
                        [](unsigned char c) { return std::isxdigit(c); }))
            out += "_x005F";
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

void writeXlsxFile(const std::string& path, const StringGrid& grid)
{
    const auto rows = gridRows(grid, codepage::toUtf8);
    if (rows.size() > ItemSheet::kMaxRows)
        throw XlsFileError(xlsWriteErrorText(path, "一個工作表最多 " + std::to_string(ItemSheet::kMaxRows) + " 列"));
    for (const auto& row : rows)
        for (const std::string& text : row)
            if (ItemSheet::utf16Length(text) > ItemSheet::kMaxCellChars)
                throw XlsFileError(
                    xlsWriteErrorText(path, "一個儲存格最多 " + std::to_string(ItemSheet::kMaxCellChars) + " 個字元"));

    replaceFile(path, [&](const std::string& temp) {
        // Rows go out one by one as they are written instead of being held for the end.
        lxw_workbook_options options = {};
        // In this mode, rows must be written in ascending order, which the loop below keeps.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
        if (!book)
            throw XlsFileError(xlsWriteErrorText(path, "無法建立活頁簿"));
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        lxw_format* text = workbook_add_format(book);
        format_set_num_format(text, "@");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                const std::string& cell = rows[r][c];
                // Empty cells are skipped, so the sheet leaves them blank.
                if (cell.empty())
                    continue;
                const auto row = static_cast<lxw_row_t>(r);
                const auto col = static_cast<lxw_col_t>(c);
                // r > 0 keeps the heading row as text even when it looks numeric.
                std::optional<double> count = r > 0 && c == kCountColumn ? wholeNumber(cell) : std::nullopt;
                if (count)
                    worksheet_write_number(sheet, row, col, *count, nullptr);
                else
                    worksheet_write_string(sheet, row, col, escapeLookalikes(cell).c_str(), text);
            }
        }
        // A close error is thrown from inside the lambda, and it names the target path rather than
        // temp.
        if (lxw_error error = workbook_close(book); error != LXW_NO_ERROR)
            throw XlsFileError(xlsWriteErrorText(path, lxw_strerror(error)));
    });
}
