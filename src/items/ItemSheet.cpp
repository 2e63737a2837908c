#include "items/ItemSheet.h"

#include "items/BatchConvert.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "platform/StringGrid.h"

#include <algorithm>
#include <new>

std::size_t ItemSheet::utf16Length(std::string_view utf8)
{
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++units; // a lead byte starts a character
        if (c >= 0xF0)
            ++units; // beyond the BMP: a surrogate pair
    }
    return units;
}

void ItemSheet::set(std::uint64_t row, std::uint64_t col, std::string_view utf8)
{
    if (row >= kMaxRows)
        throw FileFormatError("工作表超過 " + std::to_string(kMaxRows) + " 列");
    if (col >= kColumns || utf8.empty())
        return;
    if (utf8.size() > kMaxCellChars && utf16Length(utf8) > kMaxCellChars)
        throw FileFormatError("第 " + std::to_string(row + 1) + " 列有儲存格超過 " + std::to_string(kMaxCellChars) +
                              " 個字元");
    if (utf8.find('\0') != std::string_view::npos)
        throw FileFormatError("第 " + std::to_string(row + 1) + " 列有儲存格含有空字元 (NUL)");
    if (blockUsed_ + utf8.size() > kBlock) {
        if ((blocks_.size() + 1) * kBlock > kMaxTextBytes)
            throw FileFormatError("資料超過 " + std::to_string(kMaxTextBytes >> 20) + " MB, 無法一次輸入");
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        blockUsed_ = 0;
    }
    if (row >= rows_.size())
        rows_.resize(static_cast<std::size_t>(row) + 1);
    std::copy(utf8.begin(), utf8.end(), blocks_.back().get() + blockUsed_);
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = {
        static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + blockUsed_),
        static_cast<std::uint32_t>(utf8.size())};
    blockUsed_ += utf8.size();
    // Cells may come in any order: the item rows reach as far as column A runs unbroken.
    while (items_ + 1 < rows_.size() && rows_[items_ + 1][0].size > 0)
        ++items_;
}

void ItemSheet::moveTo(StringGrid& grid)
{
    const std::size_t kept = std::min<std::size_t>(rows_.size(), static_cast<std::size_t>(items_) + 1);
    std::uint32_t usedCols = 0;
    for (std::size_t r = 0; r < kept; ++r)
        for (std::uint32_t c = 0; c < kColumns; ++c)
            if (rows_[r][c].size > 0)
                usedCols = std::max(usedCols, c + 1);

    // On a code page other than UTF-8 the texts are converted in one batch, before the grid
    // is touched; in UTF-8 they go to the grid as they are.
    std::vector<std::string> converted;
    if (!codepage::activeIsUtf8()) {
        std::vector<std::string_view> texts;
        for (std::size_t r = 0; r < kept; ++r)
            for (std::uint32_t c = 0; c < usedCols; ++c)
                if (rows_[r][c].size > 0)
                    texts.push_back(text(rows_[r][c]));
        converted = convertEach(texts, codepage::fromUtf8);
    }

    grid.setRowCount(0);
    grid.setColCount(static_cast<int>(usedCols) + 1);
    grid.setRowCount(static_cast<int>(kept));
    auto next = converted.begin();
    for (std::size_t r = 0; r < kept; ++r)
        for (std::uint32_t c = 0; c < usedCols; ++c)
            if (rows_[r][c].size > 0)
                grid.setCell(static_cast<int>(c) + 1, static_cast<int>(r),
                             converted.empty() ? std::string(text(rows_[r][c])) : std::move(*next++));
    blocks_.clear();
    blockUsed_ = kBlock;
    rows_.clear();
    rows_.shrink_to_fit();
}

void readIntoGrid(const std::string& path, StringGrid& grid, const std::function<void(ItemSheet&)>& read)
{
    ItemSheet sheet;
    try {
        read(sheet);
    } catch (const FileFormatError& e) {
        throw XlsFileError(xlsReadErrorText(path, e.what()));
    } catch (const std::bad_alloc&) {
        throw XlsFileError(xlsReadErrorText(path, "記憶體不足"));
    }
    sheet.moveTo(grid);
}
