/*
 * Keeps a worksheet's cells for an import in bounded memory and hands the item rows on. set copies
 * each non-empty cell of columns A-H into fixed 1 MB blocks, records an offset and length per
 * cell, and extends the item run while column A stays filled. rowCount, columnCount and cell see
 * only the heading row and that run. forEachItem builds a FileItem per item row, converting texts
 * out of UTF-8 in batches when needed, and readSheet turns a reader's format and memory failures
 * into an XlsFileError.
 */
#include "items/ItemSheet.h"

#include "items/BatchConvert.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"

#include <algorithm>
#include <new>
#include <optional>

// Counts without decoding: each non-continuation byte starts a character, and a lead byte of 0xF0
// or more adds a second surrogate unit; e.g. "a" plus a four-byte emoji gives 1 + 2 = 3.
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
    // Checked before empty cells and extra columns are dropped, so even an empty cell past a
    // worksheet's last row fails.
    if (row >= kMaxRows)
        throw FileFormatError("工作表超過 " + std::to_string(kMaxRows) + " 列");
    if (col >= kColumns || utf8.empty())
        return;
    // Units never outnumber bytes, so only texts longer than kMaxCellChars bytes need counting.
    if (utf8.size() > kMaxCellChars && utf16Length(utf8) > kMaxCellChars)
        throw FileFormatError("第 " + std::to_string(row + 1) + " 列有儲存格超過 " + std::to_string(kMaxCellChars) +
                              " 個字元");
    if (utf8.find('\0') != std::string_view::npos)
        throw FileFormatError("第 " + std::to_string(row + 1) + " 列有儲存格含有空字元 (NUL)");
    // A text that does not fit the rest of the block opens a new one; blockUsed_ starts at kBlock,
    // so the first text opens the first block. The budget counts whole blocks: 256 fit, and a
    // 257th is refused.
    if (blockUsed_ + utf8.size() > kBlock) {
        if ((blocks_.size() + 1) * kBlock > kMaxTextBytes)
            throw FileFormatError("資料超過 " + std::to_string(kMaxTextBytes >> 20) + " MB, 無法一次輸入");
        // Left uninitialised: text() reads only bytes already copied in.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
        blockUsed_ = 0;
    }
    if (row >= rows_.size())
        rows_.resize(static_cast<std::size_t>(row) + 1);
    std::copy(utf8.begin(), utf8.end(), blocks_.back().get() + blockUsed_);
    // Offsets run across blocks as block * kBlock + position, which text() splits back; the 256 MB
    // budget keeps them within 32 bits.
    rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = {
        static_cast<std::uint32_t>((blocks_.size() - 1) * kBlock + blockUsed_),
        static_cast<std::uint32_t>(utf8.size())};
    blockUsed_ += utf8.size();
    // Cells may come in any order: the item rows reach as far as column A runs unbroken.
    while (items_ + 1 < rows_.size() && rows_[items_ + 1][0].size > 0)
        ++items_;
}

// The heading row plus the item run, but no more rows than were set: an empty sheet gives 0,
// headings alone give 1.
std::size_t ItemSheet::rowCount() const { return std::min<std::size_t>(rows_.size(), std::size_t{items_} + 1); }

std::uint32_t ItemSheet::columnCount() const
{
    // Each row's scan starts at the widest count so far, so the result is one past the rightmost
    // filled column of the kept rows.
    std::uint32_t used = 0;
    for (std::size_t r = 0; r < rowCount(); ++r)
        for (std::uint32_t c = used; c < kColumns; ++c)
            if (rows_[r][c].size > 0)
                used = c + 1;
    return used;
}

std::string_view ItemSheet::cell(std::size_t row, std::uint32_t col) const
{
    // Rows past the item run read as empty even when cells were set there.
    return row < rowCount() && col < kColumns ? text(rows_[row][col]) : std::string_view();
}

namespace {

// The count of an item row, when its text is a whole number.
std::optional<int> countOf(std::string_view text)
{
    try {
        // Only EConvertError means no count; other exceptions reach the caller.
        return StrToInt(std::string(text));
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

void ItemSheet::forEachItem(const std::function<void(const FileItem& item)>& onItem) const
{
    // On a code page other than UTF-8 the texts are converted a batch of rows at a time:
    // a converter per text costs more than reading the file, and all at once would hold
    // every text twice.
    constexpr std::size_t kBatchRows = 4096;
    constexpr std::uint32_t kTexts = 7; // barcode, string1..6
    const bool convert = !codepage::activeIsUtf8();
    std::vector<std::string_view> batch;
    std::vector<std::string> converted;
    // One FileItem is reused for every row; a callback must copy whatever it keeps past its call.
    FileItem out;
    // Batches start after the headings; e.g. 10000 items give rows 1..4096, 4097..8192 and
    // 8193..10000.
    for (std::size_t first = 1; first <= items_; first += kBatchRows) {
        const std::size_t end = std::min<std::size_t>(items_ + std::size_t{1}, first + kBatchRows);
        if (convert) {
            batch.clear();
            for (std::size_t r = first; r < end; ++r)
                for (std::uint32_t c = 0; c < kTexts; ++c)
                    batch.push_back(text(rows_[r][c]));
            // converted holds kTexts strings per row, row by row, the order textOf indexes into.
            converted = convertEach(batch, codepage::fromUtf8);
        }
        for (std::size_t r = first; r < end; ++r) {
            auto textOf = [&](std::uint32_t c) {
                // Each converted text is read once, so moving it out is enough.
                return convert ? std::move(converted[(r - first) * kTexts + c]) : std::string(text(rows_[r][c]));
            };
            out.row = r;
            out.item.barcode = textOf(0);
            for (std::uint32_t c = 1; c < kTexts; ++c)
                out.item.strings[c - 1] = textOf(c);
            const std::optional<int> count = countOf(text(rows_[r][kTexts]));
            out.countRead = count.has_value();
            // A count that is not a whole number becomes 1 with countRead false.
            out.item.count = count.value_or(1);
            onItem(out);
        }
    }
}

ItemSheet readSheet(const std::string& path, const std::function<void(ItemSheet&)>& read)
{
    ItemSheet sheet;
    try {
        read(sheet);
    } catch (const FileFormatError& e) {
        throw XlsFileError(xlsReadErrorText(path, e.what()));
    } catch (const std::bad_alloc&) {
        throw XlsFileError(xlsReadErrorText(path, "記憶體不足"));
    }
    return sheet;
}
