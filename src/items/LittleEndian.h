/*
 * Reads and writes unsigned integers least significant byte first in byte strings. The put
 * functions append to out, the patch functions overwrite bytes already in out at a given position,
 * and the get functions read at a position.
 */
#pragma once
// Little-endian integers in byte strings, as the binary workbook formats store them.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace le {

inline void put8(std::string& out, unsigned v) { out.push_back(static_cast<char>(v & 0xFF)); }
inline void put16(std::string& out, unsigned v)
{
    // Low byte first: put16 of 0x1234 appends 0x34, then 0x12; bits above 16 are dropped.
    put8(out, v);
    put8(out, v >> 8);
}
inline void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Bytes at and at + 1 must already exist in out; nothing is appended.
inline void patch16(std::string& out, std::size_t at, unsigned v)
{
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void patch32(std::string& out, std::size_t at, std::uint32_t v)
{
    patch16(out, at, v & 0xFFFF);
    patch16(out, at + 2, v >> 16);
}

// Readers: the caller has checked that the bytes are there.
inline unsigned get8(std::string_view in, std::size_t at) { return static_cast<unsigned char>(in[at]); }
inline unsigned get16(std::string_view in, std::size_t at) { return get8(in, at) | get8(in, at + 1) << 8; }
inline std::uint32_t get32(std::string_view in, std::size_t at)
{
    return get16(in, at) | static_cast<std::uint32_t>(get16(in, at + 2)) << 16;
}
inline double getDouble(std::string_view in, std::size_t at)
{
    // The eight bytes form a 64-bit pattern that memcpy copies into the double, so the value is
    // taken bit for bit and not converted.
    std::uint64_t bits = get32(in, at) | static_cast<std::uint64_t>(get32(in, at + 4)) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

} // namespace le
