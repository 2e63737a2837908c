/*
 * Reads the first worksheet of a BIFF8 workbook out of its compound file into an ItemSheet.
 * readXlsWorkbook finds the Workbook stream. readGlobals then walks the globals substream with
 * Records and gathers into Globals the shared strings, one Shown per XF, the date system and the
 * offset of the first worksheet's BOF. readWorksheet starts a second Records walk at that offset
 * and turns cell records into texts through Globals. Pieces reads strings that run across a record
 * and the Continue records that Records::withContinues gathers. Lengths are checked before reads,
 * and damaged() throws FileFormatError.
 */
#include "items/XlsReader.h"

#include "items/BiffRecords.h"
#include "items/CellText.h"
#include "items/CompoundFile.h"
#include "items/FileAccess.h"
#include "items/ItemSheet.h"
#include "items/LittleEndian.h"
#include "items/TextTable.h"
#include "items/Utf8.h"
#include "items/XlsFileError.h"

#include <cstring>
#include <map>
#include <optional>
#include <vector>

using namespace biff;

namespace {

// No .xls holds more than 65,536 rows; a file this size is something else.
constexpr std::size_t kMaxFileBytes = 128 << 20;

// Wraps the reason in the damaged-workbook message; it is used where a length, offset or string
// does not fit the stream.
[[noreturn]] void damaged(const char* what) { throw FileFormatError(std::string("活頁簿已損壞 (") + what + ")"); }

// One BIFF record: its id and a view of its data inside the stream, valid only while the stream
// lives.
struct Record {
    std::uint16_t id = 0;
    std::string_view data;
};

// The records of the workbook stream from an offset on, and the Continue records that
// carry on a record's data.
class Records {
public:
    // An offset past the end is rejected at once; an offset exactly at the end gives a walk with
    // no records.
    Records(std::string_view stream, std::size_t at) : stream_(stream), pos_(at)
    {
        if (at > stream.size())
            damaged("工作表位置");
    }

    // False at the end of the stream.
    bool next(Record& r)
    {
        // Each record is a 4-byte header (16-bit id, then 16-bit data length) and its data; fewer
        // than 4 bytes left counts as the end, not as damage. E.g. at pos_ 0 with header bytes 09
        // 08 10 00, id is 0x0809, size 16, and pos_ moves to 20.
        if (pos_ + 4 > stream_.size())
            return false;
        r.id = static_cast<std::uint16_t>(le::get16(stream_, pos_));
        const std::size_t size = le::get16(stream_, pos_ + 2);
        // A length that runs past the stream is damage, so a record's data never reaches beyond
        // the stream.
        if (pos_ + 4 + size > stream_.size())
            damaged("記錄長度");
        r.data = stream_.substr(pos_ + 4, size);
        pos_ += 4 + size;
        return true;
    }

