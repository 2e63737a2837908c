// Labels on a machine that never showed a window: the real program with DISPLAY unset moves a
// layout between databases through a layout file, prints with a file's layout, prints a first
// run from nothing and refuses to import beside an open window. What the databases hold is
// read by sqlite3, what was printed by pdftoppm and zbarimg.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "LabelFolder.h"
#include "ProgramProcess.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"

using namespace printtest;
using programtest::LabelFolder;

namespace {

// Every column of the stored layout and of the calibrations, as sqlite3 quotes them.
std::string storedRows(const std::string& folder)
{
    return testsupport::runCommand(
               "sqlite3 -quote '" + folder +
               "/Tolvane.mem' 'SELECT * FROM Barcode5Setup; SELECT * FROM PrinterCalibration;' 2>&1")
        .output;
}

// The text with one piece replaced, as a person edits the file.
std::string replaced(std::string text, const std::string& piece, const std::string& by)
{
    const std::size_t at = text.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    if (at != std::string::npos)
        text.replace(at, piece.size(), by);
    return text;
}

std::set<std::string> filesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A shop's layout away from a new one's in every kind of column, with its printer calibrated.
void editShopLayout(LabelFolder& folder)
{
    folder.editLayout([](Barcode5Setup& row) {
        row.barcode = "SHOP-1";
        row.code = 2; // Code 39
        row.row = 5;
        row.cellWidth = 60.5;
        row.display = false;
        row.string2Color = 0x00336699;
        row.printerName = "Shop-Zebra";
        row.printer = 4;
        row.barWidthReduction = 30;
        LogFont font = decodeLogFont(row.string1Font);
        font.height = -15;
        font.italic = 1;
        row.string1Font = encodeLogFontBytes(font);
    });
    folder.storeCalibration("Shop-Zebra", {1.5, -0.25, 3});
}

TEST(LayoutCommand, AnExportedLayoutImportsIntoAnotherDatabaseColumnForColumn)
{
    REQUIRE_TOOLS("sqlite3");
    LabelFolder shop;
    editShopLayout(shop);
    const auto exported = shop.run("layout --export shop.json");
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_EQ(exported.output, "版面已匯出到 shop.json.\n");

    // Into a folder with no database: one is created, as the window would.
    testsupport::TempDir till;
    auto imported = LabelFolder::runIn(till.path(), "layout --import '" + shop.file("shop.json") + "'");
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_EQ(imported.output, "版面已由 " + shop.file("shop.json") + " 匯入 Tolvane.mem.\n");
    EXPECT_EQ(storedRows(till.path()), storedRows(shop.path()));
    EXPECT_NE(storedRows(till.path()).find("'Shop-Zebra',1.5,-0.25,3.0"), std::string::npos) << storedRows(till.path());

    // Over a stored layout, named by --db.
    LabelFolder office;
    office.addItem("KEEP-ME", "", 1);
    imported = LabelFolder::runIn(till.path(), "layout --import '" + shop.file("shop.json") + "' --db '" +
                                                   office.file("Tolvane.mem") + "'");
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_EQ(storedRows(office.path()), storedRows(shop.path()));
    EXPECT_EQ(programtest::sqlite(office.path(), "SELECT barcode FROM Record"), "KEEP-ME\n");
}

TEST(LayoutCommand, AHandEditedFileIsReadStrictlyAboutValuesAndLenientlyAboutKeys)
{
    REQUIRE_TOOLS("sqlite3");
    LabelFolder shop;
    editShopLayout(shop);
    ASSERT_EQ(shop.run("layout --export shop.json").exitCode, 0);
    const std::string text = testsupport::readFile(shop.file("shop.json"));
    LabelFolder till;
    const std::string before = storedRows(till.path());

    // A bad value: the field is named and nothing is imported.
    testsupport::writeFile(till.file("bad.json"), replaced(text, "\"cellWidth\": 60.5", "\"cellWidth\": \"60,5\""));
    auto imported = till.run("layout --import bad.json");
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.output, "tolvane layout: 無法讀取版面檔案 bad.json: 欄位 cellWidth 的值 \"60,5\" 不能用: "
                               "必須是數值.\n");
    EXPECT_EQ(storedRows(till.path()), before);
    // Nor is a database made for it.
    testsupport::TempDir empty;
    testsupport::writeFile(empty.file("bad.json"), replaced(text, "\"row\": 5", "\"row\": 0"));
    imported = LabelFolder::runIn(empty.path(), "layout --import bad.json");
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_NE(imported.output.find("欄位 row 的值 0 不能用"), std::string::npos) << imported.output;
    EXPECT_EQ(filesIn(empty.path()), std::set<std::string>{"bad.json"});

    // A key from a newer version is noted and skipped; a missing key takes a new layout's value.
    std::string edited = replaced(text, "\"cellWidth\": 60.5,", "\"labelGap\": 2,");
    testsupport::writeFile(till.file("edited.json"), edited);
    imported = till.run("layout --import edited.json");
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_EQ(imported.output, "版面檔案 edited.json: 略過不認得的欄位 \"labelGap\".\n"
                               "版面已由 edited.json 匯入 Tolvane.mem.\n");
    EXPECT_EQ(programtest::sqlite(till.path(), "SELECT cellWidth, row, code, barcode FROM Barcode5Setup"),
              "63.33|5|2|SHOP-1\n");
}

