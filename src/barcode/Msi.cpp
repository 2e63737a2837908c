// MSI: four bits per digit and a modulo-10 check digit.
// Source: MSI Data Collection Systems' MSI (modified Plessey) code, which no ISO or AIM
// standard covers: each bit is a bar and a space, a 0 bit narrow-wide, a 1 bit wide-narrow,
// most significant bit first; start wide-narrow, stop narrow-wide-narrow.
#include "barcode/Digits.h"
#include "barcode/Encoders.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

constexpr std::string_view kDigitElements[] = {
    "01010101", "01010110", "01011001", "01011010", "01100101",
    "01100110", "01101001", "01101010", "10010101", "10010110",
};
static_assert(std::size(kDigitElements) == 10, "one row per digit");

constexpr auto kDigits = patterns::table<8>(kDigitElements, Legend::wideNarrow, Elements::barFirst);
constexpr auto kStart = patterns::row<2>("10", Legend::wideNarrow, Elements::barFirst);
constexpr auto kStop = patterns::row<3>("010", Legend::wideNarrow, Elements::barFirst);

} // namespace

// The published modulo-10 check digit: counting from the rightmost digit, every other digit
// (the rightmost first) adds the digit sum of twice the digit, the others add the digit.
// Counting from the left instead gives a digit readers reject whenever the length is odd.
Encoded encodeMsi(const std::string& value, const EncodeOptions&)
{
    static constexpr int kDoubledDigitSum[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    requireDigits(value);
    Encoded out{{}, value};
    out.pattern.reserve(2 + 8 * (value.size() + 1) + 3);
    patterns::append(out.pattern, kStart);
    int sum = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const int digit = value[i] - '0';
        patterns::append(out.pattern, kDigits[digit]);
        const bool doubled = (value.size() - i) % 2 == 1;
        sum += doubled ? kDoubledDigitSum[digit] : digit;
    }
    patterns::append(out.pattern, kDigits[(10 - sum % 10) % 10]);
    patterns::append(out.pattern, kStop);
    return out;
}
