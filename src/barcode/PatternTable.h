#pragma once
// One way of building every symbology's table: each table is written as its standard prints
// it and turned into the pattern language (Barcode.h) at compile time. A row of the wrong
// length or with a character its legend does not know stops the build.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace patterns {

// How the characters of a published row read.
enum class Legend {
    modules,    // '1'..'4': an element of that many modules (width w0..w3)
    wideNarrow, // '0' narrow (w0), '1' wide (w1)
    tallShort,  // '1' a full-height bar, '0' a short bar (both narrow)
};

// Which elements of a row are bars.
enum class Elements { barFirst, spaceFirst, bars, spaces };

template <std::size_t N> using Row = std::array<char, N>;

constexpr char space(int widthIndex) { return static_cast<char>('0' + widthIndex); }
constexpr char bar(int widthIndex) { return static_cast<char>('5' + widthIndex); }
constexpr char shortBar(int widthIndex) { return static_cast<char>('A' + widthIndex); }

constexpr bool isBarAt(Elements elements, std::size_t i)
{
    switch (elements) {
    case Elements::barFirst: return i % 2 == 0;
    case Elements::spaceFirst: return i % 2 == 1;
    case Elements::bars: return true;
    case Elements::spaces: break;
    }
    return false;
}

template <std::size_t N> constexpr Row<N> row(std::string_view published, Legend legend, Elements elements)
{
    if (published.size() != N)
        throw "a published row of the wrong length";
    Row<N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const char c = published[i];
        const bool isBar = isBarAt(elements, i);
        switch (legend) {
        case Legend::modules:
            if (c < '1' || c > '4')
                throw "a module count outside 1..4";
            out[i] = isBar ? bar(c - '1') : space(c - '1');
            break;
        case Legend::wideNarrow:
            if (c != '0' && c != '1')
                throw "neither narrow nor wide";
            out[i] = isBar ? bar(c - '0') : space(c - '0');
            break;
        case Legend::tallShort:
            if ((c != '0' && c != '1') || !isBar)
                throw "a bar height outside a row of bars";
            out[i] = c == '1' ? bar(0) : shortBar(0);
            break;
        }
    }
    return out;
}

template <std::size_t N, std::size_t Rows>
constexpr std::array<Row<N>, Rows> table(const std::string_view (&published)[Rows], Legend legend, Elements elements)
{
    std::array<Row<N>, Rows> out{};
    for (std::size_t r = 0; r < Rows; ++r)
        out[r] = row<N>(published[r], legend, elements);
    return out;
}

template <std::size_t N> void append(std::string& out, const Row<N>& r) { out.append(r.data(), N); }

// The row of every byte in a table listed by `characters`; -1 for bytes outside it.
constexpr std::array<int, 256> characterIndex(std::string_view characters)
{
    std::array<int, 256> index{};
    for (int& row : index)
        row = -1;
    for (std::size_t row = 0; row < characters.size(); ++row)
        index[static_cast<unsigned char>(characters[row])] = static_cast<int>(row);
    return index;
}

} // namespace patterns
