/*
 * Converts text between the program's active code page and UTF-8 or UTF-16 with iconv. The active
 * code page is the name set by pin, or else the process locale's codeset, read once at the first
 * call to active. Every converter consults active at each call, so pinning changes later
 * conversions. convert puts a substitute for what does not convert, convertExactly gives up
 * instead, and msg caches converted message texts per code page.
 */
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <map>
#include <mutex>

namespace codepage {

namespace {

std::string& pinned()
{
    static std::string name;
    return name;
}

std::string localeCodeset()
{
    // Setting the locale from the environment makes nl_langinfo report the user's codeset rather
    // than that of the C locale; it also changes the locale of the whole process.
    std::setlocale(LC_ALL, "");
    std::string cs = nl_langinfo(CODESET);
    // Qt and the C library both speak UTF-8 when the locale says nothing better.
    if (cs.empty() || cs == "ANSI_X3.4-1968" || cs == "ASCII" || cs == "US-ASCII")
        return "UTF-8";
    return cs;
}

bool isUtf8(const std::string& name) { return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8"; }

// Converts with iconv; an input byte sequence that does not convert is replaced.
std::string convert(std::string_view in, const char* from, const char* to, std::string_view replacement,
                    size_t replacementSkip)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::string(in);
    std::string out;
    // Four bytes per input byte plus slack covers most conversions; anything larger grows the
    // buffer below.
    out.resize(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            size_t used = out.size() - outLeft;
            // resize may move the buffer, so outPtr is rebuilt from the count of bytes already
            // written.
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ / EINVAL: skip the offending unit and put a replacement
        size_t used = out.size() - outLeft;
        std::string rep(replacement);
        // Makes room for the replacement before it is written by hand.
        if (outLeft < rep.size() + 8) {
            out.resize(out.size() * 2 + rep.size());
            outPtr = out.data() + used;
            outLeft = out.size() - used;
        }
        for (char c : rep) {
            *outPtr++ = c;
            --outLeft;
        }
        // replacementSkip is the size of one input unit: 1 byte for code pages and UTF-8, 2 for
        // UTF-16LE. A cut-off UTF-8 tail of two bytes therefore yields two replacements, one per
        // byte.
        size_t skip = std::min(replacementSkip, inLeft);
        inPtr += skip;
        inLeft -= skip;
    }
    // A null input flushes any shift state, writing the closing sequence of a stateful encoding.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.resize(out.size() - outLeft);
    iconv_close(cd);
    return out;
}

} // namespace

const std::string& active()
{
    static std::string fromLocale = localeCodeset();
    return pinned().empty() ? fromLocale : pinned();
}

bool activeIsUtf8() { return isUtf8(active()); }

void pin(const std::string& name) { pinned() = name; }

std::string toUtf8(std::string_view text)
{
    if (isUtf8(active()))
        return std::string(text);
    return convert(text, active().c_str(), "UTF-8", "?", 1);
}

std::string fromUtf8(std::string_view utf8)
{
    if (isUtf8(active()))
        return std::string(utf8);
    // The //TRANSLIT suffix lets iconv approximate characters the code page lacks before the '?'
    // replacement applies.
    return convert(utf8, "UTF-8", (active() + "//TRANSLIT").c_str(), "?", 1);
}

std::u16string toUtf16(std::string_view text)
{
    // Always converts, even from UTF-8; the replacement "?\0" is a question mark in UTF-16LE.
    std::string bytes = convert(text, active().c_str(), "UTF-16LE", std::string_view("?\0", 2), 1);
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return out;
}

std::string fromUtf16(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    // Each UTF-16 unit goes out low byte first, so skipping 2 bytes drops one whole unit.
    return convert(bytes, "UTF-16LE", active().c_str(), "?", 2);
}

std::optional<std::string> convertExactly(std::string_view text, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(text.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno != E2BIG) {
            ok = false; // EILSEQ, or EINVAL: a sequence cut off at the end
            break;
        }
        size_t used = out.size() - outLeft;
        out.resize(out.size() * 2);
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    }
    iconv_close(cd);
    if (!ok)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

const std::string& msg(const char* utf8Text)
{
    static std::mutex lock;
    static std::map<std::pair<std::string, std::string>, std::string> cache;
    std::lock_guard<std::mutex> guard(lock);
    auto key = std::make_pair(active(), std::string(utf8Text));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, fromUtf8(utf8Text)).first;
    return it->second;
}

} // namespace codepage
