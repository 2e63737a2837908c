/*
 * Tests the .xls reader from cell text up. It covers how celltext turns a number or a number
 * format into what the user sees, and how readXlsFile fills an ItemSheet from sample workbooks
 * made by xlwt. It also covers how formula results, long split strings and refused or unreadable
 * files come out. One workbook stream is built here record by record and wrapped in a compound
 * file, so that xlrd and our reader are compared on the same bytes.
 */
#include "items/XlsReader.h"
#include "GridRows.h"
#include "XlsOracle.h"
#include "items/BiffRecords.h"
#include "items/CellText.h"
#include "items/CompoundFile.h"
#include "items/ItemFiles.h"
#include "items/LittleEndian.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Folder of the sample workbooks, under the test-data path the build defines.
const std::string kData = std::string(TOLVANE_TEST_DATA) + "/items/";

TEST(XlsReader, NumbersAsTheUserTypedThem)
{
    // At most fifteen significant digits are shown, in plain digits up to 2.5e20 and in exponent
    // form from 1e21. Small values such as 1e-05 also take an exponent, and -0.0 shows as 0. 0.1 +
    // 0.2 is 0.30000000000000004 as a double and rounds to 0.3 at fifteen digits.
    const std::pair<double, const char*> cases[] = {
        {4710088123456.0, "4710088123456"},
        {3.0, "3"},
        {-7.0, "-7"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.3"},
        {1e-05, "1E-5"},
        {9007199254740991.0, "9007199254740991"},
        {123456789012345678.0, "123456789012346000"}, // only 15 digits carry meaning
        {2.5e20, "250000000000000000000"},
        {1e21, "1E21"},
        {-1234.5, "-1234.5"},
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(celltext::number(value), text) << value;
}

// Written by xlwt: numbers are number cells there, texts shared strings.
TEST(XlsReader, LongNumbersAndChineseTexts)
{
    const std::vector<std::vector<std::string>> expected = {
        {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"},
        {"4710088123456", "紅茶 330ml", "統一企業", "0.5", "1E-5", "-7", "0012345678905", "3"},
        {"123456789012346000", "烏龍茶\n無糖", "中文字串四", "250000000000000000000", "", "", "=1+1", "12"},
    };
    EXPECT_EQ(sheetRows(readXlsFile(kData + "numbers-chinese.xls")), expected);
}

// The sheet holds the headings and the item rows, which end at the first empty column A.
TEST(XlsReader, SheetTakesTheItemRows)
{
    const ItemSheet gap = readXlsFile(kData + "gap-row5.xls");
    // rowCount includes the heading row, as the heading-only file's count of 1 shows; here four
    // rows come before the empty column A.
    EXPECT_EQ(gap.rowCount(), 4u);
    EXPECT_EQ(gap.columnCount(), 8u);
    EXPECT_EQ(gap.cell(3, 0), "B3");
    EXPECT_EQ(gap.cell(3, 1), "x3");
    EXPECT_EQ(readXlsFile(kData + "heading-only.xls").rowCount(), 1u);
}

// Made by xlwt, whose formats xlrd also reads as dates: the number format of a cell's XF
// decides whether its number reads as a date, a time, both or a number.
TEST(XlsReader, DatesAndTimesByTheirFormats)
{
    // Each text follows the number format of its cell: a date, a date with a time, or a time
    // alone; a boolean reads TRUE.
    const std::vector<std::vector<std::string>> expected = {
        {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"},
        {"D1", "2024-01-31", "2024-01-31 08:30:15", "18:00:00", "2024-01-31", "2024-01-31", "1500", "2"},
        {"D2", "TRUE", "1900-01-01", "1900-03-01", "", "", "", "1"},
    };
    EXPECT_EQ(sheetRows(readXlsFile(kData + "dates.xls")), expected);
    EXPECT_EQ(sheetRows(readXlsFile(kData + "dates-1904.xls")),
              (std::vector<std::vector<std::string>>{{"條碼", ""}, {"E1", "2024-01-31 12:00:00"}}));
}

TEST(XlsReader, FormatCodes)
{
    using celltext::Shown;
    // Characters inside quotes or after a backslash do not count, so "day" and \d leave a number,
    // and the d in [Red] makes no date. m beside s, as in mm:ss, reads as minutes. A [$-404]
    // prefix or quoted Chinese units hide no date or time.
    const std::pair<const char*, Shown> cases[] = {
        {"General", Shown::Number},
        {"0.00E+00", Shown::Number},
        {"#,##0.00;[Red]-#,##0.00", Shown::Number},
        {"yyyy/m/d", Shown::Date},
        {"mmm-yy", Shown::Date},
        {"[$-404]e/m/d", Shown::Date},
        {"yyyy\"年\"m\"月\"d\"日\"", Shown::Date},
        {"h:mm AM/PM", Shown::Time},
        {"[h]:mm:ss", Shown::Time},
        {"mm:ss", Shown::Time},
        {"上午/下午hh\"時\"mm\"分\"", Shown::Time},
        {"yyyy-mm-dd hh:mm", Shown::DateTime},
        {"\"day\" 0", Shown::Number},
        {"0\\d", Shown::Number},
    };
    for (auto [code, shown] : cases)
        EXPECT_EQ(celltext::shownBy(code), shown) << code;
}

// Formula cells read as their last result. Excel writes a text result in a String
// record after the formula; xlrd reads the same results from this file.
TEST(XlsReader, FormulaResults)
{
    using le::put16;
    using le::put32;
    // Appends one BIFF record: a 16-bit little-endian id, the 16-bit length of the data, then the
    // data.
    auto record = [](std::string& out, unsigned id, const std::string& data) {
        put16(out, id);
        put16(out, static_cast<unsigned>(data.size()));
        out += data;
    };
    // Row, column and XF index of a cell; every cell here uses XF 15, the one XF written unlike
    // the fifteen before it.
    auto cell = [](unsigned row, unsigned col) {
        std::string d;
        put16(d, row);
        put16(d, col);
        put16(d, 15);
        return d;
    };
    // A Formula record: the cell, its 8-byte last result, flags, four more bytes and an expression
    // length of 0.
    auto formula = [&](unsigned row, unsigned col, const std::string& result) {
        std::string d = cell(row, col) + result;
        put16(d, 0); // flags
        put32(d, 0);
        put16(d, 0); // no expression
        return d;
    };
    // An 8-byte result that is not a number: type at byte 0, value at byte 2 and 0xFFFF in the
    // last two bytes. As the expected rows show, type 0 means the text follows in a String record,
    // type 1 is a boolean and type 2 an error code.
    auto special = [](unsigned type, unsigned value) {
        std::string r;
        r.push_back(static_cast<char>(type));
        r.push_back(0);
        r.push_back(static_cast<char>(value));
        r.append(3, '\0');
        put16(r, 0xFFFF);
        return r;
    };
    // A BOF's data, with the BIFF version at offset 0 and the substream kind at offset 2; it is
    // reused for the worksheet with only the kind changed.
    std::string bof(16, '\0');
    le::patch16(bof, 0, biff::kBiff8Version);
    std::string globals, sheet;
    le::patch16(bof, 2, biff::kGlobalsSubstream);
    record(globals, biff::kBof, bof);
    for (int i = 0; i < 16; ++i) {
        std::string xf(20, '\0');
        le::patch16(xf, 4, i < 15 ? 0xFFF5 : 0x0001);
        record(globals, biff::kXf, xf);
    }
    std::string boundSheet;
    put32(boundSheet, 0);
    boundSheet += std::string("\0\0\x02\0AB", 6);
    // The BoundSheet's first field, the sheet's position in the stream, sits after the 4-byte
    // record header and is patched once the globals end.
    const std::size_t sheetPosAt = globals.size() + 4;
    record(globals, biff::kBoundSheet, boundSheet);
    record(globals, biff::kEof, {});
    // The worksheet starts right where the globals end, EOF included, so that size is its
    // position.
    le::patch32(globals, sheetPosAt, static_cast<std::uint32_t>(globals.size()));

    le::patch16(bof, 2, biff::kWorksheetSubstream);
    record(sheet, biff::kBof, bof);
    record(sheet, biff::kLabel, cell(0, 0) + std::string("\x02\0\0F1", 5));
    std::string number(8, '\0');
    le::patch32(number, 4, 0x400C0000); // 3.5
    record(sheet, biff::kFormula, formula(0, 1, number));
    record(sheet, biff::kFormula, formula(0, 2, special(0, 0)));
    std::string text;
    // Six characters (總, 計, space, a, b, c), a flag of 1 for 16-bit characters, then each UTF-16
    // unit.
    put16(text, 6);
    text.push_back(1);
    for (char16_t c : std::u16string(u"總計 abc"))
        put16(text, c);
    record(sheet, biff::kString, text);
    record(sheet, biff::kFormula, formula(0, 3, special(1, 1)));
    record(sheet, biff::kFormula, formula(0, 4, special(2, 0x2A)));
    record(sheet, biff::kEof, {});

    std::string stream = globals + sheet;
    stream.resize(4096, '\0');
    testsupport::TempDir dir;
    const std::string file = dir.file("formulas.xls");
    testsupport::writeFile(file, cfb::singleStreamFile(u"Workbook", stream));

    XlrdSheet xlrd = xlrdRead(file);
    ASSERT_TRUE(xlrd.ok) << xlrd.error;
    // xlrd gives the boolean as 1 and the error as its code 42 (0x2A), where our reader gives TRUE
    // and #N/A.
    EXPECT_EQ(xlrd.rows, (std::vector<std::vector<std::string>>{{"F1", "3.5", "總計 abc", "1", "42"}}));
    EXPECT_EQ(sheetRows(readXlsFile(file)),
              (std::vector<std::vector<std::string>>{{"F1", "3.5", "總計 abc", "TRUE", "#N/A"}}));
}

// Made by xlwt: a 20,000-character text split over three string-table records.
TEST(XlsReader, LongTextReadWhole)
{
    const ItemSheet sheet = readXlsFile(kData + "split-string.xls");
    // The 20,000 characters must be joined across the continuation records, and the rows after the
    // split text must still be read.
    ASSERT_EQ(sheet.rowCount(), 600u);
    EXPECT_EQ(sheet.cell(590, 0), "D590");
    EXPECT_EQ(sheet.cell(590, 1), std::string(20000, 'x'));
}

// An encrypted workbook (.xls, or an .xlsx, which Excel encrypts into a compound file)
// and one of Excel 5.0/95 say so.
TEST(XlsReader, RefusedWorkbooksSayWhy)
{
    // A globals BOF of the given version and, when encrypted, a FilePass record, padded to 4096
    // bytes.
    auto stream = [](unsigned version, bool encrypted) {
        std::string out, bof(16, '\0');
        le::patch16(bof, 0, version);
        le::patch16(bof, 2, biff::kGlobalsSubstream);
        le::put16(out, biff::kBof);
        le::put16(out, 16);
        out += bof;
        if (encrypted) {
            le::put16(out, biff::kFilePass);
            le::put16(out, 6);
            out += std::string("\x01\0\x01\0\x01\0", 6);
        }
        out.resize(4096, '\0');
        return out;
    };
    testsupport::TempDir dir;
    // An EncryptedPackage stream stands for an encrypted .xlsx. A BIFF5 BOF is refused as old
    // whether its stream is named Book or Workbook.
    const std::pair<std::string, std::string> files[] = {
        {"encrypted.xls", cfb::singleStreamFile(u"Workbook", stream(biff::kBiff8Version, true))},
        {"encrypted.xlsx", cfb::singleStreamFile(u"EncryptedPackage", std::string(4096, '\x55'))},
        {"excel95.xls", cfb::singleStreamFile(u"Book", stream(biff::kBiff5Version, false))},
        {"excel95-as-workbook.xls", cfb::singleStreamFile(u"Workbook", stream(biff::kBiff5Version, false))},
    };
    const char* reasons[] = {"活頁簿有密碼保護", "活頁簿有密碼保護",
                             "是舊版 Excel (5.0/95 以前) 的活頁簿, 請先另存為 Excel 97-2003 或 .xlsx 格式",
                             "是舊版 Excel (5.0/95 以前) 的活頁簿, 請先另存為 Excel 97-2003 或 .xlsx 格式"};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        const std::string path = dir.file(files[i].first);
        testsupport::writeFile(path, files[i].second);
        try {
            // readItemFile is used, so the refusals hold for the general entry point and for a
            // name ending .xlsx.
            readItemFile(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const XlsFileError& e) {
            // The message is a fixed prefix, the path, a colon and the reason for files[i].
            EXPECT_EQ(codepage::toUtf8(e.what()), "無法讀取檔案 " + path + ": " + reasons[i]);
        }
    }
}

TEST(XlsReader, UnreadableFilesNameTheFile)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("text.xls"), "barcode,count\nA1,1\n");
    testsupport::writeFile(dir.file("empty.xls"), "");
    // A damaged sample, a CSV text under an .xls name, an empty file, a file that does not exist
    // and a folder; each error must name the path.
    const std::string files[] = {kData + "damaged.xls", dir.file("text.xls"), dir.file("empty.xls"),
                                 dir.file("missing.xls"), dir.path()};
    for (const std::string& file : files) {
        try {
            readXlsFile(file);
            ADD_FAILURE() << "no error for " << file;
        } catch (const XlsFileError& e) {
            std::string text = codepage::toUtf8(e.what());
            EXPECT_NE(text.find(file), std::string::npos) << text;
            EXPECT_NE(text.find("無法讀取檔案"), std::string::npos) << text;
        }
    }
}

} // namespace
