// The scanner of the office documents' XML parts against Qt's stream reader, on any
// bytes: it must never read or write out of bounds; read in pieces or whole it reads the
// same; what Qt reads, it reads the same; what Qt refuses, it refuses too, but for
// namespace declarations, which the readers never look at, and what Qt misreads.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "../support/XmlTokens.h"

namespace {

bool contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Refusals of Qt's reader that the scanner need not share.
bool mayRead(std::string_view xml, const std::string& qtError)
{
    // Prefixes are not resolved: the readers match local names.
    if (contains(qtError, "Namespace prefix") || qtError == "Illegal namespace declaration." ||
        (contains(qtError, "redefined") && contains(qtError, ":")))
        return true;
    // Names of instructions, which the readers skip, are held to XML 1.0's old tables
    // of letters by Qt only.
    if (contains(qtError, "is an invalid processing instruction name"))
        return true;
    // UTF-16 without a byte order mark, which Qt misreads, and a declaration of 16 bits
    // over markup in single bytes, which the scanner reads as UTF-8.
    const std::string_view head = xml.substr(0, 256);
    return contains(head.substr(0, 2), std::string_view("\0", 1)) || contains(head, "UTF-16") ||
           contains(head, "utf-16") || contains(head, "UCS-2") || contains(head, "ucs-2");
}

// An element named with letters beyond ASCII in what the scanner read. Qt holds names to XML
// 1.0's old tables of letters, the scanner to the fifth edition's ranges (U+3001 and U+FFFD
// start a name there); no spreadsheet names its elements so.
bool hasNameBeyondAscii(const std::string& lines)
{
    std::size_t at = 0;
    while (at < lines.size()) {
        const std::size_t end = std::min(lines.find('\n', at), lines.size());
        if (lines.compare(at, 2, "S ") == 0 || lines.compare(at, 2, "E ") == 0) {
            const std::size_t nameEnd = std::min(lines.find(' ', at + 2), end);
            if (std::any_of(lines.begin() + at + 2, lines.begin() + nameEnd, [](char c) { return c < 0; }))
                return true;
        }
        at = end + 1;
    }
    return false;
}

// Qt's reader takes some control characters XML does not allow, dropping them from names.
bool hasControlCharacter(std::string_view xml)
{
    return std::any_of(xml.begin(), xml.end(),
                       [](char c) { return c >= 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r'; });
}

// Qt's reader does not hold attribute names to the characters of names.
bool qtTookBadName(const xmltokens::QtReading& qt)
{
    for (const auto& names : qt.attributeNames)
        for (const std::string& name : names)
            if (std::any_of(name.begin(), name.end(), [](char c) {
                    return c >= 0 && !std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("._-:", c);
                }))
                return true;
    return false;
}

// Qt's reader waits for the rest of a UTF-8 character cut off at the very end of the text
// and, when none comes, reads the document as if those bytes were not there.
bool endsInsideACharacter(std::string_view xml)
{
    for (std::size_t back = 1; back <= 3 && back <= xml.size(); ++back) {
        const auto c = static_cast<unsigned char>(xml[xml.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

[[noreturn]] void differ(const char* what, const std::string& a, const std::string& b)
{
    std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view xml(reinterpret_cast<const char*>(data), size);
    const xmltokens::QtReading qt = xmltokens::qt(xml);
    const std::string whole = xmltokens::ours(xml, size, qt.attributeNames);
    const std::string pieces = xmltokens::ours(xml, size % 7 + 1, qt.attributeNames);
    if (pieces != whole)
        differ("read in pieces and whole", pieces, whole);
    const bool refused = whole.find("error: ") != std::string::npos;
    // Limits of our own: no spreadsheet nests this deep or carries a DTD.
    if (whole.find("的元素層次過深") != std::string::npos || whole.find("(DTD)") != std::string::npos)
        return 0;
    if (!qt.refused && whole != qt.lines &&
        !(refused && (hasControlCharacter(xml) || qtTookBadName(qt) || endsInsideACharacter(xml))))
        differ("Qt reads otherwise", whole, qt.lines);
    if (qt.refused && !refused && !mayRead(xml, qt.error) &&
        !(contains(qt.error, "Invalid XML name") && hasNameBeyondAscii(whole)))
        differ("Qt refuses", whole, qt.lines);
    return 0;
}
