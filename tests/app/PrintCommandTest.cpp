// `tolvane print` as a script runs it: the real program, no display (DISPLAY unset, no Qt
// platform chosen), in a folder holding the database. What it printed is read back from the
// PDF file with pdftoppm and zbarimg, cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "LabelFolder.h"
#include "ProgramProcess.h"
#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "labels/PrinterCalibration.h"
#include "support/DatabaseInFolder.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"
#include "support/ZplRenderer.h"

using namespace printtest;
using programtest::LabelFolder;

namespace {

std::vector<std::string> repeated(std::initializer_list<std::pair<const char*, int>> runs)
{
    std::vector<std::string> out;
    for (const auto& [value, n] : runs)
        out.insert(out.end(), n, value);
    return out;
}

// A sheet of 30 cells holding `labels` from cell `first` on.
std::vector<std::string> sheet(std::vector<std::string> labels, int first = 0)
{
    labels.insert(labels.begin(), first, "");
    labels.resize(30);
    return labels;
}

TEST(PrintCommand, PrintsTheDatabasesItemsIntoAPdfFileWithoutADisplay)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo");
    LabelFolder folder;
    folder.addItem("TOLV-A", "紅茶", 20);
    folder.addItem("TOLV-Z", "", 0);
    folder.addItem("TOLV-B", "綠茶", 11);
    testsupport::writeFile(folder.file("out.pdf"), "an earlier file");
    const std::string before = testsupport::readFile(folder.file("Tolvane.mem"));

    const auto printed = folder.print("--pdf out.pdf");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(printed.output, "第 1 頁 (共 2 頁): 30 張標籤\n第 2 頁 (共 2 頁): 1 張標籤\n");

    const std::string pdf = folder.file("out.pdf");
    ASSERT_EQ(pdfPageCount(pdf), 2);
    for (int page : {1, 2}) {
        const auto [w, h] = pdfPageSizeMm(pdf, page);
        EXPECT_NEAR(w, 210, 0.2);
        EXPECT_NEAR(h, 297, 0.2);
    }
    EXPECT_EQ(decodeCells(pdf, 1, SheetGeometry{}), repeated({{"TOLV-A", 20}, {"TOLV-B", 10}}));
    EXPECT_EQ(decodeCells(pdf, 2, SheetGeometry{}), sheet({"TOLV-B"}));
    // Text stays text, in fonts the file carries.
    const auto text = testsupport::runCommand("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(text.output.find("紅茶"), std::string::npos) << text.output;
    const auto fonts = testsupport::runCommand("pdffonts '" + pdf + "' 2>&1 | tail -n +3 | awk '{print $(NF-4)}'");
    EXPECT_EQ(fonts.output, "yes\nyes\n"); // the "emb" column of the Latin and the Chinese font
    // Read, never written.
    EXPECT_EQ(testsupport::readFile(folder.file("Tolvane.mem")), before);

    // From anywhere, as the menu starts the program: the database of the user's data folder.
    testsupport::TempDir dataHome;
    std::filesystem::create_directory_symlink(folder.path(), dataHome.file("tolvane"));
    const auto menu =
        testsupport::runCommand("cd / && env -u DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME='" + dataHome.path() +
                                "' " TOLVANE_EXE " print --user-data-folder --pdf menu.pdf 2>&1");
    EXPECT_EQ(menu.exitCode, 0) << menu.output;
    EXPECT_EQ(pdfPageCount(folder.file("menu.pdf")), 2);
}

// Nothing the command line reaches needs a widget: linked without Qt Widgets and Qt
// PrintSupport (tests/link), it prints as the program does.
TEST(PrintCommand, RunsLinkedWithoutQtWidgets)
{
    REQUIRE_TOOLS("ldd", "pdftoppm", "zbarimg", "pdfinfo");
    const auto libraries = testsupport::runCommand("ldd '" TOLVANE_PRINT_ONLY_EXE "' 2>&1");
    ASSERT_EQ(libraries.exitCode, 0) << libraries.output;
    EXPECT_NE(libraries.output.find("libQt6Gui"), std::string::npos) << libraries.output;
    for (const char* widgets : {"libQt6Widgets", "libQt6PrintSupport"})
        EXPECT_EQ(libraries.output.find(widgets), std::string::npos) << libraries.output;

    LabelFolder folder;
    folder.addItem("TOLV-A", "紅茶", 31);
    const auto printed =
        testsupport::runCommand("cd '" + folder.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                TOLVANE_PRINT_ONLY_EXE "' print --pdf out.pdf 2>&1");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(printed.output, "第 1 頁 (共 2 頁): 30 張標籤\n第 2 頁 (共 2 頁): 1 張標籤\n");
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), repeated({{"TOLV-A", 30}}));
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 2, SheetGeometry{}), sheet({"TOLV-A"}));
}

