/*
 * Turns the seven filter boxes into a query text and checks an item held in memory against the
 * same filters. Both index fieldNames by box, and both treat the barcode (index 0) apart as a
 * prefix match, the other boxes as substrings.
 */
#include "items/QueryText.h"

#include "db/dbLike.h"

namespace {

const char* const fieldNames[7] = {"barcode", "string1", "string2", "string3", "string4", "string5", "string6"};

// Inside a quoted literal of the query language a quote is written twice.
void appendLiteral(std::string& text, const std::string& typed)
{
    for (char c : typed) {
        // Each quote is written twice: O'Neil becomes O''Neil inside the literal.
        if (c == '\'')
            text += '\'';
        text += c;
    }
}

} // namespace

std::string buildQueryText(const std::array<std::string, 7>& filters, int sortIndex)
{
    std::string text;
    for (int i = 0; i < 7; ++i) {
        const std::string& typed = filters[static_cast<size_t>(i)];
        if (typed.empty())
            continue;
        // " and " goes only between conditions, so empty boxes leave no stray joiners.
        if (!text.empty())
            text += " and ";
        text += fieldNames[i];
        // The barcode box types capitals, while imported barcodes keep their case.
        text += i == 0 ? " ilike '" : " like '%";
        appendLiteral(text, typed);
        text += "%'";
    }
    // Any sortIndex outside 1..7 adds no ordering; 1 picks fieldNames[0].
    if (sortIndex >= 1 && sortIndex <= 7) {
        text += " order by ";
        text += fieldNames[sortIndex - 1];
    }
    return text;
}

bool matchesFilters(const std::array<std::string, 7>& filters, const std::array<std::string, 7>& values)
{
    for (std::size_t i = 0; i < 7; ++i) {
        const std::string& typed = filters[i];
        // The pattern mirrors buildQueryText: no leading % for the barcode, so it anchors at the
        // start.
        if (!typed.empty() && !dbLikePattern((i == 0 ? "" : "%") + typed + "%", i == 0).matches(values[i]))
            return false;
    }
    return true;
}
