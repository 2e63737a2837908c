// An import that fails part way: a Tolvane.mem written by another program whose barcodes
// are unique, and a file holding one of them.
#include "ImportFixture.h"

namespace {

using ImportFailureTest = ItemDbTest;

TEST_F(ImportFailureTest, RowsBeforeTheFailureAreNotSavedByTheNextAction)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    auto sqlite = [&](const char* sql) {
        return testsupport::runCommand("sqlite3 '" + dir_.file("Tolvane.mem") + "' \"" + sql + "\" 2>&1").output;
    };
    ASSERT_EQ(sqlite("create unique index OnlyOnce on Record (barcode); insert into Record (barcode) values ('A005')"),
              "");

    ImportWorld dialogs;
    dialogs.importFile = data("items10.xls"); // A001 ... A010
    EXPECT_THROW(runImport(nullptr, {}), dbException);
    EXPECT_TRUE(dialogs.messages.empty());

    // The next action commits its own work only.
    Record next{};
    next.barcode = "NEXT";
    insert(next);
    db_->commit();
    EXPECT_EQ(sqlite("select barcode from Record order by rowid"), "A005\nNEXT\n");
}

} // namespace
