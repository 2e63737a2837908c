/*
 * Formats a run's progress texts: each function joins its counts, written by std::to_string, into
 * one UTF-8 sentence and converts it to the active code page for display.
 */
#include "labels/PrintProgressText.h"

#include "platform/CodePage.h"

std::string printingLine(std::size_t sheet, std::size_t sheets, std::size_t labelsDone)
{
    return codepage::fromUtf8("正在列印第 " + std::to_string(sheet) + " 頁 (共 " + std::to_string(sheets) +
                              " 頁), 已列印 " + std::to_string(labelsDone) + " 張標籤");
}

// sheetsDone is the count of sheets finished, not the last sheet's number, so a stop after two of
// five sheets shows 2.
std::string stoppedLine(std::size_t sheetsDone, std::size_t sheets, std::size_t labelsDone)
{
    return codepage::fromUtf8("列印已停止: 已列印 " + std::to_string(sheetsDone) + " 頁 (共 " + std::to_string(sheets) +
                              " 頁), " + std::to_string(labelsDone) + " 張標籤.");
}

std::string printedLine(std::size_t labelsDone)
{
    return codepage::fromUtf8("已列印 " + std::to_string(labelsDone) + " 張標籤");
}
