/*
 * Writes the grid as an Excel 97-2003 workbook: cells go through codepage::toUtf16 into
 * biff::workbookBytes, a length_error there becomes an XlsFileError naming the file, and
 * replaceFile puts the written temporary file in place.
 */
#include "items/XlsWriter.h"

#include "items/BatchConvert.h"
#include "items/BiffWorkbook.h"
#include "items/FileAccess.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "platform/StringGrid.h"

#include <cstring>

void writeXlsFile(const std::string& path, const StringGrid& grid)
{
    std::string bytes;
    try {
        bytes = biff::workbookBytes(gridRows(grid, codepage::toUtf16));
    } catch (const std::length_error& e) {
        throw XlsFileError(xlsWriteErrorText(path, e.what()));
    }
    replaceFile(path, [&](const std::string& temp) {
        if (int error = writeFileBytes(temp, bytes))
            throw XlsFileError(xlsWriteErrorText(path, std::strerror(error)));
    });
}
