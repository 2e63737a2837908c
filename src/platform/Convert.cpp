/*
 * Parses and formats integers and floating-point numbers, always with "." as the decimal point.
 * StrToInt and StrToFloat check the whole text character by character before accepting it. A text
 * they refuse raises EConvertError, whose message quotes the text exactly as it was passed, blanks
 * included. FloatToStr and fixedText go the other way, writing with std::to_chars and recasting
 * its exponent spelling.
 */
#include "platform/Convert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

std::string IntToStr(long long value) { return std::to_string(value); }

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

[[noreturn]] void failInt(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void failFloat(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid floating point value");
}

// The power of ten of a decimal number's first significant digit ("0.05" -1, "250e3" 5), of a
// text StrToFloat has checked; 0 for zero.
long decimalMagnitude(const std::string& number)
{
    // A leading sign is skipped. integerDigits counts digits before the point from the first
    // nonzero one, and leadingZeros counts fraction zeros before the first nonzero digit. For
    // "250e3", integerDigits is 3, which gives 2 + 3 = 5.
    std::size_t i = number[0] == '+' || number[0] == '-' ? 1 : 0;
    long integerDigits = 0, leadingZeros = 0;
    bool significant = false;
    for (; i < number.size() && number[i] != '.' && number[i] != 'e' && number[i] != 'E'; ++i)
        if (significant || number[i] != '0') {
            significant = true;
            ++integerDigits;
        }
    if (i < number.size() && number[i] == '.')
        for (++i; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
            if (number[i] != '0')
                significant = true;
            if (!significant)
                ++leadingZeros;
        }
    long exponent = 0;
    if (i < number.size()) {
        // from_chars for integers does not take a leading '+', so it is stepped over here; a '-'
        // is left for from_chars to read.
        const char* from = number.data() + i + 1 + (number[i + 1] == '+' ? 1 : 0);
        // An exponent too long for a long becomes half the long range, with its sign kept, so
        // adding the digit position below cannot overflow.
        if (std::from_chars(from, number.data() + number.size(), exponent).ec != std::errc())
            exponent =
                number[i + 1] == '-' ? std::numeric_limits<long>::min() / 2 : std::numeric_limits<long>::max() / 2;
    }
    // With no nonzero digit, as in "0.000e999", the exponent is ignored and the magnitude is 0.
    if (!significant)
        return 0;
    return (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1)) + exponent;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// Only leading blanks are skipped. Any later character that is not a digit of the base fails,
// trailing blanks included.
int StrToInt(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A text with no digits after the sign or prefix fails, such as "", "-", "$" or "0x".
    if (i >= text.size())
        failInt(text);
    long long value = 0;
    for (; i < text.size(); ++i) {
        int d = base == 16 ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            failInt(text);
        value = value * base + d;
        // The check runs after every digit, so the value stays far inside long long however many
        // digits follow. Anything above 2^32 fails at once.
        if (value > 0x100000000LL)
            failInt(text);
    }
    if (negative)
        value = -value;
    // The sign has been applied already, so only a positive hex value in the upper half of 32 bits
    // wraps. For example, "$FFFFFFFF" becomes 4294967295 - 2^32 = -1.
    if (base == 16 && value > std::numeric_limits<int>::max() && value <= 0xFFFFFFFFLL)
        value -= 0x100000000LL; // hex spells the 32-bit pattern
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        failInt(text);
    return static_cast<int>(value);
}

// The text is trimmed of blanks on both sides and then checked against sign, digits, optional
// point and optional exponent. Only then is it handed to from_chars.
double StrToFloat(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::string core = text.substr(b, e - b);
    if (core.empty())
        failFloat(text);
    // Plain decimal notation only: no hex floats, no "inf"/"nan" words.
    size_t i = 0;
    if (core[i] == '+' || core[i] == '-')
        ++i;
    // Digits may stand on either side of the point, so ".5" and "5." pass, but "." alone or "+"
    // fails.
    bool digits = false;
    while (i < core.size() && core[i] >= '0' && core[i] <= '9') {
        ++i;
        digits = true;
    }
    if (i < core.size() && core[i] == '.') {
        ++i;
        while (i < core.size() && core[i] >= '0' && core[i] <= '9') {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        failFloat(text);
    // An exponent mark must be followed by at least one digit, so "1e" and "1e+" fail.
    if (i < core.size() && (core[i] == 'e' || core[i] == 'E')) {
        ++i;
        if (i < core.size() && (core[i] == '+' || core[i] == '-'))
            ++i;
        bool expDigits = false;
        while (i < core.size() && core[i] >= '0' && core[i] <= '9') {
            ++i;
            expDigits = true;
        }
        if (!expDigits)
            failFloat(text);
    }
    if (i != core.size())
        failFloat(text);
    // from_chars reads the C locale's decimal point whatever locale the program runs in.
    const std::size_t start = core[0] == '+' ? 1 : 0;
    double value = 0;
    const auto [end, ec] = std::from_chars(core.data() + start, core.data() + core.size(), value);
    if (end != core.data() + core.size())
        failFloat(text);
    // A magnitude of 0 or more means the number is at least 1, so going out of range there is an
    // overflow. For example, "1e400" fails, while "1e-400" (magnitude -400) is taken as zero.
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold reads as zero; too large fails.
        if (decimalMagnitude(core) >= 0)
            failFloat(text);
        // The sign is kept, so "-1e-400" gives -0.0.
        value = core[0] == '-' ? -0.0 : 0.0;
    }
    return value;
}

// NaN and the infinities get fixed words. Zero, -0.0 included, compares equal to 0 and prints "0".
std::string FloatToStr(double value)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    if (value == 0)
        return "0";
    char buf[64];
    // General format with 15 significant digits. The 64-byte buffer holds any double written this
    // way.
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    std::string s(buf, end);
    size_t epos = s.find('e');
    if (epos == std::string::npos)
        return s;
    // "1.5e+20" -> "1.5E20", "1e-05" -> "1E-5"
    std::string mantissa = s.substr(0, epos);
    std::string exponent = s.substr(epos + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    // The exponent's sign and its leading zeros are dropped, but its last digit is always kept. A
    // '-' is written back and a '+' is not. For example, "1e-05" gives k = 2 and "1E-5".
    size_t k = (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) ? 1 : 0;
    while (k + 1 < exponent.size() && exponent[k] == '0')
        ++k;
    return mantissa + "E" + (negative ? "-" : "") + exponent.substr(k);
}

// When the fixed text does not fit the 400-byte buffer, to_chars reports an error and the general
// form from FloatToStr is returned instead.
std::string fixedText(double value, int decimals)
{
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : FloatToStr(value);
}
