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

#include "LabelFolder.h"
#include "ProgramProcess.h"
#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "labels/PrinterCalibration.h"
#include "support/DatabaseInFolder.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"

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
        {"--printer P --pdf out.pdf", 2, "--printer 和 --pdf 只能用其中一個."},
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

// The check before printing, made from the shell: a string over the bars of the label that
// starts on cell 5 of a half-used sheet is listed by its barcode and the cell it would land
// in, and nothing is printed.
TEST(PrintCommand, ALayoutProblemIsListedByCellAndNothingPrints)
{
    LabelFolder folder;
    folder.editLayout([](Barcode5Setup& row) {
        row.string1H = 12;
        row.string1V = 13;
        row.printString = true;
    });
    folder.addItem("TOLV-A", "特價", 1);
    testsupport::writeFile(folder.file("out.pdf"), "an earlier file");
    const auto refused = folder.print("--start 5 --pdf out.pdf");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.output, "tolvane print: 列印前檢查出這些問題, 沒有列印任何標籤:\n"
                              "  條碼 TOLV-A, 第 1 頁第 5 格: 字串「特價」蓋住條碼.\n");
    EXPECT_EQ(testsupport::readFile(folder.file("out.pdf")), "an earlier file");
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
                             "  print(p[\"item\"], p[\"sheet\"], p[\"cell\"], p[\"kind\"], p[\"message\"], sep=\"|\")'";
    const auto run = [&](const std::string& args) {
        return testsupport::runCommand("cd '" + folder.path() + "' && env -u DISPLAY " TOLVANE_EXE " print --json " +
                                       args + read);
    };
    auto problems = run("--start 5 --pdf out.pdf");
    EXPECT_EQ(problems.output, "TOLV-A|1|5|error|條碼 TOLV-A, 第 1 頁第 5 格: 字串「特價」蓋住條碼.\n");
    EXPECT_EQ(testsupport::readFile(folder.file("err.txt")), "");

    folder.editLayout([](Barcode5Setup& row) { row.code = 5; }); // EAN13
    folder.addItem("12\"A", "", 1);
    problems = run("--pdf out.pdf");
    EXPECT_EQ(problems.output, "TOLV-A|None|None|error|條碼 TOLV-A (EAN13): EAN13 條碼的首字串必須是數字.\n"
                               "12\"A|None|None|error|條碼 12\"A (EAN13): EAN13 條碼的首字串必須是數字.\n");
    problems = run("--db nowhere.mem --pdf out.pdf");
    EXPECT_EQ(problems.output, "None|None|None|error|找不到資料庫: nowhere.mem\n");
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