TEST(PrintCommand, FiltersCountsAndAStartPositionChooseTheLabels)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo");
    LabelFolder folder;
    folder.addItem("TOLV-A1", "紅茶", 2);
    folder.addItem("TOLV-B", "紅豆", 3);
    folder.addItem("TOLV-A2", "綠茶", 1);
    struct Case {
        const char* args;
        std::vector<std::string> firstSheet;
    };
    const Case cases[] = {
        {"--barcode TOLV-A", sheet({"TOLV-A1", "TOLV-A1", "TOLV-A2"})},
        {"--string1 紅 --count 2", sheet({"TOLV-A1", "TOLV-A1", "TOLV-B", "TOLV-B"})},
        {"--string1 茶 --barcode TOLV-A2 --start 5", sheet({"TOLV-A2"}, 4)},
        {"--start 29", sheet({"TOLV-A1", "TOLV-A1"}, 28)},
    };
    for (const Case& c : cases) {
        const auto printed = folder.print(std::string(c.args) + " --pdf out.pdf");
        ASSERT_EQ(printed.exitCode, 0) << c.args << "\n" << printed.output;
        EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), c.firstSheet) << c.args;
    }
    // Later sheets are full: 6 labels from cell 29 on end in cell 4 of the second sheet.
    ASSERT_EQ(pdfPageCount(folder.file("out.pdf")), 2);
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 2, SheetGeometry{}),
              sheet({"TOLV-B", "TOLV-B", "TOLV-B", "TOLV-A2"}));
}

TEST(PrintCommand, PrintsTheItemsOfACsvOrAnXlsFile)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo");
    LabelFolder folder;
    folder.addItem("IN-THE-DATABASE", "", 1);
    // Import's rules: row 1 the headings, items up to the first row without a barcode.
    testsupport::writeFile(folder.file("items.csv"), "條碼,字串一,字串二,字串三,字串四,字串五,字串六,列印數量\n"
                                                     "CSV-1,甲,,,,,,2\nCSV-2,乙,,,,,,1\n,,,,,,,\nCSV-3,丙,,,,,,4\n");
    auto printed = folder.print("--items items.csv --pdf out.pdf");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), sheet({"CSV-1", "CSV-1", "CSV-2"}));

    // The workbook was written by xlwt; xlrd says what it holds.
    const std::string xls = std::string(TOLVANE_TEST_DATA) + "/items/items10.xls";
    const auto held =
        testsupport::runCommand("/usr/bin/python3 -c \"import xlrd;s=xlrd.open_workbook('" + xls +
                                "').sheet_by_index(0);print(' '.join(s.cell_value(r,0) for r in range(1,s.nrows) "
                                "if 's2-1' in s.cell_value(r,2) for n in range(int(s.cell_value(r,7)))))\" 2>&1");
    ASSERT_EQ(held.exitCode, 0) << held.output;
    std::vector<std::string> expected;
    std::istringstream words(held.output);
    for (std::string word; words >> word;)
        expected.push_back(word);
    ASSERT_EQ(expected.size(), 11u); // A001 once and A010 ten times
    printed = folder.print("--items '" + xls + "' --string2 s2-1 --pdf out.pdf");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), sheet(expected));
}

