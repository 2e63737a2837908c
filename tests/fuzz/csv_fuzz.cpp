// Item files come from anywhere: splitting one into rows must never read or write out of
// bounds, whatever its quotes and line ends, and the rows must not depend on the pieces
// the file is read in.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "items/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CsvRows whole = parseCsv(text);
    CsvRows pieces;
    CsvParser parser([&](std::vector<std::string>& row) {
        pieces.push_back(row);
        return true;
    });
    const std::size_t piece = size % 7 + 1;
    for (std::size_t at = 0; at < size; at += piece)
        parser.feed(text.substr(at, piece));
    parser.finish();
    if (pieces != whole) {
        std::fprintf(stderr, "read in pieces of %zu bytes: %zu rows, whole: %zu rows\n", piece, pieces.size(),
                     whole.size());
        std::abort();
    }
    return 0;
}
