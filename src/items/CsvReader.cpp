#include "items/CsvReader.h"

#include "items/FileAccess.h"
#include "items/ItemSheet.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"

#include <optional>

namespace {

constexpr std::size_t kMaxFileBytes = 512 << 20;

// Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool isUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// The file's text in UTF-8, or nothing when its encoding is none of those we take.
std::optional<std::string> utf8Text(std::string_view bytes)
{
    static constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        return std::string(bytes.substr(kUtf8Bom.size()));
    if (isUtf8(bytes))
        return std::string(bytes);
    if (!codepage::activeIsUtf8())
        if (auto text = codepage::convertExactly(bytes, codepage::active().c_str(), "UTF-8"))
            return text;
    return codepage::convertExactly(bytes, "CP950", "UTF-8");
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
                    break; // unclosed at the end: keep what is there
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
            continue; // text after the closing quote is kept below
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

ItemSheet readCsvFile(const std::string& path)
{
    return readSheet(path, [&](ItemSheet& sheet) {
        std::optional<std::string> text = utf8Text(readFileBytes(path, kMaxFileBytes));
        if (!text)
            throw FileFormatError("不是 UTF-8 或 Big5 (CP950) 編碼的文字檔");
        std::uint64_t r = 0;
        parseCsv(*text, [&](std::vector<std::string>& fields) {
            if (sheet.endedBefore(r))
                return false;
            for (std::size_t c = 0; c < fields.size(); ++c)
                sheet.set(r, c, fields[c]);
            ++r;
            return true;
        });
    });
}