TEST(PrintCommand, RefusesWithAMessageAndANonZeroExitLeavingAnEarlierFile)
{
    LabelFolder folder;
    folder.addItem("TOLV-A", "", 2);
    testsupport::writeFile(folder.file("bad-count.csv"), "條碼,,,,,,,列印數量\nB1,,,,,,,1\nB2,,,,,,,x\n");
    // No printer service answers here: every printer is unknown.
    const std::string noService = "CUPS_SERVER='" + folder.file("no-cups.sock") + "'";
    struct Case {
        std::string args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"--bogus", 2,
         "tolvane: 不認得的選項: --bogus\n用法: tolvane [--user-data-folder] [--db 資料庫]\n      tolvane print "
         "[選項...]\n      tolvane layout --export FILE | --import FILE [--db 資料庫]\n"
         "      tolvane db --copy 來源 目標 [--replace]\n用 tolvane --help 查看所有選項.\n"},
        {"--pdf out.pdf --count", 2, "tolvane: 選項 --count 後面少了它的值."},
        {"--count x --pdf out.pdf", 2, "tolvane: --count 必須是 1 到 32767 之間的整數, 不是 x."},
        {"--printer P --pdf out.pdf", 2, "--printer, --pdf, --zpl 和 --zpl-file 只能用其中一個."},
        {"--zpl-file a.zpl --zpl 127.0.0.1", 2, "--printer, --pdf, --zpl 和 --zpl-file 只能用其中一個."},
        {"--zpl-file out.pdf --dpi 250", 2, "tolvane: --dpi 必須是 203, 300 或 600, 不是 250."},
        {"--pdf out.pdf --dpi 300", 2, "tolvane: --dpi 只用於 --zpl 和 --zpl-file."},
        {"--zpl 127.0.0.1:99999", 1, "tolvane print: 印表機的埠必須是 1 到 65535, 不是 99999."},
        {"--zpl :9100", 1, "tolvane print: 印表機位址 :9100 沒有有效的主機名稱."},
        {"--pdf out.pdf extra", 2, "tolvane: 多餘的參數: extra"},
        {"--start 31 --pdf out.pdf", 1, "tolvane print: --start: 起始位置必須是 1 到 30 之間的整數 (每頁的標籤數).\n"},
        {"--start 0 --pdf out.pdf", 1, "起始位置必須是 1 到 30 之間的整數"},
        {"--db nowhere.mem --pdf out.pdf", 1, "tolvane print: 找不到資料庫: nowhere.mem\n"},
        {"--items nowhere.csv --pdf out.pdf", 1, "nowhere.csv"},
        {"--items bad-count.csv --pdf out.pdf", 1, "bad-count.csv: 2 行 H 列必須是數值."},
        {"--barcode NOTHING --pdf out.pdf", 1, "沒有要列印的標籤"},
        {"--pdf no-folder/out.pdf", 1, "tolvane print: 無法寫入檔案: no-folder/out.pdf\n"},
        {"--printer Tolvane-No-Such-Printer", 1, "tolvane print: 找不到印表機: Tolvane-No-Such-Printer\n"},
        {"", 1, "tolvane print: 找不到印表機: 預設印表機\n"},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(folder.file("out.pdf"), "an earlier file");
        const auto refused = folder.print(c.args, noService);
        EXPECT_EQ(refused.exitCode, c.exitCode) << c.args << "\n" << refused.output;
        EXPECT_NE(refused.output.find(c.message), std::string::npos) << c.args << "\n" << refused.output;
        EXPECT_EQ(refused.output.find("第 1 頁"), std::string::npos) << c.args;
        EXPECT_EQ(testsupport::readFile(folder.file("out.pdf")), "an earlier file") << c.args;
    }

    // A layout that prints no copy prints no empty file either.
    folder.editLayout([](Barcode5Setup& row) { row.pageNo = 0; });
    auto refused = folder.print("--pdf out.pdf");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 版面的列印頁數是 0, 不會列印任何標籤.\n");

    // Values the symbology refuses are listed by barcode before anything is printed.
    folder.editLayout([](Barcode5Setup& row) {
        row.pageNo = 1;
        row.code = 5; // EAN13
    });
    folder.addItem("12A", "", 1);
    folder.addItem("4710088123456", "", 1);
    folder.addItem("9X", "", 0);
    refused = folder.print("--pdf out.pdf");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 這些標籤的條碼不能列印, 沒有列印任何標籤:\n"
                              "  條碼 TOLV-A (EAN13): EAN13 條碼的首字串必須是數字.\n"
                              "  條碼 12A (EAN13): EAN13 條碼的首字串必須是數字.\n");
    EXPECT_EQ(testsupport::readFile(folder.file("out.pdf")), "an earlier file");
    // Nor is a half-written file left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind("out.pdf.", 0), std::string::npos) << entry.path();

    const auto help = folder.print("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--user-data-folder", "--db 資料庫", "--layout FILE", "--items FILE", "--barcode TEXT", "--string6 TEXT",
          "--count N", "--printer NAME", "--pdf FILE", "--start N", "--json", "--export FILE", "--import FILE"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
}

// An item file that is no regular file is refused at once, saying what it is: nothing may
// wait for a writer to a named pipe or read a device without end. (timeout ends a program
// that hangs, so that the test fails instead.)
TEST(PrintCommand, AnItemFileThatIsNoRegularFileIsRefusedAtOnce)
{
    LabelFolder folder;
    folder.addItem("TOLV-A", "", 1);
    ASSERT_EQ(::mkfifo(folder.file("items.csv").c_str(), 0600), 0);
    std::filesystem::create_directory(folder.file("folder.xls"));
    const std::pair<std::string, const char*> cases[] = {
        {"items.csv", "不是一般檔案 (是具名管道)"},
        {"folder.xls", "是資料夾"},
        {"/dev/zero", "不是一般檔案 (是字元裝置)"},
        {"/dev/null", "不是一般檔案 (是字元裝置)"},
        {"nowhere.csv", "檔案不存在"},
    };
    for (const auto& [path, reason] : cases) {
        const auto refused = folder.print("--items " + path + " --pdf out.pdf", "timeout 20");
        EXPECT_EQ(refused.exitCode, 1) << path << "\n" << refused.output;
        EXPECT_EQ(refused.output, "tolvane print: 無法讀取檔案 " + path + ": " + reason + "\n") << path;
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.pdf"))) << path;
    }
}

