#include "items/BiffWorkbook.h"

#include "items/BiffRecords.h"
#include "items/CompoundFile.h"
#include "items/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace biff {

namespace {

using le::patch16;
using le::patch32;
using le::put16;
using le::put32;
using le::put8;

constexpr std::uint16_t kTextCellXf = 16;

// Records are built in place: header first, length patched when the record ends.
class RecordWriter {
public:
    explicit RecordWriter(std::string& out) : out_(out) {}
    void begin(std::uint16_t id)
    {
        start_ = out_.size();
        put16(out_, id);
        put16(out_, 0);
    }
    void end() { patch16(out_, start_ + 2, static_cast<unsigned>(out_.size() - start_ - 4)); }
    std::size_t room() const { return kMaxRecordData - (out_.size() - start_ - 4); }
    std::size_t offsetInRecord() const { return out_.size() - start_; }
    void simple(std::uint16_t id, const std::string& data)
    {
        begin(id);
        out_ += data;
        end();
    }
    std::string& out() { return out_; }

private:
    std::string& out_;
    std::size_t start_ = 0;
};

bool fitsLatin1(const std::u16string& s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c <= 0xFF; });
}

void putChars(std::string& out, const std::u16string& s, std::size_t from, std::size_t count, bool wide)
{
    for (std::size_t i = from; i < from + count; ++i) {
        if (wide)
            put16(out, s[i]);
        else
            put8(out, s[i]);
    }
}

std::string shortString(const std::u16string& s)
{
    std::string out;
    bool wide = !fitsLatin1(s);
    put8(out, static_cast<unsigned>(s.size()));
    put8(out, wide ? 1 : 0);
    putChars(out, s, 0, s.size(), wide);
    return out;
}

std::string bof(unsigned substreamType)
{
    std::string d;
    put16(d, kBiff8Version);
    put16(d, substreamType);
    put16(d, 0x0DBB);     // rupBuild: the build of the writing application
    put16(d, 0x07CC);     // rupYear
    put32(d, 0x00000001); // history: fWin, last saved on Windows
    put32(d, 0x00000006); // verLowestBiff: BIFF8
    return d;
}

std::string font(bool bold, bool italic)
{
    std::string d;
    put16(d, 200); // 10 pt
    put16(d, (bold ? 0x01 : 0) | (italic ? 0x02 : 0));
    put16(d, 0x7FFF); // automatic colour
    put16(d, bold ? 700 : 400);
    put16(d, 0);
    put8(d, 0);
    put8(d, 0);
    put8(d, 0);
    put8(d, 0);
    return d + shortString(u"Arial");
}

std::string xf(unsigned numberFormat, unsigned protectionAndParent, unsigned usedAttributes)
{
    std::string d;
    put16(d, 0); // font 0
    put16(d, numberFormat);
    put16(d, protectionAndParent);
    put8(d, 0x20); // general, bottom aligned
    put8(d, 0);
    put8(d, 0);
    put8(d, usedAttributes);
    put32(d, 0);
    put32(d, 0);
    put16(d, 0x20C0); // system default pattern colours
    return d;
}

struct Cell {
    std::uint16_t row, col;
    std::uint32_t sst;
};

// Distinct texts in first-use order and the cells that refer to them.
struct StringTable {
    std::vector<const std::u16string*> strings;
    std::vector<Cell> cells;
    std::uint32_t usedRows = 0, usedCols = 0;
};

StringTable collect(const SheetRows& rows)
{
    StringTable t;
    // Keys view the caller's texts, which outlive the table.
    std::unordered_map<std::u16string_view, std::uint32_t> index;
    index.reserve(rows.size() * 4);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::u16string& text = rows[r][c];
            if (text.empty())
                continue;
            auto [it, added] =
                index.try_emplace(std::u16string_view(text), static_cast<std::uint32_t>(t.strings.size()));
            if (added)
                t.strings.push_back(&text);
            t.cells.push_back({static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(c), it->second});
            t.usedRows = static_cast<std::uint32_t>(r + 1);
            t.usedCols = std::max<std::uint32_t>(t.usedCols, static_cast<std::uint32_t>(c + 1));
        }
    }
    return t;
}

