/*
 * Reads spreadsheet files with readItemFile and compares every cell, as text, with what the sheet
 * shows. Files made by other programs come from the test data folder, and hand-built workbooks are
 * zipped at run time by Python scripts so that exact XML forms can be tested. sheetRows returns
 * all rows including the heading, and sheetItems returns items whose strings follow the desktop
 * code page. The tests check that numbers, dates, times, booleans, formulas and escapes are shown
 * as a sheet would show them, that the first worksheet's rows end where the item rows end, that a
 * cell over 32767 characters is refused, and that the file type is decided by content, with
 * XlsFileError messages.
 */
#include "GridRows.h"
#include "items/ItemFiles.h"
#include "items/XlsFileError.h"
#include "platform/CodePage.h"
#include "support/PinnedCodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Rows = std::vector<std::vector<std::string>>;
const std::string kData = std::string(TOLVANE_TEST_DATA) + "/items/";
// The eight column headings of an item sheet, in column order.
const std::vector<std::string> kHeading = {"條碼",   "字串一", "字串二", "字串三",
                                           "字串四", "字串五", "字串六", "列印數量"};

// Cells come back as UTF-8 text, padded so that each row has the same width.
Rows read(const std::string& path) { return sheetRows(readItemFile(path)); }

// Made by openpyxl and odfpy (see tests/data/items/README): texts, numbers as typed,
// dates and times by their formats, repeated rows and cells, and the item rows ending
// at the first row without column A.
TEST(OfficeReader, FilesOfOtherPrograms)
{
    // Values are expected as displayed: "1E-5" and "0012345678905" stay as typed, the count "x" in
    // G3 stays text, and H2 appears twice because the sheet repeats that row.
    const std::pair<const char*, Rows> cases[] = {
        {"numbers-chinese.xlsx",
         {kHeading,
          {"4710088123456", "紅茶 330ml", "統一企業", "0.5", "1E-5", "-7", "0012345678905", "3"},
          {"123456789012346000", "烏龍茶\n無糖", "2024-01-31", "2024-01-31 08:30:15", "18:00:00", "TRUE", "", "12"},
          {"G3", "", "2024-01-31", "", "", "", "", "x"}}},
        {"dates-1904.xlsx", {{"條碼", ""}, {"E1", "2024-01-31 12:00:00"}}},
        {"items.ods",
         {kHeading,
          {"H1", "第一行\n第二行", "0.5", "2024-01-31", "18:00:00", "TRUE", "a   b\tc", "3"},
          {"H2", "同", "同", "", "", "", "", "1"},
          {"H2", "同", "同", "", "", "", "", "1"},
          {"H4", "", "2024-01-31 08:30:15", "", "", "", "", "2"}}},
    };
    for (const auto& [file, rows] : cases)
        EXPECT_EQ(read(kData + file), rows) << file;
    Rows items10 = read(kData + "items10.xlsx");
    // Eleven rows are the heading plus ten items, so index 10 is the tenth item.
    ASSERT_EQ(items10.size(), 11u);
    EXPECT_EQ(items10[10], (std::vector<std::string>{"A010", "品名10", "s2-10", "s3", "s4", "s5", "s6", "10"}));
}

// On a Big5 desktop the Unicode of the files becomes Big5.
TEST(OfficeReader, Big5Desktop)
{
    testsupport::PinnedCodePage big5("BIG5");
    const std::pair<const char*, const char*> cases[] = {{"numbers-chinese.xlsx", "紅茶 330ml"},
                                                         {"items.ods", "第一行\n第二行"}};
    for (const auto& [file, string1] : cases) {
        // sheetItems drops the heading, so items[0].strings[0] is string1 of the first item row.
        const std::vector<Item> items = sheetItems(readItemFile(kData + file));
        ASSERT_FALSE(items.empty()) << file;
        // The expected text is turned into Big5 with convertExactly, so it compares byte for byte.
        EXPECT_EQ(items[0].strings[0], codepage::convertExactly(string1, "UTF-8", "BIG5")) << file;
    }
}

