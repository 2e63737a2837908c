#pragma once
// The digit rules shared by the numeric symbologies.
#include <cstddef>
#include <string>

// The value of '0'..'9'; any other character fails with "Barcode must be numeric".
int digitValue(char c);

// Fails with "Barcode must be numeric" unless every character is '0'..'9'.
void requireDigits(const std::string& value);

// `value` preceded by as many '0' as it lacks to reach n characters; a longer value is kept whole.
std::string zeroPadded(const std::string& value, std::size_t n);
