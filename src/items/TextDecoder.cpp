#include "items/TextDecoder.h"

#include <cerrno>
#include <iconv.h>

namespace {

// The length of the longest prefix of s that is well-formed UTF-8 and does not end
// inside a character; cut tells whether the rest is the start of a character that s cuts
// off (true) or bytes that are no UTF-8 (false, unless the rest is empty).
std::size_t wellFormedUtf8(std::string_view s, bool& cut)
{
    cut = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k == s.size()) {
                cut = true; // so far, a character in the making
                return i;
            }
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80)
                return i;
        }
        i += length;
    }
    return i;
}

} // namespace

TextDecoder::TextDecoder(const std::string& encoding) : utf8_(encoding == "UTF-8")
{
    if (utf8_)
        return;
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd != reinterpret_cast<iconv_t>(-1))
        converter_ = cd;
}

TextDecoder::~TextDecoder()
{
    if (converter_)
        iconv_close(static_cast<iconv_t>(converter_));
}

bool TextDecoder::decode(std::string_view bytes, std::string& out)
{
    std::string joined;
    if (!pending_.empty()) {
        joined = pending_ + std::string(bytes);
        bytes = joined;
        pending_.clear();
    }
    if (utf8_) {
        bool cut = false;
        const std::size_t good = wellFormedUtf8(bytes, cut);
        if (good < bytes.size() && !cut)
            return false;
        out.append(bytes.substr(0, good));
        pending_.assign(bytes.substr(good));
        return true;
    }
    if (!converter_)
        return false;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        const std::size_t at = out.size();
        out.resize(at + inLeft * 3 + 16);
        char* to = out.data() + at;
        std::size_t toLeft = out.size() - at;
        const std::size_t result = iconv(static_cast<iconv_t>(converter_), &in, &inLeft, &to, &toLeft);
        const int error = errno;
        out.resize(out.size() - toLeft);
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (error == EINVAL) { // a character cut off: the next piece completes it
            pending_.assign(in, inLeft);
            return true;
        }
        if (error != E2BIG)
            return false;
    }
    return true;
}
