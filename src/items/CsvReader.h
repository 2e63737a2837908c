#pragma once
// Comma-separated item files, the way spreadsheet programs write them: quoted fields may
// hold commas, doubled quotes and line breaks; lines end in CRLF, LF or CR.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class StringGrid;

using CsvRows = std::vector<std::vector<std::string>>;

// Splits the bytes into rows of fields; bytes are kept as they are.
CsvRows parseCsv(std::string_view bytes);

// The same, one row at a time, until onRow answers false.
void parseCsv(std::string_view bytes, const std::function<bool(std::vector<std::string>& row)>& onRow);

// Reads a file into the grid as ItemSheet::moveTo does. A leading UTF-8 byte-order
// mark means UTF-8; otherwise the text is in the active code page. Raises XlsFileError
// naming the file when it cannot be read or breaks a limit of ItemSheet.
void readCsvFile(const std::string& path, StringGrid& grid);
