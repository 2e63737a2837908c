/*
 * Maps item file formats to their readers and writers. readItemFile looks at a file's first eight
 * bytes. A compound-file signature goes to the Excel 97-2003 reader, and a zip header to
 * readZipFile, which picks .xlsx or .ods by the parts present. Only other files fall back to the
 * extension or the chosen format. readItemStream reads a stream whole under the CSV limit and
 * accepts only text. itemFileTypes is the table shared by the dialogs and the lookups.
 */
#include "items/ItemFiles.h"

#include "items/CompoundFile.h"
#include "items/CsvReader.h"
#include "items/CsvWriter.h"
#include "items/FileAccess.h"
#include "items/ItemSheet.h"
#include "items/OdsReader.h"
#include "items/XlsFileError.h"
#include "items/XlsReader.h"
#include "items/XlsWriter.h"
#include "items/XlsxReader.h"
#include "items/XlsxWriter.h"
#include "items/ZipPackage.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    // A dot followed later by a slash belongs to a folder name, so dir.v2/items gives no
    // extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// The first bytes of a regular file; anything else is refused here, before a reader opens it.
std::string firstBytes(const std::string& path, std::size_t count)
{
    std::string bytes(count, '\0');
    try {
        InputFile file(path);
        std::size_t got = 0;
        // The loop stops at count bytes or at the end. A file shorter than count gives a shorter
        // string, and an empty file gives none.
        while (std::size_t n = got < count ? file.read(bytes.data() + got, count - got) : 0)
            got += n;
        bytes.resize(got);
    } catch (const FileFormatError& e) {
        throw XlsFileError(xlsReadErrorText(path, e.what()));
    }
    return bytes;
}

// An office document in a zip: .xlsx packages list their content types, .ods ones
// carry content.xml.
ItemSheet readZipFile(const std::string& path)
{
    return readSheet(path, [&](ItemSheet& sheet) {
        ZipPackage package(path);
        if (package.has("[Content_Types].xml") || package.has("xl/workbook.xml"))
            readXlsxPackage(package, sheet);
        else if (package.has("content.xml"))
            readOdsPackage(package, sheet);
        else
            throw FileFormatError("不是 Excel 或 OpenDocument 試算表");
    });
}

} // namespace

const std::vector<ItemFileType>& itemFileTypes()
{
    static const std::vector<ItemFileType> types = {
        {ItemFileFormat::Xls, "Excel File", "Excel 97-2003 活頁簿", "xls", true, 65535},
        {ItemFileFormat::Xlsx, "Excel 活頁簿", "Excel 活頁簿", "xlsx", true, 1048575},
        {ItemFileFormat::Ods, "OpenDocument 試算表", "OpenDocument 試算表", "ods", false, 0},
        {ItemFileFormat::Csv, "Comma 分隔檔案", "CSV 檔", "csv", true, 0},
    };
    return types;
}

const ItemFileType& itemFileType(ItemFileFormat format)
{
    const auto& types = itemFileTypes();
    // Each of the four formats has an entry in the table, so find_if always finds one.
    return *std::find_if(types.begin(), types.end(), [&](const ItemFileType& t) { return t.format == format; });
}

std::optional<ItemFileFormat> formatOfName(const std::string& path)
{
    const std::string ext = lowerExtension(path);
    for (const ItemFileType& t : itemFileTypes())
        if (ext == t.suffix)
            return t.format;
    return std::nullopt;
}

ItemSheet readItemFile(const std::string& path, ItemFileFormat chosen)
{
    const std::string head = firstBytes(path, 8);
    if (cfb::hasSignature(head))
        return readXlsFile(path);
    // rfind at position 0 tests for a prefix, here the local-file header that starts a zip.
    if (head.rfind("PK\x03\x04", 0) == 0)
        return readZipFile(path);
    // chosen counts only when the name has no known extension. items.txt chosen as Csv reads as
    // text, while items.csv reads as text whatever was chosen.
    switch (formatOfName(path).value_or(chosen)) {
    case ItemFileFormat::Csv: return readCsvFile(path);
    case ItemFileFormat::Xlsx:
    case ItemFileFormat::Ods: return readZipFile(path); // says why it is not one
    case ItemFileFormat::Xls: break;
    }
    return readXlsFile(path);
}

ItemSheet readItemStream(int descriptor, const std::string& name)
{
    std::string bytes;
    try {
        bytes = readStreamBytes(descriptor, kMaxCsvBytes);
        // Both workbook kinds are refused, because their readers open a path and a stream is held
        // only as bytes.
        if (cfb::hasSignature(bytes) || bytes.rfind("PK\x03\x04", 0) == 0)
            throw FileFormatError("是試算表活頁簿, 但從管道只能讀取 CSV 文字");
    } catch (const FileFormatError& e) {
        throw XlsFileError(xlsReadErrorText(name, e.what()));
    }
    return readCsvText(name, bytes);
}

void writeItemFile(const std::string& path, const StringGrid& eGrid, ItemFileFormat format)
{
    switch (format) {
    case ItemFileFormat::Xlsx: writeXlsxFile(path, eGrid); break;
    case ItemFileFormat::Csv: writeCsvFile(path, eGrid); break;
    case ItemFileFormat::Xls: writeXlsFile(path, eGrid); break;
    // Ods has no writer. The export dialog does not offer it, so only a direct caller reaches
    // this.
    case ItemFileFormat::Ods: throw XlsFileError(xlsWriteErrorText(path, "不支援輸出 OpenDocument 試算表"));
    }
}
