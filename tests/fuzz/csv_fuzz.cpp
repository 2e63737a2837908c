// Item files come from anywhere: splitting one into rows must never read or write out of
// bounds, whatever its quotes and line ends.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "items/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    parseCsv(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
