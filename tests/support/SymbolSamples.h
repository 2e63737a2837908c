#pragma once
// Values the two-dimensional symbols are tested with, and what a reader gives back for them.
#include <string>

namespace samples {

inline const std::string kAscii = "TOLVANE-2D 0042";
inline const std::string kChinese = "樣本科技公司 條碼 2024";
// Fixed AIs (01) and (17) around the variable-length (10) and (21), which FNC1 must end.
inline const std::string kGs1 = "(01)09501101530003(10)ABC123(21)XYZ(17)251231";
// As ZXingReader reads it: FNC1 as GS (0x1D) after each variable-length AI but the last.
inline const std::string kGs1Read = std::string("0109501101530003") + "10ABC123\x1d" + "21XYZ\x1d" + "17251231";

// A 300-character web address.
inline std::string url300()
{
    std::string url = "https://shop.example.com.tw/item?id=";
    for (int k = 0; url.size() < 300; ++k)
        url += "aZ09-_/"[k % 7];
    return url;
}

} // namespace samples
