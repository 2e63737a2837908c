#include "items/CsvReader.h"
#include "GridRows.h"
#include "items/ItemFiles.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "support/PinnedCodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::PinnedCodePage;

const std::string kData = std::string(TOLVANE_TEST_DATA) + "/items/";

struct CsvCase {
    const char* name;
    std::string input;
    CsvRows rows;
};

TEST(CsvReader, Dialect)
{
    const CsvCase cases[] = {
        {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"LF without last line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"CR alone", "a\rb\r", {{"a"}, {"b"}}},
        {"quoted comma and doubled quotes", "\"x,y\",\"he said \"\"hi\"\"\"\n", {{"x,y", "he said \"hi\""}}},
        {"line breaks inside quotes are kept", "\"one\r\ntwo\",z\n\"3\n4\"\n", {{"one\r\ntwo", "z"}, {"3\n4"}}},
        {"empty fields", "a,,\n,\n", {{"a", "", ""}, {"", ""}}},
        {"blank lines are empty rows", "\n\nA\n", {{""}, {""}, {"A"}}},
        {"empty text", "", {}},
        {"quote inside a plain field is text", "ab\"c,d\n", {{"ab\"c", "d"}}},
        {"empty quoted field", "\"\",x\n", {{"", "x"}}},
        {"unclosed quote keeps the rest", "\"open,x\ny", {{"open,x\ny"}}},
        {"spaces are data", " 3 , a\n", {{" 3 ", " a"}}},
    };
    for (const CsvCase& c : cases) {
        EXPECT_EQ(parseCsv(c.input), c.rows) << c.name;
        // The file comes in pieces that may end anywhere: inside quotes, between CR and LF.
        for (std::size_t piece = 1; piece <= 3; ++piece) {
            CsvRows rows;
            CsvParser parser([&](std::vector<std::string>& row) {
                rows.push_back(row);
                return true;
            });
            for (std::size_t at = 0; at < c.input.size(); at += piece)
                parser.feed(std::string_view(c.input).substr(at, piece));
            parser.finish();
            EXPECT_EQ(rows, c.rows) << c.name << ", " << piece << " bytes a piece";
        }
    }
}

// Written by Python's csv module with a byte-order mark and CRLF.
TEST(CsvReader, Utf8FileWithByteOrderMark)
{
    const ItemSheet sheet = readCsvFile(kData + "dialect-bom-crlf.csv");
    ASSERT_EQ(sheet.rowCount(), 3u);
    ASSERT_EQ(sheet.columnCount(), 8u);
    EXPECT_EQ(sheet.cell(0, 0), "條碼"); // no mark left in A1
    EXPECT_EQ(sheet.cell(0, 7), "列印數量");
    EXPECT_EQ(sheet.cell(1, 0), "0012345678905");
    EXPECT_EQ(sheet.cell(1, 1), "紅茶, 大杯");
    EXPECT_EQ(sheet.cell(1, 2), "他說 \"好\"");
    EXPECT_EQ(sheet.cell(1, 3), "第一行\r\n第二行");
    EXPECT_EQ(sheet.cell(1, 7), " 3");
    EXPECT_EQ(sheet.cell(2, 0), "E2");
}

// The encoding is found from the bytes: Excel on Traditional-Chinese Windows saves Big5
// (code page 950) without a mark, others UTF-8 with or without one. Texts end up in the
// active code page, whichever the desktop's is.
TEST(CsvReader, EncodingFoundFromTheBytes)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("utf8.csv"), "條碼,字串一\nG1,許功蓋\n");
    struct Case {
        const char* codePage;
        std::string file;
        std::string string1; // UTF-8
        std::size_t bytes;   // in the active code page
    };
    const Case cases[] = {
        {"UTF-8", kData + "big5-lf.csv", "許功蓋", 9},
        {"UTF-8", dir.file("utf8.csv"), "許功蓋", 9},
        {"UTF-8", kData + "dialect-bom-crlf.csv", "紅茶, 大杯", 14},
        {"BIG5", kData + "big5-lf.csv", "許功蓋", 6},
        {"BIG5", dir.file("utf8.csv"), "許功蓋", 6},
        {"BIG5", kData + "dialect-bom-crlf.csv", "紅茶, 大杯", 10},
    };
    for (const Case& c : cases) {
        PinnedCodePage pinned(c.codePage);
        const std::vector<Item> items = sheetItems(readCsvFile(c.file));
        ASSERT_FALSE(items.empty()) << c.file;
        EXPECT_EQ(codepage::toUtf8(items[0].strings[0]), c.string1) << c.codePage << " " << c.file;
        EXPECT_EQ(items[0].strings[0].size(), c.bytes) << c.codePage << " " << c.file;
    }
}

