#pragma once
// XML parts in an encoding other than UTF-8. Office programs write UTF-8, but the
// package format also allows UTF-16, and an XML declaration may name any encoding:
// such a part is turned into UTF-8 as it is read, so that one scanner serves all.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class PartReader;

struct XmlEncoding {
    std::string name;          // empty for UTF-8
    std::size_t byteOrderMark; // bytes of it at the start
};

// The encoding that the first bytes of a part show (a byte order mark, UTF-16 markup)
// or that its XML declaration names. head holds the declaration whole if there is one.
XmlEncoding xmlEncodingOf(std::string_view head);

// Raises FileFormatError, naming the part, for an encoding this system does not know.
void checkEncodingKnown(std::string_view encoding, const std::string& part);

// The part as UTF-8: head (already read, without its byte order mark) and then the rest
// of source. Raises FileFormatError, naming the part, for an encoding this system does not
// know.
std::unique_ptr<PartReader> utf8Reader(PartReader& source, std::string head, const std::string& encoding,
                                       const std::string& part);
