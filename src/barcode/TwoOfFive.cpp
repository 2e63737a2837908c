// The three 2 of 5 codes share one digit table: five elements, two of them wide.
// Source: ISO/IEC 16390:2007 (Interleaved 2 of 5), Table 1, the symbol character
// encodation. Industrial and matrix 2 of 5 have no ISO standard; they use the same digit
// table, industrial with every element a bar, matrix with bars and spaces alternating.
#include "barcode/Digits.h"
#include "barcode/Encoders.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

constexpr std::string_view kDigitElements[] = {
    "00110", "10001", "01001", "11000", "00101", "10100", "01100", "00011", "10010", "01010",
};
static_assert(std::size(kDigitElements) == 10, "one row per digit");

constexpr auto kAsBars = patterns::table<5>(kDigitElements, Legend::wideNarrow, Elements::bars);
constexpr auto kAsSpaces = patterns::table<5>(kDigitElements, Legend::wideNarrow, Elements::spaces);
constexpr auto kAlternating = patterns::table<5>(kDigitElements, Legend::wideNarrow, Elements::barFirst);

// Start and stop, narrow/wide: interleaved bar-space-bar-space and bar-space-bar; industrial
// wide-narrow-wide bars with narrow gaps; matrix a start bar of width w2 and narrow elements.
constexpr auto kInterleavedStart = patterns::row<4>("0000", Legend::wideNarrow, Elements::barFirst);
constexpr auto kInterleavedStop = patterns::row<3>("100", Legend::wideNarrow, Elements::barFirst);
constexpr auto kIndustrialStart = patterns::row<6>("101000", Legend::wideNarrow, Elements::barFirst);
constexpr auto kIndustrialStop = patterns::row<6>("100010", Legend::wideNarrow, Elements::barFirst);
constexpr auto kMatrixStart = patterns::row<6>("311111", Legend::modules, Elements::barFirst);
constexpr auto kMatrixStop = patterns::row<5>("31111", Legend::modules, Elements::barFirst);
constexpr char kNarrowSpace = patterns::space(0);

} // namespace

// Digits are interleaved in pairs: the first digit of a pair in the bars, the second in the
// spaces. An odd count gets a leading '0', as readers and other generators expect, so every
// digit is encoded and the value line shows what a scanner reads.
Encoded encodeInterleaved2of5(const std::string& value, const EncodeOptions&)
{
    requireDigits(value);
    Encoded out{{}, value.size() % 2 == 0 ? value : "0" + value};
    const std::string& digits = out.value;
    out.pattern.reserve(7 + digits.size() * 5);
    patterns::append(out.pattern, kInterleavedStart);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        const auto& bars = kAsBars[digits[i] - '0'];
        const auto& spaces = kAsSpaces[digits[i + 1] - '0'];
        for (int j = 0; j < 5; ++j) {
            out.pattern += bars[j];
            out.pattern += spaces[j];
        }
    }
    patterns::append(out.pattern, kInterleavedStop);
    return out;
}

namespace {

// Start, then each digit as `appendDigit` writes it, then stop.
template <std::size_t S, std::size_t E, class AppendDigit>
Encoded digitByDigit(const std::string& value, const patterns::Row<S>& start, const patterns::Row<E>& stop,
                     std::size_t perDigit, AppendDigit appendDigit)
{
    requireDigits(value);
    Encoded out{{}, value};
    out.pattern.reserve(S + E + value.size() * perDigit);
    patterns::append(out.pattern, start);
    for (char digit : value)
        appendDigit(out.pattern, digit - '0');
    patterns::append(out.pattern, stop);
    return out;
}

} // namespace

// Only the bars carry data; every bar is followed by a narrow space.
Encoded encodeIndustrial2of5(const std::string& value, const EncodeOptions&)
{
    return digitByDigit(value, kIndustrialStart, kIndustrialStop, 10, [](std::string& pattern, int digit) {
        for (char element : kAsBars[digit]) {
            pattern += element;
            pattern += kNarrowSpace;
        }
    });
}

// Bars and spaces both carry data, then a narrow gap closes each digit.
Encoded encodeMatrix2of5(const std::string& value, const EncodeOptions&)
{
    return digitByDigit(value, kMatrixStart, kMatrixStop, 6, [](std::string& pattern, int digit) {
        patterns::append(pattern, kAlternating[digit]);
        pattern += kNarrowSpace;
    });
}
