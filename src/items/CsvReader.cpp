#include "items/CsvReader.h"

#include "items/FileAccess.h"
#include "items/ItemSheet.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"


namespace {

constexpr std::size_t kMaxFileBytes = 512 << 20;

// The file's text in UTF-8: after a UTF-8 byte-order mark UTF-8, else the active code page.
std::string utf8Text(std::string_view bytes)
{
    static constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        return std::string(bytes.substr(kUtf8Bom.size()));
    return codepage::toUtf8(bytes);
}

} // namespace

void parseCsv(std::string_view s, const std::function<bool(std::vector<std::string>& row)>& onRow)
{
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    const std::size_t n = s.size();
    bool lineHasContent = false; // distinguishes "a blank line" from "end of text"

    auto endField = [&] {
        row.push_back(std::move(field));
        field.clear();
    };
    auto endRow = [&] {
        endField();
        const bool more = onRow(row);
        row.clear();
        lineHasContent = false;
        return more;
    };

    while (i < n) {
        char c = s[i];
        if (c == '"' && field.empty()) {
            // Quoted field: up to the closing quote, "" stands for one quote.
            ++i;
            for (;;) {
                if (i >= n)
                    break;                         // unclosed at the end: keep what is there
                if (s[i] == '"') {
                    if (i + 1 < n && s[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(s[i++]);
            }
            lineHasContent = true;
            continue;                              // text after the closing quote is kept below
        }
        if (c == ',') {
            endField();
            lineHasContent = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            i += (c == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            if (!endRow())
                return;
        } else {
            field.push_back(c);
            lineHasContent = true;
            ++i;
        }
    }
    if (lineHasContent || !row.empty())
        endRow();
}

CsvRows parseCsv(std::string_view bytes)
{
    CsvRows rows;
    parseCsv(bytes, [&](std::vector<std::string>& row) {
        rows.push_back(std::move(row));
        return true;
    });
    return rows;
}

void readCsvFile(const std::string& path, StringGrid& grid)
{
    readIntoGrid(path, grid, [&](ItemSheet& sheet) {
        const std::string text = utf8Text(readFileBytes(path, kMaxFileBytes));
        std::uint64_t r = 0;
        parseCsv(text, [&](std::vector<std::string>& fields) {
            if (sheet.endedBefore(r))
                return false;
            for (std::size_t c = 0; c < fields.size(); ++c)
                sheet.set(r, c, fields[c]);
            ++r;
            return true;
        });
    });
}