// The check before printing, made from the shell. A string over the bars that still scans is
// a warning: the label prints, the warning goes to stderr by the cell it lands in, and zbarimg
// reads the label; --strict refuses the run and --check only lists the warning (exit 3).
TEST(PrintCommand, AWarningIsListedAndPrintedUnlessStrict)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg");
    LabelFolder folder;
    folder.editLayout([](Barcode5Setup& row) {
        row.string1H = 12;
        row.string1V = 13;
        row.printString = true;
    });
    folder.addItem("TOLV-A", "特價", 1);
    const std::string warning = "警告: 條碼 TOLV-A, 第 1 頁第 5 格: 字串「特價」蓋住條碼.\n";

    const auto printed = folder.print("--start 5 --pdf out.pdf");
    EXPECT_EQ(printed.exitCode, 0);
    EXPECT_EQ(printed.output,
              "tolvane print: 列印前檢查出這些警告, 照樣列印:\n  " + warning + "第 1 頁 (共 1 頁): 1 張標籤\n");
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), sheet({"TOLV-A"}, 4));

    testsupport::writeFile(folder.file("out.pdf"), "an earlier file");
    const auto strict = folder.print("--strict --start 5 --pdf out.pdf");
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.output, "tolvane print: 列印前檢查出這些問題, 沒有列印任何標籤:\n  " + warning);
    const auto check = folder.print("--check --start 5 --pdf out.pdf");
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_EQ(check.output, warning + "tolvane print: 列印前檢查了 1 頁: 0 個錯誤, 1 個警告.\n");
    EXPECT_EQ(testsupport::readFile(folder.file("out.pdf")), "an earlier file");
}

// Mistyped EAN-13 values are errors: a wrong check digit and a digit too many would print
// as another product's code. Nothing prints; --check lists them (exit 1), and a clean run
// checks clean (exit 0) without a printer; neither writes a file.
TEST(PrintCommand, AValueTheSymbolWouldChangeIsAnErrorAndNothingPrints)
{
    LabelFolder folder;
    folder.editLayout([](Barcode5Setup& row) { row.code = 5; });
    for (const char* value : {"4710088410139", "4710088410130", "471008841013", "47100884101399"})
        folder.addItem(value, "", 1);
    const std::string errors = "錯誤: 條碼 4710088410130, 第 1 頁第 2 格: 檢查碼應為 9, 不是 0, 條碼會印成 "
                               "4710088410139.\n"
                               "錯誤: 條碼 47100884101399, 第 1 頁第 4 格: 多出的數字「9」不會印在條碼裡, 條碼會印成 "
                               "4710088410139.\n";
    const auto check = folder.print("--check");
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.output, errors + "tolvane print: 列印前檢查了 1 頁: 2 個錯誤, 0 個警告.\n");

    const auto refused = folder.print("--pdf out.pdf");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 列印前檢查出這些問題, 沒有列印任何標籤:\n  " +
                                  errors.substr(0, errors.find('\n') + 1) + "  " +
                                  errors.substr(errors.find('\n') + 1));
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.pdf")));

    testsupport::writeFile(folder.file("clean.csv"), "條碼,,,,,,,列印數量\n4710088410139,,,,,,,3\n");
    const auto clean = folder.print("--check --items clean.csv");
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    EXPECT_EQ(clean.output, "tolvane print: 列印前檢查了 1 頁: 0 個錯誤, 0 個警告.\n");
}

// A barcode of 32,767 characters is ninety metres of bars: refused from its computed width,
// before any picture of it is made, at about the memory of a one-label run (GNU time).
TEST(PrintCommand, ASymbolWiderThanThePageIsRefusedWithoutItsPicture)
{
    if (!std::filesystem::exists("/usr/bin/time"))
        MISSING_TOOL("GNU time (/usr/bin/time)");
    LabelFolder one, huge;
    one.addItem("TOLV-A", "", 1);
    huge.addItem(std::string(32767, 'A'), "", 1);
    const auto peakKb = [](const LabelFolder& folder, const std::string& args, int exitCode) {
        const auto run = folder.print(args, "/usr/bin/time -f %M -o peak-kB");
        EXPECT_EQ(run.exitCode, exitCode) << args << "\n" << run.output.substr(0, 300);
        // The last line; a status other than 0 is reported on a line before it.
        std::string report = testsupport::readFile(folder.file("peak-kB"));
        report.erase(report.find_last_not_of('\n') + 1);
        return std::stol(report.substr(report.find_last_of('\n') + 1));
    };
    const long base = peakKb(one, "--check", 0);
    EXPECT_LT(peakKb(huge, "--check", 1) - base, 100 * 1024);
    EXPECT_LT(peakKb(huge, "--pdf out.pdf", 1) - base, 100 * 1024);
    const auto check = huge.print("--check");
    EXPECT_NE(check.output.find("第 1 頁第 1 格: 條碼寬 "), std::string::npos) << check.output.substr(0, 300);
    EXPECT_NE(check.output.find(" mm, 比紙張的寬度 210.0 mm 還寬, 無法列印."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(huge.file("out.pdf")));
}

// A script's list through a pipe: CSV on standard input, by the import's rules.
TEST(PrintCommand, PrintsTheItemsOfAPipe)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo", "iconv");
    LabelFolder folder;
    folder.addItem("IN-THE-DATABASE", "", 1);
    const auto printed = testsupport::runCommand(
        "cd '" + folder.path() +
        "' && printf '條碼,字串一,,,,,,列印數量\\nPIPE-1,紅茶,,,,,,2\\nPIPE-2,綠茶,,,,,,1\\n' | "
        "iconv -f UTF-8 -t BIG5 | env -u DISPLAY " TOLVANE_EXE " print --items - --pdf out.pdf 2>&1");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(printed.output, "第 1 頁 (共 1 頁): 3 張標籤\n");
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), sheet({"PIPE-1", "PIPE-1", "PIPE-2"}));
    const auto text = testsupport::runCommand("pdftotext '" + folder.file("out.pdf") + "' - 2>&1");
    EXPECT_NE(text.output.find("綠茶"), std::string::npos) << text.output;

    // An empty stream has nothing to print, and only text comes through a pipe.
    auto empty = folder.print("--items - --pdf empty.pdf < /dev/null");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.output, "tolvane print: 沒有要列印的標籤: 沒有符合的項目, 或它們的列印數量都是 0.\n");
    const auto refused =
        folder.print("--items - --pdf out.pdf < '" + std::string(TOLVANE_TEST_DATA) + "/items/items10.xls'");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 無法讀取檔案 標準輸入: 是試算表活頁簿, 但從管道只能讀取 CSV 文字\n");
}