    // The data of the record just read and of the Continue records after it.
    std::vector<std::string_view> withContinues(std::string_view first)
    {
        std::vector<std::string_view> parts{first};
        // Peeks at the next id without moving; the loop condition guarantees next() finds a full
        // header, so only its data length can still throw.
        while (pos_ + 4 <= stream_.size() && le::get16(stream_, pos_) == kContinue) {
            Record r;
            next(r);
            parts.push_back(r.data);
        }
        return parts;
    }

private:
    std::string_view stream_;
    std::size_t pos_;
};

// Reads across a record and its Continue records. A string's characters that go on in
// the next record are preceded there by a fresh option byte (compressed or not).
class Pieces {
public:
    explicit Pieces(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

    // Empty or used-up parts are passed over first, so the end is reported only when no part with
    // data follows.
    bool atEnd()
    {
        skipEmpty();
        return part_ >= parts_.size();
    }
    unsigned byte()
    {
        skipEmpty();
        if (part_ >= parts_.size())
            damaged("字串");
        return le::get8(parts_[part_], pos_++);
    }
    unsigned u16() { return byte() | byte() << 8; }
    std::uint32_t u32() { return u16() | static_cast<std::uint32_t>(u16()) << 16; }
    // Moves n bytes forward across parts; n is 64-bit so run and phonetic sizes from the file
    // cannot wrap, and running out of parts is damage rather than a silent stop.
    void skip(std::uint64_t n)
    {
        while (n > 0) {
            skipEmpty();
            if (part_ >= parts_.size())
                damaged("字串");
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, parts_[part_].size() - pos_));
            pos_ += step;
            n -= step;
        }
    }
    // An XLUnicodeString's characters, count UTF-16 units, compressed or two bytes each.
    std::u16string chars(std::size_t count, bool wide)
    {
        std::u16string out;
        while (out.size() < count) {
            if (part_ >= parts_.size())
                damaged("字串");
            // At a part's end the characters go on in the next part after a fresh option byte,
            // whose low bit picks one or two bytes a character from there on; wide is replaced,
            // not kept.
            if (pos_ == parts_[part_].size()) {
                ++part_;
                pos_ = 0;
                wide = byte() & 0x01;
                continue;
            }
            std::string_view p = parts_[part_];
            const std::size_t unit = wide ? 2 : 1;
            // Takes as many whole characters as this part holds, at most the ones still wanted.
            // E.g. count 10, 4 read, 5 bytes left, wide: min(6, 2) = 2 characters, leaving one
            // byte, which the next turn finds as n == 0.
            const std::size_t n = std::min(count - out.size(), (p.size() - pos_) / unit);
            if (n == 0)
                damaged("字串"); // half a character at a record's end
            for (std::size_t i = 0; i < n; ++i, pos_ += unit)
                out.push_back(static_cast<char16_t>(wide ? le::get16(p, pos_) : le::get8(p, pos_)));
        }
        return out;
    }
    // XLUnicodeRichExtendedString, or the plain XLUnicodeString (its flags announce no
    // formatting runs or phonetic data).
    std::u16string string()
    {
        // Header: character count, option flags, then the run count if bit 0x08 is set and the
        // phonetic size if 0x04 is set; these counts come before the characters but their data
        // after, hence the skip once the characters are read. E.g. 3 runs and 10 phonetic bytes
        // skip 4 * 3 + 10 = 22 bytes.
        const std::size_t count = u16();
        const unsigned flags = byte();
        const unsigned runs = flags & 0x08 ? u16() : 0;
        const std::uint32_t phonetic = flags & 0x04 ? u32() : 0;
        std::u16string s = chars(count, flags & 0x01);
        skip(4ull * runs + phonetic);
        return s;
    }

private:
    // Leaves part_ at the first part with bytes left, or past the last part at the end.
    void skipEmpty()
    {
        while (part_ < parts_.size() && pos_ >= parts_[part_].size()) {
            ++part_;
            pos_ = 0;
        }
    }
    std::vector<std::string_view> parts_;
    std::size_t part_ = 0, pos_ = 0;
};

// The SST holds the total use count, the count of unique strings, then the strings. Reading stops
// at the end of the data even if the count promises more; a string cut short is still damage.
// Table entry n is the n-th string, as LabelSst cells expect.
void readSharedStrings(std::vector<std::string_view> parts, TextTable& strings)
{
    Pieces p(std::move(parts));
    p.u32(); // cells that use it
    const std::uint32_t unique = p.u32();
    for (std::uint32_t i = 0; i < unique && !p.atEnd(); ++i)
        strings.add(utf8Of(p.string()));
}

// What the globals say about the first worksheet and how its numbers read.
struct Globals {
    TextTable strings;
    std::vector<celltext::Shown> xfShown; // per XF, from its number format
    bool from1904 = false;
    std::optional<std::size_t> firstSheet; // stream offset of its BOF
};

