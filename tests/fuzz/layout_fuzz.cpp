// Layout files are edited by hand and carried between machines: reading one must never read
// or write out of bounds, must refuse with a message rather than fail otherwise, and a layout
// it takes must come back unchanged from the file written for it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "labels/LayoutFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReadLayoutFile read;
    try {
        read = layoutOfFileText(text);
    } catch (const ELayoutFileError&) {
        return 0;
    }
    const ReadLayoutFile again = layoutOfFileText(layoutFileText(read.content));
    if (!(again.content.layout == read.content.layout) || !(again.content.calibration == read.content.calibration) ||
        !again.notes.empty()) {
        std::fprintf(stderr, "the file written for a layout read back as another one\n");
        std::abort();
    }
    return 0;
}
