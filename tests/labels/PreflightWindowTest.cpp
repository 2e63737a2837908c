// The check before printing as a user meets it: F11 in the real main window on a run whose
// items include an EAN value with a letter, and F11 in the label window on a sheet with a
// string over the bars, each from the focus the program leaves; the list answered with the
// keyboard. What reaches the printer is read back by zbarimg.
#include "MainWindowSheet.h"
#include "support/OutsideTools.h"

#include <QPushButton>
#include <QToolButton>

using namespace mainwindowtest;
using namespace printtest;

namespace {

// Every job as a PDF file of its own, for zbarimg to read.
class PdfJobs {
public:
    PdfJobs()
    {
        world_.printJobs = [this](const TGmPageModel& model, const std::string&) {
            files.push_back(dir_.file("job" + std::to_string(files.size()) + ".pdf"));
            writePagesPdf(model, files.back());
        };
    }
    std::vector<std::string> files;

private:
    testsupport::TempDir dir_;
    labeltest::StagedWorld world_;
};

// The focused control of the list, checked to be 取消, then `keys` pressed from it.
void pressInList(PreflightDialog& dialog, std::initializer_list<int> keys)
{
    QApplication::setActiveWindow(&dialog);
    auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->text(), QString::fromUtf8("取消"));
    for (int key : keys)
        pressKey(QApplication::focusWidget(), key);
}

std::vector<std::string> cells(std::initializer_list<std::pair<const char*, int>> runs)
{
    std::vector<std::string> out;
    for (const auto& [value, count] : runs)
        out.insert(out.end(), count, value);
    return out;
}

class PreflightWindowTest : public MainWindowSheetTest {
protected:
    void SetUp() override
    {
        MainWindowSheetTest::SetUp();
        if (IsSkipped())
            return;
        editStoredSetup([](Barcode5Setup& row) { row.code = 5; }); // EAN13
    }
};

// 36 labels, two sheets: the item with a letter is listed by its barcode; 取消 prints
// nothing, 仍要列印 prints every other label and leaves the bad one's cell empty.
TEST_F(PreflightWindowTest, F11ListsTheBadEanItemAndPrintsTheGoodLabelsWhenAsked)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm");
    storeItem({"4006381333931", "", "", "", "", "", "", "", 20});
    storeItem({"40063813339A", "", "", "", "", "", "", "", 1});
    storeItem({"123", "", "", "", "", "", "", "", 15});
    form->refreshList();
    QWidget* focus = focusAfterStart();
    ASSERT_NE(focus, nullptr);
    pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    const std::vector<std::string> listed = {"40063813339A | 1 | 21 | EAN13 條碼的首字串必須是數字."};

    {
        PdfJobs printer;
        ModalWatcher watcher;
        watcher.answerPreflight = [](PreflightDialog& d) { pressInList(d, {Qt::Key_Escape}); };
        pressKey(focus, Qt::Key_F11);
        EXPECT_EQ(watcher.preflight, listed);
        EXPECT_TRUE(printer.files.empty());
        EXPECT_EQ(watcher.shown, 0);
    }

    PdfJobs printer;
    ModalWatcher watcher;
    watcher.answerPreflight = [](PreflightDialog& d) { pressInList(d, {Qt::Key_Tab, Qt::Key_Return}); };
    pressKey(focus, Qt::Key_F11);
    EXPECT_EQ(watcher.preflight, listed);
    ASSERT_EQ(printer.files.size(), 2u);
    EXPECT_EQ(decodeCells(printer.files[0], 1, SheetGeometry{}),
              cells({{"4006381333931", 20}, {"", 1}, {"0000000001236", 9}}));
    EXPECT_EQ(decodeCells(printer.files[1], 1, SheetGeometry{}), cells({{"0000000001236", 6}, {"", 24}}));
}

// A clean run shows nothing and prints at once.
TEST_F(PreflightWindowTest, ACleanRunShowsNoList)
{
    storeItem({"4006381333931", "", "", "", "", "", "", "", 31});
    form->refreshList();
    QWidget* focus = focusAfterStart();
    pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    JobRecorder printer("4006");
    ModalWatcher watcher;
    pressKey(focus, Qt::Key_F11);
    EXPECT_EQ(watcher.preflight, std::vector<std::string>{});
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(printer.jobs[1].values, std::vector<std::string>{"4006381333931"});
}

// In the label window of "條碼設定", F11 from the focus the window leaves checks the sample
// sheet: string 1 moved over the bars is listed for every cell; 仍要列印 prints it.
TEST_F(PreflightWindowTest, TheLabelWindowsF11ListsAStringOverTheBars)
{
    editStoredSetup([](Barcode5Setup& row) {
        row.string1H = 12;
        row.string1V = 13;
        row.printString = true;
    });
    storeItem({"4006381333931", "特價", "", "", "", "", "", "", 1});
    form->refreshList();
    form->items().setCurrentRow(1);
    JobRecorder printer("4006");
    std::vector<std::string> listed, afterCancel;
    ModalWatcher watcher([&](TBarcode5Form& window) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), &window);
        pressKey(focus, Qt::Key_F11);
        afterCancel = watcher.preflight;
        EXPECT_TRUE(printer.jobs.empty());
        watcher.answerPreflight = [](PreflightDialog& d) { pressInList(d, {Qt::Key_Tab, Qt::Key_Return}); };
        pressKey(focus, Qt::Key_F11);
    });
    watcher.answerPreflight = [](PreflightDialog& d) { pressInList(d, {Qt::Key_Escape}); };
    control<QToolButton>(*form, "settingButton")->click();
    EXPECT_EQ(watcher.shown, 1);
    ASSERT_EQ(afterCancel.size(), 30u);
    EXPECT_EQ(afterCancel[0], "4006381333931 | 1 | 1 | 字串「特價」蓋住條碼.");
    EXPECT_EQ(afterCancel[29], "4006381333931 | 1 | 30 | 字串「特價」蓋住條碼.");
    ASSERT_EQ(printer.jobs.size(), 1u);
}

} // namespace
