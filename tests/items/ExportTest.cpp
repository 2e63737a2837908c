/*
 * Exercises the export of the item list into .xls, .xlsx and .csv files, and checks each file with
 * outside readers (xlrd, openpyxl, Python's csv module), with this program's own reader and by
 * importing it again. Each test fills the fixture database through add, builds the expected UTF-8
 * rows with shown and heading, and converts them with inCodePage before handing them to runExport.
 * Before calling runExport, a test sets up an ImportWorld with the file to choose and the answers
 * to give. Afterwards it checks the questions, messages and opened files that the ImportWorld
 * recorded.
 */
#include "GridRows.h"
#include "ImportFixture.h"
#include "XlsOracle.h"
#include "db/quarnBuffer.h"
#include "items/ItemFiles.h"
#include "platform/CodePage.h"
#include "support/PinnedCodePage.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// Fixture on the item database whose helpers give the exported rows in two forms: UTF-8 rows for
// comparing with outside readers, and the same rows in the active code page for runExport.
class ExportTest : public ItemDbTest {
protected:
    // Inserts and commits one item, so each call is its own committed row. Cell 0 goes to the
    // barcode and cells 1 to 6 go to string1 to string6. Members with no cell keep the Record's
    // defaults.
    void add(const std::vector<std::string>& cells, std::int16_t count)
    {
        // The buffer holds the converted texts whose pointers the Record keeps, and it lives until
        // insert has run.
        quarnBuffer buffer;
        Record r;
        const char** fields[] = {&r.barcode, &r.string1, &r.string2, &r.string3, &r.string4, &r.string5, &r.string6};
        for (std::size_t i = 0; i < cells.size(); ++i)
            *fields[i] = buffer.put(codepage::fromUtf8(cells[i]).c_str());
        // The remark is given a value that the export leaves out, so the round trip can put it
        // back before comparing.
        r.remark = buffer.put("not exported");
        r.count = count;
        insert(r);
        db_->commit();
    }

