// `tolvane db --copy` as a user runs it, the real program without a display: a list, its
// layout and calibrations moved from the embedded file to a server and back, compared row by
// row by sqlite3 and psql; a target that holds a list is not overwritten unasked; a copy that
// fails changes nothing. `tolvane layout` takes a server as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ProgramProcess.h"
#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/PrinterCalibration.h"
#include "labels/SetupTransfer.h"
#include "labels/StationPrinter.h"
#include "labels/TBarcode5Form.h"
#include "support/DatabaseInFolder.h"
#include "support/OutsideTools.h"
#include "support/PostgresServer.h"

namespace {

using testsupport::shellWord;

// Every stored column of the three tables as both tools print it: texts as hex of their UTF-8
// bytes, booleans as 0/1, the identifier first, in identifier order.
const char* const kRecordColumns[] = {"barcode", "string1", "string2", "string3", "remark",
                                      "count",   "string4", "string5", "string6"};

std::string sqliteRows(const std::string& file, const std::string& table, const std::string& columns)
{
    return testsupport::runCommand("sqlite3 " + shellWord(file) + " " +
                                   shellWord("SELECT rowid, " + columns + " FROM \"" + table + "\" ORDER BY rowid") +
                                   " 2>&1")
        .output;
}

std::string psqlRows(const std::string& database, const std::string& table, const std::string& columns)
{
    return testsupport::postgresServer()
        .psql(database, "SELECT id, " + columns + " FROM \"" + table + "\" ORDER BY id")
        .output;
}

// The same values in both tools' words.
struct Columns {
    std::string sqlite, psql;
};

Columns recordColumns()
{
    Columns c;
    for (const char* name : kRecordColumns) {
        const std::string col = std::string("\"") + name + "\"";
        const bool number = std::string(name) == "count";
        c.sqlite += ", " + (number ? col : "hex(" + col + ")");
        c.psql += ", " + (number ? col : "upper(encode(convert_to(" + col + ", 'UTF8'), 'hex'))");
    }
    return {c.sqlite.substr(2), c.psql.substr(2)};
}

// Reals in millionths: the tools write 15.0 as "15.0" and "15".
std::string sqliteReal(const char* column) { return std::string("CAST(round(") + column + " * 1e6) AS INTEGER)"; }
std::string psqlReal(const char* column) { return std::string("round(\"") + column + "\" * 1e6)::bigint"; }

Columns layoutColumns()
{
    return {"barcode, barcodeColor, hex(barcodeFont), height, code, display, " + sqliteReal("horizontal") + ", " +
                sqliteReal("string3V") + ", hex(string6Font), pageSize, pageNo, " + sqliteReal("cellWidth") +
                ", printBarcode, printerName, barWidthReduction",
            "barcode, \"barcodeColor\", upper(encode(\"barcodeFont\", 'hex')), height, code, display::int, " +
                psqlReal("horizontal") + ", " + psqlReal("string3V") +
                ", upper(encode(\"string6Font\", 'hex')), \"pageSize\", \"pageNo\", " + psqlReal("cellWidth") +
                ", \"printBarcode\"::int, \"printerName\", \"barWidthReduction\""};
}

Columns calibrationColumns()
{
    return {"printerName, " + sqliteReal("horizontal") + ", " + sqliteReal("vertical") + ", " + sqliteReal("scale"),
            "\"printerName\", " + psqlReal("horizontal") + ", " + psqlReal("vertical") + ", " + psqlReal("scale")};
}

class DbCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        REQUIRE_TOOLS("sqlite3", "psql");
    }

    // Changes the file with the program's engine, then gives the tables back to the program's
    // own database.
    void change(const std::function<void()>& work)
    {
        {
            quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
            ASSERT_TRUE(testsupport::openDatabaseIn(db, dir_.path()));
            work();
            db.commit();
        }
        for (dbTableDescriptor* table : dbTableDescriptor::registry())
            table->attach(database.isOpen() ? &database : nullptr);
    }

    testsupport::CommandResult copy(const std::string& from, const std::string& to, const std::string& more = {})
    {
        return testsupport::runCommand("cd " + shellWord(dir_.path()) +
                                       " && env -u DISPLAY -u QT_QPA_PLATFORM " TOLVANE_EXE " db --copy " +
                                       shellWord(from) + " " + shellWord(to) + more + " 2>&1");
    }

    void expectSameRows(const std::string& file, const std::string& database)
    {
        for (const auto& [table, columns] : {std::pair{"Record", recordColumns()},
                                             {"Barcode5Setup", layoutColumns()},
                                             {"PrinterCalibration", calibrationColumns()}}) {
            const std::string inFile = sqliteRows(file, table, columns.sqlite);
            EXPECT_FALSE(inFile.empty()) << table;
            EXPECT_EQ(psqlRows(database, table, columns.psql), inFile) << table;
        }
    }

    testsupport::TempDir dir_;
};

