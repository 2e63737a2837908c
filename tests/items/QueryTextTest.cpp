/*
 * Checks the text buildQueryText makes from seven filters and a sort choice. The first test
 * compares it with exact strings. The second runs it on a database of items and compares the
 * barcodes listed with those that matchesFilters picks from the same items in memory, so the
 * in-memory filter must agree with the database's own matching, case by case.
 */
#include "items/QueryText.h"

#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "db/quarnDatabase.h"
#include "support/DatabaseInFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One buildQueryText input: filters[0] is a barcode prefix matched with ilike, filters[1..6] are
// substrings of string1..string6, and an empty filter adds no condition.
struct QueryCase {
    std::array<std::string, 7> filters;
    // 0 adds no order clause; n orders by the n-th column counting barcode as the first, so 1
    // gives barcode, 2 string1 and 7 string6.
    int sortIndex;
    std::string expected;
};

TEST(QueryText, FiltersAndOrderingGiveTheExactTexts)
{
    const QueryCase cases[] = {
        {{}, 0, ""},
        {{}, 1, " order by barcode"},
        {{}, 7, " order by string6"},
        {{"A1"}, 0, "barcode ilike 'A1%'"},
        {{"", "x"}, 0, "string1 like '%x%'"},
        {{"A1", "", "紅"}, 2, "barcode ilike 'A1%' and string2 like '%紅%' order by string1"},
        {{"", "", "", "", "", "", "z"}, 4, "string6 like '%z%' order by string3"},
        {{"a", "b", "c", "d", "e", "f", "g"},
         0,
         "barcode ilike 'a%' and string1 like '%b%' and string2 like '%c%' and string3 like '%d%' and "
         "string4 like '%e%' and string5 like '%f%' and string6 like '%g%'"},
        // Wildcards stay; every quote typed is doubled inside the literal.
        {{"", "50%"}, 0, "string1 like '%50%%'"},
        {{"A_"}, 0, "barcode ilike 'A_%'"},
        {{"", "it''s"}, 0, "string1 like '%it''''s%'"},
        {{"O'"}, 0, "barcode ilike 'O''%'"},
        {{"", "%' or '1'='1"}, 0, "string1 like '%%'' or ''1''=''1%'"},
        {{"B "}, 5, "barcode ilike 'B %' order by string4"},
    };
    // The expected text is streamed with each check so a failure shows which case it was.
    for (const QueryCase& c : cases)
        EXPECT_EQ(buildQueryText(c.filters, c.sortIndex), c.expected) << c.expected;
}

} // namespace

// Items read from a file are filtered in memory: they must be listed exactly as the same
// items in the database are by the query text.
TEST(QueryText, FiltersOnItemsOutsideTheDatabaseMatchAsTheDatabaseDoes)
{
    testsupport::TempDir dir;
    quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
    ASSERT_TRUE(testsupport::openDatabaseIn(db, dir.path()));
    // Six items that meet the filters below in different ways: barcodes of mixed case, a '%' and a
    // quote typed in text, a line break, an underscore in a barcode and an empty barcode.
    const std::vector<std::array<std::string, 7>> items = {
        {"A100", "紅茶 50%", "x", "", "", "", ""}, {"A1", "綠茶", "", "第一行\n第二行", "", "", ""},
        {"B100", "it's", "", "", "", "", "end"},   {"a100", "", "", "", "", "", ""},
        {"A_9", "50", "", "", "", "", "z"},        {"", "紅", "", "", "", "", ""},
    };
    quarnBuffer buffer;
    for (const auto& v : items) {
        Record r;
        r.barcode = buffer.put(v[0].c_str());
        r.string1 = buffer.put(v[1].c_str());
        r.string2 = buffer.put(v[2].c_str());
        r.string3 = buffer.put(v[3].c_str());
        // string4 and string5 are empty in every item, so they are not put.
        r.string6 = buffer.put(v[6].c_str());
        insert(r);
    }
    db.commit();
    // Among these, {"", "", "", "二行"} becomes string3 like '%二行%' and meets only the line-broken
    // string3 of A1, while the lone "%" filter becomes '%%%' and meets every item, empty string6
    // included.
    const std::array<std::string, 7> filters[] = {
        {},
        {"A1"},
        {"A_"},
        {"", "紅"},
        {"", "50%"},
        {"", "it's"},
        {"", "", "", "二行"},
        {"A", "", "x"},
        {"", "", "", "", "", "", "%"},
        {"a"},
        {"", "%茶"},
    };
    for (const auto& f : filters) {
        std::vector<std::string> listed, matched;
        dbCursor<Record> c;
        // select answers how many rows match, and only when it is above 0 is the cursor on a first
        // row; next() turns false after the last row.
        if (c.select(dbQuery(buildQueryText(f, 0))) > 0)
            do
                listed.push_back(c->barcode);
            while (c.next());
        db.commit();
        for (const auto& v : items)
            if (matchesFilters(f, v))
                matched.push_back(v[0]);
        // The comparison keeps order: with sort index 0 there is no order clause, so the database
        // must list the rows in the order they were inserted.
        EXPECT_EQ(matched, listed) << buildQueryText(f, 0);
    }
}
