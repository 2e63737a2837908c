#pragma once
// The full-ASCII rule shared by Code 39 and Code 93: every code 0..127 becomes one or two
// characters of the plain symbology; codes 128..255 have no form and are dropped.
// Source: the full-ASCII table of ISO/IEC 16388:2007 (Code 39), which AIM USS-93 (Code 93)
// repeats with its own four shift characters.
#include <string>

// Code 39 form of the whole text ('$', '%', '/', '+' as shift characters).
std::string fullAsciiCode39(const std::string& text);

// Code 93 form of the whole text: the same rule with the shift characters written
// '[' for ($), ']' for (%), '{' for (/) and '}' for (+).
std::string fullAsciiCode93(const std::string& text);
