#pragma once
// The cells an item import takes from a worksheet, whatever the file format: row 1 (the
// headings) and the item rows after it, which end at the first row whose column A is
// empty; columns A-H. Its limits keep any file, however hostile, from taking the
// program's memory: every reader puts its cells here and nowhere else, and the items
// leave it one at a time.
#include "db/Item.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One item row of a file as it travels on.
struct FileItem {
    std::size_t row = 0; // counted from 1 after the headings
    Item item;           // texts in the active code page; id 0, remark empty
    // Column H held a whole number. When it did not, the count is 1, what a new item
    // starts from.
    bool countRead = false;
};

class ItemSheet {
public:
    static constexpr std::uint32_t kColumns = 8;        // A-H
    static constexpr std::uint32_t kMaxRows = 1048576;  // the rows of a worksheet
    static constexpr std::size_t kMaxCellChars = 32767; // UTF-16 units, Excel's cell limit
    // No text that fits a cell takes more UTF-8 bytes than this (three for each unit), so
    // a reader may stop keeping a text's bytes past it: set() refuses what it kept.
    static constexpr std::size_t kMaxCellBytes = 3 * kMaxCellChars;
    static constexpr std::size_t kMaxTextBytes = 256 << 20; // all kept texts together

    // Sets the UTF-8 text of a cell; row and column count from 0 (row 1, column A).
    // Columns after H and empty texts are ignored. Raises FileFormatError when the row
    // lies beyond a worksheet, or a kept text is longer than a cell holds, contains a
    // NUL (a stored text would end there) or outgrows the texts' budget.
    void set(std::uint64_t row, std::uint64_t col, std::string_view utf8);

    // True when the item rows end before `row`: some row after row 1 and before it has
    // an empty column A. Readers that meet rows in order stop reading there.
    bool endedBefore(std::uint64_t row) const { return row > static_cast<std::uint64_t>(items_) + 1; }

    // The rows kept: row 1 and the item rows. Columns: the last one used in them + 1.
    std::size_t rowCount() const;
    std::uint32_t columnCount() const;
    // The UTF-8 text of a kept cell (row and column from 0); empty when it has none.
    std::string_view cell(std::size_t row, std::uint32_t col) const;

    std::size_t itemCount() const { return items_; }
    // Every item row in order, its texts in the active code page.
    void forEachItem(const std::function<void(const FileItem& item)>& onItem) const;

    // Counts the UTF-16 units of UTF-8 text, the measure of a cell's length.
    static std::size_t utf16Length(std::string_view utf8);

private:
    struct Slot {
        std::uint32_t offset = 0, size = 0;
    };
    using Row = std::array<Slot, kColumns>;

    // Every kept text, one after the other, in blocks that are never moved or grown, so
    // that memory follows the budget exactly. A text never spans two blocks.
    static constexpr std::size_t kBlock = 1 << 20;
    std::string_view text(const Slot& slot) const
    {
        return slot.size == 0 ? std::string_view()
                              : std::string_view(blocks_[slot.offset / kBlock].get() + slot.offset % kBlock, slot.size);
    }
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockUsed_ = kBlock;

    std::vector<Row> rows_;
    std::uint32_t items_ = 0; // rows 1..items_ (after the headings) all have column A
};

// Runs read on a fresh sheet and gives it back. A FileFormatError, or running out of
// memory, becomes an XlsFileError naming the file.
ItemSheet readSheet(const std::string& path, const std::function<void(ItemSheet&)>& read);
