/*
 * Converts a font description to and from its fixed 60-byte stored form, and turns a stored
 * control font into the canvas font a page draws with. The five numbers are written and read as
 * little-endian 32-bit values at offsets 0 to 16, and the eight flag bytes at 20 to 27. The face
 * name starts at byte 28. On encoding it is cut so that it always leaves a terminating NUL inside
 * the 32-byte field.
 */
#include "platform/LogFont.h"

#include "platform/CodePage.h"

#include <cstring>
#include <stdexcept>

namespace {

void putInt32(std::uint8_t* at, std::int32_t value)
{
    // The value is taken through its unsigned pattern, so -12 is stored as F4 FF FF FF. getInt32
    // rebuilds the same pattern and casts it back, giving -12.
    const auto u = static_cast<std::uint32_t>(value);
    at[0] = static_cast<std::uint8_t>(u);
    at[1] = static_cast<std::uint8_t>(u >> 8);
    at[2] = static_cast<std::uint8_t>(u >> 16);
    at[3] = static_cast<std::uint8_t>(u >> 24);
}

std::int32_t getInt32(const unsigned char* at)
{
    const std::uint32_t u = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                            (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
    return static_cast<std::int32_t>(u);
}

// Longest prefix of at most maxBytes that still reads back as the same characters, so a
// double-byte character is never split in half.
std::string cutOnCharacter(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // It tries ever shorter prefixes and keeps the first one that survives a round trip through
    // UTF-8 unchanged. If none does, the result is empty.
    for (std::size_t n = maxBytes; n > 0; --n) {
        std::string prefix = text.substr(0, n);
        if (codepage::fromUtf8(codepage::toUtf8(prefix)) == prefix)
            return prefix;
    }
    return {};
}

} // namespace

std::array<std::uint8_t, LogFont::kSize> encodeLogFont(const LogFont& font)
{
    // The array starts zero-filled, so the face bytes after the copied name stay NUL.
    std::array<std::uint8_t, LogFont::kSize> out{};
    putInt32(&out[0], font.height);
    putInt32(&out[4], font.width);
    putInt32(&out[8], font.escapement);
    putInt32(&out[12], font.orientation);
    putInt32(&out[16], font.weight);
    out[20] = font.italic;
    out[21] = font.underline;
    out[22] = font.strikeOut;
    out[23] = font.charSet;
    out[24] = font.outPrecision;
    out[25] = font.clipPrecision;
    out[26] = font.quality;
    out[27] = font.pitchAndFamily;
    // With at most 31 bytes copied, byte 59 is always NUL.
    const std::string face = cutOnCharacter(font.faceName, LogFont::kFaceSize - 1);
    std::memcpy(&out[28], face.data(), face.size()); // the rest stays NUL
    return out;
}

std::vector<unsigned char> encodeLogFontBytes(const LogFont& font)
{
    const auto bytes = encodeLogFont(font);
    return {bytes.begin(), bytes.end()};
}

LogFont decodeLogFont(const unsigned char* bytes, std::size_t size)
{
    // The size is checked before anything is read. A null pointer throws the same exception.
    if (size != LogFont::kSize || !bytes)
        throw std::invalid_argument("a stored font description must be 60 bytes long, not " + std::to_string(size));
    LogFont font;
    font.height = getInt32(bytes + 0);
    font.width = getInt32(bytes + 4);
    font.escapement = getInt32(bytes + 8);
    font.orientation = getInt32(bytes + 12);
    font.weight = getInt32(bytes + 16);
    font.italic = bytes[20];
    font.underline = bytes[21];
    font.strikeOut = bytes[22];
    font.charSet = bytes[23];
    font.outPrecision = bytes[24];
    font.clipPrecision = bytes[25];
    font.quality = bytes[26];
    font.pitchAndFamily = bytes[27];
    const char* face = reinterpret_cast<const char*>(bytes + 28);
    // strnlen stops at 32 bytes, so a name with no NUL is read whole without running past the
    // array.
    font.faceName.assign(face, strnlen(face, LogFont::kFaceSize));
    return font;
}

LogFont decodeLogFont(const std::vector<unsigned char>& bytes) { return decodeLogFont(bytes.data(), bytes.size()); }

TFont canvasFontOf(const ControlFont& font)
{
    TFont out;
    out.Name = font.font.faceName;
    out.Height = font.font.height;
    out.Weight = font.font.weight;
    out.Italic = font.font.italic != 0;
    out.Underline = font.font.underline != 0;
    out.StrikeOut = font.font.strikeOut != 0;
    out.Charset = font.font.charSet;
    // A system colour such as kWindowText prints black. Any other value is rebuilt from its three
    // channels, dropping its top byte.
    out.Color = wincolor::isSystem(font.color)
                    ? clBlack
                    : static_cast<TColor>(wincolor::rgb(wincolor::red(font.color), wincolor::green(font.color),
                                                        wincolor::blue(font.color)));
    return out;
}
