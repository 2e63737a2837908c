#include "items/OdsReader.h"

#include "items/CellText.h"
#include "items/ItemSheet.h"
#include "items/XlsFileError.h"
#include "items/XmlPart.h"
#include "items/ZipPackage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace {

// content.xml is streamed: its limit only bounds the time a hostile file can take.
constexpr std::uint64_t kMaxContentBytes = 1ull << 30;
constexpr std::uint64_t kMaxSmallPartBytes = 1 << 20;
constexpr std::size_t kMaxText = ItemSheet::kMaxCellBytes;

std::string smallPart(const Package& package, const std::string& name)
{
    auto source = package.open(name, kMaxSmallPartBytes);
    std::string bytes(kMaxSmallPartBytes, '\0');
    std::size_t got = 0;
    while (std::size_t n = source->read(bytes.data() + got, bytes.size() - got))
        got += n;
    bytes.resize(got);
    return bytes;
}

// A repeat count: 1 when the attribute is missing, 0 or not a number.
std::uint64_t repeatCount(std::string_view text)
{
    text = xmlTrimmed(text);
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    return error != std::errc() || end != text.data() + text.size() || n == 0 ? 1 : n;
}

// A paragraph's text: <text:s text:c="n"/> stands for n spaces, <text:tab/> and
// <text:line-break/> for themselves; spans and links give their text; notes give none.
void paragraphText(XmlPart& xml, std::string& out)
{
    auto add = [&](std::string_view text) {
        if (out.size() <= kMaxText)
            out.append(text.substr(0, kMaxText + 1 - out.size()));
    };
    for (int depth = 1; depth > 0;) {
        switch (xml.next()) {
        case XmlPart::Token::Characters: add(xml.characters()); break;
        case XmlPart::Token::StartElement:
            if (xml.name() == "s") {
                const std::uint64_t room = out.size() <= kMaxText ? kMaxText + 1 - out.size() : 0;
                out.append(static_cast<std::size_t>(std::min(repeatCount(xml.attribute("c")), room)), ' ');
            } else if (xml.name() == "tab") {
                add("\t");
            } else if (xml.name() == "line-break") {
                add("\n");
            } else if (xml.name() == "note" || xml.name() == "annotation") {
                xml.skipElement();
                break;
            }
            ++depth;
            break;
        case XmlPart::Token::EndElement: --depth; break;
        case XmlPart::Token::EndDocument: return;
        }
    }
}

enum class ValueType { Text, Number, Date, Time, Boolean };

ValueType valueType(std::string_view type)
{
    if (type == "float" || type == "percentage" || type == "currency")
        return ValueType::Number;
    if (type == "date")
        return ValueType::Date;
    if (type == "time")
        return ValueType::Time;
    if (type == "boolean")
        return ValueType::Boolean;
    return ValueType::Text;
}

// One cell (<table:table-cell>) as the item list shows it, in UTF-8, into out.
void cellValue(XmlPart& xml, std::string& out)
{
    // The attribute of the value the type names; the views last only until the next token.
    const ValueType type = valueType(xml.attribute("value-type"));
    const char* valueName = type == ValueType::Number    ? "value"
                            : type == ValueType::Date    ? "date-value"
                            : type == ValueType::Time    ? "time-value"
                            : type == ValueType::Boolean ? "boolean-value"
                                                         : "string-value";
    const std::string value(xml.attribute(valueName));
    out.clear();
    bool firstParagraph = true;
    while (xml.nextChild()) {
        if (xml.name() == "p" || xml.name() == "h") {
            if (!firstParagraph && out.size() <= kMaxText)
                out += '\n';
            firstParagraph = false;
            paragraphText(xml, out);
        } else {
            xml.skipElement(); // comments, drawings
        }
    }
    switch (type) {
    case ValueType::Number: {
        double v = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (error == std::errc() && end == value.data() + value.size())
            out = celltext::number(v);
        break;
    }
    case ValueType::Date: out = celltext::isoDate(value); break;
    case ValueType::Time: out = celltext::isoTime(value); break;
    case ValueType::Boolean: out = value == "true" ? "TRUE" : "FALSE"; break;
    case ValueType::Text:
        if (!value.empty())
            out = value;
        break;
    }
}

class TableReader {
public:
    TableReader(XmlPart& xml, ItemSheet& sheet) : xml_(xml), sheet_(sheet) {}

    // The rows inside the current element (the table, or a group of rows); false once
    // the item rows are over.
    bool rows()
    {
        while (xml_.nextChild()) {
            const std::string_view name = xml_.name();
            if (name == "table-row") {
                if (!row())
                    return false;
            } else if (name == "table-header-rows" || name == "table-rows" || name == "table-row-group") {
                if (!rows())
                    return false;
            } else {
                xml_.skipElement();
            }
        }
        return true;
    }

private:
    bool row()
    {
        const std::uint64_t repeat = repeatCount(xml_.attribute("number-rows-repeated"));
        std::array<std::string, ItemSheet::kColumns> cells; // columns A-H of this row
        std::uint64_t col = 0;
        while (xml_.nextChild()) {
            if (xml_.name() != "table-cell" && xml_.name() != "covered-table-cell") {
                xml_.skipElement();
                continue;
            }
            const std::uint64_t span = repeatCount(xml_.attribute("number-columns-repeated"));
            if (col < ItemSheet::kColumns) {
                cellValue(xml_, value_);
                for (std::uint64_t k = 0; k < span && col + k < ItemSheet::kColumns; ++k)
                    cells[col + k] = value_;
            } else {
                xml_.skipElement();
            }
            col += std::min<std::uint64_t>(span, ItemSheet::kColumns);
        }
        // A repeated row stands for that many equal rows; the sheet's limits and the end
        // of the item rows bound how many are kept.
        for (std::uint64_t k = 0; k < repeat; ++k, ++next_) {
            if (sheet_.endedBefore(next_))
                return false;
            for (std::uint64_t c = 0; c < cells.size(); ++c)
                if (!cells[c].empty())
                    sheet_.set(next_, c, cells[c]);
        }
        return true;
    }

    XmlPart& xml_;
    ItemSheet& sheet_;
    std::string value_;
    std::uint64_t next_ = 0; // the sheet row the next table row is
};

} // namespace

void readOdsPackage(const Package& package, ItemSheet& sheet)
{
    if (package.has("mimetype") &&
        smallPart(package, "mimetype").rfind("application/vnd.oasis.opendocument.spreadsheet", 0) != 0)
        throw FileFormatError("不是 OpenDocument 試算表");
    if (package.has("META-INF/manifest.xml") &&
        smallPart(package, "META-INF/manifest.xml").find("encryption-data") != std::string::npos)
        throw FileFormatError("檔案有密碼保護");
    if (!package.has("content.xml"))
        throw FileFormatError("不是 OpenDocument 試算表");

    auto source = package.open("content.xml", kMaxContentBytes);
    XmlPart xml(*source, "content.xml");
    // document-content > body > spreadsheet > the first table
    for (std::string_view wanted : {"document-content", "body", "spreadsheet", "table"}) {
        bool found = false;
        while (!found && xml.nextChild()) {
            if (xml.name() == wanted)
                found = true;
            else
                xml.skipElement();
        }
        if (!found)
            throw FileFormatError("試算表沒有工作表");
    }
    TableReader(xml, sheet).rows();
    xml.finish();
}