// SST with its CONTINUE records, then EXTSST. Offsets in EXTSST are absolute in the
// stream, so this is written straight into the globals after everything before it.
void writeSharedStrings(RecordWriter& w, const StringTable& t)
{
    std::string& out = w.out();
    const std::uint32_t unique = static_cast<std::uint32_t>(t.strings.size());
    const std::uint32_t perBucket = std::max<std::uint32_t>(unique / 128 + 1, 8);
    struct Bucket {
        std::uint32_t streamOffset;
        std::uint16_t recordOffset;
    };
    std::vector<Bucket> buckets;

    w.begin(kSst);
    put32(out, static_cast<std::uint32_t>(t.cells.size()));
    put32(out, unique);
    for (std::uint32_t i = 0; i < unique; ++i) {
        const std::u16string& s = *t.strings[i];
        const bool wide = !fitsLatin1(s);
        const std::size_t unit = wide ? 2 : 1;
        const std::size_t bytes = 3 + s.size() * unit;
        // The header and a character or two stay together. A text that would also spill
        // past the next record starts on a fresh one: libfreexl, which other programs read
        // workbooks with, cannot join a text split twice, and this keeps texts up to about
        // 16 KB in two pieces at most. The first text always starts in the SST record
        // itself: readers such as xlrd take the first text from there.
        const bool spillsTwice = bytes > w.room() + kMaxRecordData - 2 && w.room() < kMaxRecordData;
        if (w.room() < 3 + 2 * unit || (i > 0 && spillsTwice)) {
            w.end();
            w.begin(kContinue);
        }
        if (i % perBucket == 0)
            buckets.push_back({static_cast<std::uint32_t>(out.size()), static_cast<std::uint16_t>(w.offsetInRecord())});
        put16(out, static_cast<unsigned>(s.size()));
        put8(out, wide ? 1 : 0);
        std::size_t pos = 0;
        for (;;) {
            std::size_t n = std::min(w.room() / unit, s.size() - pos);
            // never part a surrogate pair
            if (n > 0 && pos + n < s.size() && s[pos + n - 1] >= 0xD800 && s[pos + n - 1] <= 0xDBFF)
                --n;
            putChars(out, s, pos, n, wide);
            pos += n;
            if (pos == s.size())
                break;
            w.end();
            w.begin(kContinue);
            put8(out, wide ? 1 : 0); // each piece repeats the option flags
        }
    }
    w.end();

    std::string ext;
    put16(ext, perBucket);
    for (const Bucket& b : buckets) {
        put32(ext, b.streamOffset);
        put16(ext, b.recordOffset);
        put16(ext, 0);
    }
    w.simple(kExtSst, ext);
}

std::string worksheet(const StringTable& t)
{
    std::string out;
    RecordWriter w(out);
    w.simple(kBof, bof(kWorksheetSubstream));
    std::string d;
    put16(d, 0x04C1); // a worksheet with automatic page breaks and outline symbols
    w.simple(kWsBool, d);
    d.clear();
    put32(d, 0);
    put32(d, t.usedRows);
    put16(d, 0);
    put16(d, t.usedCols);
    put16(d, 0);
    w.simple(kDimensions, d);
    for (const Cell& c : t.cells) {
        // LABELSST is 10 bytes of data; building it inline keeps 500,000 cells fast.
        put16(out, kLabelSst);
        put16(out, 10);
        put16(out, c.row);
        put16(out, c.col);
        put16(out, kTextCellXf);
        put32(out, c.sst);
    }
    d.clear();
    put16(d, 0x06B6); // grid lines, headers, zeros, selected and shown
    put16(d, 0);
    put16(d, 0);
    put16(d, 0x0040); // grid lines in the automatic colour
    put16(d, 0);
    put16(d, 0); // zooms: the defaults
    put16(d, 0);
    put32(d, 0);
    w.simple(kWindow2, d);
    w.simple(kEof, {});
    return out;
}

std::string workbookStream(const StringTable& t, const std::u16string& sheetName)
{
    std::string out;
    RecordWriter w(out);
    w.simple(kBof, bof(kGlobalsSubstream));
    std::string d;
    put16(d, 1200); // UTF-16
    w.simple(kCodePage, d);
    d.clear();
    // Window position and size in twips, scroll bars and sheet tabs shown (0x38), the
    // first sheet active and selected, tabs taking 600 per mille of the width.
    for (unsigned v : {0u, 0u, 0x4000u, 0x2000u, 0x0038u, 0u, 0u, 1u, 600u})
        put16(d, v);
    w.simple(kWindow1, d);
    w.simple(kFont, font(false, false));
    w.simple(kFont, font(true, false));
    w.simple(kFont, font(false, true));
    w.simple(kFont, font(true, true));
    // XFs 0-14 are the style formats every workbook has (0xFFF5: a locked style with no
    // parent), 15 the default cell format, 16 our text cells.
    for (int i = 0; i < 15; ++i)
        w.simple(kXf, xf(0, 0xFFF5, i == 0 ? 0x00 : 0xF4));
    w.simple(kXf, xf(0, 0x0001, 0x00));
    w.simple(kXf, xf(49, 0x0001, 0x04)); // "@": Excel keeps re-typed cells as text
    d.clear();
    put16(d, 0x8000); // a built-in style on XF 0 ...
    put8(d, 0x00);    // ... "Normal"
    put8(d, 0xFF);
    w.simple(kStyle, d);

    const std::size_t sheetPosField = out.size() + 4;
    d.clear();
    put32(d, 0);
    put8(d, 0);
    put8(d, 0);
    w.simple(kBoundSheet, d + shortString(sheetName));

    writeSharedStrings(w, t);
    w.simple(kEof, {});

    patch32(out, sheetPosField, static_cast<std::uint32_t>(out.size()));
    out += worksheet(t);
    // Streams below the 4,096-byte cutoff would belong in the mini stream; padding
    // after the last EOF keeps them in ordinary sectors, where every reader finds them.
    if (out.size() < 4096)
        out.resize(4096, '\0');
    return out;
}

} // namespace

std::string workbookBytes(const SheetRows& rows, const std::u16string& sheetName)
{
    if (rows.size() > static_cast<std::size_t>(kMaxRows))
        throw std::length_error("一個工作表最多 65536 列");
    for (const auto& row : rows) {
        if (row.size() > static_cast<std::size_t>(kMaxColumns))
            throw std::length_error("一個工作表最多 256 欄");
        for (const auto& text : row)
            if (text.size() > static_cast<std::size_t>(kMaxCellChars))
                throw std::length_error("一個儲存格最多 32767 個字元");
    }
    return cfb::singleStreamFile(u"Workbook", workbookStream(collect(rows), sheetName));
}

} // namespace biff