// The parts of a workbook as Excel writes them, which openpyxl does not: shared strings
// with formatting runs and a phonetic guide, escaped characters, prefixed element
// names, cells without references, parts found only through their relationships,
// formulas with their last results.
TEST(OfficeReader, ExcelStyleWorkbook)
{
    // Builds a workbook with two sheets whose relationship order differs from the sheet order,
    // plus a styles part, shared strings and a data sheet with gaps in its cell references.
    const std::string script = R"PY(
import sys, zipfile
ns = 'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
def rels(items):
    return ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
            ''.join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % i for i in items) + '</Relationships>')
parts = {
 '[Content_Types].xml': '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
 '_rels/.rels': rels([('rId1', rel, 'officeDocument', 'xl/workbook.xml')]),
 'xl/workbook.xml': '<x:workbook %s xmlns:r="%s"><x:sheets><x:sheet name="A" sheetId="1" r:id="rId7"/>'
                    '<x:sheet name="B" sheetId="2" r:id="rId8"/></x:sheets></x:workbook>' % (ns, rel[:-1]),
 'xl/_rels/workbook.xml.rels': rels([('rId8', rel, 'worksheet', '/xl/worksheets/other.xml'),
                                     ('rId7', rel, 'worksheet', 'worksheets/data.xml'),
                                     ('rId2', rel, 'sharedStrings', 'strings.xml'), ('rId3', rel, 'styles', './styles.xml')]),
 'xl/strings.xml': '<x:sst %s><x:si><x:t>條碼</x:t></x:si><x:si><x:r><x:rPr><x:b/></x:rPr><x:t>紅</x:t></x:r>'
                   '<x:r><x:t xml:space="preserve"> 茶 </x:t></x:r><x:rPh sb="0" eb="1"><x:t>ㄏㄨㄥˊ</x:t></x:rPh></x:si>'
                   '<x:si><x:t>第一行_x000D_\n第二行</x:t></x:si><x:si><x:t>0012345678905</x:t></x:si>'
                   '<x:si><x:t>a_x005F_x0041_b</x:t></x:si></x:sst>' % ns,
 'xl/styles.xml': '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts>'
                  '<numFmt numFmtId="180" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/></numFmts>'
                  '<cellStyleXfs><xf numFmtId="14"/></cellStyleXfs>'
                  '<cellXfs><xf numFmtId="0"/><xf numFmtId="180"/><xf numFmtId="14"/></cellXfs></styleSheet>',
 'xl/worksheets/data.xml': '<x:worksheet %s><x:sheetData><x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row>'
   '<x:row r="2"><x:c r="A2" t="s"><x:v>3</x:v></x:c><x:c t="s"><x:v>1</x:v></x:c><x:c t="s"><x:v>2</x:v></x:c>'
   '<x:c r="E2" t="str"><x:f>A2&amp;"x"</x:f><x:v>0012345678905x</x:v></x:c><x:c r="F2" t="e"><x:f>1/0</x:f>'
   '<x:v>#DIV/0!</x:v></x:c><x:c r="G2" s="1"><x:v>45322</x:v></x:c><x:c r="H2"><x:f>1+1</x:f><x:v>2</x:v></x:c>'
   '<x:c r="Z2" t="s"><x:v>4</x:v></x:c></x:row><x:row><x:c r="A3" t="s"><x:v>4</x:v></x:c>'
   '<x:c r="B3" t="inlineStr"><x:is><x:r><x:t>inline</x:t></x:r><x:r><x:t> 字</x:t></x:r></x:is></x:c>'
   '<x:c r="C3" s="2"><x:v>45322.5</x:v></x:c><x:c r="D3" t="d"><x:v>2024-01-31T08:30:00</x:v></x:c>'
   '<x:c r="E3" t="b"><x:v>0</x:v></x:c><x:c r="H3" t="n"><x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>' % ns,
 'xl/worksheets/other.xml': '<x:worksheet %s><x:sheetData><x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>no'
                            '</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>' % ns,
}
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for name, text in parts.items():
        z.writestr(name, text)
)PY";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("make.py"), script);
    // The script writes excel.xlsx into the temporary folder; a non-zero exit stops the test.
    ASSERT_EQ(
        testsupport::runCommand("/usr/bin/python3 " + dir.file("make.py") + " " + dir.file("excel.xlsx")).exitCode, 0);
    // Only sheet A (data.xml) is read, so "no" from other.xml never appears. B2 and C2 follow A2
    // because they have no reference; the formatting runs join as "紅 茶 " and the phonetic guide is
    // dropped. _x000D_ becomes \r, and _x005F_ escapes the underscore, which leaves "a_x0041_b".
    // G2 uses custom format 180 and C3 uses format 14, so 45322 and 45322.5 both show as
    // 2024-01-31. Z2 lies past H and is not read, and row 1 is padded to eight cells.
    EXPECT_EQ(read(dir.file("excel.xlsx")),
              (Rows{{"條碼", "", "", "", "", "", "", ""},
                    {"0012345678905", "紅 茶 ", "第一行\r\n第二行", "", "0012345678905x", "#DIV/0!", "2024-01-31", "2"},
                    {"a_x0041_b", "inline 字", "2024-01-31", "2024-01-31 08:30:00", "FALSE", "", "", "7"}}));
}

