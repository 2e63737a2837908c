/*
 * Turns the values of cells that are not text into the text the item list shows. number writes
 * whole numbers as plain digits. shownBy and shownByBuiltIn sort a format code or a built-in
 * format id into number, date, time or date-time. serial uses that kind to turn a serial day count
 * into ISO-ordered text, going through civilFromDays and the two day-0 constants. isoDate and
 * isoTime reformat ISO 8601 text and give back any text they cannot parse unchanged.
 */
#include "items/CellText.h"

#include "platform/Convert.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace celltext {

namespace {

// A calendar date: month runs 1-12 and day 1-31, and the year is signed.
struct Civil {
    long long year;
    unsigned month, day;
};

// The proleptic Gregorian date of a day count from 1970-01-01 (H. Hinnant's algorithm).
Civil civilFromDays(long long z)
{
    // Moves the epoch to 0000-03-01 so that each era of 146097 days (400 years) starts on a March
    // 1 and a leap day falls at the end of its year; for negative days the era division rounds
    // down.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March, so mp 10 and 11 are January and February of the following year,
    // which the (m <= 2) term adds to the year.
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<long long>(yoe) + era * 400 + (m <= 2), m, d};
}

// Each date system's serial 0, in days from 1970-01-01.
constexpr long long kDay0Of1900 = -25568; // 1899-12-31: serial 1 is 1900-01-01
constexpr long long kDay0Of1904 = -24107; // 1904-01-01

std::string dateText(const Civil& c)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", c.year, c.month, c.day);
    return buf;
}

std::string timeText(long long seconds)
{
    char buf[32];
    // Seconds in a day run from 0 to 86399, so 30605 prints as "08:30:05"; a duration of 100 hours
    // or more prints all its hour digits.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

bool digits(std::string_view s, std::size_t at, std::size_t count)
{
    // Also false when the text ends before count digits, so callers may test positions past the
    // end.
    if (at + count > s.size())
        return false;
    for (std::size_t i = at; i < at + count; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

} // namespace

std::string number(double value)
{
    // Fractions, infinities and NaN keep the float format.
    if (!std::isfinite(value) || value != std::trunc(value))
        return FloatToStr(value);
    if (value == 0)
        return "0";
    char buf[64];
    if (std::fabs(value) < 9007199254740992.0) // 2^53: every whole number is exact
        return std::to_string(static_cast<long long>(value));
    // From 1e21 up the float format's own form is kept.
    if (std::fabs(value) >= 1e21)
        return FloatToStr(value);
    // Beyond 2^53 only 15 digits mean anything (Excel keeps no more): write those
    // digits and pad with zeros, still without an exponent.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string s = buf; // d.dddddddddddddde+XX
    // Here the exponent is 15 to 20, so the resize always pads. For 1e16 "%.14e" gives
    // 1.00000000000000e+16, and the 15 digits "100000000000000" grow to 17: "10000000000000000".
    int exponent = std::atoi(s.c_str() + s.find('e') + 1);
    std::string digitsText = s.substr(0, 1) + s.substr(2, 14);
    digitsText.resize(static_cast<std::size_t>(exponent) + 1, '0');
    return (value < 0 ? "-" : "") + digitsText;
}

// Walks the first section once, skipping quoted text, escaped characters, bracketed modifiers and
// whole words whose letters would look like dates, and sets flags for date letters, time letters
// and m. Examples: "yyyy/m/d" gives Date, "h:mm" and "mm:ss" give Time, "0.00E+00" gives Number.
Shown shownBy(std::string_view code)
{
    bool date = false, time = false, month = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
        const std::string_view rest = code.substr(i);
        auto startsWith = [&](std::string_view word) {
            if (rest.size() < word.size())
                return false;
            for (std::size_t k = 0; k < word.size(); ++k)
                if (std::tolower(static_cast<unsigned char>(rest[k])) != word[k])
                    return false;
            return true;
        };
        if (c == ';')
            break; // the first section shows positive numbers
        if (c == '"') {
            std::size_t end = code.find('"', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // an escaped, spacing or fill character
        } else if (c == '[') {
            // Colour and locale tags such as [Red] are skipped, so their letters count for
            // nothing; an unclosed bracket ends the scan.
            std::size_t end = code.find(']', i + 1);
            std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
            const char first =
                inside.empty() ? 0 : static_cast<char>(std::tolower(static_cast<unsigned char>(inside[0])));
            if (first == 'h' || first == 'm' || first == 's')
                time = true; // elapsed time, [h]:mm
            i = end == std::string_view::npos ? code.size() : end;
        } else if (startsWith("general")) {
            // Each skip is one less than the word's length because the loop's ++i passes the last
            // letter; without this skip the e in General would read as an era year.
            i += 6;
        } else if (startsWith("am/pm")) {
            time = true;
            i += 4;
        } else if (startsWith("a/p")) {
            time = true;
            i += 2;
        } else if (c == 'e' && rest.size() > 1 && (rest[1] == '+' || rest[1] == '-')) {
            ++i; // scientific notation, 1.5E+03
        } else if (c == 'y' || c == 'd' || c == 'e' || c == 'g' || c == 'b') {
            date = true; // years (e: era year), days, era names
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm') {
            month = true;
        }
    }
    // m is a month beside dates and a minute beside hours and seconds.
    if (month && !time)
        date = true;
    if (date && time)
        return Shown::DateTime;
    return date ? Shown::Date : time ? Shown::Time : Shown::Number;
}

// Any id not listed here, including 0 and ids past 58, reads as a number; 22 is the only id that
// gives date and time.
Shown shownByBuiltIn(unsigned id)
{
    // Ids 14-22 and 45-47 in every locale; 27-36 and 50-58 are the East Asian dates and
    // times, which Traditional-Chinese Excel shows as 民國 dates, 時/分 and 上午/下午.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || id == 50 || id == 51 || id == 54 || id == 57 ||
        id == 58)
        return Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 52 || id == 53 ||
        id == 55 || id == 56)
        return Shown::Time;
    return id == 22 ? Shown::DateTime : Shown::Number;
}

