// The three 2 of 5 codes, checked against zint (which draws them 3:1: Ratio 3.0 widths).
#include <string>

#include <gtest/gtest.h>

#include "LinearOracle.h"
#include "barcode/Encoders.h"
#include "support/OutsideTools.h"

using namespace linear_oracle;

TEST(LinearTwoOfFive, WholeSymbolsMatchZint)
{
    struct Case {
        Encoder encode;
        std::string zintType;
        std::string text;
    };
    // zint, like other generators, puts a 0 before an odd count of interleaved digits.
    const Case cases[] = {
        {encodeInterleaved2of5, "C25INTER", "12"},
        {encodeInterleaved2of5, "C25INTER", "0123456789"},
        {encodeInterleaved2of5, "C25INTER", "9876543210"},
        {encodeInterleaved2of5, "C25INTER", "123"},
        {encodeInterleaved2of5, "C25INTER", "7"},
        {encodeIndustrial2of5, "C25IND", "0123456789"},
        {encodeIndustrial2of5, "C25IND", "7"},
        {encodeMatrix2of5, "C25MATRIX", "0123456789"},
        {encodeMatrix2of5, "C25MATRIX", "7"},
    };
    REQUIRE_TOOLS("zint");
    for (const Case& c : cases)
        EXPECT_EQ(withoutTrailingSpace(modules(c.encode(c.text, {}).pattern, 3.0)),
                  zintModules("-b " + c.zintType, c.text))
            << c.zintType << " " << c.text;
}

TEST(LinearTwoOfFive, InterleavedShowsAnOddValueWithItsLeadingZero)
{
    const Encoded odd = encodeInterleaved2of5("123", {});
    EXPECT_EQ(odd.value, "0123");
    EXPECT_EQ(odd.pattern, encodeInterleaved2of5("0123", {}).pattern);
    EXPECT_EQ(encodeInterleaved2of5("1234", {}).value, "1234");
    EXPECT_EQ(encodeInterleaved2of5("", {}).pattern, "5050605");
}

TEST(LinearTwoOfFive, PatternsAtTheDefaultRatio)
{
    // Digit 0 is narrow, narrow, wide, wide, narrow; the matrix start bar is w2.
    EXPECT_EQ(encodeIndustrial2of5("0", {}).pattern, "606050"
                                                     "5050606050"
                                                     "605060");
    EXPECT_EQ(encodeMatrix2of5("0", {}).pattern, "705050"
                                                 "50615"
                                                 "0"
                                                 "70505");
}

TEST(LinearTwoOfFive, NonDigitsAreRefused)
{
    // The component checks digits first; called directly, a stray character must not
    // read outside the digit table.
    for (Encoder encode : {encodeInterleaved2of5, encodeIndustrial2of5, encodeMatrix2of5})
        EXPECT_THROW(encode("1A", {}), EBarcodeError);
}
