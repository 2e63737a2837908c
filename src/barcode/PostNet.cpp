// POSTNET: five bars per digit, two of them tall; no correction digit of its own.
// Source: USPS Publication 25 (Designing Letter and Reply Mail), the POSTNET digit table:
// '1' a full bar, '0' a half bar; every bar is followed by a space, and a full bar frames
// the symbol at both ends.
#include "barcode/Digits.h"
#include "barcode/Encoders.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

constexpr std::string_view kDigitBars[] = {
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100",
};
static_assert(std::size(kDigitBars) == 10, "one row per digit");

constexpr auto kDigits = patterns::table<5>(kDigitBars, Legend::tallShort, Elements::bars);
constexpr char kFrameBar = patterns::bar(0);
constexpr char kSpace = patterns::space(1); // POSTNET spaces are the wide element

} // namespace

Encoded encodePostNet(const std::string& value, const EncodeOptions&)
{
    requireDigits(value);
    Encoded out{{}, value};
    out.pattern.reserve(3 + 10 * value.size());
    out.pattern += kFrameBar;
    out.pattern += kSpace;
    for (char digit : value) {
        for (char b : kDigits[digit - '0']) {
            out.pattern += b;
            out.pattern += kSpace;
        }
    }
    out.pattern += kFrameBar;
    return out;
}
