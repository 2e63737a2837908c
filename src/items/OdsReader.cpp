#include "items/OdsReader.h"

#include "items/CellText.h"
#include "items/ItemSheet.h"
#include "items/XlsFileError.h"
#include "items/XmlPart.h"
#include "items/ZipPackage.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// content.xml is streamed: its limit only bounds the time a hostile file can take.
constexpr std::uint64_t kMaxContentBytes = 1ull << 30;
constexpr std::uint64_t kMaxSmallPartBytes = 1 << 20;
constexpr qsizetype kMaxText = static_cast<qsizetype>(ItemSheet::kMaxCellChars);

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

std::uint64_t repeatCount(QStringView text)
{
    const std::uint64_t n = text.toULongLong();
    return n == 0 ? 1 : n;
}

// A paragraph's text: <text:s text:c="n"/> stands for n spaces, <text:tab/> and
// <text:line-break/> for themselves; spans and links give their text; notes give none.
void paragraphText(XmlPart& xml, QString& out)
{
    for (int depth = 1; depth > 0;) {
        switch (xml.next()) {
        case QXmlStreamReader::Characters:
            if (out.size() <= kMaxText)
                out += xml.reader().text().left(kMaxText + 1 - out.size());
            break;
        case QXmlStreamReader::StartElement:
            if (xml.name() == u"s") {
                const std::uint64_t room = static_cast<std::uint64_t>(std::max<qsizetype>(0, kMaxText + 1 - out.size()));
                out += QString(static_cast<qsizetype>(std::min(repeatCount(xml.attribute(u"c")), room)), u' ');
            } else if (xml.name() == u"tab") {
                out += u'\t';
            } else if (xml.name() == u"line-break") {
                out += u'\n';
            } else if (xml.name() == u"note" || xml.name() == u"annotation") {
                xml.skipElement();
                break;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}

// One cell (<table:table-cell>) as the item list shows it, in UTF-8.
std::string cellValue(XmlPart& xml)
{
    const QString type = xml.attribute(u"value-type").toString();
    const std::string value = xml.attribute(u"value").toString().toStdString();
    const std::string date = xml.attribute(u"date-value").toString().toStdString();
    const std::string time = xml.attribute(u"time-value").toString().toStdString();
    const QString boolean = xml.attribute(u"boolean-value").toString();
    const QString stringValue = xml.attribute(u"string-value").toString();
    QString text;
    bool firstParagraph = true;
    while (xml.nextChild()) {
        if (xml.name() == u"p" || xml.name() == u"h") {
            if (!firstParagraph)
                text += u'\n';
            firstParagraph = false;
            paragraphText(xml, text);
        } else {
            xml.skipElement();                      // comments, drawings
        }
    }
    if (type == u"float" || type == u"percentage" || type == u"currency") {
        double v = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
        if (error == std::errc() && end == value.data() + value.size())
            return celltext::number(v);
    } else if (type == u"date") {
        return celltext::isoDate(date);
    } else if (type == u"time") {
        return celltext::isoTime(time);
    } else if (type == u"boolean") {
        return boolean == u"true" ? "TRUE" : "FALSE";
    }
    return (stringValue.isEmpty() ? text : stringValue).toStdString();
}

class TableReader {
public:
    TableReader(XmlPart& xml, ItemSheet& sheet) : xml_(xml), sheet_(sheet) {}

    // The rows inside the current element (the table, or a group of rows); false once
    // the item rows are over.
    bool rows()
    {
        while (xml_.nextChild()) {
            const QStringView name = xml_.name();
            if (name == u"table-row") {
                if (!row())
                    return false;
            } else if (name == u"table-header-rows" || name == u"table-rows" || name == u"table-row-group") {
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
        const std::uint64_t repeat = repeatCount(xml_.attribute(u"number-rows-repeated"));
        std::vector<std::pair<std::uint64_t, std::string>> cells; // columns A-H of this row
        std::uint64_t col = 0;
        while (xml_.nextChild()) {
            if (xml_.name() != u"table-cell" && xml_.name() != u"covered-table-cell") {
                xml_.skipElement();
                continue;
            }
            const std::uint64_t span = repeatCount(xml_.attribute(u"number-columns-repeated"));
            if (col < ItemSheet::kColumns) {
                const std::string value = cellValue(xml_);
                for (std::uint64_t k = 0; k < span && col + k < ItemSheet::kColumns; ++k)
                    cells.emplace_back(col + k, value);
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
            for (const auto& [c, text] : cells)
                sheet_.set(next_, c, text);
        }
        return true;
    }

    XmlPart& xml_;
    ItemSheet& sheet_;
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
    const QStringView path[] = {u"document-content", u"body", u"spreadsheet", u"table"};
    for (QStringView wanted : path) {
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

void readOdsFile(const std::string& path, StringGrid& grid)
{
    readIntoGrid(path, grid, [&](ItemSheet& sheet) { readOdsPackage(ZipPackage(path), sheet); });
}
