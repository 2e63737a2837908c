/*
 * Turns the exchange grid into comma-separated bytes and writes them through replaceFile. gridRows
 * yields each row's fields converted by codepage::toUtf8, and appendField adds each one, quoted
 * where needed. The whole text is built in memory, after the UTF-8 byte-order mark, before any
 * file is touched.
 */
#include "items/CsvWriter.h"

#include "items/BatchConvert.h"
#include "items/FileAccess.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"

#include <cstring>

namespace {

void appendField(std::string& out, const std::string& field)
{
    // Spaces at either end also force quotes. Inside quotes each quote is doubled, so a"b is
    // written as "a""b".
    const bool quoted = field.find_first_of(",\"\r\n") != std::string::npos ||
                        (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quoted) {
        out += field;
        return;
    }
    out.push_back('"');
    for (char c : field) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace

void writeCsvFile(const std::string& path, const StringGrid& grid)
{
    std::string bytes = "\xEF\xBB\xBF";
    for (const auto& row : gridRows(grid, codepage::toUtf8)) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                bytes.push_back(',');
            appendField(bytes, row[c]);
        }
        bytes += "\r\n";
    }
    replaceFile(path, [&](const std::string& temp) {
        if (int error = writeFileBytes(temp, bytes))
            throw XlsFileError(xlsWriteErrorText(path, std::strerror(error)));
    });
}
