#include "FileDialogAnswer.h"
#include "ImportFixture.h"
#include "XlsOracle.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>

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