std::string serial(double value, Shown shown, bool from1904)
{
    // Negative, non-finite and too-large serials fall back to the number text.
    if (shown == Shown::Number || !std::isfinite(value) || value < 0 || value >= 2958466) // 2958466: 10000-01-01
        return number(value);
    long long days = static_cast<long long>(std::floor(value));
    // Rounds to the nearest second; a value such as 0.9999999 rounds up to 86400 and carries into
    // the next day at 00:00:00.
    long long seconds = std::llround((value - static_cast<double>(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // In the 1900 system a serial below 1 has no date, so it shows as a time only.
    if (shown == Shown::Time || (days == 0 && !from1904))
        return timeText(seconds); // serial 0 has no date: 1900-01-00
    std::string date;
    if (from1904)
        date = dateText(civilFromDays(kDay0Of1904 + days));
    else if (days == 60)
        date = "1900-02-29"; // the day Lotus 1-2-3 and Excel count
    else
        date = dateText(civilFromDays(kDay0Of1900 + days - (days > 60 ? 1 : 0)));
    return shown == Shown::Date ? date : date + " " + timeText(seconds);
}

std::string isoDate(std::string_view iso)
{
    // Needs "YYYY-MM-DD" at the start; "2024-01-31T08:30:00.5" becomes "2024-01-31 08:30:00".
    if (!(digits(iso, 0, 4) && iso[4] == '-' && digits(iso, 5, 2) && iso[7] == '-' && digits(iso, 8, 2)))
        return std::string(iso);
    std::string date(iso.substr(0, 10));
    if (iso.size() == 10)
        return date;
    if (!(iso[10] == 'T' && digits(iso, 11, 2) && iso[13] == ':' && digits(iso, 14, 2)))
        return std::string(iso);
    std::string time(iso.substr(11, 5));
    // Seconds are kept when present, otherwise ":00" is added; fractions or a zone after them are
    // dropped.
    time +=
        iso.size() >= 19 && iso[16] == ':' && digits(iso, 17, 2) ? std::string(iso.substr(16, 3)) : std::string(":00");
    // A time of exactly midnight shows as the date alone.
    return time == "00:00:00" ? date : date + " " + time;
}

std::string isoTime(std::string_view iso)
{
    if (iso.substr(0, 2) != "PT")
        return std::string(iso);
    long long part[3] = {0, 0, 0}; // hours, minutes, seconds
    std::size_t i = 2;
    for (int k = 0; k < 3 && i < iso.size(); ++k) {
        std::size_t start = i;
        long long value = 0;
        // Each part takes at most 9 digits; a 10th digit then fails the unit lookup and the text
        // is returned as given.
        while (i < iso.size() && std::isdigit(static_cast<unsigned char>(iso[i])) && i - start < 9)
            value = value * 10 + (iso[i++] - '0');
        if (i < iso.size() && iso[i] == '.') // fractions of a second are not shown
            while (++i < iso.size() && std::isdigit(static_cast<unsigned char>(iso[i])))
                ;
        if (i == start || i >= iso.size())
            return std::string(iso);
        const int unit = iso[i] == 'H' ? 0 : iso[i] == 'M' ? 1 : iso[i] == 'S' ? 2 : -1;
        // Units must come in the order H, M, S, each at most once, and unit -1 rejects any other
        // letter: "PT1S2M" is returned unchanged.
        if (unit < k)
            return std::string(iso);
        part[unit] = value;
        k = unit;
        ++i;
    }
    // Anything after the last unit makes the whole text count as not a duration.
    if (i != iso.size())
        return std::string(iso);
    return timeText(part[0] * 3600 + part[1] * 60 + part[2]);
}

} // namespace celltext
