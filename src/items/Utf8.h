#pragma once
// UTF-8 out of code points and UTF-16, for the readers of files that hold either.
#include <string>
#include <string_view>

void appendUtf8(std::string& out, char32_t c);

// UTF-16 as UTF-8; a surrogate without its partner becomes U+FFFD.
std::string utf8Of(std::u16string_view s);
