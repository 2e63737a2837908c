// The retail symbologies: EAN-8, EAN-13, UPC-A, UPC-E and the two- and five-digit add-ons.
// Every bar is drawn at full height (guards are not lengthened) and there is no quiet zone.
// Source: ISO/IEC 15420:2009: the table of number sets A, B and C (module widths of each
// digit; set B is set C read backwards), the EAN-13 leading-digit parity table, the UPC-E
// number system 0 parity table and the add-on parity tables, and the guard patterns.
#include "barcode/Bcchksum.h"
#include "barcode/Digits.h"
#include "barcode/Encoders.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

// Module widths of each digit, in number set A's order (space, bar, space, bar); set C has
// the same widths beginning with a bar.
constexpr std::string_view kDigitModules[] = {
    "3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112",
};
static_assert(std::size(kDigitModules) == 10, "one row per digit");

using Digit = patterns::Row<4>;
using DigitSet = std::array<Digit, 10>;

constexpr DigitSet kSetA = patterns::table<4>(kDigitModules, Legend::modules, Elements::spaceFirst);
constexpr DigitSet kSetC = patterns::table<4>(kDigitModules, Legend::modules, Elements::barFirst);
constexpr DigitSet readBackwards(const DigitSet& set)
{
    DigitSet out{};
    for (std::size_t d = 0; d < set.size(); ++d)
        for (std::size_t i = 0; i < 4; ++i)
            out[d][i] = set[d][3 - i];
    return out;
}
constexpr DigitSet kSetB = readBackwards(kSetC);

// EAN-13 left-half sets selected by the leading digit.
constexpr std::string_view kLeadingDigitSets[] = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};
static_assert(std::size(kLeadingDigitSets) == 10, "one row per leading digit");
// UPC-E number system 0 parities by check digit ('E' even, 'o' odd); the five-digit add-on
// uses the same rows without their first letter.
constexpr std::string_view kUpcEParities[] = {
    "EEEooo", "EEoEoo", "EEooEo", "EEoooE", "EoEEoo", "EooEEo", "EoooEE", "EoEoEo", "EoEooE", "EooEoE",
};
static_assert(std::size(kUpcEParities) == 10, "one row per check digit");
// Two-digit add-on parities by the value modulo 4.
constexpr std::string_view kAddOn2Parities[] = {"oo", "oE", "Eo", "EE"};
static_assert(std::size(kAddOn2Parities) == 4, "one row per value modulo 4");

constexpr auto kNormalGuard = patterns::row<3>("111", Legend::modules, Elements::barFirst);
constexpr auto kCentreGuard = patterns::row<5>("11111", Legend::modules, Elements::spaceFirst);
constexpr auto kUpcEEndGuard = patterns::row<6>("111111", Legend::modules, Elements::spaceFirst);
constexpr auto kAddOnStart = patterns::row<3>("112", Legend::modules, Elements::barFirst);
constexpr auto kAddOnSeparator = patterns::row<2>("11", Legend::modules, Elements::spaceFirst);

const Digit& oddOrEven(char parity, int digit) { return parity == 'E' ? kSetB[digit] : kSetA[digit]; }

// Guard, left half, centre guard, right half (set C), guard. The left half runs from
// leftBegin to split in set A, or in set A/B as leftSets says letter by letter.
std::string eanHalves(const std::string& digits, std::size_t leftBegin, std::size_t split,
                      std::string_view leftSets = {})
{
    std::string out;
    out.reserve(3 + 4 * (digits.size() - leftBegin) + 5 + 3);
    patterns::append(out, kNormalGuard);
    for (std::size_t i = leftBegin; i < split; ++i) {
        const int d = digits[i] - '0';
        const bool setB = !leftSets.empty() && leftSets[i - leftBegin] == 'B';
        patterns::append(out, setB ? kSetB[d] : kSetA[d]);
    }
    patterns::append(out, kCentreGuard);
    for (std::size_t i = split; i < digits.size(); ++i)
        patterns::append(out, kSetC[digits[i] - '0']);
    patterns::append(out, kNormalGuard);
    return out;
}

// UPC-E digits d1..d6 of a number system, expanded to the equivalent 11-digit UPC-A value.
std::string upcEToUpcA(char numberSystem, const std::string& e)
{
    std::string a(1, numberSystem);
    switch (e[5]) {
    case '0':
    case '1':
    case '2': a += e.substr(0, 2) + e[5] + "0000" + e.substr(2, 3); break;
    case '3': a += e.substr(0, 3) + "00000" + e.substr(3, 2); break;
    case '4': a += e.substr(0, 4) + "00000" + e[4]; break;
    default: a += e.substr(0, 5) + "0000" + e[5]; break;
    }
    return a;
}