    // The list as the main window shows it for a query: headings, then one row per item.
    Rows shown(const char* query = "")
    {
        // The heading comes first, then one row per item: its cells followed by its count as
        // decimal text, which gives the 8 columns of the heading.
        Rows rows = {heading()};
        for (const ItemRow& item : items(query)) {
            rows.push_back(item.cells);
            rows.back().push_back(std::to_string(item.count));
        }
        return rows;
    }
    static std::vector<std::string> heading()
    {
        // The seven text columns and the count column, written in UTF-8 like the cells they are
        // compared with.
        return {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"};
    }
    // Takes the rows by value and converts every cell from UTF-8 to the active code page, the form
    // runExport receives.
    static Rows inCodePage(Rows rows)
    {
        for (auto& row : rows)
            for (auto& cell : row)
                cell = codepage::fromUtf8(cell);
        return rows;
    }
};

// Every format reads back, cell for cell, in a reader we did not write (xlrd, openpyxl,
// Python's csv module), and imports again as the same items.
TEST_F(ExportTest, ShownItemsReadBackByOtherReadersAndImportedAgain)
{
    // Makes 25 items with counts from -4 to 20. Their cells hold a newline, a comma with quotes, a
    // leading '=' and, on alternate items, an empty cell. string6 is number-like "0.50" unless i
    // is a multiple of 3, when it is a text with a tab and spaces.
    for (int i = 1; i <= 25; ++i) {
        std::string n = std::to_string(i);
        add({"00471" + n, "品名 " + n, i % 2 ? "紅" : "", "line 1\nline 2", "Café, \"1\"", "=SUM(A1)",
             i % 3 ? "0.50" : " tab\there "},
            static_cast<std::int16_t>(i - 5));
    }
    // list is what every reader must give back, and before is what the re-import must rebuild.
    const Rows list = shown();
    const std::vector<ItemRow> before = items();
    for (const char* name : {"items.xls", "items.xlsx", "items.csv"}) {
        ImportWorld dialogs;
        dialogs.exportFile = dir_.file(name);
        runExport(nullptr, inCodePage(list));

        EXPECT_TRUE(dialogs.messages.empty()) << name;
        // The question leads with the number of items (25, the heading not counted) and names the
        // file. The default answer opens the file, so opened holds it.
        ASSERT_EQ(dialogs.questions, std::vector<std::string>{"25資料已成功輸出到" + dialogs.exportFile + ", 開啟嗎?"});
        EXPECT_EQ(dialogs.opened, std::vector<std::string>{dialogs.exportFile});
        if (formatOfName(name) == ItemFileFormat::Xls) {
            XlrdSheet sheet = xlrdRead(dialogs.exportFile);
            ASSERT_TRUE(sheet.ok) << sheet.error;
            // In xlrd, type 0 is an empty cell and type 1 is text, so in .xls even the counts and
            // "0.50" are stored as text.
            EXPECT_EQ(sheet.cellTypes, (std::set<int>{0, 1}));
            EXPECT_EQ(sheet.rows, list);
        } else if (formatOfName(name) == ItemFileFormat::Xlsx) {
            OpenpyxlSheet sheet = openpyxlRead(dialogs.exportFile);
            ASSERT_TRUE(sheet.ok) << sheet.error;
            EXPECT_EQ(sheet.cellTypes, (std::set<std::string>{"s", "n"}));
            // In .xlsx the count column is numeric, one number per item, while the other cells
            // read back as strings.
            EXPECT_EQ(sheet.countTypes, std::vector<std::string>(25, "n"));
            EXPECT_EQ(sheet.rows, list);
        } else {
            // The CSV starts with a fixed three-byte prefix, and Python's csv module must still
            // read the quoted newlines, commas and quotes back unchanged.
            EXPECT_EQ(testsupport::readFile(dialogs.exportFile).substr(0, 3), "\xEF\xBB\xBF");
            EXPECT_EQ(pythonCsvRead(dialogs.exportFile), list);
        }

        // Round trip: the file imports as the same items (the remark is not part of it).
        removeAllItems();
        ImportWorld again;
        again.importFile = dialogs.exportFile;
        runImport(nullptr, {});
        std::vector<ItemRow> after = items();
        // The remark is not in the file, so it is set back to the value add gave it before the
        // comparison.
        for (ItemRow& item : after)
            item.remark = "not exported";
        EXPECT_EQ(after, before) << name;
        // Rebuilds the original items so that the next format's round trip compares against the
        // same list.
        removeAllItems();
        for (const ItemRow& item : before)
            add(item.cells, static_cast<std::int16_t>(item.count));
    }
}

// Characters XML cannot hold, and texts that look like their escapes, come back as they
// were from an .xlsx file.
TEST_F(ExportTest, XlsxKeepsControlCharactersAndEscapeLookalikes)
{
    // "bell\x07" holds a character that XML cannot carry. The others look like, or partly like,
    // the _xHHHH_ escapes that .xlsx uses, and each must come back as written.
    const Rows list = {heading(), {"C1", "bell\x07", "_x0041_", "a_x005F_b", "x_x00", "", "", "1"}};
    ImportWorld dialogs;
    dialogs.exportFile = dir_.file("escapes.xlsx");
    runExport(nullptr, inCodePage(list));
    const ItemSheet sheet = readItemFile(dialogs.exportFile);
    ASSERT_EQ(sheet.rowCount(), 2u);
    for (std::uint32_t c = 0; c < 8; ++c)
        EXPECT_EQ(sheet.cell(1, c), list[1][c]);
}

// On a Big5 desktop the texts are Big5 inside the program and Unicode in the files;
// they come back as the same Big5 bytes.
TEST_F(ExportTest, Big5DesktopBothWays)
{
    // The Chinese name is 3 characters, so 6 bytes in Big5. The other cells hold a comma and a
    // newline.
    const Rows list = {heading(), {"0012345678905", "許功蓋", "鋼筆, 藍", "第一行\n第二行", "", "", "", "3"}};
    for (const char* name : {"big5.xlsx", "big5.csv"}) {
        const std::string file = dir_.file(name);
        {
            // BIG5 is the active code page only inside this block, so the export and readItemFile
            // both convert with it here.
            testsupport::PinnedCodePage big5("BIG5");
            ImportWorld dialogs;
            dialogs.exportFile = file;
            runExport(nullptr, inCodePage(list));
            const std::vector<Item> back = sheetItems(readItemFile(file));
            ASSERT_EQ(back.size(), 1u) << name;
            EXPECT_EQ(back[0].strings[0], codepage::fromUtf8("許功蓋")) << name;
            // Three characters in 6 bytes shows that the text came back in Big5 and not in UTF-8.
            EXPECT_EQ(back[0].strings[0].size(), 6u) << name;
        }
        // Outside the block, the outside readers must find the UTF-8 list, which shows that the
        // file holds Unicode.
        if (formatOfName(name) == ItemFileFormat::Xlsx) {
            OpenpyxlSheet sheet = openpyxlRead(file);
            ASSERT_TRUE(sheet.ok) << sheet.error;
            EXPECT_EQ(sheet.rows, list);
        } else {
            EXPECT_EQ(pythonCsvRead(file), list);
        }
    }
}

TEST_F(ExportTest, OnlyTheFilteredItemsInShownOrder)
{
    // Makes 100 items, P100 to P199. Only i = 7, 47 and 87 (P107, P147, P187) get the red-tea
    // name.
    for (int i = 0; i < 100; ++i)
        add({"P" + std::to_string(100 + i), i % 40 == 7 ? "紅茶" : "綠茶"}, 1);
    // The heading plus the 3 matching items, ordered by barcode.
    const Rows list = shown("string1 like '%紅%' order by barcode");
    ASSERT_EQ(list.size(), 4u);
    ImportWorld dialogs;
    dialogs.exportFile = dir_.file("red.xls");
    // Declining to open the file leaves opened empty, and the question counts 3 items.
    dialogs.answer = false;
    runExport(nullptr, inCodePage(list));
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"3資料已成功輸出到" + dialogs.exportFile + ", 開啟嗎?"});
    EXPECT_TRUE(dialogs.opened.empty());
    XlrdSheet sheet = xlrdRead(dialogs.exportFile);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.rows, (Rows{heading(),
                                {"P107", "紅茶", "", "", "", "", "", "1"},
                                {"P147", "紅茶", "", "", "", "", "", "1"},
                                {"P187", "紅茶", "", "", "", "", "", "1"}}));
}

