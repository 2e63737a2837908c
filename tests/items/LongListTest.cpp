// A list longer than the rows the window fetches at a time, through the real window by its
// keys: sorted, every item selected with Ctrl+A, exported with F6 row for row in the shown
// order, and deleted with F4, every one of them.
#include "FileDialogAnswer.h"
#include "support/MainWindowFixture.h"

#include <QComboBox>

#include <algorithm>
#include <random>
#include <sstream>

using namespace mainwindowtest;

namespace {

using LongListTest = MainWindowTest;

TEST_F(LongListTest, SortSelectAllExportAndDeleteReachEveryRow)
{
    constexpr int kItems = 1000; // four windows of rows
    std::vector<int> numbers(kItems);
    std::iota(numbers.begin(), numbers.end(), 0);
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(3));
    for (int n : numbers) {
        char barcode[16];
        std::snprintf(barcode, sizeof barcode, "L%04d", n);
        const std::string name = "品名 " + std::to_string(n);
        Record r;
        r.barcode = barcode;
        r.string1 = name.c_str();
        r.count = static_cast<std::int16_t>(n % 9);
        insert(r);
    }
    database.commit();
    scriptDialogs("yes");

    control<QComboBox>(*form, "sortBy")->setCurrentIndex(1); // by barcode
    ASSERT_EQ(panel(0), "共資料: 1000");
    control<ItemGridView>(*form, "grid")->setFocus();
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(panel(1), "已選擇: 1000");

    testsupport::TempDir out;
    {
        FileDialogAnswer choose(out.file("all.csv"));
        pressKey(form, Qt::Key_F6);
    }
    std::istringstream csv(testsupport::readFile(out.file("all.csv")));
    std::string line;
    std::getline(csv, line); // the headings
    for (int n = 0; n < kItems; ++n) {
        ASSERT_TRUE(std::getline(csv, line)) << "row " << n;
        char expected[64];
        std::snprintf(expected, sizeof expected, "L%04d,品名 %d,,,,,,%d\r", n, n, n % 9);
        ASSERT_EQ(line, expected);
    }
    EXPECT_FALSE(std::getline(csv, line));

    testing::internal::CaptureStderr();
    pressKey(form, Qt::Key_F4);
    const std::string asked = testing::internal::GetCapturedStderr();
    EXPECT_NE(asked.find("question: 刪除1000個資料嗎?"), std::string::npos) << asked;
    EXPECT_EQ(panel(0), "共資料: 0");
    EXPECT_TRUE(storedItems().empty());
}

} // namespace
