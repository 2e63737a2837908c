#include "ImportFixture.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "platform/StringGrid.h"
#include "support/PinnedCodePage.h"

#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <sstream>

namespace {

// The peak resident memory of this process (kB) since it was reset to what is resident now.
long peakSinceNow(const std::function<void()>& work)
{
    std::ofstream("/proc/self/clear_refs") << "5";
    work();
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

using ImportTest = ItemDbTest;

TEST_F(ImportTest, TenItemsRefreshAndReport)
{
    ImportWorld dialogs;
    dialogs.importFile = data("items10.xls");
    int refreshes = 0;
    runImport(nullptr, [&] {
        ++refreshes;
        EXPECT_EQ(items().size(), 10u) << "refreshed after the commit";
    });
    EXPECT_EQ(refreshes, 1);
    ASSERT_EQ(dialogs.messages, std::vector<std::string>{"10資料已成功由" + data("items10.xls") + "輸入."});
    auto rows = items();
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0], (ItemRow{{"A001", "品名1", "s2-1", "s3", "s4", "s5", "s6"}, 1, ""}));
    EXPECT_EQ(rows[9], (ItemRow{{"A010", "品名10", "s2-10", "s3", "s4", "s5", "s6"}, 10, ""}));
}

// A list imported again: asked once how to treat the barcodes listed already, each answer
// does what it says. An updated item keeps its id and remark; rows of new barcodes come
// in either way; a cancelled import changes nothing and says nothing more.
TEST_F(ImportTest, ListedBarcodesUpdatedOrAddedAsAnswered)
{
    const std::string file = dir_.file("again.csv");
    testsupport::writeFile(file, "條碼,字串一,字串二,字串三,字串四,字串五,字串六,列印數量\n"
                                 "A001,新品名,n2,n3,n4,n5,n6,7\n"
                                 "N1,新的,,,,,,2\n"
                                 "A003,改,,,,,,x\n"
                                 "A001,再改,,,,,,8\n");
    struct Case {
        std::size_t choice;
        std::vector<std::string> barcodes; // in table order
        std::vector<std::string> message;
    };
    const Case cases[] = {
        {0, {"A001", "A002", "A003", "A004", "N1"}, {"3 行 H 列必須是數值.", "4資料已成功由" + file + "輸入."}},
        {1,
         {"A001", "A002", "A003", "A004", "A001", "N1", "A003", "A001"},
         {"3 行 H 列必須是數值.", "4資料已成功由" + file + "輸入."}},
        {2, {"A001", "A002", "A003", "A004"}, {}},
    };
    for (const Case& c : cases) {
        removeAllItems();
        {
            ImportWorld first;
            first.importFile = data("items10.xls");
            runImport(nullptr, {});
        }
        removeAllItems("barcode > 'A004'");
        {
            dbCursor<Record> c(dbCursorForUpdate);
            ASSERT_EQ(c.select("barcode = 'A001'"), 1);
            c->remark = "kept";
            c.update();
            db_->commit();
        }
        const std::vector<std::pair<oid_t, ItemRow>> before = itemsWithIds();

        ImportWorld world;
        world.importFile = file;
        world.choice = c.choice;
        bool refreshed = false;
        runImport(nullptr, [&] { refreshed = true; });
        EXPECT_EQ(world.questions, std::vector<std::string>{"2 個條碼已存在: 更新這些項目 / 全部新增 / 取消"});
        EXPECT_EQ(world.messages, c.message) << c.choice;
        EXPECT_EQ(refreshed, c.choice != 2);
        const std::vector<std::pair<oid_t, ItemRow>> after = itemsWithIds();
        std::vector<std::string> barcodes;
        for (const auto& [id, row] : after)
            barcodes.push_back(row.cells[0]);
        EXPECT_EQ(barcodes, c.barcodes) << c.choice;
        if (c.choice == 1 || c.choice == 2) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << "stored items changed";
            continue;
        }
        // Updated in place, the last row of a barcode winning; an unreadable count keeps the stored one.
        EXPECT_EQ(after[0], std::make_pair(before[0].first, ItemRow{{"A001", "再改", "", "", "", "", ""}, 8, "kept"}));
        EXPECT_EQ(after[1], before[1]);
        EXPECT_EQ(after[2], std::make_pair(before[2].first, ItemRow{{"A003", "改", "", "", "", "", ""}, 3, ""}));
        EXPECT_EQ(after[4].second, (ItemRow{{"N1", "新的", "", "", "", "", ""}, 2, ""}));
    }
}

