// Code 93 with its two check characters, and its full-ASCII form.
// Source: AIM USS-93 (Uniform Symbology Specification Code 93), the Code 93 character set
// table: six elements per character, bar first, as module counts, in value order 0..46.
// The shift characters ($) (%) (/) (+) are written '[', ']', '{', '}'.
#include <array>

#include "barcode/Encoders.h"
#include "barcode/FullAscii.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
// clang-format off
constexpr std::string_view kModules[] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211",
};
// clang-format on
static_assert(std::size(kModules) == 47 && kCharacters.size() == 47, "values 0..46");

constexpr auto kRows = patterns::table<6>(kModules, Legend::modules, Elements::barFirst);
constexpr auto kStart = patterns::row<6>("111141", Legend::modules, Elements::barFirst);
constexpr auto kStopWithFinalBar = patterns::row<7>("1111411", Legend::modules, Elements::barFirst);

constexpr auto kValueOf = patterns::characterIndex(kCharacters);

} // namespace

// The C and K check characters are always added.
Encoded encodeCode93(const std::string& value, const EncodeOptions&)
{
    Encoded out{{}, value};
    out.pattern.reserve(6 * (value.size() + 3) + 7);
    patterns::append(out.pattern, kStart);
    for (char ch : value) {
        const int v = kValueOf[static_cast<unsigned char>(ch)];
        if (v < 0)
            throw EBarcodeError("TBarcodeSymbol:Code93 bad Data <" + value + ">");
        patterns::append(out.pattern, kRows[v]);
    }

    // Weights count from the right: C runs 1..20, K runs 2..15 and then 1..15 (the C
    // character itself takes K weight 1).
    long long cSum = 0;
    long long kSum = 0;
    int c = 1;
    int k = 2;
    for (auto it = value.rbegin(); it != value.rend(); ++it) {
        const int v = kValueOf[static_cast<unsigned char>(*it)];
        cSum += static_cast<long long>(v) * c;
        kSum += static_cast<long long>(v) * k;
        c = c == 20 ? 1 : c + 1;
        k = k == 15 ? 1 : k + 1;
    }
    patterns::append(out.pattern, kRows[cSum % 47]);
    patterns::append(out.pattern, kRows[(cSum + kSum) % 47]);
    patterns::append(out.pattern, kStopWithFinalBar);
    return out;
}

// Encodes the full-ASCII form; the value shown stays as given.
Encoded encodeCode93FullAscii(const std::string& value, const EncodeOptions& options)
{
    return {encodeCode93(fullAsciiCode93(value), options).pattern, value};
}
