/*
 * Checks and zero-pads decimal digit strings; requireDigits leans on digitValue's throw, so it
 * stops at the first non-digit character.
 */
#include "barcode/Digits.h"

#include "barcode/BarcodeTypes.h"

int digitValue(char c)
{
    if (c < '0' || c > '9')
        throw EBarcodeError("Barcode must be numeric");
    return c - '0';
}

void requireDigits(const std::string& value)
{
    for (char c : value)
        digitValue(c);
}

std::string zeroPadded(const std::string& value, std::size_t n)
{
    if (value.size() >= n)
        return value;
    return std::string(n - value.size(), '0') + value;
}