// Row 1 is skipped; reading stops at the first empty column A, whatever follows.
TEST_F(ImportTest, RowsTakenFromTheSheet)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"gap-row5.xls", {"B1", "B2", "B3"}},
        {"heading-only.xls", {}},
        {"dialect-bom-crlf.csv", {"0012345678905", "E2"}},
    };
    for (const auto& [file, barcodes] : cases) {
        removeAllItems();
        ImportWorld dialogs;
        dialogs.importFile = data(file);
        runImport(nullptr, {});
        std::vector<std::string> got;
        for (const ItemRow& row : items())
            got.push_back(row.cells[0]);
        EXPECT_EQ(got, barcodes) << file;
        ASSERT_FALSE(dialogs.messages.empty());
        EXPECT_EQ(dialogs.messages.back(), std::to_string(barcodes.size()) + "資料已成功由" + data(file) + "輸入.");
    }
}

TEST_F(ImportTest, LongNumbersAndChineseTexts)
{
    ImportWorld dialogs;
    dialogs.importFile = data("numbers-chinese.xls");
    runImport(nullptr, {});
    auto rows = items();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0],
              (ItemRow{{"4710088123456", "紅茶 330ml", "統一企業", "0.5", "1E-5", "-7", "0012345678905"}, 3, ""}));
    EXPECT_EQ(rows[1].cells[1], "烏龍茶\n無糖");
    EXPECT_EQ(rows[1].count, 12);
}

// Column H: letters, 5, x9, 2.5, 70000, " 7". Each count that is not a whole number of the
// 16-bit field is named by its row (counted after the heading) and comes in as 1, never
// as the count of the row before it.
TEST_F(ImportTest, CountThatIsNotAnInteger)
{
    ImportWorld dialogs;
    dialogs.importFile = data("count-not-integer.xls");
    runImport(nullptr, {});
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"1 行 H 列必須是數值.", "3 行 H 列必須是數值.",
                                                          "4 行 H 列必須是數值.", "5 行 H 列必須是數值.",
                                                          "6資料已成功由" + data("count-not-integer.xls") + "輸入."}));
    std::vector<int> counts;
    for (const ItemRow& row : items())
        counts.push_back(row.count);
    EXPECT_EQ(counts, (std::vector<int>{1, 5, 1, 1, 1, 7}));
}

TEST_F(ImportTest, UnreadableFileImportsNothing)
{
    ImportWorld add;
    add.importFile = data("items10.xls");
    runImport(nullptr, {});

    testsupport::writeFile(dir_.file("notes.CSV"), "");
    testsupport::writeFile(dir_.file("nul.csv"), std::string("barcode\nA1\nA\0B\n", 15));
    for (const std::string& file :
         {data("damaged.xls"), dir_.file("missing.xls"), dir_.file("missing.csv"), dir_.file("nul.csv")}) {
        ImportWorld dialogs;
        dialogs.importFile = file;
        bool refreshed = false;
        runImport(nullptr, [&] { refreshed = true; });
        ASSERT_EQ(dialogs.messages.size(), 1u) << file;
        EXPECT_EQ(dialogs.messages[0].rfind("無法讀取檔案 " + file, 0), 0u) << dialogs.messages[0];
        EXPECT_FALSE(refreshed);
        EXPECT_EQ(items().size(), 10u) << file;
    }
    // An empty .CSV (any case) is read as text: nothing to import, and that is reported.
    ImportWorld empty;
    empty.importFile = dir_.file("notes.CSV");
    runImport(nullptr, {});
    EXPECT_EQ(empty.messages, std::vector<std::string>{"0資料已成功由" + dir_.file("notes.CSV") + "輸入."});
}

TEST_F(ImportTest, CancelledDialogChangesNothing)
{
    ImportWorld dialogs;
    bool refreshed = false;
    runImport(nullptr, [&] { refreshed = true; });
    EXPECT_FALSE(refreshed);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(items().empty());
}

// A CSV file of 410 MB, a million items each with a long remark in column I that the
// import leaves out, goes into the table without being held whole, let alone twice: the
// import's process (a fresh child of this one, its freed memory handed back) stays under
// 1.3 times the file.
TEST_F(ImportTest, LargeCsvFileIsReadInPieces)
{
    constexpr int kItems = 1000000;
    const std::string file = dir_.file("large.csv");
    {
        std::ofstream out(file, std::ios::binary);
        out << "條碼,字串一,字串二,字串三,字串四,字串五,字串六,列印數量,備註\r\n";
        const std::string remark(341, 'r');
        for (int i = 0; i < kItems; ++i)
            out << "47100" << 10000000 + i << ",品名 " << i << ",藍色 短袖,規格 M,NT$" << i % 997 << ",,台北,"
                << 1 + i % 5 << "," << remark << "\r\n";
    }
    const auto size = std::filesystem::file_size(file);
    ASSERT_GT(size, 410'000'000u);
    const std::string line = testsupport::inChildProcess(dir_.path(), [&] {
        ::malloc_trim(0);
        testsupport::TempDir own;
        quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
        if (!testsupport::openDatabaseIn(db, own.path()))
            return std::string("no database");
        ImportWorld world;
        world.importFile = file;
        const long peak = peakSinceNow([] { runImport(nullptr, {}); });
        dbCursor<Record> stored;
        return std::to_string(peak) + " " + std::to_string(stored.select("")) + " " +
               (world.messages.empty() ? std::string() : world.messages.back());
    });
    std::istringstream fields(line);
    long peakKb = 0;
    int stored = 0;
    fields >> peakKb >> stored;
    EXPECT_EQ(stored, kItems) << line;
    EXPECT_NE(line.find("1000000資料已成功由" + file + "輸入."), std::string::npos) << line;
    EXPECT_GT(peakKb, 0) << line;
    EXPECT_LT(static_cast<double>(peakKb) * 1024, 1.3 * static_cast<double>(size))
        << "peak " << peakKb / 1024 << " MB for a file of " << (size >> 20) << " MB";
}

