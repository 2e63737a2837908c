#pragma once
// The query text of the item list, built from the seven filter boxes and the sort choice.
#include <array>
#include <string>

// Filter texts in the order barcode, string1 ... string6; empty ones are left out.
// The barcode matches as a prefix with ASCII letters of either case (ilike), the strings as
// substrings as they are typed, all joined with "and";
// sortIndex 0 adds no ordering, 1 orders by barcode, 2..7 by string1..string6.
// What was typed is matched as typed: a quote is a character like any other (doubled inside
// the literal), while '%' and '_' stay the wildcards users know. Nothing typed can change
// the conditions themselves.
std::string buildQueryText(const std::array<std::string, 7>& filters, int sortIndex);

// The same filters on one item held outside the database (barcode, string1 ... string6): true
// when the item would be listed.
bool matchesFilters(const std::array<std::string, 7>& filters, const std::array<std::string, 7>& values);
