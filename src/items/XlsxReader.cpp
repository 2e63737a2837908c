#include "items/XlsxReader.h"

#include "items/CellText.h"
#include "items/ItemSheet.h"
#include "items/TextTable.h"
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
constexpr qsizetype kMaxText = static_cast<qsizetype>(ItemSheet::kMaxCellChars);

const QString kOfficeDocument = QStringLiteral("/officeDocument");
const QString kWorksheet = QStringLiteral("/worksheet");
const QString kSharedStrings = QStringLiteral("/sharedStrings");
const QString kStyles = QStringLiteral("/styles");

[[noreturn]] void damaged(const std::string& what)
{
    throw FileFormatError("活頁簿已損壞 (" + what + ")");
}

// Characters XML cannot hold are written _xHHHH_ (ECMA-376 Part 1, 22.9.2.19 ST_Xstring);
// _x005F_ escapes the underscore of such a sequence.
void unescape(QString& s)
{
    if (!s.contains(QLatin1String("_x")))
        return;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const ushort unit = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(unit);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    s = out;
}

// Where a relationship's target lies in the package: relative to the folder of the part
// that names it, or absolute from the package root.
std::string resolve(const std::string& sourcePart, const QString& target)
{
    std::vector<std::string> segments;
    std::string path = target.toStdString();
    if (path.empty() || path[0] != '/') {
        const std::size_t slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + path;
    }
    std::size_t from = 0;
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
    const std::size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

struct Relationship {
    QString type;
    std::string target; // resolved part name
};

// The relationships of a part, by id; none when it has no relationship part.
std::map<QString, Relationship> relationships(const Package& package, const std::string& part)
{
    std::map<QString, Relationship> rels;
    const std::string name = relsOf(part);
    if (!package.has(name))
        return rels;
    auto source = package.open(name, kMaxOtherPartBytes);
    XmlPart xml(*source, name);
    if (!xml.nextChild())
        return rels;
    while (xml.nextChild()) {
        if (xml.name() == u"Relationship" && xml.attribute(u"TargetMode") != u"External")
            rels[xml.attribute(u"Id").toString()] = {xml.attribute(u"Type").toString(),
                                                      resolve(part, xml.attribute(u"Target").toString())};
        xml.skipElement();
    }
    xml.finish();
    return rels;
}

std::optional<std::string> targetOfType(const std::map<QString, Relationship>& rels, const QString& typeEnd)
{
    for (const auto& [id, rel] : rels)
        if (rel.type.endsWith(typeEnd))
            return rel.target;
    return std::nullopt;
}

// A string item (<si>, <is>): its text runs, without the phonetic guide (<rPh>).
QString richText(XmlPart& xml)
{
    QString out;
    auto add = [&](XmlPart& x) {
        if (out.size() <= kMaxText)
            out += x.text(kMaxText - out.size());
        else
            x.skipElement();
    };
    while (xml.nextChild()) {
        if (xml.name() == u"t") {
            add(xml);
        } else if (xml.name() == u"r") {
            while (xml.nextChild()) {
                if (xml.name() == u"t")
                    add(xml);
                else
                    xml.skipElement();
            }
        } else {
            xml.skipElement();
        }
    }
    unescape(out);
    return out;
}

void readSharedStrings(XmlPart& xml, TextTable& strings)
{
    if (!xml.nextChild())
        return;
    while (xml.nextChild()) {
        if (xml.name() == u"si")
            strings.add(richText(xml).toStdString());
        else
            xml.skipElement();
    }
}

// How each cell format (the s of a cell) shows numbers.
std::vector<celltext::Shown> cellFormats(XmlPart& xml)
{
    std::map<unsigned, QString> codes;
    std::vector<celltext::Shown> formats;
    if (!xml.nextChild())
        return formats;
    while (xml.nextChild()) {
        if (xml.name() == u"numFmts") {
            while (xml.nextChild()) {
                if (xml.name() == u"numFmt")
                    codes[xml.attribute(u"numFmtId").toUInt()] = xml.attribute(u"formatCode").toString();
                xml.skipElement();
            }
        } else if (xml.name() == u"cellXfs") {
            while (xml.nextChild()) {
                if (xml.name() == u"xf") {
                    const unsigned id = xml.attribute(u"numFmtId").toUInt();
                    auto code = codes.find(id);
                    formats.push_back(code != codes.end() ? celltext::shownBy(code->second.toStdString())
                                                          : celltext::shownByBuiltIn(id));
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
        if (xml.name() == u"workbookPr") {
            book.from1904 = xml.attribute(u"date1904") == u"1" || xml.attribute(u"date1904") == u"true";
            xml.skipElement();
        } else if (xml.name() == u"sheets") {
            // The first sheet that is a worksheet, not a chart or dialog sheet.
            while (xml.nextChild()) {
                auto rel = rels.find(xml.attribute(u"id").toString());
                if (book.sheet.empty() && rel != rels.end() && rel->second.type.endsWith(kWorksheet))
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
    if (rels.empty()) {
        book.sharedStrings = "xl/sharedStrings.xml";
        book.styles = "xl/styles.xml";
    }
    return book;
}

// "B12" -> column 1; the row digits are the row element's business.
std::optional<std::uint32_t> columnOf(QStringView ref)
{
    std::uint32_t col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z'; ++i) {
        if (i == 3)
            return std::nullopt;                    // XFD, the last column, has three letters
        col = col * 26 + (ref[i].unicode() - u'A' + 1);
    }
    if (i == 0)
        return std::nullopt;
    return col - 1;
}

std::optional<std::uint64_t> wholeNumber(QStringView text)
{
    std::uint64_t value = 0;
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

struct Tables {
    const TextTable& strings;
    const std::vector<celltext::Shown>& formats;
    bool from1904;
};

// One cell (<c>) as the item list shows it, in UTF-8.
std::string cellValue(XmlPart& xml, const Tables& tables)
{
    const QString type = xml.attribute(u"t").toString();
    const std::uint64_t format = xml.attribute(u"s").toULongLong();
    QString value;
    bool haveValue = false;
    while (xml.nextChild()) {
        if (xml.name() == u"v") {
            value = xml.text(kMaxText);
            haveValue = true;
        } else if (xml.name() == u"is") {
            value = richText(xml);
            haveValue = true;
        } else {
            xml.skipElement();                      // the formula, extensions
        }
    }
    if (!haveValue)
        return {};
    if (type == u"s") {
        std::optional<std::uint64_t> index = wholeNumber(value.trimmed());
        if (!index)
            damaged("共用字串索引");
        return std::string(tables.strings.at(*index));
    }
    if (type == u"inlineStr")
        return value.toStdString();                 // richText has unescaped it
    if (type == u"str") {
        unescape(value);
        return value.toStdString();
    }
    if (type == u"b")
        return value.trimmed() == u"1" ? "TRUE" : "FALSE";
    if (type == u"e")
        return value.toStdString();
    if (type == u"d")
        return celltext::isoDate(value.trimmed().toStdString());
    const std::string number = value.trimmed().toStdString();
    double v = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), v);
    if (error != std::errc() || end != number.data() + number.size())
        return value.toStdString();
    const celltext::Shown shown = format < tables.formats.size() ? tables.formats[format] : celltext::Shown::Number;
    return celltext::serial(v, shown, tables.from1904);
}

void readSheet(XmlPart& xml, const Tables& tables, ItemSheet& sheet)
{
    if (!xml.nextChild())
        damaged("工作表");
    while (xml.nextChild()) {
        if (xml.name() != u"sheetData") {
            xml.skipElement();
            continue;
        }
        std::optional<std::uint64_t> previous;
        while (xml.nextChild()) {
            if (xml.name() != u"row") {
                xml.skipElement();
                continue;
            }
            const QStringView r = xml.attribute(u"r");
            std::uint64_t row = previous ? *previous + 1 : 0;
            if (!r.isEmpty()) {
                std::optional<std::uint64_t> number = wholeNumber(r);
                if (!number || *number == 0)
                    damaged("列號 " + r.toString().toStdString());
                row = *number - 1;
            }
            if (previous && row <= *previous)
                damaged("列的順序");
            if (sheet.endedBefore(row))
                return;                             // the item rows are over
            previous = row;
            std::int64_t col = -1;
            while (xml.nextChild()) {
                if (xml.name() != u"c") {
                    xml.skipElement();
                    continue;
                }
                const QStringView ref = xml.attribute(u"r");
                if (ref.isEmpty()) {
                    ++col;
                } else if (std::optional<std::uint32_t> c = columnOf(ref)) {
                    col = *c;
                } else {
                    damaged("儲存格位置 " + ref.toString().toStdString());
                }
                if (col < static_cast<std::int64_t>(ItemSheet::kColumns))
                    sheet.set(row, static_cast<std::uint64_t>(col), cellValue(xml, tables));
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
    if (!package.has(book.sheet))
        damaged("沒有 " + book.sheet);
    auto source = package.open(book.sheet, kMaxSheetBytes);
    XmlPart xml(*source, book.sheet);
    readSheet(xml, Tables{strings, formats, book.from1904}, sheet);
    xml.finish();
}

void readXlsxFile(const std::string& path, StringGrid& grid)
{
    readIntoGrid(path, grid, [&](ItemSheet& sheet) { readXlsxPackage(ZipPackage(path), sheet); });
}
