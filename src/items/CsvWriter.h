#pragma once
// Writes the exchange grid as a comma-separated file that Excel opens correctly: UTF-8
// with a byte-order mark, lines ending in CRLF, a field quoted when it holds a comma, a
// quote, a line break or spaces at either end (quotes doubled), which the CSV reader
// takes back unchanged.
#include <string>

class StringGrid;

// Grid column 1 is the first field and grid row 0 the first line; grid column 0 is not
// written. Raises XlsFileError naming the file when it cannot be written.
void writeCsvFile(const std::string& path, const StringGrid& grid);
