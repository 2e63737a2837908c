// An import that fails part way, in a Tolvane.mem that another program changed: whether
// it adds the file's items or updates the stored ones, the rows before the failure are
// not saved, now or by the next action.
#include "ImportFixture.h"

namespace {

using ImportFailureTest = ItemDbTest;

TEST_F(ImportFailureTest, RowsBeforeTheFailureAreNotSavedByTheNextAction)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    auto sqlite = [&](const std::string& sql) {
        return testsupport::runCommand("sqlite3 '" + dir_.file("Tolvane.mem") + "' \"" + sql + "\" 2>&1").output;
    };
    struct Case {
        const char* name;
        std::size_t choice; // to "N 個條碼已存在"
        std::string change; // what the other program did to the table, holding A005
    };
    const Case cases[] = {
        {"added: barcodes made unique", 1, "create unique index OnlyOnce on Record (barcode)"},
        {"updated: A007 may not change", 0,
         "insert into Record (barcode) values ('A001'), ('A007'), ('A010'); create trigger Fixed before update on "
         "Record when old.barcode = 'A007' begin select raise(abort, 'A007 is fixed'); end"},
    };
    for (const Case& c : cases) {
        removeAllItems();
        ASSERT_EQ(sqlite("drop index if exists OnlyOnce; drop trigger if exists Fixed; insert into Record (barcode, "
                         "string1) values ('A005', 'mine'); " +
                         c.change),
                  "");
        const std::string before = sqlite("select * from Record order by rowid");

        ImportWorld world;
        world.importFile = data("items10.xls"); // A001 ... A010
        world.choice = c.choice;
        EXPECT_THROW(runImport(nullptr, {}), dbException) << c.name;
        EXPECT_TRUE(world.messages.empty()) << c.name;
        EXPECT_EQ(sqlite("select * from Record order by rowid"), before) << c.name;

        // The next action commits its own work only.
        Record next{};
        next.barcode = "NEXT";
        insert(next);
        db_->commit();
        EXPECT_EQ(sqlite("select * from Record where barcode <> 'NEXT' order by rowid"), before) << c.name;
    }
}

} // namespace
