/*
 * Builds the user-facing read and write error messages: a fixed lead-in in the active code page,
 * then path and reason converted from UTF-8.
 */
#include "items/XlsFileError.h"

#include "platform/CodePage.h"

std::string xlsReadErrorText(const std::string& path, const std::string& reason)
{
    return codepage::msg("無法讀取檔案 ") + codepage::fromUtf8(path) + ": " + codepage::fromUtf8(reason);
}

std::string xlsWriteErrorText(const std::string& path, const std::string& reason)
{
    return codepage::msg("無法寫入檔案 ") + codepage::fromUtf8(path) + ": " + codepage::fromUtf8(reason);
}
