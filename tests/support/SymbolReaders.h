#pragma once
// Readers we did not write, run on a picture file: zxing-cpp's ZXingReader (every symbology),
// zbarimg and libdmtx's dmtxread. Each gives the bytes it decoded, empty when it found none.
#include <string>

#include "support/TestSupport.h"

namespace testsupport {

inline std::string withoutTrailingNewlines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// ZXingReader looking for one format ("QRCode", "DataMatrix", "PDF417", ...); GS1's FNC1
// separators come back as GS (0x1D).
inline std::string zxingRead(const std::string& file, const std::string& format)
{
    return runCommand("ZXingReader -format " + format + " -bytes '" + file + "' 2>/dev/null").output;
}

inline std::string zbarRead(const std::string& file)
{
    return withoutTrailingNewlines(runCommand("zbarimg -q --raw --nodbus '" + file + "' 2>/dev/null").output);
}

// The first Data Matrix symbol dmtxread finds (it drops GS1's FNC1 separators).
inline std::string dmtxRead(const std::string& file)
{
    return runCommand("dmtxread -N1 '" + file + "' 2>/dev/null").output;
}

} // namespace testsupport