TEST_F(DbCopyTest, FileToServerAndBackKeepsEveryRowAndOverwritesOnlyWhenAsked)
{
    testsupport::PostgresServer& server = testsupport::postgresServer();
    ASSERT_TRUE(server.createDatabase("shop"));
    const std::string shop = server.uri("shop");
    const std::string file = dir_.file("Tolvane.mem");
    change([] {
        TBarcode5Form window;
        obtainSetup(window);
        const char* texts[][3] = {
            {"4710001", "紅色 T 恤", "line 1\r\nline 2"}, {"O'Brien", "50% off", "a\\b"}, {"abc-128-x", "", "note"}};
        for (const auto& t : texts) {
            Record r;
            r.barcode = t[0];
            r.string1 = t[1];
            r.string3 = t[2];
            r.remark = "remark";
            r.count = -2;
            insert(r);
        }
        storeCalibration("Counter 1", {0.5, -1.25, 3});
        storeCalibration("標籤機", {-0.1, 0, 0});
    });
    // A gap in the identifiers, as deletes leave: the copy keeps them.
    ASSERT_EQ(programtest::sqlite(dir_.path(), "UPDATE Record SET rowid = 9 WHERE barcode = 'abc-128-x'"), "");

    auto to = copy("Tolvane.mem", shop);
    ASSERT_EQ(to.exitCode, 0) << to.output;
    EXPECT_EQ(to.output,
              "已複製 3 個項目, 1 個版面, 2 個印表機校正: 從 Tolvane.mem 到 postgresql://tolvane@127.0.0.1:" +
                  std::to_string(server.port()) + "/shop.\n");
    expectSameRows(file, "shop");
    // New items follow the copied ones.
    EXPECT_EQ(server.psql("shop", "INSERT INTO \"Record\" (barcode) VALUES ('NEW') RETURNING id").output, "10\n");

    // A list is never overwritten unasked, and a refused copy changes nothing.
    auto again = copy("Tolvane.mem", shop);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.output.find("/shop 已經有 4 個項目, 1 個版面, 2 個印表機校正; 要取代它們, 請加上 --replace. "
                                "沒有複製任何資料."),
              std::string::npos)
        << again.output;
    EXPECT_EQ(server.psql("shop", "SELECT count(*) FROM \"Record\"").output, "4\n");
    auto replaced = copy("Tolvane.mem", shop, " --replace");
    ASSERT_EQ(replaced.exitCode, 0) << replaced.output;
    expectSameRows(file, "shop");

    // And back into a new file, which the program opens as its own.
    auto back = copy(shop, "back.mem");
    ASSERT_EQ(back.exitCode, 0) << back.output;
    for (const auto& [table, columns] : {std::pair{"Record", recordColumns()},
                                         {"Barcode5Setup", layoutColumns()},
                                         {"PrinterCalibration", calibrationColumns()}})
        EXPECT_EQ(sqliteRows(dir_.file("back.mem"), table, columns.sqlite), sqliteRows(file, table, columns.sqlite))
            << table;
}

TEST_F(DbCopyTest, ACopyThatFailsPartWayLeavesTheTargetAsItWas)
{
    testsupport::PostgresServer& server = testsupport::postgresServer();
    ASSERT_TRUE(server.createDatabase("partway"));
    change([] {
        for (const char* barcode : {"A1", "A2", "A3"}) {
            Record r;
            r.barcode = barcode;
            insert(r);
        }
    });
    // The last item holds bytes that are no UTF-8 text (written by another program).
    ASSERT_EQ(
        programtest::sqlite(dir_.path(), "UPDATE Record SET string1 = CAST(X'41FF' AS TEXT) WHERE barcode = 'A3'"), "");
    auto refused = copy("Tolvane.mem", server.uri("partway"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("無法存到資料庫伺服器"), std::string::npos) << refused.output;
    EXPECT_EQ(server.psql("partway", "SELECT count(*) FROM \"Record\"").output, "0\n");

    // Nothing that is not there is read, nor any file made.
    auto missing = copy("nosuch.mem", server.uri("partway"));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.output, "tolvane db: 找不到資料庫: nosuch.mem\n");
    auto usage = testsupport::runCommand(TOLVANE_EXE " db --copy Tolvane.mem 2>&1");
    EXPECT_EQ(usage.exitCode, 2) << usage.output;
    EXPECT_EQ(usage.output, "tolvane: tolvane db 要用 --copy 和兩個資料庫: 來源和目標.\n"
                            "用法: tolvane [--user-data-folder] [--db 資料庫]\n"
                            "      tolvane print [選項...]\n"
                            "      tolvane layout --export FILE | --import FILE [--db 資料庫]\n"
                            "      tolvane db --copy 來源 目標 [--replace]\n"
                            "用 tolvane --help 查看所有選項.\n");
}

