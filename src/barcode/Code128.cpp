// Code 128 in one code set per symbol (A, B or C), and the EAN-128 forms that put FNC1 first.
// Source: ISO/IEC 15417:2007, Table 1, the Code 128 symbol character set: six elements per
// value, bar first, as module counts; values 0..102 carry data and functions, 103..105 are
// the three starts and the stop has seven elements (its final bar included).
#include "barcode/Bcchksum.h"
#include "barcode/Encoders.h"
#include "barcode/PatternTable.h"

namespace {

using patterns::Elements;
using patterns::Legend;

// clang-format off
constexpr std::string_view kValueModules[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131",
};
// clang-format on
static_assert(std::size(kValueModules) == 103, "symbol values 0..102");

constexpr auto kValues = patterns::table<6>(kValueModules, Legend::modules, Elements::barFirst);
constexpr std::string_view kStartModules[] = {"211412", "211214", "211232"}; // values 103, 104, 105
static_assert(std::size(kStartModules) == 3, "starts A, B and C");
constexpr auto kStarts = patterns::table<6>(kStartModules, Legend::modules, Elements::barFirst);
constexpr auto kStopWithFinalBar = patterns::row<7>("2331112", Legend::modules, Elements::barFirst);
constexpr int kFnc1 = 102;

enum class CodeSet { A, B, C };

// Sets A and B carry codes 32..95 as values 0..63; set B goes on with '`'..'~' as 64..94.
// Anything else has no value in the set and is sent as value 0, the space.
int valueInSet(unsigned char ch, CodeSet set)
{
    const unsigned char last = set == CodeSet::A ? 95 : 126;
    return (ch >= 32 && ch <= last) ? ch - 32 : 0;
}

int digitPairValue(char high, char low)
{
    if (high < '0' || high > '9' || low < '0' || low > '9')
        return 0;
    return (high - '0') * 10 + (low - '0');
}

class SymbolBuilder {
public:
    SymbolBuilder(CodeSet set, std::size_t valueCount) : sum_(103 + static_cast<int>(set))
    {
        pattern_.reserve(6 * (valueCount + 3) + 7);
        patterns::append(pattern_, kStarts[static_cast<int>(set)]);
    }
    void add(int value)
    {
        patterns::append(pattern_, kValues[value]);
        sum_ += value * weight_++;
    }
    std::string finish()
    {
        patterns::append(pattern_, kValues[sum_ % 103]);
        patterns::append(pattern_, kStopWithFinalBar);
        return std::move(pattern_);
    }

private:
    std::string pattern_;
    long long sum_;
    long long weight_ = 1;
};

Encoded encode(const std::string& value, CodeSet set, bool ean, const EncodeOptions& options)
{
    Encoded out{{}, value};
    // The check digit goes into the symbol only: writing it into the value would add one
    // more digit on every encoding of the same component.
    const bool withCheckDigit = ean && options.checksum;
    std::string data = withCheckDigit ? DoCheckSumming(value, options.method) : value;
    if (set == CodeSet::C && data.size() % 2 != 0) {
        // The padding is shown, so the value line reads as the digits drawn.
        data.insert(data.begin(), '0');
        out.value.insert(out.value.begin(), '0');
    }

    SymbolBuilder symbol(set, data.size() + 1);
    if (ean)
        symbol.add(kFnc1);
    if (set == CodeSet::C) {
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            symbol.add(digitPairValue(data[i], data[i + 1]));
    } else {
        for (char ch : data)
            symbol.add(valueInSet(static_cast<unsigned char>(ch), set));
    }
    out.pattern = symbol.finish();
    return out;
}

} // namespace

std::string code128Carries(const std::string& value, bool setA)
{
    std::string carried = value;
    for (char& ch : carried)
        ch = static_cast<char>(32 + valueInSet(static_cast<unsigned char>(ch), setA ? CodeSet::A : CodeSet::B));
    return carried;
}

Encoded encodeCode128A(const std::string& value, const EncodeOptions& options)
{
    return encode(value, CodeSet::A, false, options);
}
Encoded encodeCode128B(const std::string& value, const EncodeOptions& options)
{
    return encode(value, CodeSet::B, false, options);
}
Encoded encodeCode128C(const std::string& value, const EncodeOptions& options)
{
    return encode(value, CodeSet::C, false, options);
}
Encoded encodeEan128A(const std::string& value, const EncodeOptions& options)
{
    return encode(value, CodeSet::A, true, options);
}
Encoded encodeEan128B(const std::string& value, const EncodeOptions& options)
{
    return encode(value, CodeSet::B, true, options);
}
Encoded encodeEan128C(const std::string& value, const EncodeOptions& options)
{
    return encode(value, CodeSet::C, true, options);
}
