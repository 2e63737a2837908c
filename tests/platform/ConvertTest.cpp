/*
 * Tests the text and number conversions. StrToInt takes an optional sign, leading blanks and '$'
 * or '0x' hexadecimal, but refuses trailing blanks, stray characters and values outside int.
 * StrToFloat accepts surrounding blanks and plain decimal or exponent forms, and refuses
 * everything else, including overflow. FloatToStr writes at most 15 significant digits and uses
 * exponent form for very small or large values. Every refusal throws EConvertError with the fixed
 * message checked below, and no result depends on the process locale.
 */
#include "platform/Convert.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "support/TestSupport.h"

TEST(Convert, StrToIntAcceptsWhatUsersType)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"1", 1},
        {"-1", -1},
        {"+7", 7},
        {"  42", 42},
        {"0", 0},
        {"$FF", 255},
        {"0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"007", 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(Convert, StrToIntRefusesWithTheExactMessage)
{
    // "2147483648" and "-2147483649" are one past each end of int, and "$" has no digits after the
    // hexadecimal mark.
    for (const char* text : {"", " ", "1.5", "12a", "42 ", "abc", "2147483648", "-2147483649", "--1", "$"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid integer value");
        }
    }
}

TEST(Convert, StrToFloatParsesAndRefuses)
{
    EXPECT_DOUBLE_EQ(StrToFloat("26.70"), 26.7);
    EXPECT_DOUBLE_EQ(StrToFloat(" -1.5 "), -1.5);
    EXPECT_DOUBLE_EQ(StrToFloat("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(StrToFloat(".5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("5."), 5.0);
    // "1e" has no exponent digits, and "1e999" overflows a double, so both are refused rather than
    // read as partial or infinite values.
    for (const char* text : {"", "abc", "1,5", "1e", "nan", "inf", "0x10", "1.2.3", "1e999"}) {
        try {
            StrToFloat(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid floating point value");
        }
    }
}

TEST(Convert, FloatToStrUsesTheGeneralFormat)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {26.70, "26.7"},      {15.15, "15.15"},
        {297, "297"},         {148.5, "148.5"},
        {249.936, "249.936"}, {0, "0"},
        {-0.0, "0"},          {-1.5, "-1.5"},
        {0.0001, "0.0001"},   {0.00001, "1E-5"},
        {1e15, "1E15"},       {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0.3"},   {1.0 / 3.0, "0.333333333333333"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
}

// The program runs in the user's locale, where the decimal separator may be a comma; the texts
// it stores, shows and reads keep their point.
TEST(Convert, ADecimalCommaLocaleChangesNoText)
{
    testsupport::TempDir dir;
    // A fresh system knows no locale but C: this one is made for the test.
    testsupport::runCommand("localedef -i de_DE -f UTF-8 '" + dir.file("de_DE.UTF-8") + "' 2>&1");
    const std::string seen = testsupport::inChildProcess(dir.path(), [&] {
        setenv("LOCPATH", dir.path().c_str(), 1);
        // The failure text comes back as the result, so the comparison below fails and shows why.
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            return std::string("the locale could not be made");
        // Records the locale's separator, which shows the comma locale really took effect before
        // the conversions ran.
        std::string out = std::string("decimal point '") + std::localeconv()->decimal_point + "'";
        for (const char* text : {"1.5", "26.70", "-0.25", "1e3", "1.5E-2"})
            out += std::string(", ") + text + " -> " + FloatToStr(StrToFloat(text));
        // 0.2646 rounded to three places is "0.265", written with a point despite the locale.
        out += ", fixed " + fixedText(0.2646, 3);
        try {
            StrToFloat("1,5");
        } catch (const EConvertError& e) {
            out += std::string(", ") + e.what();
        }
        return out;
    });
    EXPECT_EQ(seen, "decimal point ',', 1.5 -> 1.5, 26.70 -> 26.7, -0.25 -> -0.25, 1e3 -> 1000, 1.5E-2 -> 0.015, "
                    "fixed 0.265, '1,5' is not a valid floating point value");
}

TEST(Convert, NumbersBeyondADoubleFailAndTinyOnesReadAsZero)
{
    // Underflow reads as zero instead of failing, unlike the overflow cases below.
    EXPECT_EQ(StrToFloat("1e-400"), 0.0);
    EXPECT_EQ(StrToFloat("0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                         "0000000000000000000000000000000000000000000000000000000000000000000001"),
              0.0);
    for (const char* text : {"1e400", "-1e400", "123e99999999999999999999"})
        EXPECT_THROW(StrToFloat(text), EConvertError) << text;
    EXPECT_EQ(fixedText(12.5, 2), "12.50");
    // Unlike FloatToStr(-0.0), fixed text keeps the minus sign when a small negative value rounds
    // to zero.
    EXPECT_EQ(fixedText(-0.0004, 3), "-0.000");
}