// The window writes its layout back when it closes: an import beside it would be lost, so
// it is refused. Export only reads, and goes on.
TEST(LayoutCommand, ImportIsRefusedWhileAWindowHasTheDatabaseOpen)
{
    REQUIRE_TOOLS("sqlite3");
    LabelFolder shop;
    editShopLayout(shop);
    ASSERT_EQ(shop.run("layout --export shop.json").exitCode, 0);
    LabelFolder till;
    const std::string before = storedRows(till.path());
    programtest::RunningProgram window{programtest::startProgram(till.path(), "no")};
    ASSERT_TRUE(programtest::waitUntilStarted(till.path()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the window counts itself a user

    const auto imported = till.run("layout --import '" + shop.file("shop.json") + "'");
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_EQ(imported.output, "tolvane layout: 資料庫不能同時開啟.\n");
    EXPECT_EQ(storedRows(till.path()), before);
    const auto exported = till.run("layout --export till.json");
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_EQ(programtest::waitForExit(window.pid, 1), -1);
}

TEST(LayoutCommand, RefusesWhatItCannotDo)
{
    LabelFolder folder;
    struct Case {
        std::string args;
        int exitCode; // 2: a bad command line, with the usage after the message
        std::string message;
    };
    const Case cases[] = {
        {"layout", 2, "tolvane: tolvane layout 需要 --export FILE 或 --import FILE 其中一個.\n用法:"},
        {"layout --export a.json --import b.json", 2, "tolvane layout 需要 --export FILE 或 --import FILE 其中一個."},
        {"layout --export a.json --pdf x.pdf", 2, "tolvane: 不認得的選項: --pdf\n"},
        {"layout --import", 2, "tolvane: 選項 --import 後面少了它的值."},
        {"layout --export no-folder/a.json", 1, "tolvane layout: 無法寫入版面檔案 no-folder/a.json: 資料夾不存在\n"},
        {"layout --export a.json --db nowhere.mem", 1, "tolvane layout: 找不到資料庫: nowhere.mem\n"},
        {"layout --import nowhere.json", 1, "tolvane layout: 無法讀取版面檔案 nowhere.json: 檔案不存在.\n"},
    };
    for (const Case& c : cases) {
        const auto refused = folder.run(c.args);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.args;
        if (c.exitCode == 2)
            EXPECT_NE(refused.output.find(c.message), std::string::npos) << c.args << "\n" << refused.output;
        else
            EXPECT_EQ(refused.output, c.message) << c.args;
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.json")));
}

// --layout prints with a file's layout where there is no database at all, and creates none.
TEST(LayoutCommand, PrintsWithALayoutFileAndNoDatabase)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo");
    LabelFolder shop;
    editShopLayout(shop);
    ASSERT_EQ(shop.run("layout --export shop.json").exitCode, 0);

    testsupport::TempDir till;
    testsupport::writeFile(till.file("items.csv"), "條碼,字串一,,,,,,列印數量\nCODE39-A,紅茶,,,,,,2\n");
    const auto printed = LabelFolder::runIn(till.path(), "print --layout '" + shop.file("shop.json") +
                                                             "' --items items.csv --pdf out.pdf");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(printed.output, "第 1 頁 (共 1 頁): 2 張標籤\n");
    SheetGeometry g;
    g.rows = 5;
    g.cellWidth = 60.5;
    std::vector<std::string> cells(15);
    cells[0] = cells[1] = "CODE39-A";
    EXPECT_EQ(decodeCells(till.file("out.pdf"), 1, g), cells);
    EXPECT_EQ(filesIn(till.path()), (std::set<std::string>{"items.csv", "out.pdf"}));

    // Without items there is nothing to print from, and the database is what is missing.
    const auto refused = LabelFolder::runIn(till.path(), "print --layout '" + shop.file("shop.json") + "' --pdf x.pdf");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 找不到資料庫: Tolvane.mem\n");
}

// A first run in an empty folder prints with the layout a new label window shows.
TEST(LayoutCommand, AFirstRunFromNothingPrintsWithTheInitialLayout)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo");
    testsupport::TempDir till;
    testsupport::writeFile(till.file("items.csv"), "條碼,字串一,,,,,,列印數量\nFIRST-1,紅茶,,,,,,3\nFIRST-2,,,,,,,1\n");
    const auto printed = LabelFolder::runIn(till.path(), "print --items items.csv --pdf out.pdf");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(printed.output, "沒有資料庫, 用新版面的初始設定列印.\n第 1 頁 (共 1 頁): 4 張標籤\n");
    std::vector<std::string> cells(30);
    cells[0] = cells[1] = cells[2] = "FIRST-1";
    cells[3] = "FIRST-2";
    EXPECT_EQ(decodeCells(till.file("out.pdf"), 1, SheetGeometry{}), cells);
    const auto [w, h] = pdfPageSizeMm(till.file("out.pdf"), 1);
    EXPECT_NEAR(w, 210, 0.2);
    EXPECT_NEAR(h, 297, 0.2);
    EXPECT_EQ(filesIn(till.path()), (std::set<std::string>{"items.csv", "out.pdf"}));

    // Without items and without a database it refuses, naming what is missing.
    const auto refused = LabelFolder::runIn(till.path(), "print --pdf out.pdf");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 找不到資料庫: Tolvane.mem\n");
}

} // namespace