// The stream must open with a BOF whose version is BIFF8 and whose substream is the globals;
// anything else throws before the loop. Records are read up to the globals' EOF or the stream end.
void readGlobals(std::string_view stream, Globals& g)
{
    Records records(stream, 0);
    Record r;
    if (!records.next(r) || r.id != kBof || r.data.size() < 4)
        throw FileFormatError("不是 Excel 活頁簿");
    if (le::get16(r.data, 0) != kBiff8Version || le::get16(r.data, 2) != kGlobalsSubstream)
        throw FileFormatError("是舊版 Excel (5.0/95 以前) 的活頁簿, 請先另存為 Excel 97-2003 或 .xlsx 格式");

    std::map<unsigned, std::string> formats; // number format id -> code
    // Format records may follow the XFs, so XF format ids are kept and resolved only after the
    // loop; the position in xfFormats is the XF index cells use.
    std::vector<unsigned> xfFormats;
    while (records.next(r) && r.id != kEof) {
        switch (r.id) {
        // An encrypted workbook stops reading at once.
        case kFilePass: throw FileFormatError("活頁簿有密碼保護");
        // A value of 1 means the 1904 date base; a short record keeps the 1900 base.
        case kDateMode: g.from1904 = r.data.size() >= 2 && le::get16(r.data, 0) == 1; break;
        case kFormat:
            // At least the 2-byte format id plus the string's 2-byte count and option byte; the
            // format string may go on in Continue records.
            if (r.data.size() >= 5) {
                Pieces p(records.withContinues(r.data.substr(2)));
                formats[le::get16(r.data, 0)] = utf8Of(p.string());
            }
            break;
        case kXf:
            // The XF's number format id sits at offset 2.
            if (r.data.size() >= 4)
                xfFormats.push_back(le::get16(r.data, 2));
            break;
        case kBoundSheet:
            // The first sheet that is a worksheet (type 0), not a chart or macro sheet.
            if (!g.firstSheet && r.data.size() >= 6 && le::get8(r.data, 5) == 0)
                g.firstSheet = le::get32(r.data, 0);
            break;
        // The SST and its Continue records are read as one sequence of pieces.
        case kSst: readSharedStrings(records.withContinues(r.data), g.strings); break;
        default: break;
        }
    }
    for (unsigned id : xfFormats) {
        auto f = formats.find(id);
        // A format code from a Format record wins; otherwise the id is taken as a built-in format.
        g.xfShown.push_back(f != formats.end() ? celltext::shownBy(f->second) : celltext::shownByBuiltIn(id));
    }
}

// RK: a number in 30 bits, either an integer or the high bits of a double, perhaps
// times 100 ([MS-XLS] 2.5.217).
double rkValue(std::uint32_t rk)
{
    double v;
    // Bit 0x02 marks an integer in the upper 30 bits, shifted down with its sign kept; otherwise
    // the upper 30 bits become the top of a double whose other bits are zero. Bit 0x01 then
    // divides by 100. E.g. 0x0E gives 3, 0x0F gives 0.03, 0x3FF00000 gives 1.0.
    if (rk & 0x02) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return rk & 0x01 ? v / 100 : v;
}

std::string errorText(unsigned code)
{
    // Unknown codes become a generic error text rather than failing the read.
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#ERROR";
    }
}

