/*
 * Reads the first worksheet of an .xlsx package into an ItemSheet. findParts follows relationships
 * from the package root to the workbook part, and from there to the first worksheet, the shared
 * strings and the styles, using the usual part names when the workbook has no relationships.
 * readXlsxPackage reads the shared strings into a TextTable and the styles into one Shown per cell
 * format. It then streams the sheet through readSheet, which hands each cell to cellValue with
 * those tables. Each part is opened with its own size limit.
 */
#include "items/XlsxReader.h"

#include "items/CellText.h"
#include "items/ItemSheet.h"
#include "items/TextTable.h"
#include "items/Utf8.h"
#include "items/XlsFileError.h"
#include "items/XmlPart.h"
#include "items/ZipPackage.h"

#include <charconv>
#include <map>
#include <optional>
#include <vector>

namespace {

// What each part may unpack to. Sheets are streamed, so theirs only bounds the time a
// hostile file can take; the shared strings are held in memory.
constexpr std::uint64_t kMaxSheetBytes = 1ull << 30;
constexpr std::uint64_t kMaxSharedStringsBytes = 512ull << 20;
constexpr std::uint64_t kMaxOtherPartBytes = 64ull << 20;
// Characters XML cannot hold are written _xHHHH_, seven bytes for one: no text that
// fits a cell is longer before it is unescaped.
constexpr std::size_t kMaxText = 7 * ItemSheet::kMaxCellChars;

// Relationship types are matched by these endings only, so whatever comes before them is accepted.
constexpr std::string_view kOfficeDocument = "/officeDocument";
constexpr std::string_view kWorksheet = "/worksheet";
constexpr std::string_view kSharedStrings = "/sharedStrings";
constexpr std::string_view kStyles = "/styles";

[[noreturn]] void damaged(const std::string& what) { throw FileFormatError("活頁簿已損壞 (" + what + ")"); }

// A whole number of at most `digits` digits, white space around it allowed.
std::optional<std::uint64_t> wholeNumber(std::string_view text, std::size_t digits = 12)
{
    // Twelve digits at most keep the value below 10^12, far inside 64 bits, so no overflow check
    // is needed; a sign, a point or an empty text gives nothing. E.g. " 42 " gives 42, "4.0"
    // nothing.
    text = xmlTrimmed(text);
    std::uint64_t value = 0;
    if (text.empty() || text.size() > digits)
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The UTF-16 unit of "HHHH", or nothing.
std::optional<char16_t> hexUnit(std::string_view hex)
{
    // Its one caller passes four characters, so the value stays within 16 bits; OR-ing 0x20 folds
    // A-F to a-f.
    unsigned value = 0;
    for (char c : hex) {
        const int digit = c >= '0' && c <= '9'                     ? c - '0'
                          : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                                   : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return static_cast<char16_t>(value);
}

// Characters XML cannot hold are written _xHHHH_ (ECMA-376 Part 1, 22.9.2.19 ST_Xstring);
// _x005F_ escapes the underscore of such a sequence. Escapes next to each other may
// make a surrogate pair.
void unescape(std::string& s)
{
    // Texts without "_x" come back untouched, without a copy.
    if (s.find("_x") == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    // Escaped units are gathered and converted together, so a high and low surrogate written as
    // two escapes, e.g. _xD83D__xDE00_, become one four-byte UTF-8 character.
    std::u16string units; // of the escapes just read
    for (std::size_t i = 0; i < s.size(); ++i) {
        // _x, four hex digits and _ make seven characters, so s[i + 6] must exist; a sequence
        // whose four characters are not hex stays as text. E.g. _x000D_ becomes a carriage return.
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            if (std::optional<char16_t> unit = hexUnit(std::string_view(s).substr(i + 2, 4))) {
                units.push_back(*unit);
                i += 6;
                continue;
            }
        }
        // Any plain character first flushes the pending units.
        out += utf8Of(units);
        units.clear();
        out += s[i];
    }
    out += utf8Of(units);
    s = std::move(out);
}

// Where a relationship's target lies in the package: relative to the folder of the part
// that names it, or absolute from the package root.
std::string resolve(const std::string& sourcePart, std::string_view target)
{
    // E.g. from xl/workbook.xml, worksheets/sheet1.xml gives xl/worksheets/sheet1.xml,
    // ../docProps/app.xml gives docProps/app.xml and /xl/styles.xml gives xl/styles.xml; the
    // result never starts with a slash.
    std::vector<std::string> segments;
    std::string path(target);
    if (path.empty() || path[0] != '/') {
        const std::size_t slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + path;
    }
    std::size_t from = 0;
    // <= so the segment after the last slash is also taken; empty and . segments are dropped, and
    // .. at the root is dropped rather than climbing out.
    while (from <= path.size()) {
        std::size_t end = path.find('/', from);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(from, end - from);
        if (segment == "..") {
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        from = end + 1;
    }
    std::string out;
    for (const std::string& s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

std::string relsOf(const std::string& part)
{
    // E.g. xl/workbook.xml gives xl/_rels/workbook.xml.rels, and the package root "" gives
    // _rels/.rels.
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

struct Relationship {
    std::string type;
    std::string target; // resolved part name
};

// The relationships of a part, by id; none when it has no relationship part.
std::map<std::string, Relationship, std::less<>> relationships(const Package& package, const std::string& part)
{
    std::map<std::string, Relationship, std::less<>> rels;
    const std::string name = relsOf(part);
    if (!package.has(name))
        return rels;
    auto source = package.open(name, kMaxOtherPartBytes);
    XmlPart xml(*source, name);
    // The first child is the root element; its children are the relationships. External targets
    // are left out, as they name no part in the package, and a repeated Id keeps the last one.
    if (!xml.nextChild())
        return rels;
    while (xml.nextChild()) {
        if (xml.name() == "Relationship" && xml.attribute("TargetMode") != "External")
            rels[std::string(xml.attribute("Id"))] = {std::string(xml.attribute("Type")),
                                                      resolve(part, xml.attribute("Target"))};
        xml.skipElement();
    }
    xml.finish();
    return rels;
}

std::optional<std::string> targetOfType(const std::map<std::string, Relationship, std::less<>>& rels,
                                        std::string_view typeEnd)
{
    // The map is ordered by id text, so among several of a type the smallest id wins, e.g. rId10
    // before rId2.
    for (const auto& [id, rel] : rels)
        if (rel.type.ends_with(typeEnd))
            return rel.target;
    return std::nullopt;
}

// A string item (<si>, <is>) into out: its text runs, without the phonetic guide (<rPh>).
void richText(XmlPart& xml, std::string& out)
{
    // Text comes from <t> children of the item and of its <r> runs; every other child, the
    // phonetic runs among them, is skipped, and appendText caps the text at kMaxText.
    out.clear();
    while (xml.nextChild()) {
        if (xml.name() == "t") {
            xml.appendText(out, kMaxText);
        } else if (xml.name() == "r") {
            while (xml.nextChild()) {
                if (xml.name() == "t")
                    xml.appendText(out, kMaxText);
                else
                    xml.skipElement();
            }
        } else {
            xml.skipElement();
        }
    }
    unescape(out);
}

void readSharedStrings(XmlPart& xml, TextTable& strings)
{
    // Enters the root element; each <si> adds one entry, so entry n is the string a cell with
    // index n names. Other children take no index.
    if (!xml.nextChild())
        return;
    std::string text;
    while (xml.nextChild()) {
        if (xml.name() == "si") {
            richText(xml, text);
            strings.add(text);
        } else {
            xml.skipElement();
        }
    }
}

// How each cell format (the s of a cell) shows numbers.
std::vector<celltext::Shown> cellFormats(XmlPart& xml)
{
    // Codes come from numFmts; each xf of cellXfs is resolved by its numFmtId, a listed code first
    // and a built-in id otherwise. A missing or unreadable numFmtId counts as 0. Only cellXfs
    // entries are counted, so index i is the format a cell's s="i" names.
    std::map<std::uint64_t, std::string> codes;
    std::vector<celltext::Shown> formats;
    if (!xml.nextChild())
        return formats;
    while (xml.nextChild()) {
        if (xml.name() == "numFmts") {
            while (xml.nextChild()) {
                if (xml.name() == "numFmt")
                    codes[wholeNumber(xml.attribute("numFmtId")).value_or(0)] = xml.attribute("formatCode");
                xml.skipElement();
            }
        } else if (xml.name() == "cellXfs") {
            while (xml.nextChild()) {
                if (xml.name() == "xf") {
                    const std::uint64_t id = wholeNumber(xml.attribute("numFmtId")).value_or(0);
                    auto code = codes.find(id);
                    formats.push_back(code != codes.end() ? celltext::shownBy(code->second)
                                                          : celltext::shownByBuiltIn(static_cast<unsigned>(
                                                                std::min<std::uint64_t>(id, ~0u))));
                }
                xml.skipElement();
            }
        } else {
            xml.skipElement();
        }
    }
    return formats;
}

struct Workbook {
    bool from1904 = false;
    std::string sheet;
    std::optional<std::string> sharedStrings, styles;
};

Workbook findParts(const Package& package)
{
    // The root relationships name the workbook part, xl/workbook.xml if none does; a package
    // without that part is not a workbook.
    const auto rootRels = relationships(package, "");
    Workbook book;
    const std::string workbookPart = targetOfType(rootRels, kOfficeDocument).value_or("xl/workbook.xml");
    if (!package.has(workbookPart))
        throw FileFormatError("不是 Excel 活頁簿 (.xlsx)");
    const auto rels = relationships(package, workbookPart);

    auto source = package.open(workbookPart, kMaxOtherPartBytes);
    XmlPart xml(*source, workbookPart);
    if (!xml.nextChild())
        damaged(workbookPart);
    while (xml.nextChild()) {
        if (xml.name() == "workbookPr") {
            // date1904 is an XML Boolean, so both 1 and true turn on the 1904 base.
            book.from1904 = xml.attribute("date1904") == "1" || xml.attribute("date1904") == "true";
            xml.skipElement();
        } else if (xml.name() == "sheets") {
            // The first sheet that is a worksheet, not a chart or dialog sheet.
            while (xml.nextChild()) {
                // Each sheet is looked up by its relationship id; the first whose relationship
                // type ends in /worksheet is kept, even if later entries also match.
                auto rel = rels.find(xml.attribute("id"));
                if (book.sheet.empty() && rel != rels.end() && rel->second.type.ends_with(kWorksheet))
                    book.sheet = rel->second.target;
                xml.skipElement();
            }
        } else {
            xml.skipElement();
        }
    }
    xml.finish();
    if (rels.empty() && package.has("xl/worksheets/sheet1.xml"))
        book.sheet = "xl/worksheets/sheet1.xml"; // a package without relationships: the usual names
    if (book.sheet.empty())
        throw FileFormatError("活頁簿沒有工作表");
    book.sharedStrings = targetOfType(rels, kSharedStrings);
    book.styles = targetOfType(rels, kStyles);
    // Without workbook relationships the usual part names are tried; readXlsxPackage opens them
    // only if they exist.
    if (rels.empty()) {
        book.sharedStrings = "xl/sharedStrings.xml";
        book.styles = "xl/styles.xml";
    }
    return book;
}

// "B12" -> column 1; the row digits are the row element's business.
std::optional<std::uint32_t> columnOf(std::string_view ref)
{
    // Letters are base 26 with A as 1: AA gives 27 - 1 = 26, XFD gives 16384 - 1 = 16383. A fourth
    // letter is rejected before it adds more, and a reference without a leading capital gives
    // nothing.
    std::uint32_t col = 0;
    std::size_t i = 0;
    for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i) {
        if (i == 3)
            return std::nullopt; // XFD, the last column, has three letters
        col = col * 26 + static_cast<std::uint32_t>(ref[i] - 'A' + 1);
    }
    if (i == 0)
        return std::nullopt;
    return col - 1;
}

struct Tables {
    const TextTable& strings;
    const std::vector<celltext::Shown>& formats;
    bool from1904;
};

enum class CellType { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

// An absent or unknown t, n included, reads as a number.
CellType cellType(std::string_view t)
{
    static constexpr std::pair<std::string_view, CellType> kTypes[] = {
        {"s", CellType::SharedString},    {"inlineStr", CellType::InlineString},
        {"str", CellType::FormulaString}, {"b", CellType::Boolean},
        {"e", CellType::Error},           {"d", CellType::Date},
    };
    for (const auto& [name, type] : kTypes)
        if (t == name)
            return type;
    return CellType::Number;
}

// One cell (<c>) as the item list shows it, in UTF-8: a shared string, or text kept in
// `text`.
std::string_view cellValue(XmlPart& xml, const Tables& tables, std::string& text)
{
    // The returned view points into the shared-string table or into text, so it is valid only
    // until text is next overwritten; readSheet passes it to sheet.set at once.
    const CellType type = cellType(xml.attribute("t"));
    const std::uint64_t format = wholeNumber(xml.attribute("s")).value_or(0);
    bool haveValue = false;
    while (xml.nextChild()) {
        // If a cell has several <v> or <is> children, the last one read is kept.
        if (xml.name() == "v") {
            text.clear();
            xml.appendText(text, kMaxText);
            haveValue = true;
        } else if (xml.name() == "is") {
            richText(xml, text); // unescaped
            haveValue = true;
        } else {
            xml.skipElement(); // the formula, extensions
        }
    }
    // A cell without a value gives an empty view.
    if (!haveValue)
        return {};
    switch (type) {
    case CellType::SharedString: {
        // The value must be a plain whole number, looked up in the shared-string table.
        std::optional<std::uint64_t> index = wholeNumber(text);
        if (!index)
            damaged("共用字串索引");
        return tables.strings.at(*index);
    }
    case CellType::InlineString:
    case CellType::Error: return text;
    case CellType::FormulaString: unescape(text); return text;
    // Only "1" is TRUE, anything else FALSE.
    case CellType::Boolean: return xmlTrimmed(text) == "1" ? "TRUE" : "FALSE";
    case CellType::Date: text = celltext::isoDate(xmlTrimmed(text)); return text;
    case CellType::Number: break;
    }
    // The whole trimmed value must parse as a double; otherwise the raw text is shown. E.g.
    // "12.50" reads as 12.5 and is written by its format, "12 kg" stays as it is.
    const std::string_view number = xmlTrimmed(text);
    double v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc() || end != number.data() + number.size())
        return text;
    // A style index past the cell formats, or 0 when there are no styles, reads as a plain number.
    const celltext::Shown shown = format < tables.formats.size() ? tables.formats[format] : celltext::Shown::Number;
    text = celltext::serial(v, shown, tables.from1904);
    return text;
}

// A reference or row number from the file, short enough for a message.
std::string shownRef(std::string_view ref) { return std::string(ref.substr(0, 20)); }

// Only the first <sheetData> is read; the function returns right after it.
void readSheet(XmlPart& xml, const Tables& tables, ItemSheet& sheet)
{
    if (!xml.nextChild())
        damaged("工作表");
    std::string text;
    while (xml.nextChild()) {
        if (xml.name() != "sheetData") {
            xml.skipElement();
            continue;
        }
        std::optional<std::uint64_t> previous;
        while (xml.nextChild()) {
            if (xml.name() != "row") {
                xml.skipElement();
                continue;
            }
            const std::string_view r = xml.attribute("r");
            // Row numbers in r are 1-based; a row without r follows the previous one, or is row 0
            // when first. E.g. r="5" gives row 4, and a following row without r gives 5.
            std::uint64_t row = previous ? *previous + 1 : 0;
            if (!r.empty()) {
                std::optional<std::uint64_t> number = wholeNumber(r);
                if (!number || *number == 0)
                    damaged("列號 " + shownRef(r));
                row = *number - 1;
            }
            // Rows must rise strictly: a repeated or earlier row number is damage.
            if (previous && row <= *previous)
                damaged("列的順序");
            if (sheet.endedBefore(row))
                return; // the item rows are over
            previous = row;
            // col starts at -1 so a first cell without r lands in column 0; each later one without
            // r goes one column past the previous cell.
            std::int64_t col = -1;
            while (xml.nextChild()) {
                if (xml.name() != "c") {
                    xml.skipElement();
                    continue;
                }
                const std::string_view ref = xml.attribute("r");
                if (ref.empty()) {
                    ++col;
                } else if (std::optional<std::uint32_t> c = columnOf(ref)) {
                    col = *c;
                } else {
                    damaged("儲存格位置 " + shownRef(ref));
                }
                // Cells past ItemSheet::kColumns are skipped whole, their values never read.
                if (col < static_cast<std::int64_t>(ItemSheet::kColumns))
                    sheet.set(row, static_cast<std::uint64_t>(col), cellValue(xml, tables, text));
                else
                    xml.skipElement();
            }
        }
        return;
    }
}

} // namespace

void readXlsxPackage(const Package& package, ItemSheet& sheet)
{
    // Shared strings and styles are optional: a missing part leaves the table empty or every cell
    // format a plain number. Both are read before the sheet so cells are resolved as they stream
    // by; strings, formats and book outlive readSheet, as Tables only refers to them.
    const Workbook book = findParts(package);
    TextTable strings;
    if (book.sharedStrings && package.has(*book.sharedStrings)) {
        auto source = package.open(*book.sharedStrings, kMaxSharedStringsBytes);
        XmlPart xml(*source, *book.sharedStrings);
        readSharedStrings(xml, strings);
        xml.finish();
    }
    std::vector<celltext::Shown> formats;
    if (book.styles && package.has(*book.styles)) {
        auto source = package.open(*book.styles, kMaxOtherPartBytes);
        XmlPart xml(*source, *book.styles);
        formats = cellFormats(xml);
        xml.finish();
    }
    // The sheet part found through the relationships must exist.
    if (!package.has(book.sheet))
        damaged("沒有 " + book.sheet);
    auto source = package.open(book.sheet, kMaxSheetBytes);
    XmlPart xml(*source, book.sheet);
    readSheet(xml, Tables{strings, formats, book.from1904}, sheet);
    xml.finish();
}