Encoded encodeUpcE(const std::string& value, const EncodeOptions& options, bool numberSystem1)
{
    requireDigits(value);
    Encoded out{{}, zeroPadded(value, 7)};
    const std::string digits = out.value.substr(0, 6);
    // Scanners expect the check digit of the equivalent UPC-A number, whatever the method.
    const char check = CheckSumModulo10(upcEToUpcA(numberSystem1 ? '1' : '0', digits)).back();
    if (options.checksum)
        out.value = digits + check;

    const std::string_view parity = kUpcEParities[check - '0'];
    out.pattern.reserve(3 + 24 + 6);
    patterns::append(out.pattern, kNormalGuard);
    for (std::size_t i = 0; i < 6; ++i) {
        // Number system 1 takes the other parity of every letter.
        const char letter = (parity[i] == 'E') != numberSystem1 ? 'E' : 'o';
        patterns::append(out.pattern, oddOrEven(letter, digits[i] - '0'));
    }
    patterns::append(out.pattern, kUpcEEndGuard);
    return out;
}

} // namespace

Encoded encodeEan8(const std::string& value, const EncodeOptions& options)
{
    requireDigits(value);
    std::string digits;
    if (options.checksum) {
        digits = zeroPadded(value, 7);
        digits.erase(0, digits.size() - 7); // a longer value loses its leading digits
        digits = DoCheckSumming(digits, options.method);
    } else {
        digits = zeroPadded(value, 8);
    }
    if (digits.size() != 8)
        throw EBarcodeAssertion("Invalid Text len (EAN8)");
    return {eanHalves(digits, 0, 4), value};
}

Encoded encodeEan13(const std::string& value, const EncodeOptions& options)
{
    requireDigits(value);
    const std::string digits =
        options.checksum ? DoCheckSumming(zeroPadded(value, 12), options.method) : zeroPadded(value, 13);
    if (digits.size() != 13)
        throw EBarcodeAssertion("Invalid Text len (EAN13)");
    // The leading digit is not drawn: it selects the left half's sets.
    return {eanHalves(digits, 1, 7, kLeadingDigitSets[digits[0] - '0']), value};
}

Encoded encodeUpcA(const std::string& value, const EncodeOptions& options)
{
    requireDigits(value);
    Encoded out{{}, zeroPadded(value, 12)};
    if (options.checksum) {
        // The twelfth digit is replaced by the computed one. A method that computes no
        // digit leaves the value whole instead of dropping its last digit.
        std::string completed = DoCheckSumming(out.value.substr(0, 11), options.method);
        if (completed.size() == 12)
            out.value = std::move(completed);
    }
    // Digits after the twelfth are not drawn.
    out.pattern = eanHalves(out.value.substr(0, 12), 0, 6);
    return out;
}

Encoded encodeUpcE0(const std::string& value, const EncodeOptions& options)
{
    return encodeUpcE(value, options, false);
}
Encoded encodeUpcE1(const std::string& value, const EncodeOptions& options) { return encodeUpcE(value, options, true); }

Encoded encodeAddOn5(const std::string& value, const EncodeOptions& options)
{
    requireDigits(value);
    Encoded out{{}, zeroPadded(value, 5)};
    int d[5];
    for (std::size_t i = 0; i < 5; ++i)
        d[i] = out.value[i] - '0';
    const int check = (3 * (d[0] + d[2] + d[4]) + 9 * (d[1] + d[3])) % 10;
    if (options.checksum)
        out.value = out.value.substr(0, 5) + static_cast<char>('0' + check);

    const std::string_view parity = kUpcEParities[check].substr(1);
    out.pattern.reserve(3 + 5 * 4 + 4 * 2);
    patterns::append(out.pattern, kAddOnStart);
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            patterns::append(out.pattern, kAddOnSeparator);
        patterns::append(out.pattern, oddOrEven(parity[i], d[i]));
    }
    return out;
}

Encoded encodeAddOn2(const std::string& value, const EncodeOptions& options)
{
    requireDigits(value);
    Encoded out{{}, zeroPadded(value, 2)};
    const int d0 = out.value[0] - '0';
    const int d1 = out.value[1] - '0';
    // The parities encode the drawn value modulo 4; further characters are not drawn and
    // must not change them.
    const std::string_view parity = kAddOn2Parities[(d0 * 10 + d1) % 4];
    if (options.checksum) {
        // Weights of the five-digit add-on from the right; computed from the drawn digits
        // only, so a repeated encoding leaves the completed value as it is.
        const int check = (9 * d0 + 3 * d1) % 10;
        out.value = out.value.substr(0, 2) + static_cast<char>('0' + check);
    }

    out.pattern.reserve(3 + 4 + 2 + 4);
    patterns::append(out.pattern, kAddOnStart);
    patterns::append(out.pattern, oddOrEven(parity[0], d0));
    patterns::append(out.pattern, kAddOnSeparator);
    patterns::append(out.pattern, oddOrEven(parity[1], d1));
    return out;
}
