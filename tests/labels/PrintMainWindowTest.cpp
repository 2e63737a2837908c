// F11 and "條碼設定" in the real main window: the selected items of the list become labels.
#include "items/MainWindowFixture.h"

#include "PrintTestSupport.h"

using namespace mainwindowtest;
using namespace printtest;

namespace {

class PrintMainWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The main window opens the database itself, once per process.
        if (database.isOpen() && !MainForm)
            GTEST_SKIP() << "the database is already open in this process: run this test on its own";
        MainWindowTest::SetUp();
        storeInitialSheet();
        storeItem({"TOLV-A", "樣本一", "", "", "", "", "", "", 20});
        storeItem({"TOLV-SKIP", "", "", "", "", "", "", "", 9});
        storeItem({"TOLV-B", "樣本二", "", "第一行\n第二行", "", "", "", "", 15});
        form->refreshList();
        ASSERT_EQ(column(1), (std::vector<std::string>{"TOLV-A", "TOLV-SKIP", "TOLV-B"}));
    }
};

TEST_F(PrintMainWindowTest, F11PrintsTheSelectedItemsSheetBySheet)
{
    form->items().selectOnly(1);
    form->items().setRowSelected(3, true);
    JobRecorder printer;
    ModalWatcher watcher;
    form->printAction->trigger();
    EXPECT_EQ(watcher.shown, 0);
    ASSERT_EQ(printer.jobs.size(), 2u);
    std::vector<std::string> sheet1(20, "TOLV-A");
    sheet1.insert(sheet1.end(), 10, "TOLV-B");
    EXPECT_EQ(printer.jobs[0].values, sheet1);
    EXPECT_EQ(printer.jobs[1].values, std::vector<std::string>(5, "TOLV-B"));
    EXPECT_STREQ(storedSetup().barcode, "TOLV-B");
}

TEST_F(PrintMainWindowTest, SettingsButtonShowsTheCurrentItemOnEveryCell)
{
    form->items().selectOnly(3);
    form->items().setCurrentRow(3);
    std::string barcode, memo;
    std::vector<std::string> previewed;
    ModalWatcher watcher([&](TBarcode5Form& window) {
        barcode = fromQString(window.ui.barcode->text());
        memo = fromQString(window.ui.string3->toPlainText());
        for (const auto& object : window.ui.GmPreview1->Model().Page(0).objects)
            if (const auto* text = std::get_if<TGmTextObject>(&object); text && text->text.rfind("TOLV-", 0) == 0)
                previewed.push_back(text->text);
        window.ui.horizontal->setText("7.5");
    });
    form->settingButton->click();
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(codepage::toUtf8(barcode), "TOLV-B");
    EXPECT_EQ(codepage::toUtf8(memo), "第一行\n第二行");
    EXPECT_EQ(previewed, std::vector<std::string>(30, "TOLV-B"));
    EXPECT_DOUBLE_EQ(storedSetup().horizontal, 7.5);
}

// Ctrl+A selects every listed item wherever the focus is in the window, also in a filter
// box (a line edit takes Ctrl+A for its own text); F11 then prints them all.
TEST_F(PrintMainWindowTest, CtrlAFromTheFocusTheProgramLeavesThenF11PrintsEveryListedItem)
{
    auto labels = [](const std::vector<Job>& jobs) {
        std::vector<std::string> out;
        for (const Job& job : jobs)
            out.insert(out.end(), job.values.begin(), job.values.end());
        return out;
    };
    auto expected = [](std::initializer_list<std::pair<const char*, int>> items) {
        std::vector<std::string> out;
        for (const auto& [barcode, count] : items)
            out.insert(out.end(), count, barcode);
        return out;
    };

    // After start.
    QWidget* focus = focusAfterStart();
    ASSERT_NE(focus, nullptr);
    pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(panel(1), "已選擇: 3") << focus->objectName().toStdString();
    {
        JobRecorder printer;
        ModalWatcher watcher;
        pressKey(focus, Qt::Key_F11);
        EXPECT_EQ(labels(printer.jobs), expected({{"TOLV-A", 20}, {"TOLV-SKIP", 9}, {"TOLV-B", 15}}));
    }

    // After a search typed into a filter box, where the focus stays.
    form->string1->setFocus();
    typeText(form->string1, QString::fromUtf8("樣本"));
    pressKey(form->string1, Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_EQ(column(1), (std::vector<std::string>{"TOLV-A", "TOLV-B"}));
    focus = QApplication::focusWidget();
    EXPECT_EQ(focus, form->string1);
    pressKey(focus, Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(panel(1), "已選擇: 2");
    EXPECT_EQ(form->string1->selectedText(), QString());
    JobRecorder printer;
    ModalWatcher watcher;
    pressKey(focus, Qt::Key_F11);
    EXPECT_EQ(labels(printer.jobs), expected({{"TOLV-A", 20}, {"TOLV-B", 15}}));
}

// With a 2D type, F11 first tries every selected item's value: one that the symbol cannot
// carry is named in the message before any sheet goes out (here the second sheet would hold
// it, after the first had been printed); the others print as QR codes.
TEST_F(PrintMainWindowTest, F11RefusesATooLongValueForQrCodeBeforeTheFirstSheet)
{
    editStoredSetup([](Barcode5Setup& row) { row.code = 8; });
    const oid_t id = storeItem({std::string(8000, 'x'), "太長", "", "", "", "", "", "", 1});
    form->refreshList();
    ASSERT_EQ(column(1).size(), 4u);
    form->items().selectOnly(1);
    form->items().setRowSelected(3, true);
    form->items().setRowSelected(4, true);
    {
        // What the application's error report shows (this test program has no report of its own).
        JobRecorder printer;
        try {
            pressKey(form->grid, Qt::Key_F11);
            ADD_FAILURE() << "printed";
        } catch (const EMatrixValueError& e) {
            EXPECT_EQ(codepage::toUtf8(e.what()), "項目 ID " + std::to_string(id) + ": 條碼「" + std::string(30, 'x') +
                                                      "...」太長, 無法編成 QR Code.");
        }
        EXPECT_TRUE(printer.jobs.empty());
    }
    form->items().setRowSelected(4, false);
    JobRecorder printer;
    ModalWatcher watcher;
    pressKey(form->grid, Qt::Key_F11);
    ASSERT_EQ(printer.jobs.size(), 2u);
    std::vector<std::string> sheet1(20, "TOLV-A");
    sheet1.insert(sheet1.end(), 10, "TOLV-B");
    EXPECT_EQ(printer.jobs[0].matrixValues, sheet1);
    EXPECT_EQ(printer.jobs[0].values, sheet1); // the value lines under the symbols
    EXPECT_EQ(printer.jobs[1].matrixValues, std::vector<std::string>(5, "TOLV-B"));
}

} // namespace
