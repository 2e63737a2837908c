#pragma once
// A text file's bytes turned into UTF-8 piece by piece as they are read, so that no file
// needs to be held whole: a character cut between two pieces is completed by the next.
#include <cstddef>
#include <string>
#include <string_view>

class TextDecoder {
public:
    // An encoding as iconv names it. UTF-8 passes as it is once it is known to be
    // well-formed (no overlong forms, no surrogates, nothing beyond U+10FFFF).
    explicit TextDecoder(const std::string& encoding);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Appends the UTF-8 of the next bytes to out; false when they are no text in the
    // encoding (the decoder is of no further use then).
    bool decode(std::string_view bytes, std::string& out);
    // False when the text ended inside a character.
    bool finish() const { return pending_.empty(); }

private:
    bool utf8_;
    void* converter_ = nullptr; // iconv_t
    std::string pending_;       // the start of a character cut off at the end of a piece
};
