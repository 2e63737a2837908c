// Codabar, MSI and POSTNET patterns, checked against zint.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "LinearOracle.h"
#include "barcode/Encoders.h"
#include "support/OutsideTools.h"

using namespace linear_oracle;

namespace {

// Each helper encodes with default options and keeps only the pattern string, dropping the shown
// value.
std::string codabar(const std::string& text) { return encodeCodabar(text, {}).pattern; }
std::string msi(const std::string& text) { return encodeMsi(text, {}).pattern; }
std::string postnet(const std::string& text) { return encodePostNet(text, {}).pattern; }

} // namespace

TEST(LinearCodabar, FramedByAAndBWithNarrowGaps)
{
    const std::string p = codabar("123");
    // Start A, the three digits and stop B take eight elements each (seven plus a gap); the final
    // gap is dropped, so 5 * 8 - 1 = 39.
    ASSERT_EQ(p.size(), 5u * 8 - 1);
    // Gaps fall at 7, 15, 23 and 31, after every character except the stop.
    for (int gap = 7; gap < 39; gap += 8)
        EXPECT_EQ(p[gap], '0') << gap;
    EXPECT_EQ(codabar("0").substr(8, 7), "5050516");
    REQUIRE_TOOLS("zint");
    // The encoder adds the A and B frame itself, so zint gets them written into its data; 2.0
    // draws wide elements at twice the narrow width.
    EXPECT_EQ(modules(p, 2.0), zintModules("-b CODABAR", "A123B"));
    EXPECT_EQ(modules(codabar("1234567890-$:/.+"), 2.0), zintModules("-b CODABAR", "A1234567890-$:/.+B"));
}

TEST(LinearCodabar, StartStopLettersInsideTheTextAreOrdinaryCharacters)
{
    const std::string frame = codabar("");
    // In "BA" the symbol reads A, B, A, B, so character 1 sits at offset 8 and character 2 at
    // offset 16.
    const std::string p = codabar("BA");
    EXPECT_EQ(p.substr(8, 7), frame.substr(8, 7));  // 'B' as the stop draws it
    EXPECT_EQ(p.substr(16, 7), frame.substr(0, 7)); // 'A' as the start draws it
}

TEST(LinearCodabar, CharacterOutsideTheTableIsRefusedWithTheWholeText)
{
    // The last text is two bytes above ASCII; the error must still quote it byte for byte.
    for (const std::string text : {"12x3", "a", "1*2", "\xA4\x40"}) {
        try {
            codabar(text);
            ADD_FAILURE() << text << " was encoded";
        } catch (const EBarcodeError& e) {
            EXPECT_EQ(std::string(e.what()), "TBarcodeSymbol:Codabar bad Data <" + text + ">");
        }
    }
}

TEST(LinearMsi, CheckDigitDoublesEveryOtherDigitFromTheRight)
{
    struct Case {
        std::string text;
        std::string withCheck;
    };
    // 1234: 8 + 3 + 4 + 1 = 16 -> 4; 123: 6 + 2 + 2 = 10 -> 0; 9: 18 -> 1 + 8 = 9 -> 1.
    const Case cases[] = {{"1234", "12344"}, {"123", "1230"}, {"", "0"}, {"9", "91"}};
    const std::string stop = "515";
    for (const Case& c : cases) {
        // The check digit's pattern is that digit's pattern in any other MSI symbol.
        const std::string p = msi(c.text);
        // Offset 2 skips the two start elements, leaving the single digit's eight elements.
        const std::string lastDigit = msi(std::string(1, c.withCheck.back())).substr(2, 8);
        EXPECT_EQ(p.substr(p.size() - 11, 8), lastDigit) << c.text;
        EXPECT_EQ(p.substr(0, 2), "60");
        EXPECT_EQ(p.substr(p.size() - 3), stop);
        // For "1234" this is 2 + 8 * 5 + 3 = 45; the empty text still gets check digit 0, giving
        // 13.
        EXPECT_EQ(p.size(), 2 + 8 * c.withCheck.size() + 3);
    }
}

TEST(LinearMsi, MatchesZintModulo10ForOddAndEvenLengths)
{
    REQUIRE_TOOLS("zint");
    for (const std::string text : {"1234", "123", "0123456789", "80523300", "7", "12345"})
        EXPECT_EQ(modules(msi(text), 2.0), zintModules("-b MSI_PLESSEY --vers=1", text)) << text;
}

TEST(LinearPostNet, TallAndShortBarsMatchZint)
{
    const std::string p = postnet("12345");
    // Five bars per digit plus one frame bar at each end give 5 * 5 + 2 = 27.
    EXPECT_EQ(std::count(p.begin(), p.end(), '5') + std::count(p.begin(), p.end(), 'A'), 27);
    EXPECT_EQ(postnet("0").substr(2, 10), "5151A1A1A1");
    // zint appends the correction digit itself (12345 -> 5); here the caller supplies it.
    // zint draws one-module spaces, so compare at Ratio 1.0; its first row holds the tall bars.
    REQUIRE_TOOLS("zint");
    for (const std::string text : {"12345", "0123456789"}) {
        const auto rows = zintRows("-b POSTNET", text);
        ASSERT_EQ(rows.size(), 2u);
        int sum = 0;
        for (char d : text)
            sum += d - '0';
        // For 12345 the sum 15 gives (10 - 5) % 10 = 5; the outer % 10 turns a sum ending in 0
        // into 0, not 10.
        const std::string withCorrection = text + static_cast<char>('0' + (10 - sum % 10) % 10);
        EXPECT_EQ(modules(postnet(withCorrection), 1.0, Bars::TallOnly), rows[0]) << text;
        EXPECT_EQ(modules(postnet(withCorrection), 1.0, Bars::All), rows[1]) << text;
    }
}

TEST(LinearMsiPostNet, NonDigitsAreRefused)
{
    EXPECT_THROW(msi("12A"), EBarcodeError);
    EXPECT_THROW(postnet("12A"), EBarcodeError);
}
