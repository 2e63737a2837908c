#include "FileDialogAnswer.h"
#include "ImportFixture.h"
#include "XlsOracle.h"
#include "platform/qt/ChoiceDialog.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Message boxes and questions answer themselves (the dialogs' scripted mode).
struct ScriptedAnswers {
    InstalledWorld<ScriptedOutsideWorld> world{true};
};

using ImportWindowTest = ItemDbTest;

TEST_F(ImportWindowTest, ImportAndExportThroughTheFileDialogs)
{
    ScriptedAnswers answers;
    {
        FileDialogAnswer choose(data("items.ods"));
        int refreshes = 0;
        runImport(nullptr, [&] { ++refreshes; });
        EXPECT_EQ(refreshes, 1);
        EXPECT_EQ(choose.filters_,
                  (QStringList{"所有項目檔案 (*.xls *.xlsx *.ods *.csv)", "Excel File (*.xls)", "Excel 活頁簿 (*.xlsx)",
                               "OpenDocument 試算表 (*.ods)", "Comma 分隔檔案 (*.csv)"}));
        EXPECT_EQ(choose.suffix_, "xls");
    }
    ASSERT_EQ(items().size(), 4u);

    std::vector<std::vector<std::string>> list = {
        {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"}};
    for (const ItemRow& item : items()) {
        list.push_back(item.cells);
        list.back().push_back(std::to_string(item.count));
    }
    // The type box's second entry, and a name typed without a suffix: an .xlsx file.
    {
        FileDialogAnswer choose(dir_.file("export"), 1);
        runExport(nullptr, list);
        EXPECT_EQ(choose.filters_,
                  (QStringList{"Excel File (*.xls)", "Excel 活頁簿 (*.xlsx)", "Comma 分隔檔案 (*.csv)"}));
        EXPECT_EQ(choose.suffix_, "xls");
    }
    OpenpyxlSheet sheet = openpyxlRead(dir_.file("export.xlsx"));
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.rows, list);
    EXPECT_EQ(sheet.countTypes, std::vector<std::string>(4, "n"));

    // A typed suffix wins over the type box: CSV, whatever the filter says.
    {
        FileDialogAnswer choose(dir_.file("list.csv"));
        runExport(nullptr, list);
    }
    const std::string csv = testsupport::readFile(dir_.file("list.csv"));
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(csv.find("H1,\"第一行\n第二行\",0.5,2024-01-31,18:00:00,TRUE,a   b\tc,3\r\n"), std::string::npos) << csv;
}

// In the main window: F5 imports into the list, a search narrows it, F6 writes what is shown.
using ItemFileKeysTest = mainwindowtest::MainWindowTest;

TEST_F(ItemFileKeysTest, F5ImportsAndF6ExportsTheShownList)
{
    scriptDialogs("yes");
    {
        FileDialogAnswer choose(std::string(TOLVANE_TEST_DATA) + "/items/items10.xls");
        mainwindowtest::pressKey(form, Qt::Key_F5);
    }
    ASSERT_EQ(column(1).size(), 10u);
    EXPECT_EQ(column(2)[9], "品名10");
    EXPECT_EQ(column(8)[9], "10");

    testsupport::control<QLineEdit>(*form, "string1")->setText(toQString(codepage::fromUtf8("品名1")));
    form->refreshList();
    ASSERT_EQ(column(1), (std::vector<std::string>{"A001", "A010"}));

    testsupport::TempDir out;
    const std::string file = out.file("shown.xls");
    {
        FileDialogAnswer choose(file);
        mainwindowtest::pressKey(form, Qt::Key_F6);
    }
    XlrdSheet sheet = xlrdRead(file);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    EXPECT_EQ(sheet.rows, (std::vector<std::vector<std::string>>{
                              {"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"},
                              {"A001", "品名1", "s2-1", "s3", "s4", "s5", "s6", "1"},
                              {"A010", "品名10", "s2-10", "s3", "s4", "s5", "s6", "10"}}));
}

} // namespace

namespace {

// F5 on a path that is no regular file: the message says what it is, at once, and the
// window goes on with nothing imported. (A named pipe used to hang the window for ever.)
TEST_F(ItemFileKeysTest, F5RefusesWhatIsNoRegularFile)
{
    testsupport::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("items.csv").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("list.xlsx"));
    const std::pair<std::string, const char*> cases[] = {
        {dir.file("items.csv"), "不是一般檔案 (是具名管道)"},
        {dir.file("list.xlsx"), "是資料夾"},
        {"/dev/zero", "不是一般檔案 (是字元裝置)"},
        {"/dev/null", "不是一般檔案 (是字元裝置)"},
    };
    for (const auto& [path, reason] : cases) {
        ImportWorld world;
        world.importFile = path;
        mainwindowtest::pressKey(form, Qt::Key_F5);
        EXPECT_EQ(world.messages, std::vector<std::string>{"無法讀取檔案 " + path + ": " + reason});
        EXPECT_TRUE(column(1).empty()) << path;
    }
    EXPECT_TRUE(mainwindowtest::storedItems().empty());
}

