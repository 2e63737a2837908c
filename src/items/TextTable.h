#pragma once
// A workbook's shared string table: its texts (UTF-8) one after the other, looked up by
// their index as cells give it.
#include "items/XlsFileError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TextTable {
public:
    void add(std::string_view text)
    {
        text_ += text;
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    // Raises FileFormatError for an index past the table: the workbook is damaged.
    std::string_view at(std::uint64_t i) const
    {
        if (i >= ends_.size())
            throw FileFormatError("活頁簿已損壞 (共用字串索引)");
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_; // the readers' size limits keep the texts far below 4 GB
};
