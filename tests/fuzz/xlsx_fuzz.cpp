// Workbook parts come from anywhere: parsing them must never read or write out of
// bounds, loop or take unbounded memory. The input holds the parts one after the other,
// parted by a line "===": the first worksheet, the shared strings, the styles, and
// optionally the workbook and its relationships.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "MemoryPackage.h"
#include "items/ItemSheet.h"
#include "items/XlsxReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0;;) {
        const std::size_t end = input.find("\n===\n", at);
        pieces.push_back(input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            break;
        at = end + 5;
    }
    static const char* const names[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                        "xl/workbook.xml", "xl/_rels/workbook.xml.rels"};
    MemoryPackage package;
    package.parts["xl/workbook.xml"] = "<workbook><sheets><sheet/></sheets></workbook>";
    for (std::size_t i = 0; i < pieces.size() && i < std::size(names); ++i)
        package.parts[names[i]] = pieces[i];
    ItemSheet sheet;
    try {
        readXlsxPackage(package, sheet);
    } catch (const FileFormatError&) {
        return 0;
    }
    sheet.forEachItem([](const FileItem&) {});
    return 0;
}