TEST_F(ExportTest, ReplaceQuestion)
{
    const Rows list = inCodePage({heading(), {"A1", "", "", "", "", "", "", "1"}});
    const std::string file = dir_.file("old.xls");
    testsupport::writeFile(file, "keep me");

    // runExport answers from the ImportWorld made last. Here that is no, whose refusal to replace
    // the file leaves "keep me" in it.
    ImportWorld no;
    no.exportFile = file;
    no.answer = false;
    runExport(nullptr, list);
    EXPECT_EQ(no.questions, std::vector<std::string>{"檔案存在, 取代它嗎?"});
    EXPECT_EQ(testsupport::readFile(file), "keep me");

    ImportWorld yes;
    yes.exportFile = file;
    runExport(nullptr, list);
    // The replace question comes first and the success question second, and the file then holds
    // the heading and one item.
    ASSERT_EQ(yes.questions.size(), 2u);
    EXPECT_EQ(yes.questions[0], "檔案存在, 取代它嗎?");
    XlrdSheet sheet = xlrdRead(file);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.rows.size(), 2u);
}

// A failed export says so, names the file and leaves whatever was there.
TEST_F(ExportTest, FailuresLoseNothing)
{
    const Rows list = inCodePage({heading(), {"A1", "", "", "", "", "", "", "1"}});
    // A directory named like the target, holding a file, cannot be written as a file. The second
    // target's folder does not exist.
    fs::create_directory(dir_.file("taken.xls"));
    testsupport::writeFile(dir_.file("taken.xls/inside"), "x");
    for (const std::string& file : {dir_.file("taken.xls"), dir_.file("no-folder/items.xls")}) {
        ImportWorld dialogs;
        dialogs.exportFile = file;
        runExport(nullptr, list);
        ASSERT_EQ(dialogs.messages.size(), 1u) << file;
        // rfind at position 0 equal to 0 means the message starts with the phrase and the path.
        // The rest of the message is not checked.
        EXPECT_EQ(dialogs.messages[0].rfind("無法寫入檔案 " + file, 0), 0u) << dialogs.messages[0];
        EXPECT_TRUE(dialogs.opened.empty());
    }
    EXPECT_EQ(testsupport::readFile(dir_.file("taken.xls/inside")), "x");
    // An entry whose name starts with a dot is what the assertion reports as a temporary file left
    // behind.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left: " << entry.path();
}

// A list longer than the chosen format's worksheet is refused once the file is chosen,
// before anything is replaced or written; a format that holds it takes it.
TEST_F(ExportTest, MoreItemsThanOneWorksheetHolds)
{
    // One heading row and 65,536 item rows, which is one more item than the 65,535 the .xls
    // message allows.
    Rows list(1 + 65535 + 1, std::vector<std::string>{"A", "", "", "", "", "", "", "1"});
    ImportWorld dialogs;
    dialogs.exportFile = dir_.file("big.xls");
    runExport(nullptr, list);
    EXPECT_EQ(dialogs.messages,
              std::vector<std::string>{"清單有 65536 筆資料, 超過 Excel 97-2003 活頁簿一個工作表可容納的 "
                                       "65535 筆. 請先用搜尋條件縮小清單, 或改存為可容納更多資料的格式."});
    // No question means the refusal comes before the replace question, and the file does not exist
    // afterwards.
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_FALSE(fs::exists(dialogs.exportFile));

    ImportWorld xlsx;
    xlsx.exportFile = dir_.file("big.xlsx");
    runExport(nullptr, list);
    EXPECT_TRUE(xlsx.messages.empty());
    EXPECT_EQ(xlsx.questions, std::vector<std::string>{"65536資料已成功輸出到" + xlsx.exportFile + ", 開啟嗎?"});
    OpenpyxlSheet sheet = openpyxlRead(xlsx.exportFile);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    // The .xlsx keeps all 65,537 rows, the heading included.
    EXPECT_EQ(sheet.rows.size(), 65537u);

    // This ImportWorld is given no exportFile, and runExport then asks nothing and reports
    // nothing.
    ImportWorld cancelled;
    runExport(nullptr, Rows{heading()});
    EXPECT_TRUE(cancelled.questions.empty());
    EXPECT_TRUE(cancelled.messages.empty());
}

} // namespace