// Bytes that are neither UTF-8 nor Big5 (here Latin-1), and a NUL inside a cell, which a
// stored text would silently end at, are refused with the file's name.
TEST(CsvReader, RefusedTexts)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("latin1.csv"), "barcode,name\r\nA1,Caf\xE9\r\n");
    testsupport::writeFile(dir.file("nul.csv"), std::string("barcode,name\nA1,ab\0cd\n", 21));
    const std::pair<std::string, const char*> cases[] = {
        {dir.file("latin1.csv"), "不是 UTF-8 或 Big5 (CP950) 編碼的文字檔"},
        {dir.file("nul.csv"), "第 2 列有儲存格含有空字元 (NUL)"},
    };
    for (const char* codePage : {"UTF-8", "BIG5"}) {
        PinnedCodePage pinned(codePage);
        for (const auto& [file, reason] : cases) {
            try {
                readCsvFile(file);
                ADD_FAILURE() << "no error for " << file;
            } catch (const XlsFileError& e) {
                EXPECT_EQ(codepage::toUtf8(e.what()), "無法讀取檔案 " + file + ": " + reason) << codePage;
            }
        }
    }
}

TEST(CsvReader, UnreadableFileNamesIt)
{
    testsupport::TempDir dir;
    for (const std::string& path : {std::string("/nonexistent/items.csv"), dir.path()}) {
        try {
            readCsvFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const XlsFileError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

// Standard input, the one stream an item list comes through (a pipe from a script), is read
// to its end by the file's rules: the encoding found from the bytes, Big5 among them. A
// workbook cannot come that way and is refused, naming the stream.
TEST(CsvReader, AStreamIsReadLikeACsvFile)
{
    const auto piped = [](const std::string& bytes) {
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        // Written whole before it is read: the texts are smaller than what a pipe holds.
        EXPECT_EQ(::write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends[1]);
        struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{ends[0]};
        return readItemStream(ends[0], codepage::msg("標準輸入"));
    };
    const auto texts = [](const ItemSheet& sheet) {
        std::vector<std::string> out;
        for (const Item& item : sheetItems(sheet))
            out.push_back(item.barcode + "|" + item.strings[0] + "|" + std::to_string(item.count));
        return out;
    };
    const std::string big5 = testsupport::readFile(kData + "big5-lf.csv");
    ASSERT_LT(big5.size(), 60000u); // what a pipe holds
    for (const char* codePage : {"UTF-8", "BIG5"}) {
        PinnedCodePage pinned(codePage);
        const std::vector<std::string> read = texts(piped(big5));
        EXPECT_FALSE(read.empty());
        EXPECT_EQ(read, texts(readCsvFile(kData + "big5-lf.csv"))) << codePage;
    }
    const std::vector<Item> items = sheetItems(piped("條碼,字串一\nP1,甲\nP2,乙\n"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].barcode, "P2");
    EXPECT_EQ(items[1].strings[0], "乙");

    const std::string workbook = testsupport::readFile(kData + "items10.xls").substr(0, 4096);
    try {
        piped(workbook);
        ADD_FAILURE() << "a workbook was read from a pipe";
    } catch (const XlsFileError& e) {
        EXPECT_EQ(std::string(e.what()), "無法讀取檔案 標準輸入: 是試算表活頁簿, 但從管道只能讀取 CSV 文字");
    }
}

} // namespace
