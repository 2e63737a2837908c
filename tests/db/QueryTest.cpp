// The query language as the item list uses it: prefix and substring filters joined by
// "and", an optional ordering, wildcards and quotes typed by the user.
#include "DbFixture.h"

#include "db/dbQueryCompiler.h"
#include "db/dbSqliteStore.h"
#include "platform/CodePage.h"
#include "support/PinnedCodePage.h"

#include <clocale>
#include <cstdlib>

using Barcodes = std::vector<std::string>;

TEST_P(DbTest, QueryTextsSelectTheMatchingItemsInOrder)
{
    add("A100", "zeta", "深紅色");
    add("A105", "alpha", "紅");
    add("B100", "beta", "紅");
    add("a101", "gamma", "藍");
    add("A1 ", "trail", "");
    add("X_1", "50% off", "it''s");
    add("XY1", "5 0", "it's");

    struct Case {
        const char* query;
        Barcodes expected;
    } cases[] = {
        {"", {"A100", "A105", "B100", "a101", "A1 ", "X_1", "XY1"}},
        {" order by barcode", {"A1 ", "A100", "A105", "B100", "XY1", "X_1", "a101"}},
        {"barcode like 'A1%' and string2 like '%紅%' order by string1", {"A105", "A100"}},
        {"barcode like 'A1%'", {"A100", "A105", "A1 "}}, // case matters; trailing space found
        {"barcode like 'A10_'", {"A100", "A105"}},
        {"barcode like 'X_1%'", {"X_1", "XY1"}}, // '_' is a wildcard when typed
        {"string1 like '%50%%'", {"X_1"}},
        {"string2 like '%it''s%'", {"XY1"}}, // '' in a literal is one quote
        {"string2 like '%it''''s%'", {"X_1"}},
        {"string1 like '%a%' and not barcode like 'A%' order by string1 desc", {"a101", "B100"}},
        {"(barcode = 'B100' or barcode = 'XY1') and count > 0", {"B100", "XY1"}},
        {"barcode like 'ZZ%'", {}},
        {"barcode ilike 'a1%'", {"A100", "A105", "a101", "A1 "}}, // ASCII letters of either case
        {"barcode ilike 'x_1' or string1 ilike '%ALPHA%'", {"A105", "X_1", "XY1"}},
        {"not barcode ilike 'A%' and string2 ilike '%紅%'", {"B100"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(barcodes(c.query), c.expected) << c.query;
}

TEST_P(DbTest, TextsThatDoNotCompileSelectNothingAndHarmNothing)
{
    add("A1");
    add("x");
    const char* bad[] = {
        "barcode like 'x' or 1=1; drop table Record; --%'", // typed into the barcode box
        "string1 like '%x' or 1=1; drop table Record; --%'",
        "barcode like 'abc", // unpaired quote
        "barcode like '%'' and string1 like '%x%'",
        "nosuchfield like 'a%'",
        "barcode like 5",
        "barcode like 'a%' order by",
        "count like 'a%'",
        "barcode like 'a' and",
    };
    for (const char* q : bad) {
        dbCursor<Record> c;
        int n = -1;
        EXPECT_NO_THROW(n = c.select(q)) << q;
        EXPECT_EQ(n, 0) << q;
        EXPECT_EQ(c.get(), nullptr) << q;
        EXPECT_THROW((void)c->barcode, dbException) << q;
        db_->commit();
    }
    EXPECT_EQ(barcodes(""), (Barcodes{"A1", "x"}));
}

TEST_P(EmbeddedDbTest, Big5TextsMatchAndSortByBytes)
{
    testsupport::PinnedCodePage big5("BIG5");
    std::string ni = codepage::fromUtf8("你");   // A7 41: the second byte is 'A'
    std::string gong = codepage::fromUtf8("功"); // A5 5C: the second byte is a backslash
    ASSERT_EQ(ni, "\xa7\x41");
    add("1", ni.c_str());
    add("2", ("x" + gong).c_str());
    add("3", "A");
    add("4", "ab");
    struct Case {
        std::string query;
        Barcodes expected;
    } cases[] = {
        {"string1 like '%A%'", {"1", "3"}}, // a letter finds a second byte
        {"string1 like '_'", {"3"}},        // one byte, not one character
        {"string1 like '__'", {"1", "4"}},
        {"string1 like '%" + ni + "%'", {"1"}},
        {"string1 like 'x_\\'", {"2"}},
        {"string1 like '%' order by string1", {"3", "4", "2", "1"}}, // 0x41 < 0x61 < 0x78 < 0xA7
    };
    for (const Case& c : cases)
        EXPECT_EQ(barcodes(c.query.c_str()), c.expected) << c.query;
}

TEST_P(DbTest, DuplicateBarcodesAreKeptAndRemovedIndependently)
{
    oid_t first = add("SAME", "one");
    oid_t second = add("SAME", "two");
    db_->commit();
    EXPECT_NE(first, second);
    EXPECT_EQ(barcodes("barcode like 'SAME%'"), (Barcodes{"SAME", "SAME"}));

    dbCursor<Record> c(dbCursorForUpdate);
    c.at(first);
    c.remove();
    db_->commit();
    dbCursor<Record> v;
    ASSERT_EQ(v.select("barcode like 'SAME%'"), 1);
    EXPECT_EQ(v.currentId(), second);
    EXPECT_STREQ(v->string1, "two");
    db_->commit();
}

// Nesting the way a pasted or typed text can: parentheses and "not", alone and mixed with
// "and"/"or" at every level. Up to the bound such a text selects what it says; past it (far
// past: the parser's own stack, or SQLite's) it selects nothing, quietly.
TEST_P(DbTest, DeeplyNestedTextsSelectWithinTheBoundAndNothingPastIt)
{
    add("A1", "x");
    add("B2", "y");
    auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string a1 = "barcode like 'A1'";
    // Each level keeps the parser of the generated statement busiest: an open "or", an
    // open "and", then the next level.
    auto mixed = [&](int levels, const std::string& open) {
        return repeat(open + "barcode like 'Q' or string1 like 'x' and ", levels) + a1 + repeat(")", levels);
    };
    struct Case {
        std::string query;
        Barcodes expected;
    } cases[] = {
        {repeat("(", 12) + a1 + repeat(")", 12), {"A1"}},
        {repeat("not ", 12) + a1, {"A1"}},
        {repeat("not ", 11) + a1, {"B2"}},
        {mixed(12, "("), {"A1"}},
        {mixed(6, "not ("), {"A1", "B2"}},
        {repeat("string1 like 'z' or ", 249) + a1, {"A1"}},
        // Past the bound.
        {repeat("(", 13) + a1 + repeat(")", 13), {}},
        {repeat("not ", 46) + a1, {}},
        {mixed(13, "("), {}},
        {repeat("string1 like 'z' or ", 250) + a1, {}},
        {"barcode like 'x' or " + repeat("(", 8000), {}}, // pasted into a filter box
        {repeat("not ", 58000) + a1, {}},
        {repeat("(", 100000), {}},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        std::vector<std::string> got;
        EXPECT_NO_THROW(got = barcodes(c.query.c_str())) << c.query.substr(0, 60);
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.expected) << c.query.substr(0, 60) << "\n" << reported.substr(0, 300);
        EXPECT_EQ(reported.empty(), !c.expected.empty()) << reported.substr(0, 300);
        EXPECT_LT(reported.size(), 400u) << "the report cuts long texts";
    }
    // Nothing was left open: another connection can write at once.
    EXPECT_EQ(outside("insert into \"Record\" (barcode) values ('C3')"), "");
    EXPECT_EQ(barcodes(""), (Barcodes{"A1", "B2", "C3"}));
}

// Should SQLite refuse a statement for its own limits (lowered here on the connection), the
// text selects nothing like any other that does not compile.
TEST_P(EmbeddedDbTest, TextsSqliteRefusesSelectNothingQuietly)
{
    add("A1");
    sqlite3* conn = static_cast<dbSqliteStore&>(*db_->impl()->store).connection();
    const int depth = sqlite3_limit(conn, SQLITE_LIMIT_EXPR_DEPTH, 4);
    const int length = sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, 1000);
    const std::string refused[] = {
        "barcode like 'x' or barcode like 'y' or barcode like 'z' or barcode like 'A1'",
        "barcode like 'A1' or barcode like '" + std::string(2000, 'x') + "'",
    };
    for (const std::string& q : refused) {
        testing::internal::CaptureStderr();
        dbCursor<Record> c;
        int n = -1;
        EXPECT_NO_THROW(n = c.select(q.c_str()));
        EXPECT_EQ(n, 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("無法查詢"), std::string::npos);
        db_->commit();
    }
    EXPECT_EQ(barcodes("barcode like 'A1'"), (Barcodes{"A1"}));
    sqlite3_limit(conn, SQLITE_LIMIT_EXPR_DEPTH, depth);
    sqlite3_limit(conn, SQLITE_LIMIT_LENGTH, length);
}

INSTANTIATE_TEST_SUITE_P(Stores, DbTest, testing::Values(StoreKind::embedded, StoreKind::server), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, EmbeddedDbTest, testing::Values(StoreKind::embedded), storeName);

// The program runs in the user's locale, whose decimal point may be a comma: a number typed
// into a query reads the same there. The locale is made by localedef into a folder of the
// test's own and used in a child process.
TEST(QueryNumbers, ReadTheSameWhereTheDecimalPointIsAComma)
{
    REQUIRE_TOOLS("localedef");
    testsupport::TempDir locales;
    const auto made = testsupport::runCommand("localedef -i de_DE -f UTF-8 '" + locales.path() + "/de_DE.utf8' 2>&1");
    if (made.exitCode != 0)
        MISSING_TOOL("a German locale made by localedef: " + made.output);
    const std::string read = testsupport::inChildProcess(".", [&] {
        setenv("LOCPATH", locales.path().c_str(), 1);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8") || std::string(std::localeconv()->decimal_point) != ",")
            return std::string("no locale with a decimal comma");
        std::string out;
        for (const char* text : {"count > 1.5", "count < 2.5e3", "count = 1e400"}) {
            try {
                const dbCompiledQuery q = dbCompileQuery(text, dbDescriptorOf<Record>());
                out += std::get<double>(q.params.at(0)) == (out.empty() ? 1.5 : 2500.0) ? "read " : "misread ";
            } catch (const dbCompileError& e) {
                out += e.what();
            }
        }
        return out;
    });
    EXPECT_EQ(read, "read read number out of range at position 8");
}