// What stops a run, for a till's script: one JSON object a line on standard output, read
// here by Python's json module; the person's lines stay off it.
TEST(PrintCommand, JsonLinesListTheProblemsForAScript)
{
    REQUIRE_TOOLS("python3");
    LabelFolder folder;
    folder.editLayout([](Barcode5Setup& row) {
        row.string1H = 12;
        row.string1V = 13;
    });
    folder.addItem("TOLV-A", "特價", 1);
    const std::string read = " 2>err.txt | /usr/bin/python3 -c 'import json,sys\n"
                             "for line in sys.stdin:\n"
                             "  p = json.loads(line)\n"
                             "  print(p[\"item\"], p[\"sheet\"], p[\"cell\"], p[\"kind\"], p[\"check\"], p[\"message\"], "
                             "sep=\"|\")'";
    const auto run = [&](const std::string& args) {
        return testsupport::runCommand("cd '" + folder.path() + "' && env -u DISPLAY " TOLVANE_EXE " print --json " +
                                       args + read);
    };
    // A string over bars that still scan is a warning: --strict stops on it, --check lists it.
    const std::string warning = "TOLV-A|1|5|warning|ink-over-bars|警告: 條碼 TOLV-A, 第 1 頁第 5 格: 字串「特價」蓋住條碼.\n";
    auto problems = run("--start 5 --strict --pdf out.pdf");
    EXPECT_EQ(problems.output, warning);
    EXPECT_EQ(testsupport::readFile(folder.file("err.txt")), "");
    problems = run("--start 5 --check");
    EXPECT_EQ(problems.output, warning);
    EXPECT_EQ(testsupport::readFile(folder.file("err.txt")), "tolvane print: 列印前檢查了 1 頁: 0 個錯誤, 1 個警告.\n");

    folder.editLayout([](Barcode5Setup& row) { row.code = 5; }); // EAN13
    folder.addItem("12\"A", "", 1);
    problems = run("--pdf out.pdf");
    EXPECT_EQ(problems.output, "TOLV-A|None|None|error|None|條碼 TOLV-A (EAN13): EAN13 條碼的首字串必須是數字.\n"
                               "12\"A|None|None|error|None|條碼 12\"A (EAN13): EAN13 條碼的首字串必須是數字.\n");
    problems = run("--db nowhere.mem --pdf out.pdf");
    EXPECT_EQ(problems.output, "None|None|None|error|None|找不到資料庫: nowhere.mem\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.pdf")));
}

