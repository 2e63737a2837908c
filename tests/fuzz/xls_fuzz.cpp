// Workbooks come from anywhere: reading one must never read or write out of bounds, loop
// or take unbounded memory, whatever its container, records and strings say.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "items/ItemSheet.h"
#include "items/XlsFileError.h"
#include "items/XlsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ItemSheet sheet;
    try {
        readXlsWorkbook(std::string_view(reinterpret_cast<const char*>(data), size), sheet);
    } catch (const FileFormatError&) {
        return 0;
    }
    sheet.forEachItem([](const FileItem&) {});
    return 0;
}
