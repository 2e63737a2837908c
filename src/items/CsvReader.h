#pragma once
// Comma-separated item files, the way spreadsheet programs write them: quoted fields may
// hold commas, doubled quotes and line breaks; lines end in CRLF, LF or CR.
#include "items/ItemSheet.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// Splits the bytes into rows of fields; bytes are kept as they are.
CsvRows parseCsv(std::string_view bytes);

// The same, one row at a time, until onRow answers false.
void parseCsv(std::string_view bytes, const std::function<bool(std::vector<std::string>& row)>& onRow);

// Reads a file's rows into a sheet. The file's encoding is found
// from its bytes: a UTF-8 byte-order mark or valid UTF-8 means UTF-8; otherwise the
// active code page, then Big5 (code page 950, what Excel saves on Traditional-Chinese
// Windows), when every byte sequence converts. Raises XlsFileError naming the file when
// it cannot be read, is in no such encoding, or breaks a limit of ItemSheet (a NUL in a
// cell among them).
ItemSheet readCsvFile(const std::string& path);
