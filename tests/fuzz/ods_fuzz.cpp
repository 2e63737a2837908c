// Spreadsheet content comes from anywhere: parsing an .ods content.xml must never read or
// write out of bounds, loop or take unbounded memory, whatever its repeat counts say.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "MemoryPackage.h"
#include "items/ItemSheet.h"
#include "items/OdsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryPackage package;
    package.parts["content.xml"] = std::string_view(reinterpret_cast<const char*>(data), size);
    ItemSheet sheet;
    try {
        readOdsPackage(package, sheet);
    } catch (const FileFormatError&) {
        return 0;
    }
    sheet.forEachItem([](const FileItem&) {});
    return 0;
}
