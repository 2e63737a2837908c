#pragma once
// The compound file container ([MS-CFB]) that holds an Excel 97-2003 workbook stream:
// a file of equal sectors chained by an allocation table, with a directory of streams.
#include <optional>
#include <string>
#include <string_view>

namespace cfb {

// A version 3 file (512-byte sectors) holding one stream of that name. Streams below
// 4,096 bytes belong in the mini stream, which this writer does not make: pad them.
std::string singleStreamFile(const std::u16string& streamName, const std::string& stream);

// True when the bytes start with the compound file signature.
bool hasSignature(std::string_view file);

// The stream of that name (ASCII letters compared without regard to case), or nothing
// when the directory holds no such stream. Versions 3 and 4 and the mini stream are
// read. Raises FileFormatError when the container is damaged: every sector number, chain
// and size is checked against the file, so no input reads out of bounds or loops.
std::optional<std::string> readStream(std::string_view file, std::u16string_view streamName);

} // namespace cfb