// tolvane print takes its items and layout from a server as from a file: what it printed is
// read back from the PDF by zbarimg.
TEST_F(DbCopyTest, TolvanePrintPrintsAServersItemsWithItsLayout)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg");
    testsupport::PostgresServer& server = testsupport::postgresServer();
    ASSERT_TRUE(server.createDatabase("printing"));
    change([] {
        TBarcode5Form window;
        obtainSetup(window);
        for (const char* barcode : {"SRV-0001", "SRV-0002"}) {
            Record r;
            r.barcode = barcode;
            r.count = 1;
            insert(r);
        }
    });
    ASSERT_EQ(copy("Tolvane.mem", server.uri("printing")).exitCode, 0);
    // Printed from another folder, where no file is: the server's list.
    testsupport::TempDir elsewhere;
    const auto printed = testsupport::runCommand(
        "cd " + shellWord(elsewhere.path()) + " && env -u DISPLAY -u QT_QPA_PLATFORM " + TOLVANE_EXE " print --db " +
        shellWord(server.uri("printing")) + " --barcode srv --pdf labels.pdf 2>&1");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    ASSERT_EQ(testsupport::runCommand("pdftoppm -r 200 -png " + shellWord(elsewhere.file("labels.pdf")) + " " +
                                      shellWord(elsewhere.file("page")))
                  .exitCode,
              0);
    const std::string read =
        testsupport::runCommand("zbarimg -q --raw --nodbus " + shellWord(elsewhere.file("page-1.png")) + " | sort")
            .output;
    EXPECT_EQ(read, "SRV-0001\nSRV-0002\n");

    // A server that cannot be reached is named, without the password the location holds.
    const auto refused =
        testsupport::runCommand("cd " + shellWord(elsewhere.path()) +
                                " && env -u DISPLAY -u QT_QPA_PLATFORM " TOLVANE_EXE
                                " print --db postgresql://tolvane:secret@127.0.0.1:1/printing --pdf x.pdf 2>&1");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("無法開啟資料庫: 無法連線到資料庫伺服器 postgresql://tolvane@127.0.0.1:1/printing"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("secret"), std::string::npos) << refused.output;
}

// tolvane layout takes a server as --db: a layout exported from a file imports into a server,
// where the printer and its calibration become the importing station's (in its folder, not in
// the shared rows), and that station exports the very same file back.
TEST_F(DbCopyTest, TolvaneLayoutMovesALayoutThroughAServerAsAStation)
{
    testsupport::PostgresServer& server = testsupport::postgresServer();
    ASSERT_TRUE(server.createDatabase("layouts"));
    change([] {
        TBarcode5Form window;
        obtainSetup(window);
        dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
        ASSERT_EQ(cursor.select(), 1);
        cursor->barcode = "SRV-LAYOUT";
        cursor->code = 2;
        cursor->cellWidth = 61.25;
        cursor->printer = 3;
        cursor->printerName = "Counter 1";
        cursor.update();
        storeCalibration("Counter 1", {0.5, -1.25, 3});
    });
    const auto layout = [](const std::string& folder, const std::string& arguments) {
        return testsupport::runCommand("cd " + shellWord(folder) +
                                       " && env -u DISPLAY -u QT_QPA_PLATFORM " TOLVANE_EXE " layout " + arguments +
                                       " 2>&1");
    };
    ASSERT_EQ(layout(dir_.path(), "--export shop.json").exitCode, 0);

    testsupport::TempDir station;
    const std::string uri = server.uri("layouts");
    const auto imported =
        layout(station.path(), "--import " + shellWord(dir_.file("shop.json")) + " --db " + shellWord(uri));
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_EQ(imported.output, "版面已由 " + dir_.file("shop.json") + " 匯入 postgresql://tolvane@127.0.0.1:" +
                                   std::to_string(server.port()) + "/layouts.\n");
    EXPECT_EQ(server.psql("layouts", "SELECT barcode, code, \"cellWidth\" FROM \"Barcode5Setup\"").output,
              "SRV-LAYOUT|2|61.25\n");
    EXPECT_EQ(server.psql("layouts", "SELECT count(*) FROM \"PrinterCalibration\"").output, "0\n");
    EXPECT_NE(testsupport::readFile(station.file(kStationFile)).find("Counter 1"), std::string::npos);

    const auto exported = layout(station.path(), "--export back.json --db " + shellWord(uri));
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_EQ(testsupport::readFile(station.file("back.json")), testsupport::readFile(dir_.file("shop.json")));

    // A server that cannot be reached is named without its password, and nothing is written.
    const auto refused = layout(station.path(), "--export x.json --db postgresql://tolvane:secret@127.0.0.1:1/layouts");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("無法開啟資料庫: 無法連線到資料庫伺服器 postgresql://tolvane@127.0.0.1:1/layouts"),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("secret"), std::string::npos) << refused.output;
    EXPECT_FALSE(std::filesystem::exists(station.file("x.json")));
}

} // namespace
