/*
 * Writes grids with writeXlsFile and reads them back with olefile's strict check, xlrd and our
 * readXlsFile, which must all agree with the rows written. The cases cover texts that look like
 * numbers or formulas, a full sheet with long texts, the longest first text, limits that make the
 * writer refuse, a Big5 code page and replacing a file. A refusal or failure must leave the folder
 * as it was.
 */
#include "items/XlsWriter.h"
#include "GridRows.h"
#include "XlsOracle.h"
#include "items/BiffWorkbook.h"
#include "items/XlsFileError.h"
#include "items/XlsReader.h"
#include "platform/CodePage.h"
#include "platform/StringGrid.h"
#include "support/PinnedCodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Texts that must stay texts: leading zeros, a comma, quotes, a character outside the BMP, a
// leading =, numbers in several spellings, a line break and outer spaces.
const std::vector<std::vector<std::string>> kTrickyRows = {
    {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"},
    {"0012345678905", "紅茶, 大杯", "Café", "", "😀 非 BMP", "=1+1", "0.50", "1"},
    {"4710088123456", "第一行\n第二行", "他說 \"好\"", " 前後空白 ", "123", "1E5", "", "-3"},
};

// Every cell comes back from xlrd and from our reader as text, exactly as written.
TEST(XlsWriter, ReadBackByOtherReaders)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("items.xls");
    writeXlsFile(file, gridOf(kTrickyRows));
    EXPECT_EQ(olefileDefects(file), "");

    XlrdSheet sheet = xlrdRead(file);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.sheets, 1);
    EXPECT_EQ(sheet.sheetName, "Sheet1");
    // Types 0 and 1 only: the two empty cells read as empty, and every other cell, numbers
    // included, reads as text.
    EXPECT_EQ(sheet.cellTypes, (std::set<int>{0, 1}));
    EXPECT_EQ(sheet.rows, kTrickyRows);

    EXPECT_EQ(sheetRows(readXlsFile(file)), kTrickyRows);
}

// Thousands of distinct texts spill the string table over many continuation records,
// and a file above 7 MB needs extra allocation-table sectors.
TEST(XlsWriter, LargeSheetsAndLongTexts)
{
    testsupport::TempDir dir;
    std::vector<std::vector<std::string>> rows = {kTrickyRows[0]};
    // 65,535 item rows plus the heading make 65,536 rows, and every third string2 is empty.
    for (int i = 1; i <= 65535; ++i) {
        std::string n = std::to_string(i);
        rows.push_back(
            {"00" + n, "品名" + n, i % 3 ? "Café" + n : "", "s3", "s4", "s5", "s6", std::to_string(i % 100)});
    }
    std::string chinese;
    for (int i = 0; i < 8000; ++i)
        chinese += "長";
    // Long texts of 8,000 wide characters, of 16,000 narrow ones, and of the wide ones with one
    // narrow character at the end.
    rows[40000][3] = chinese;
    rows[40001][3] = std::string(16000, 'x');
    rows[40002][3] = chinese + "x";
    const std::string file = dir.file("big.xls");
    writeXlsFile(file, gridOf(rows));
    EXPECT_GT(fs::file_size(file), 7u * 1024 * 1024);
    EXPECT_EQ(olefileDefects(file), "");

    XlrdSheet sheet = xlrdRead(file);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.cellTypes, (std::set<int>{0, 1}));
    ASSERT_EQ(sheet.rows.size(), 65536u);
    // EXPECT_TRUE on == so that a failure prints one line rather than every row.
    EXPECT_TRUE(sheet.rows == rows) << "xlrd read different cells";

    EXPECT_TRUE(sheetRows(readXlsFile(file)) == rows) << "our reader read different cells";
}

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// However long the sheet's first text (up to a full cell), it starts in the string
// table's own record, where xlrd looks for the first text.
TEST(XlsWriter, LongFirstText)
{
    testsupport::TempDir dir;
    // A full cell is 32,767 長, or 16,383 emoji of two UTF-16 units each plus x, again 32,767
    // units.
    for (const std::string& first :
         {std::string(20000, 'x'), repeated("長", 8218), repeated("長", 32767), repeated("😀", 16383) + "x"}) {
        // The long text is both a heading and an item's cell, so it is also a text used twice.
        const std::vector<std::vector<std::string>> rows = {{first, "字串一"}, {"A1", first}, {"A2", "短"}};
        const std::string file = dir.file("long.xls");
        writeXlsFile(file, gridOf(rows, 2));
        XlrdSheet sheet = xlrdRead(file);
        ASSERT_TRUE(sheet.ok) << sheet.error;
        EXPECT_TRUE(sheet.rows == rows) << "xlrd read different cells, first text of " << first.size() << " bytes";
        EXPECT_TRUE(sheetRows(readXlsFile(file)) == rows) << "our reader read different cells";
    }
}

// A grid that one worksheet cannot hold is refused; nothing is cut, and an existing
// file and its folder stay as they were.
TEST(XlsWriter, RefusalKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("items.xls");
    testsupport::writeFile(file, "old contents");

    // One row past biff::kMaxRows, with a cell set in each row.
    StringGrid tooManyRows(9, biff::kMaxRows + 1);
    for (int r = 0; r < tooManyRows.rowCount(); ++r)
        tooManyRows.setCell(1, r, "A");
    StringGrid tooLongCell(9, 2);
    tooLongCell.setCell(1, 1, std::string(biff::kMaxCellChars + 1, 'x'));

    for (const StringGrid* grid : {&tooManyRows, &tooLongCell}) {
        try {
            writeXlsFile(file, *grid);
            ADD_FAILURE() << "no error";
        } catch (const XlsFileError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
        EXPECT_EQ(testsupport::readFile(file), "old contents");
    }
    // A path whose folder does not exist also throws, and the folder is not made, as the count
    // below shows.
    EXPECT_THROW(writeXlsFile(dir.file("no-such-folder/items.xls"), gridOf(kTrickyRows)), XlsFileError);
    // Only items.xls is in the folder, so the failed writes left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// On a Big5 system the texts are Big5 inside the program and Unicode in the file.
TEST(XlsWriter, Big5TextsBothWays)
{
    const std::vector<std::vector<std::string>> rows = {
        {"條碼", "字串一"}, {"0012345678905", "許功蓋 鋼筆"}, {"A2", "第一行\n第二行"}};
    testsupport::TempDir dir;
    const std::string file = dir.file("big5.xls");
    {
        // The Big5 code page holds only inside this block; xlrd reads the file after it.
        testsupport::PinnedCodePage big5("BIG5");
        writeXlsFile(file, gridOf(rows, 2));
        const ItemSheet back = readXlsFile(file);
        const std::vector<Item> items = sheetItems(back);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].strings[0], codepage::fromUtf8("許功蓋 鋼筆"));
        // Five Chinese characters of two Big5 bytes each plus one space make 11 bytes.
        EXPECT_EQ(items[0].strings[0].size(), 11u);
        // sheetRows still gives the same UTF-8 texts that were written.
        EXPECT_EQ(sheetRows(back), rows);
    }
    XlrdSheet sheet = xlrdRead(file);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.rows, rows);
}

TEST(XlsWriter, ReplacesAnExistingFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("items.xls");
    testsupport::writeFile(file, "old contents");
    writeXlsFile(file, gridOf(kTrickyRows));
    XlrdSheet sheet = xlrdRead(file);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.rows, kTrickyRows);
    // One entry: the new file took the old one's place without leaving a second file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

} // namespace