// True once some process holds a lock on the file (a copy of the program counting itself as
// a user of the database), as the kernel lists it; false after ten seconds.
bool heldByAProgram(const std::string& usersFile)
{
    for (int i = 0; i < 200; ++i) {
        struct stat st {};
        if (::stat(usersFile.c_str(), &st) == 0) {
            const std::string locks = testsupport::readFile("/proc/locks");
            if (locks.find(":" + std::to_string(st.st_ino) + " ") != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(PrintCommand, PrintsWhileAWindowHasTheDatabaseOpen)
{
    REQUIRE_TOOLS("pdftoppm", "zbarimg", "pdfinfo");
    LabelFolder folder;
    folder.addItem("TOLV-OPEN", "", 3);
    struct Window {
        pid_t pid;
        ~Window() { programtest::stopProgram(pid); }
    } window{programtest::startProgram(folder.path(), "no")};
    ASSERT_TRUE(heldByAProgram(folder.file("Tolvane.mem-users"))) << "the window did not open the database";

    const auto printed = folder.print("--pdf out.pdf");
    EXPECT_EQ(printed.exitCode, 0) << printed.output;
    EXPECT_EQ(decodeCells(folder.file("out.pdf"), 1, SheetGeometry{}), sheet(repeated({{"TOLV-OPEN", 3}})));

    // The window goes on, and said nothing.
    EXPECT_EQ(programtest::waitForExit(window.pid, 1), -1);
    EXPECT_EQ(testsupport::readFile(folder.file("program.err")).find("message:"), std::string::npos);
}

// The leftmost and topmost dark dot of cell (0, 0)'s bars, mm, on page 1 rasterised at 300 dpi.
std::pair<double, double> firstBarCorner(const std::string& pdf)
{
    const QImage image = rasterizePdf(pdf, 1, 300);
    const double dotsPerMm = 300 / 25.4;
    auto dark = [&](double xMm, double yMm) {
        return qGray(image.pixel(int(xMm * dotsPerMm), int(yMm * dotsPerMm))) < 128;
    };
    double left = -1, top = -1;
    for (double x = 10; x < 40 && left < 0; x += 1 / dotsPerMm)
        for (double y = 29; y < 35; y += 1 / dotsPerMm)
            if (dark(x, y)) {
                left = x;
                break;
            }
    for (double y = 20; y < 32 && top < 0; y += 1 / dotsPerMm)
        for (double x = 16; x < 40; x += 1 / dotsPerMm)
            if (dark(x, y)) {
                top = y;
                break;
            }
    return {left, top};
}

// Ctrl+C in the middle of a long run: it stops between sheets with exit status 130 and a line
// saying so; the PDF file it was writing is dropped, so the earlier file stays as it was.
TEST(PrintCommand, CtrlCStopsTheRunAndLeavesTheEarlierPdfFile)
{
    LabelFolder folder;
    folder.editLayout([](Barcode5Setup& row) {
        row.row = 1;
        row.col = 1;
    });
    folder.addItem("TOLV-CTRL-C", "", 400);
    testsupport::writeFile(folder.file("out.pdf"), "the earlier file");
    testsupport::writeFile(folder.file("print.err"), "");
    const auto folderFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folderFiles();
    // A file of the folder other than the database's that the program holds open: the new PDF
    // file, written beside the earlier one (it may have no name until it is complete).
    const auto writingPdf = [&](pid_t pid) {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (target.rfind(folder.path() + "/", 0) == 0 && target.find("Tolvane") == std::string::npos &&
                target.find("print.err") == std::string::npos)
                return true;
        }
        return false;
    };

    const pid_t pid = fork();
    if (pid == 0) {
        if (::chdir(folder.path().c_str()) != 0)
            _exit(127);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            unsetenv(name);
        FILE* err = std::freopen("print.err", "a", stderr);
        (void)err;
        execl(TOLVANE_EXE, TOLVANE_EXE, "print", "--pdf", "out.pdf", static_cast<char*>(nullptr));
        _exit(127);
    }
    programtest::RunningProgram running{pid};
    // Once the new file is being written, the run is under way.
    for (int i = 0; i < 600 && !writingPdf(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(writingPdf(pid)) << testsupport::readFile(folder.file("print.err"));
    kill(pid, SIGINT);
    EXPECT_EQ(programtest::waitForExit(pid, 60), 130) << testsupport::readFile(folder.file("print.err"));
    EXPECT_NE(
        testsupport::readFile(folder.file("print.err")).find("tolvane print: 列印已停止: 已列印 0 頁 (共 400 頁)"),
        std::string::npos)
        << testsupport::readFile(folder.file("print.err"));
    EXPECT_EQ(testsupport::readFile(folder.file("out.pdf")), "the earlier file");
    EXPECT_EQ(folderFiles(), before);
}

TEST(PrintCommand, PrintsOnAPrinterWithItsCalibration)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "pdfinfo", "lpadmin", "lpstat");
    testsupport::PrivateCups cups;
    if (!cups.ok())
        MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());
    LabelFolder folder;
    folder.addItem("TOLV-CUPS", "", 4);
    folder.storeCalibration(cups.queue(), {1.5, -0.8, 0});
    folder.storeCalibration("Tolvane-Another-Printer", {7, 7, 0});

    auto printed = folder.print("--printer " + cups.queue(), cups.env());
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    // The queue is the default printer too: the stored layout names none.
    printed = folder.print("", cups.env());
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    const auto files = cups.waitForJobs(2, 90000);
    ASSERT_EQ(files.size(), 2u) << cups.errorLog();
    EXPECT_EQ(decodeCells(files[0], 1, SheetGeometry{}), sheet(repeated({{"TOLV-CUPS", 4}})));

    // The PDF file is not calibrated: the printed pages are off it by the calibration.
    ASSERT_EQ(folder.print("--pdf out.pdf").exitCode, 0);
    const auto [x, y] = firstBarCorner(folder.file("out.pdf"));
    for (const std::string& job : files) {
        const auto [cx, cy] = firstBarCorner(job);
        EXPECT_NEAR(cx - x, 1.5, 0.1) << job;
        EXPECT_NEAR(cy - y, -0.8, 0.1) << job;
    }
}

} // namespace

namespace {

// The formats of a ZPL job: each one's ^PW, ^LL, ^PQ and its ^GF graphic, decoded from its Z64
// text (base64 of a zlib stream), black where a dot prints.
struct ZplLabel {
    int width = 0, height = 0, copies = 0;
    QImage dots;
};

std::vector<ZplLabel> zplLabels(const std::string& job)
{
    std::vector<ZplLabel> out;
    std::size_t at = 0;
    while ((at = job.find("^XA", at)) != std::string::npos) {
        const std::size_t end = job.find("^XZ", at);
        const std::string format = job.substr(at, end - at);
        at = end;
        ZplLabel label;
        long total = 0, perRow = 0;
        char data[8] = {};
        std::sscanf(format.c_str() + format.find("^PW"), "^PW%d", &label.width);
        std::sscanf(format.c_str() + format.find("^LL"), "^LL%d", &label.height);
        std::sscanf(format.c_str() + format.find("^PQ"), "^PQ%d", &label.copies);
        long again = 0;
        std::sscanf(format.c_str() + format.find("^GFA"), "^GFA,%ld,%ld,%ld,%5s", &total, &again, &perRow, data);
        const std::size_t from = format.find(":Z64:") + 5;
        const QByteArray packed =
            QByteArray::fromBase64(QByteArray::fromStdString(format.substr(from, format.find(':', from) - from)));
        QByteArray sized(4, '\0');
        for (int i = 0; i < 4; ++i)
            sized[i] = static_cast<char>((total >> (24 - 8 * i)) & 0xFF);
        const QByteArray bits = qUncompress(sized + packed);
        label.dots = QImage(static_cast<int>(perRow * 8), static_cast<int>(total / std::max(1L, perRow)),
                            QImage::Format_Grayscale8);
        label.dots.fill(255);
        for (int y = 0; y < label.dots.height(); ++y)
            for (int x = 0; x < label.dots.width(); ++x)
                if (bits.size() == total &&
                    (static_cast<unsigned char>(bits[static_cast<qsizetype>(y * perRow + x / 8)]) & (0x80 >> (x % 8))))
                    label.dots.setPixel(x, y, 0);
        out.push_back(std::move(label));
    }
    return out;
}

// Dots of the two pictures that differ within `width` x `height`.
int differingDots(const QImage& a, const QImage& b, int width, int height)
{
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differ += (a.pixelColor(x, y).lightness() < 128) != (b.pixelColor(x, y).lightness() < 128);
    return differ;
}

// A roll of 50 x 30 mm labels two across with a 3 mm gap each way, EAN-13 at the module of
// 0.33 mm that GS1 calls 100 %; string 1 holds ZPL commands.
void storeZplRoll(LabelFolder& folder)
{
    folder.editLayout([](Barcode5Setup& row) {
        row.pageSize = kRollPaper;
        row.col = 2;
        row.cellWidth = 50;
        row.cellHeight = 30;
        row.hPitch = 53;
        row.vPitch = 33;
        row.left = 1;
        row.right = 1;
        row.top = 0;
        row.bottom = 0;
        row.code = 5;
        row.moduleWidth = 0.33;
        row.height = 15;
        row.horizontal = 5;
        row.vertical = 2;
        row.display = true;
        row.printBarcode = true;
        row.printString = true;
        row.string1H = 3;
        row.string1V = 24;
        for (double Barcode5Setup::*v : {&Barcode5Setup::string2V, &Barcode5Setup::string3V, &Barcode5Setup::string4V,
                                         &Barcode5Setup::string5V, &Barcode5Setup::string6V})
            row.*v = 100; // off the label
        row.pageNo = 2;
    });
}

} // namespace

// What a ZPL printer receives, read by a renderer we did not write: every format is the
// label's picture at the printer's dots, exactly as sent, copies as ^PQ; the renderer's picture
// scans cell by cut cell, its narrowest bar is the module's 3 dots at 203 dpi (4 at 300), and
// an item's text that holds ZPL commands is only ever ink.
TEST(PrintCommand, AZplFileIsOneGraphicALabelThatAnIndependentRendererScans)
{
    REQUIRE_TOOLS("node", "npm", "zbarimg");
    LabelFolder folder;
    storeZplRoll(folder);
    folder.addItem("400638133393", "^XA^FDX^FS~JR\x1b^XZ", 3);
    for (const auto& [dpi, module] : {std::pair{203, 3}, std::pair{300, 4}}) {
        const std::string file = "out" + std::to_string(dpi) + ".zpl";
        const auto printed = folder.print("--zpl-file " + file + " --dpi " + std::to_string(dpi));
        ASSERT_EQ(printed.exitCode, 0) << printed.output;
        const std::string job = testsupport::readFile(folder.file(file));
        EXPECT_EQ(job.find('~'), std::string::npos);
        EXPECT_EQ(job.find('\x1b'), std::string::npos);
        const std::vector<ZplLabel> labels = zplLabels(job);
        ASSERT_EQ(labels.size(), 2u) << "one format a row of the roll";
        const int width = int(std::lround(105 * dpi / 25.4)), height = int(std::lround(33 * dpi / 25.4));
        for (const ZplLabel& label : labels) {
            EXPECT_EQ(label.width, width);
            EXPECT_EQ(label.height, height);
            EXPECT_EQ(label.copies, 2); // pageNo
        }
        std::string why;
        const int dotsPerMm = dpi == 203 ? 8 : 12;
        const std::vector<QImage> rendered = testsupport::renderZpl(folder.file(file), width, height, dotsPerMm, &why);
        ASSERT_EQ(rendered.size(), 2u) << why;
        const SheetGeometry roll{1, 0, 50, 30, 1, 2, 53, 33};
        EXPECT_EQ(decodeCells(rendered[0], dpi / 25.4, roll), (std::vector<std::string>(2, "4006381333931")));
        EXPECT_EQ(decodeCells(rendered[1], dpi / 25.4, roll), (std::vector<std::string>{"4006381333931", ""}));
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(differingDots(rendered[k], labels[k].dots, width, height), 0) << dpi << " dpi, label " << k;
        const BarWidths bars = barWidthsAlong(rendered[0], cellRect(roll, 0, 0, dpi / 25.4), int(8 * dpi / 25.4));
        ASSERT_FALSE(bars.bars.empty());
        EXPECT_EQ(*std::min_element(bars.bars.begin(), bars.bars.end()), module) << dpi;
        for (int bar : bars.bars)
            EXPECT_EQ(bar % module, 0) << dpi;
    }
}

namespace {

// A port of 127.0.0.1 with a socket that takes connections as `behaviour` says: refuses them
// (bound, not listening), never answers (its one-place queue already taken), or reads the
// first bytes of a job and drops it.
class FaultyPrinter {
public:
    enum Behaviour { refuses, neverAnswers, dropsMidJob };

    explicit FaultyPrinter(Behaviour behaviour)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        if (behaviour == refuses)
            return;
        ::listen(fd_, 0);
        if (behaviour == neverAnswers) {
            // Fills the queue: later connections wait for an answer that never comes.
            for (int& q : queued_) {
                q = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                ::connect(q, reinterpret_cast<sockaddr*>(&address), sizeof address);
            }
            return;
        }
        thread_ = std::thread([this] {
            const int connection = ::accept(fd_, nullptr, nullptr);
            char buffer[4096];
            std::size_t taken = 0;
            while (taken < 20000) {
                const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                taken += static_cast<std::size_t>(n);
            }
            ::close(connection);
        });
    }
    ~FaultyPrinter()
    {
        if (thread_.joinable())
            thread_.join();
        for (int q : queued_)
            if (q >= 0)
                ::close(q);
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    int queued_[3] = {-1, -1, -1};
    std::thread thread_;
};

} // namespace

// 200 labels two across straight to a printer's raw port: one connection, 100 formats, and
// every label as the file of the same run holds it.
TEST(PrintCommand, ZplStraightToThePrinterIsOneConnectionARun)
{
    LabelFolder folder;
    storeZplRoll(folder);
    folder.editLayout([](Barcode5Setup& row) { row.pageNo = 1; });
    for (int k = 0; k < 4; ++k)
        folder.addItem("40063813339" + std::to_string(k), "", 50);
    testsupport::SocketPrinter printer;
    ASSERT_TRUE(printer.ok());
    const auto printed = folder.print("--zpl 127.0.0.1:" + std::to_string(printer.port()) + " --dpi 203");
    ASSERT_EQ(printed.exitCode, 0) << printed.output;
    const std::vector<std::string> jobs = printer.waitForJobs(1, 60000);
    ASSERT_EQ(jobs.size(), 1u);
    const auto written = folder.print("--zpl-file same.zpl");
    ASSERT_EQ(written.exitCode, 0) << written.output;
    EXPECT_EQ(jobs[0], testsupport::readFile(folder.file("same.zpl")));
    EXPECT_EQ(zplLabels(jobs[0]).size(), 100u);
    EXPECT_LT(jobs[0].size(), 200u * 1024) << "under 1 KB a label";
    // A second connection never came.
    EXPECT_EQ(printer.waitForJobs(2, 500).size(), 1u);
}

// A printer that refuses, does not answer within 10 s or drops the connection mid-job: the
// message names it by host and port and says how many pages went out before.
TEST(PrintCommand, AZplPrinterThatFailsIsNamedWithThePagesSent)
{
    LabelFolder folder;
    storeZplRoll(folder);
    folder.addItem("400638133393", "", 200);
    const struct {
        FaultyPrinter::Behaviour behaviour;
        const char* says;
        bool nonePrinted;
    } cases[] = {
        {FaultyPrinter::refuses, "無法連線", true},
        {FaultyPrinter::neverAnswers, "在時限內沒有回應 (10 秒)", true},
        {FaultyPrinter::dropsMidJob, "中途中斷連線", false},
    };
    for (const auto& c : cases) {
        FaultyPrinter printer(c.behaviour);
        ASSERT_GT(printer.port(), 0);
        const std::string where = "127.0.0.1:" + std::to_string(printer.port());
        const auto printed = folder.print("--zpl " + where);
        EXPECT_EQ(printed.exitCode, 1) << printed.output;
        EXPECT_NE(printed.output.find("tolvane print: ZPL 印表機 " + where + " " + c.says), std::string::npos)
            << printed.output;
        const std::size_t sent = printed.output.find("已送出 ");
        ASSERT_NE(sent, std::string::npos) << printed.output;
        if (c.nonePrinted) {
            EXPECT_NE(printed.output.find("已送出 0 頁."), std::string::npos) << printed.output;
        } else {
            EXPECT_EQ(printed.output.find("已送出 0 頁."), std::string::npos) << printed.output;
        }
    }
}
