#pragma once
// How a cell that is not text reads in the item list: numbers as the user typed them,
// dates and times in ISO order. Every spreadsheet reader shows its cells this way.
#include <string>
#include <string_view>

namespace celltext {

// A numeric cell: whole numbers in plain digits (4710088123456, not 4.71E12 or
// 4710088123456.0), other numbers in the general float format.
std::string number(double value);

// What a number format shows of a cell's value.
enum class Shown { Number, Date, Time, DateTime };

// The kind of a number format code such as "yyyy/m/d", "h:mm AM/PM" or "0.00E+00".
Shown shownBy(std::string_view formatCode);

// The kind of a built-in number format (spreadsheets store an id instead of the code),
// the Traditional-Chinese dates and times among them.
Shown shownByBuiltIn(unsigned formatId);

// A serial day number (days since 1899-12-30, or since 1904-01-01 in a workbook that
// counts from 1904) as "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS". A serial
// outside the years 1900-9999 reads as a plain number.
std::string serial(double value, Shown shown, bool from1904);

// An ISO 8601 date or date-time ("2024-01-31", "2024-01-31T08:30:00.5") in the same
// form; any other text is kept as it is.
std::string isoDate(std::string_view iso);

// An ISO 8601 duration of a time cell ("PT08H30M05S") as "HH:MM:SS"; any other text is
// kept as it is.
std::string isoTime(std::string_view iso);

} // namespace celltext