// A cell written with _xHHHH_ escapes, seven bytes a character, is as long as what it
// stands for: a full cell reads whole, a longer one is refused, not cut short.
TEST(OfficeReader, EscapedCellsKeepTheirLength)
{
    const std::string script = R"PY(
import sys, zipfile
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
for name, n in (('full.xlsx', 32767), ('long.xlsx', 32768)):
    with zipfile.ZipFile(sys.argv[1] + '/' + name, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('xl/workbook.xml', '<workbook %s><sheets><sheet name="S" sheetId="1"/></sheets></workbook>' % NS)
        z.writestr('xl/worksheets/sheet1.xml', '<worksheet %s><sheetData><row><c t="inlineStr"><is><t>A</t></is></c></row>'
                   '<row><c t="inlineStr"><is><t>B</t></is></c><c t="inlineStr"><is><t>%s</t></is></c></row>'
                   '</sheetData></worksheet>' % (NS, '_x0041_' * n))
)PY";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("make.py"), script);
    // Both files are written into the folder passed as the script's argument.
    ASSERT_EQ(testsupport::runCommand("/usr/bin/python3 " + dir.file("make.py") + " " + dir.path()).exitCode, 0);
    // 32767 escapes of seven bytes each, 229369 bytes in all, read as 32767 letters; row 1 is
    // padded to the width of row 2.
    EXPECT_EQ(read(dir.file("full.xlsx")), (Rows{{"A", ""}, {"B", std::string(32767, 'A')}}));
    try {
        read(dir.file("long.xlsx"));
        ADD_FAILURE() << "a cell of 32,768 characters read";
    } catch (const XlsFileError& e) {
        // The refusal names the file and row 2, where the over-long cell sits.
        EXPECT_EQ(codepage::toUtf8(e.what()),
                  "無法讀取檔案 " + dir.file("long.xlsx") + ": 第 2 列有儲存格超過 32767 個字元");
    }
}

// What a file holds decides over its name: a workbook saved under the other extension
// still reads, and the messages say what a file is not.
TEST(OfficeReader, ContentDecidesOverTheName)
{
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    fs::copy_file(kData + "items10.xlsx", dir.file("renamed.xls"));
    fs::copy_file(kData + "items10.xls", dir.file("renamed.xlsx"));
    fs::copy_file(kData + "items.ods", dir.file("renamed.csv"));
    // Each copy is read by its content: the workbooks give eleven rows, and the spreadsheet under
    // a .csv name gives its heading plus four rows.
    EXPECT_EQ(read(dir.file("renamed.xls")).size(), 11u);
    EXPECT_EQ(read(dir.file("renamed.xlsx")).size(), 11u);
    EXPECT_EQ(read(dir.file("renamed.csv")).size(), 5u);

    // Plain text saved under a workbook extension must be refused rather than read as
    // comma-separated text.
    testsupport::writeFile(dir.file("text.xlsx"), "barcode\nA1\n");
    testsupport::writeFile(dir.file("text.ods"), "barcode\nA1\n");
    for (const char* name : {"text.xlsx", "text.ods"}) {
        try {
            read(dir.file(name));
            ADD_FAILURE() << "no error for " << name;
        } catch (const XlsFileError& e) {
            // rfind with position 0 checks only the start of the message, which is the file name
            // followed by the statement that the file is not a valid compressed archive.
            EXPECT_EQ(codepage::toUtf8(e.what()).rfind("無法讀取檔案 " + dir.file(name) + ": 不是有效的壓縮檔", 0), 0u)
                << codepage::toUtf8(e.what());
        }
    }
}

} // namespace