// A Big5 file, as Excel saves it on Traditional-Chinese Windows, comes in right on a
// Big5 and on a UTF-8 desktop: texts are stored in the active code page.
TEST_F(ImportTest, Big5FileOnEveryDesktop)
{
    for (const char* codePage : {"BIG5", "UTF-8"}) {
        testsupport::PinnedCodePage pinned(codePage);
        removeAllItems();
        ImportWorld dialogs;
        dialogs.importFile = data("big5-lf.csv");
        runImport(nullptr, {});
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"2資料已成功由" + data("big5-lf.csv") + "輸入."});
        dbCursor<Record> c;
        ASSERT_EQ(c.select(""), 2);
        EXPECT_EQ(std::string(c->string1), codepage::convertExactly("許功蓋", "UTF-8", codePage)) << codePage;
        EXPECT_EQ(c->count, 4);
        db_->commit();
    }
}

// 200,000 items in from a workbook openpyxl wrote, out again as .xlsx, and back in.
TEST_F(ImportTest, TwoHundredThousandItemsThroughXlsxBothWays)
{
    constexpr int kItems = 200000;
    auto expected = [](int i) {
        return ItemRow{{"47100" + std::to_string(1000000 + i), "品名 " + std::to_string(i), i % 3 ? "紅茶" : "",
                        "規格 M", "", "NT$" + std::to_string(i % 997), "台北"},
                       1 + i % 5,
                       ""};
    };
    const std::string made = dir_.file("made.xlsx");
    auto result = testsupport::runCommand(
        "/usr/bin/python3 -c \"import openpyxl\nb=openpyxl.Workbook(write_only=True);s=b.create_sheet()\n"
        "s.append(['條碼','字串一','字串二','字串三','字串四','字串五','字串六','列印數量'])\n"
        "for i in range(" +
        std::to_string(kItems) +
        "): s.append(['47100%d'%(1000000+i),'品名 %d'%i,'紅茶' if i%3 else None,"
        "'規格 M',None,'NT$%d'%(i%997),'台北',1+i%5])\nb.save('" +
        made + "')\" 2>&1");
    ASSERT_EQ(result.exitCode, 0) << result.output;

    ImportWorld in;
    in.importFile = made;
    runImport(nullptr, {});
    EXPECT_EQ(in.messages, std::vector<std::string>{"200000資料已成功由" + made + "輸入."});
    std::vector<ItemRow> before = items();
    ASSERT_EQ(before.size(), static_cast<std::size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        ASSERT_EQ(before[static_cast<std::size_t>(i)], expected(i)) << "item " << i;

    std::vector<std::vector<std::string>> list = {
        {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"}};
    for (const ItemRow& item : before) {
        list.push_back(item.cells);
        list.back().push_back(std::to_string(item.count));
    }
    for (auto& row : list)
        for (auto& cell : row)
            cell = codepage::fromUtf8(cell);
    ImportWorld out;
    out.exportFile = dir_.file("out.xlsx");
    runExport(nullptr, list);
    EXPECT_EQ(out.questions, std::vector<std::string>{"200000資料已成功輸出到" + out.exportFile + ", 開啟嗎?"});

    // Added once more, as asked: the file's items follow the ones already there.
    ImportWorld again;
    again.importFile = out.exportFile;
    again.choice = 1;
    runImport(nullptr, {});
    EXPECT_EQ(again.questions, std::vector<std::string>{"200000 個條碼已存在: 更新這些項目 / 全部新增 / 取消"});
    std::vector<ItemRow> after = items();
    ASSERT_EQ(after.size(), 2u * kItems);
    after.erase(after.begin(), after.begin() + kItems);
    EXPECT_TRUE(after == before) << "the exported items did not import as they were";
}

} // namespace