// Needs g.firstSheet set, which readXlsWorkbook checks; the substream there must open with a
// worksheet BOF.
void readWorksheet(std::string_view stream, const Globals& g, ItemSheet& sheet)
{
    // Cells with an XF index beyond the XF records read as plain numbers.
    auto number = [&](unsigned xf, double v) {
        return celltext::serial(v, xf < g.xfShown.size() ? g.xfShown[xf] : celltext::Shown::Number, g.from1904);
    };
    Records records(stream, *g.firstSheet);
    Record r;
    if (!records.next(r) || r.id != kBof || r.data.size() < 4 || le::get16(r.data, 2) != kWorksheetSubstream)
        damaged("工作表開頭");

    struct {
        bool waiting = false;
        unsigned row = 0, col = 0;
    } formulaText;  // a text result follows in a String record
    int nested = 0; // charts and other substreams inside the sheet
    while (records.next(r)) {
        // A BOF inside the sheet opens an embedded substream whose records are skipped up to its
        // EOF; the EOF at depth 0 ends the sheet. E.g. BOF, EOF, EOF: the inner pair takes nested
        // to 1 and back, the last EOF returns.
        if (r.id == kBof) {
            ++nested;
            continue;
        }
        if (r.id == kEof) {
            if (nested-- == 0)
                return;
            continue;
        }
        if (nested > 0)
            continue;
        const std::string_view d = r.data;
        // Most cell records start with row, column and XF index; they are read here only where
        // present, and each case checks its own minimum size.
        const unsigned row = d.size() >= 2 ? le::get16(d, 0) : 0;
        const unsigned col = d.size() >= 4 ? le::get16(d, 2) : 0;
        const unsigned xf = d.size() >= 6 ? le::get16(d, 4) : 0;
        switch (r.id) {
        case kLabelSst:
            // The shared-string index is the 32 bits at offset 6.
            if (d.size() < 10)
                damaged("儲存格");
            sheet.set(row, col, g.strings.at(le::get32(d, 6)));
            break;
        case kLabel:
        case kRString:
            if (d.size() < 9)
                damaged("儲存格");
            // Strings in columns the item sheet does not keep are not decoded; their Continue
            // records then come round as records of their own and fall to default.
            if (col < ItemSheet::kColumns) {
                Pieces p(records.withContinues(d.substr(6)));
                sheet.set(row, col, utf8Of(p.string()));
            }
            break;
        case kNumber:
            // The 8-byte double sits at offset 6.
            if (d.size() < 14)
                damaged("儲存格");
            sheet.set(row, col, number(xf, le::getDouble(d, 6)));
            break;
        case kRk:
            if (d.size() < 10)
                damaged("儲存格");
            sheet.set(row, col, number(xf, rkValue(le::get32(d, 6))));
            break;
        // Each 6-byte entry needs 2 more bytes after it for the last column, so a 24-byte record
        // holds entries at 4, 10 and 16: three cells from col on.
        case kMulRk:
            // row, first column, then 6 bytes (XF, RK) a cell, then the last column
            for (std::size_t at = 4, c = col; at + 6 + 2 <= d.size(); at += 6, ++c)
                sheet.set(row, c, number(le::get16(d, at), rkValue(le::get32(d, at + 2))));
            break;
        case kFormula:
            if (d.size() < 14)
                damaged("儲存格");
            // Any Formula ends a wait for a String record, so a String record belongs only to the
            // formula right before it.
            formulaText.waiting = false;
            // When bytes 12-13 are not 0xFFFF, bytes 6-13 are the double result; otherwise byte 6
            // gives the kind: 0 text in a following String record, 1 Boolean, 2 error, with the
            // value at byte 8; other kinds leave the cell unset.
            if (le::get16(d, 12) != 0xFFFF) {
                sheet.set(row, col, number(xf, le::getDouble(d, 6)));
            } else if (le::get8(d, 6) == 0) {
                formulaText = {true, row, col};
            } else if (le::get8(d, 6) == 1) {
                sheet.set(row, col, le::get8(d, 8) ? "TRUE" : "FALSE");
            } else if (le::get8(d, 6) == 2) {
                sheet.set(row, col, errorText(le::get8(d, 8)));
            }
            break;
        case kString:
            // String records with no formula waiting are ignored.
            if (formulaText.waiting) {
                Pieces p(records.withContinues(d));
                sheet.set(formulaText.row, formulaText.col, utf8Of(p.string()));
                formulaText.waiting = false;
            }
            break;
        case kBoolErr:
            if (d.size() < 8)
                damaged("儲存格");
            // Byte 7 tells an error from a Boolean; byte 6 holds the value.
            sheet.set(row, col, le::get8(d, 7) ? errorText(le::get8(d, 6)) : le::get8(d, 6) ? "TRUE" : "FALSE");
            break;
        default: break;
        }
    }
    // The stream ended inside the worksheet, before its EOF.
    damaged("工作表沒有結尾");
}

} // namespace

// A missing Workbook stream is looked at more closely: a Book stream gets the older-version
// message readGlobals gives for a non-BIFF8 BOF, an EncryptedPackage stream the message a FilePass
// record gets.
void readXlsWorkbook(std::string_view file, ItemSheet& sheet)
{
    if (!cfb::hasSignature(file))
        throw FileFormatError("不是 Excel 97-2003 活頁簿");
    std::optional<std::string> stream = cfb::readStream(file, u"Workbook");
    if (!stream) {
        if (cfb::readStream(file, u"Book"))
            throw FileFormatError("是舊版 Excel (5.0/95 以前) 的活頁簿, 請先另存為 Excel 97-2003 或 .xlsx 格式");
        if (cfb::readStream(file, u"EncryptedPackage"))
            throw FileFormatError("活頁簿有密碼保護");
        throw FileFormatError("不是 Excel 97-2003 活頁簿");
    }
    // Globals come first: the sheet's offset, strings and formats all come from them.
    Globals globals;
    readGlobals(*stream, globals);
    if (!globals.firstSheet)
        throw FileFormatError("活頁簿沒有工作表");
    readWorksheet(*stream, globals, sheet);
}

ItemSheet readXlsFile(const std::string& path)
{
    // Reads at most kMaxFileBytes, 128 << 20 = 134,217,728 bytes, and hands them to
    // readXlsWorkbook inside readSheet.
    return readSheet(path, [&](ItemSheet& sheet) { readXlsWorkbook(readFileBytes(path, kMaxFileBytes), sheet); });
}