// A price list imported again, as a shop does each week: F5 asks once what to do with the
// barcodes listed already, and the answer given by keys from the focus the question
// leaves does what it says. The file is made by openpyxl; sqlite3 reads the table.
TEST_F(ItemFileKeysTest, F5OfAListImportedAgainAsksOnce)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    testsupport::TempDir dir;
    const std::string first = dir.file("week1.xlsx"), second = dir.file("week2.xlsx");
    const auto made = testsupport::runCommand(
        "/usr/bin/python3 -c \"import openpyxl, sys\n"
        "def save(path, rows):\n"
        "    b = openpyxl.Workbook(); s = b.active\n"
        "    s.append(['條碼', '字串一', '字串二', '字串三', '字串四', '字串五', '字串六', '列印數量'])\n"
        "    for r in rows: s.append(r)\n"
        "    b.save(path)\n"
        "save(sys.argv[1], [['A001', '紅茶', '330ml', None, None, None, None, 2], ['A002', '綠茶', None, None, None, "
        "None, None, 1], ['A003', '奶茶', None, None, None, None, None, 1]])\n"
        "save(sys.argv[2], [['A001', '紅茶 特價', '500ml', 's3', 's4', 's5', 's6', 5], ['N9', '新品', None, None, "
        "None, None, None, 3], ['A002', '綠茶', '無糖', None, None, None, None, 4]])\" '" +
        first + "' '" + second + "' 2>&1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto sqlite = [](const std::string& sql) {
        return testsupport::runCommand("sqlite3 '" + mainwindowtest::databaseFolder() + "/Tolvane.mem' \"" + sql +
                                       "\" 2>&1")
            .output;
    };

    struct Case {
        const char* answer;
        std::function<void(QWidget* focus)> keys; // in the question, from its focus
        std::string expected;                     // rows after the second import, rowids as after the first
        bool reported;
    };
    const Case cases[] = {
        {"Enter: 更新這些項目", [](QWidget* f) { mainwindowtest::pressKey(f, Qt::Key_Return); },
         "1|A001|紅茶 特價|500ml|s6|5|貨架 3\n2|A002|綠茶|無糖||4|\n3|A003|奶茶|||1|\n4|N9|新品|||3|\n", true},
        {"Tab, Enter: 全部新增",
         [](QWidget* f) {
             mainwindowtest::pressKey(f, Qt::Key_Tab);
             mainwindowtest::pressKey(QApplication::focusWidget(), Qt::Key_Return);
         },
         "1|A001|紅茶|330ml||2|貨架 3\n2|A002|綠茶|||1|\n3|A003|奶茶|||1|\n4|A001|紅茶 特價|500ml|s6|5|\n"
         "5|N9|新品|||3|\n6|A002|綠茶|無糖||4|\n",
         true},
        {"Esc: 取消", [](QWidget* f) { mainwindowtest::pressKey(f, Qt::Key_Escape); },
         "1|A001|紅茶|330ml||2|貨架 3\n2|A002|綠茶|||1|\n3|A003|奶茶|||1|\n", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(sqlite("delete from Record"), "");
        form->refreshList();
        ImportWorld world;
        world.realChoices = true;
        world.importFile = first;
        mainwindowtest::pressKey(form, Qt::Key_F5);
        ASSERT_EQ(sqlite("update Record set remark = '貨架 3' where barcode = 'A001'"), "");

        world.importFile = second;
        world.messages.clear();
        std::string asked;
        mainwindowtest::whenModal<ChoiceDialog>([&](ChoiceDialog& question) {
            asked = testsupport::control<QLabel>(question, "msg")->text().toStdString();
            c.keys(QApplication::focusWidget());
        });
        mainwindowtest::pressKey(form, Qt::Key_F5);
        EXPECT_EQ(asked, "2 個條碼已存在:") << c.answer;
        EXPECT_EQ(sqlite("select rowid, barcode, string1, string2, string6, count, remark from Record order by rowid"),
                  c.expected)
            << c.answer;
        EXPECT_EQ(world.messages, c.reported ? std::vector<std::string>{"3資料已成功由" + second + "輸入."}
                                             : std::vector<std::string>{})
            << c.answer;
        EXPECT_EQ(column(1).size(), static_cast<std::size_t>(std::count(c.expected.begin(), c.expected.end(), '\n')))
            << c.answer << ": the list shows the table";
    }
}

} // namespace
