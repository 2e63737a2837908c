// The item list model over row identifiers, on both stores: rows read anywhere in a long list
// are the stored ones, a reload keeps what is selected and current, rows removed meanwhile
// read empty, and a server that fails while the view paints leaves the view empty and says so
// once, while a command reading the list meets the failure.
#include "items/ItemGridModel.h"
#include "items/ItemList.h"

#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "support/OutsideTools.h"
#include "support/PostgresServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

enum class Store { embedded, server };

class ItemListModelTest : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        std::string location = dir_.file("Tolvane.mem");
        if (GetParam() == Store::server) {
            REQUIRE_POSTGRES();
            static int made = 0;
            const std::string name = "model" + std::to_string(++made);
            ASSERT_TRUE(testsupport::postgresServer().createDatabase(name));
            location = testsupport::postgresServer().uri(name);
        }
        ASSERT_TRUE(db_.open("Tolvane", location.c_str())) << db_.openError();
        for (int i = 0; i < kItems; ++i) {
            const std::string barcode = "B" + std::to_string(i);
            Record r;
            r.barcode = barcode.c_str();
            r.string1 = i % 2 ? "odd" : "even";
            r.count = static_cast<std::int16_t>(i % 7);
            ids_.push_back(insert(r));
        }
        db_.commit();
    }
    void TearDown() override
    {
        // The program's own database, when the test program has one, gets its tables back.
        for (dbTableDescriptor* table : dbTableDescriptor::registry())
            table->attach(database.isOpen() ? &database : nullptr);
    }

    static constexpr int kItems = 1000; // four windows of rows

    testsupport::TempDir dir_;
    quarnDatabase db_{dbAllAccess, 1048576, 4194304, 65536, 1};
    std::vector<oid_t> ids_;
};

TEST_P(ItemListModelTest, RowsReadAnywhereAreTheStoredOnesAndNoReadStaysOpen)
{
    ItemGridModel model;
    loadItemList(model, " order by barcode desc");
    ASSERT_EQ(model.rows(), kItems + 1);
    std::vector<std::string> sorted;
    for (int i = 0; i < kItems; ++i)
        sorted.push_back("B" + std::to_string(i));
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    // Jumping about the list, as scrolling and a print run do.
    std::mt19937 random(7);
    for (int n = 0; n < 3000; ++n) {
        const int row = 1 + static_cast<int>(random() % kItems);
        ASSERT_EQ(model.cell(1, row), sorted[static_cast<std::size_t>(row - 1)]) << row;
        EXPECT_FALSE(db_.inTransaction()) << "a fetch left its read open";
    }
    const int last = model.rows() - 1;
    const int i = std::stoi(model.cell(1, last).substr(1));
    EXPECT_EQ(model.cell(0, last), std::to_string(ids_[static_cast<std::size_t>(i)]));
    EXPECT_EQ(model.cell(2, last), i % 2 ? "odd" : "even");
    EXPECT_EQ(model.cell(8, last), std::to_string(i % 7));
    EXPECT_EQ(model.cell(1, 0), "條碼");
    EXPECT_EQ(model.cell(1, kItems + 1), "");
}

TEST_P(ItemListModelTest, AReloadKeepsTheSelectionAndTheCurrentItemAndRemovedRowsReadEmpty)
{
    ItemGridModel model;
    loadItemList(model, "");
    EXPECT_EQ(model.selectedCount(), 1);
    model.selectOnly(500);
    model.setRowSelected(900, true);
    model.setCurrentRow(900);
    const std::string current = model.cell(1, 900);

    // Another station removes two items, one of them selected, and adds one at the top of the order.
    {
        dbCursor<Record> edit(dbCursorForUpdate);
        edit.removeIds(std::vector<oid_t>{ids_[0], ids_[499]});
        Record r;
        r.barcode = "A-NEW";
        insert(r);
    }
    db_.commit();
    // The rows loaded before still read, the removed one empty.
    EXPECT_EQ(model.cell(1, 500), "");
    EXPECT_EQ(model.cell(0, 500), "");

    model.reload(listedItems(" order by barcode"));
    EXPECT_EQ(model.rows(), kItems);
    EXPECT_EQ(model.selectedCount(), 1);
    EXPECT_TRUE(model.rowSelected(model.currentRow()));
    EXPECT_EQ(model.cell(1, model.currentRow()), current);
    EXPECT_EQ(model.cell(1, 1), "A-NEW");

    // Everything selected goes by identifier, in list order.
    model.selectAll();
    const std::vector<oid_t> selected = model.selectedIds();
    ASSERT_EQ(selected.size(), static_cast<std::size_t>(kItems - 1));
    EXPECT_EQ(std::to_string(selected.back()), model.cell(0, model.rows() - 1));
}

class ServerListModelTest : public ItemListModelTest {};

TEST_P(ServerListModelTest, AServerThatFailsWhileTheViewPaintsIsReportedOnceAndCommandsMeetIt)
{
    ItemGridModel model;
    loadItemList(model, "");
    std::vector<std::string> reported;
    QObject::connect(&model, &ItemGridModel::fetchFailed,
                     [&](const QString& reason) { reported.push_back(reason.toStdString()); });
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString().toStdString(), "B0");

    testsupport::postgresServer().stop();
    EXPECT_FALSE(model.data(model.index(kItems - 1, 1), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(model.index(kItems - 2, 1), Qt::DisplayRole).isValid());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("資料庫伺服器"), std::string::npos) << reported[0];
    try {
        model.cell(1, kItems);
        ADD_FAILURE() << "a command read a row of a stopped server";
    } catch (const dbException& e) {
        EXPECT_EQ(e.getErrCode(), dbConnectionError);
    }
    db_.rollback();

    ASSERT_TRUE(testsupport::postgresServer().restart());
    loadItemList(model, "");
    EXPECT_EQ(model.data(model.index(kItems - 1, 1), Qt::DisplayRole).toString().toStdString(),
              "B" + std::to_string(kItems - 1));
    EXPECT_EQ(reported.size(), 1u);
}

std::string storeName(const testing::TestParamInfo<Store>& info)
{
    return info.param == Store::embedded ? "Embedded" : "Server";
}

INSTANTIATE_TEST_SUITE_P(Stores, ItemListModelTest, testing::Values(Store::embedded, Store::server), storeName);
INSTANTIATE_TEST_SUITE_P(Stores, ServerListModelTest, testing::Values(Store::server), storeName);

} // namespace
