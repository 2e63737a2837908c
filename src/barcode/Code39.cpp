// Code 39 and its full-ASCII form.
// Source: ISO/IEC 16388:2007, Table 1, the Code 39 symbol character set: nine elements per
// character, bar first, three of them wide; the rows stand in the order of their check
// values 0..42, and the start/stop character '*' follows.
#include <array>

#include "barcode/Encoders.h"
#include "barcode/FullAscii.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

constexpr std::string_view kCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
constexpr std::string_view kElements[] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", // 0..4
    "100110000", "001110000", "000100101", "100100100", "001100100", // 5..9
    "100001001", "001001001", "101001000", "000011001", "100011000", // A..E
    "001011000", "000001101", "100001100", "001001100", "000011100", // F..J
    "100000011", "001000011", "101000010", "000010011", "100010010", // K..O
    "001010010", "000000111", "100000110", "001000110", "000010110", // P..T
    "110000001", "011000001", "111000000", "010010001", "110010000", // U..Y
    "011010000", "010000101", "110000100", "011000100", "010101000", // Z - . space $
    "010100010", "010001010", "000101010",                           // / + %
};
static_assert(std::size(kElements) == 43 && kCharacters.size() == 43, "check values 0..42");
constexpr std::string_view kStartStopElements = "010010100";

constexpr auto kRows = patterns::table<9>(kElements, Legend::wideNarrow, Elements::barFirst);
constexpr auto kStartStop = patterns::row<9>(kStartStopElements, Legend::wideNarrow, Elements::barFirst);
constexpr char kGap = patterns::space(0); // the narrow gap between characters

// Check value of every byte; -1 for bytes outside the table. '*' inside a value is encoded
// with check value 0.
constexpr int kStar = 43;
constexpr std::array<int, 256> withStar(std::array<int, 256> index)
{
    index['*'] = kStar;
    return index;
}
constexpr auto kValueOf = withStar(patterns::characterIndex(kCharacters));

} // namespace

// Characters missing from the table are skipped without complaint.
Encoded encodeCode39(const std::string& value, const EncodeOptions& options)
{
    Encoded out{{}, value};
    out.pattern.reserve((value.size() + 3) * 10);
    patterns::append(out.pattern, kStartStop);
    out.pattern += kGap;
    int sum = 0;
    for (char ch : value) {
        const int v = kValueOf[static_cast<unsigned char>(ch)];
        if (v < 0)
            continue;
        patterns::append(out.pattern, v == kStar ? kStartStop : kRows[v]);
        out.pattern += kGap;
        sum += v == kStar ? 0 : v;
    }
    if (options.checksum) {
        patterns::append(out.pattern, kRows[sum % 43]);
        out.pattern += kGap;
    }
    patterns::append(out.pattern, kStartStop);
    return out;
}

std::string code39Carries(const std::string& value)
{
    std::string carried;
    for (char ch : value)
        if (const int v = kValueOf[static_cast<unsigned char>(ch)]; v >= 0 && v != kStar)
            carried += ch;
    return carried;
}

// Encodes the full-ASCII form; the value shown stays as given.
Encoded encodeCode39FullAscii(const std::string& value, const EncodeOptions& options)
{
    return {encodeCode39(fullAsciiCode39(value), options).pattern, value};
}
