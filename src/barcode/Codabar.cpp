// Codabar, framed by the start character A and the stop character B.
// Source: AIM USS-Codabar (ANSI/AIM BC3-1995), the Codabar character set table: seven
// elements per character, bar first, narrow or wide.
#include <array>

#include "barcode/Encoders.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

constexpr std::string_view kCharacters = "0123456789-$:/.+ABCD";
// clang-format off
constexpr std::string_view kElements[] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110",
};
// clang-format on
static_assert(std::size(kElements) == 20 && kCharacters.size() == 20, "one row per character");

constexpr auto kRows = patterns::table<7>(kElements, Legend::wideNarrow, Elements::barFirst);
constexpr int kRowA = 16;
constexpr int kRowB = 17;
constexpr char kGap = patterns::space(0);

constexpr auto kRowOf = patterns::characterIndex(kCharacters);

} // namespace

// A character outside the table is refused: it has no bars, and dropping or replacing it
// would print a symbol that reads as a different value.
Encoded encodeCodabar(const std::string& value, const EncodeOptions&)
{
    Encoded out{{}, value};
    out.pattern.reserve(8 * (value.size() + 2));
    patterns::append(out.pattern, kRows[kRowA]);
    out.pattern += kGap;
    for (char ch : value) {
        const int row = kRowOf[static_cast<unsigned char>(ch)];
        if (row < 0)
            throw EBarcodeError("TBarcodeSymbol:Codabar bad Data <" + value + ">");
        patterns::append(out.pattern, kRows[row]);
        out.pattern += kGap;
    }
    patterns::append(out.pattern, kRows[kRowB]);
    return out;
}
