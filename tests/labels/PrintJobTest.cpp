// The print run, the label window's print command and the settings command, through the
// real label window, with a recorder in place of the printer service.
#include <gtest/gtest.h>

#include "labels/LabelLists.h"
#include "labels/PrintJob.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/PrintTestSupport.h"
#include <QLineEdit>
#include <QPlainTextEdit>

using testsupport::control;

using namespace printtest;

namespace {

// Labels are named TOLV-1, TOLV-2, … by their position in the list, so an item with a count of 0
// still uses up its number; {29, 0, 2, 30} gives 29 TOLV-1, no TOLV-2, 2 TOLV-3 and 30 TOLV-4.
Items itemsWithCounts(std::initializer_list<int> counts)
{
    Items items;
    int n = 0;
    for (int count : counts)
        items.add("TOLV-" + std::to_string(++n), count);
    return items;
}

std::vector<std::string> repeated(const std::string& value, int n) { return std::vector<std::string>(n, value); }

class PrintJobTest : public ::testing::Test {
protected:
    // Runs before every test, so each test starts from the same stored setup whatever an earlier
    // test changed with editStoredSetup.
    void SetUp() override { storeInitialSheet(); }
};

TEST_F(PrintJobTest, OneSheetOrLessIsPreviewedAndNothingIsPrinted)
{
    JobRecorder printer;
    std::vector<std::string> previewed;
    // The callback runs while the label window is shown. It collects the preview's text objects
    // that begin with "TOLV-" (rfind at position 0 is a prefix test), which are the value lines
    // under the bars.
    ModalWatcher watcher([&](TBarcode5Form& window) {
        for (const auto& object : control<TGmPreview>(window, "GmPreview1")->Model().Page(0).objects)
            if (const auto* text = std::get_if<TGmTextObject>(&object); text && text->text.rfind("TOLV-", 0) == 0)
                previewed.push_back(text->text);
    });
    // 30 labels fill exactly one sheet of the initial layout, so the run shows the window once
    // instead of printing.
    EXPECT_EQ(runPrintJob(itemsWithCounts({30}), nullptr), PrintRunOutcome::Previewed);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(previewed, repeated("TOLV-1", 30));
    EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintJobTest, MoreThanOneSheetPrintsEverySheetWithoutShowingTheWindow)
{
    JobRecorder printer;
    ModalWatcher watcher;
    // 31 labels need two sheets: the first job holds 30 labels and the second holds the 31st, each
    // on one A4 page of 210 x 297 mm.
    EXPECT_EQ(runPrintJob(itemsWithCounts({31}), nullptr), PrintRunOutcome::Printed);
    EXPECT_EQ(watcher.shown, 0);
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(printer.jobs[0].values, repeated("TOLV-1", 30));
    EXPECT_EQ(printer.jobs[1].values, repeated("TOLV-1", 1));
    for (const Job& job : printer.jobs) {
        ASSERT_EQ(job.pages.size(), 1u);
        EXPECT_EQ(job.pages[0], (TGmPageSize{210, 297}));
    }
}

TEST_F(PrintJobTest, EachSheetIsPrintedPageNoTimesBeforeTheNext)
{
    // With pageNo 2, each sheet goes out twice before the next one starts. The 61 labels make
    // sheets of 30, 30 and 1, so there are six jobs and job j holds sheet j / 2.
    editStoredSetup([](Barcode5Setup& row) { row.pageNo = 2; });
    JobRecorder printer;
    ModalWatcher watcher;
    const Items items = itemsWithCounts({29, 0, 2, 30});
    EXPECT_EQ(runPrintJob(items, nullptr), PrintRunOutcome::Printed);
    ASSERT_EQ(printer.jobs.size(), 6u);
    const std::vector<std::string> all = items.labels();
    const std::vector<std::vector<std::string>> sheets = {
        {all.begin(), all.begin() + 30}, {all.begin() + 30, all.begin() + 60}, {all.begin() + 60, all.end()}};
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(printer.jobs[j].values, sheets[j / 2]) << "job " << j;
    // Cell 30 is the first TOLV-3, because 29 TOLV-1 come first and TOLV-2 adds nothing.
    EXPECT_EQ(sheets[0].back(), "TOLV-3"); // the count of 0 leaves no gap
    // The last label rendered is stored as the sample barcode.
    EXPECT_STREQ(storedSetup().barcode, "TOLV-4");
}

// A roll of 50 x 30 mm labels two across with a 3 mm gap each way: 200 labels are one job of
// 100 short pages, each one row as wide as the labels, their gap and the margins.
TEST_F(PrintJobTest, ARollRunIsOneJobWhosePagesAreItsRows)
{
    editStoredSetup([](Barcode5Setup& row) {
        row.pageSize = kRollPaper;
        row.col = 2;
        row.row = 10; // a roll's page is one row whatever this says
        row.cellWidth = 50;
        row.cellHeight = 30;
        row.hPitch = 53;
        row.vPitch = 33;
        row.left = 2;
        row.right = 2;
        row.top = 0;
        row.bottom = 0;
        row.pageNo = 1;
        row.printString = false; // the strings' offsets are an A4 label's
    });
    JobRecorder printer;
    ModalWatcher watcher;
    const Items items = itemsWithCounts({150, 50});
    EXPECT_EQ(runPrintJob(items, nullptr), PrintRunOutcome::Printed);
    EXPECT_EQ(watcher.shown, 0);
    ASSERT_EQ(printer.jobs.size(), 1u);
    const Job& job = printer.jobs[0];
    // The width is left 2 + hPitch 53 + cellWidth 50 + right 2 = 107 mm and the height is vPitch
    // 33 mm. The 200 labels, two to a row, give 100 rows and so 100 pages.
    EXPECT_EQ(job.pages, std::vector<TGmPageSize>(100, TGmPageSize{2 + 53 + 50 + 2, 33}));
    EXPECT_EQ(job.values, items.labels());
}

TEST_F(PrintJobTest, NoLabelMeansNoWindowAndNoJob)
{
    JobRecorder printer;
    ModalWatcher watcher;
    // Counts of 0 and below add no labels, and an item added as unselected (the third argument
    // false) is skipped, so neither run opens the window or sends a job.
    EXPECT_EQ(runPrintJob(itemsWithCounts({0, -2}), nullptr), PrintRunOutcome::NothingToDo);
    Items unselected;
    unselected.add("TOLV-9", 5, false);
    EXPECT_EQ(runPrintJob(unselected, nullptr), PrintRunOutcome::NothingToDo);
    EXPECT_EQ(watcher.shown, 0);
    EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintJobTest, ALayoutWithoutLabelsIsRefusedByTheRunAndThePreview)
{
    const std::string message = codepage::msg("列數和行數必須是大於 0 的整數.");
    // Two negative counts would multiply to six labels a sheet.
    for (auto [rows, cols] : {std::pair{0, 3}, {10, 0}, {-1, 3}, {-2, -3}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        editStoredSetup([&](Barcode5Setup& row) {
            row.row = rows;
            row.col = cols;
            row.pageNo = 1;
        });
        JobRecorder printer;
        ModalWatcher watcher;
        // The run must throw before it shows anything or records a job. ADD_FAILURE marks the case
        // where it returned normally.
        try {
            runPrintJob(itemsWithCounts({31}), nullptr);
            ADD_FAILURE() << "the run went on";
        } catch (const ESheetLayoutError& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_EQ(watcher.shown, 0);
        EXPECT_TRUE(printer.jobs.empty());

        // A fresh window loads the same bad layout through obtainSetup. Its refresh must throw the
        // same message and leave the preview's first page without objects.
        TBarcode5Form window;
        obtainSetup(window);
        try {
            window.refreshClick();
            ADD_FAILURE() << "the preview went on";
        } catch (const ESheetLayoutError& e) {
            EXPECT_EQ(e.what(), message);
        }
        EXPECT_TRUE(control<TGmPreview>(window, "GmPreview1")->Model().Page(0).objects.empty());
    }
}

TEST_F(PrintJobTest, ThePreviewPrintsWhatItShowsAndItsEditsAreStored)
{
    JobRecorder printer;
    // The edits are made inside the shown window. refreshClick lays the labels out again before
    // printActionExecute, and printActionExecute reads pageNo 3, so the five labels on one sheet
    // make three identical jobs.
    ModalWatcher watcher([](TBarcode5Form& window) {
        // Two columns instead of three: the same labels laid out again.
        control<QLineEdit>(window, "col")->setText("2");
        control<QLineEdit>(window, "pageNo")->setText("3");
        window.refreshClick();
        window.printActionExecute();
    });
    // The outcome stays Previewed even though the window printed, because the run itself only
    // showed the window.
    EXPECT_EQ(runPrintJob(itemsWithCounts({4, 1}), nullptr), PrintRunOutcome::Previewed);
    ASSERT_EQ(printer.jobs.size(), 3u);
    EXPECT_EQ(printer.jobs[2].values, (std::vector<std::string>{"TOLV-1", "TOLV-1", "TOLV-1", "TOLV-1", "TOLV-2"}));
    // The window's edits are stored, and the stored sample barcode is the last label rendered,
    // TOLV-2.
    const Barcode5Setup stored = storedSetup();
    EXPECT_EQ(stored.col, 2);
    EXPECT_EQ(stored.pageNo, 3);
    EXPECT_STREQ(stored.barcode, "TOLV-2");
}

TEST_F(PrintJobTest, PageNoIsReadBeforeEveryPass)
{
    JobRecorder printer;
    TBarcode5Form window;
    obtainSetup(window);
    window.refreshClick();
    // A copy count of 0 or -1 prints nothing and raises no error.
    for (const char* copies : {"0", "-1"}) {
        control<QLineEdit>(window, "pageNo")->setText(copies);
        EXPECT_NO_THROW(window.printActionExecute());
    }
    EXPECT_TRUE(printer.jobs.empty());
    // A copy count that is not a number raises EConvertError, and no job is recorded.
    control<QLineEdit>(window, "pageNo")->setText("two");
    try {
        window.printActionExecute();
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'two' is not a valid integer value");
    }
    EXPECT_TRUE(printer.jobs.empty());
}

TEST_F(PrintJobTest, SettingsCommandShowsTheItemAndKeepsEditsHoweverItCloses)
{
    // Room for the memo's two lines above the bars, and for the value line below them.
    editStoredSetup([](Barcode5Setup& row) {
        row.space3 = 4;
        row.vertical = 16;
        row.height = 5;
    });
    JobRecorder printer;
    std::vector<std::string> previewed;
    std::string memo;
    // Inside the settings window the test reads the preview and the string3 memo, prints the
    // sheet, and then edits two fields. Those later edits must still be stored when the window
    // closes.
    ModalWatcher watcher([&](TBarcode5Form& window) {
        for (const auto& object : control<TGmPreview>(window, "GmPreview1")->Model().Page(0).objects)
            if (const auto* text = std::get_if<TGmTextObject>(&object); text && text->text.rfind("TOLV-", 0) == 0)
                previewed.push_back(text->text);
        memo = fromQString(control<QPlainTextEdit>(window, "string3")->toPlainText());
        window.printActionExecute(); // F11 prints the sample sheet
        control<QLineEdit>(window, "cellWidth")->setText("60.5");
        control<QLineEdit>(window, "barcode")->setText("TOLV-EDITED");
    });
    const LabelText sample{"TOLV-77", {"樣本", "S2", "第一行\n第二行", "S4", "S5", "S6"}};
    // The sample's value fills all 30 cells, and its third string, with its line break, appears in
    // the string3 memo.
    runSettingsCommand(sample, nullptr);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(previewed, repeated("TOLV-77", 30));
    EXPECT_EQ(memo, "第一行\n第二行");
    EXPECT_EQ(watcher.preflight, std::vector<std::string>{});
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0].values, repeated("TOLV-77", 30));
    const Barcode5Setup stored = storedSetup();
    EXPECT_DOUBLE_EQ(stored.cellWidth, 60.5);
    EXPECT_STREQ(stored.barcode, "TOLV-EDITED");

    // Without a current item the stored sample value is shown.
    previewed.clear();
    // With no item, the window falls back to the stored barcode, which is the value edited in the
    // run above.
    runSettingsCommand(std::nullopt, nullptr);
    EXPECT_EQ(previewed, repeated("TOLV-EDITED", 30));
}

TEST_F(PrintJobTest, ZoomStepsByTenBetweenItsLimits)
{
    TBarcode5Form window;
    TGmPreview& preview = *control<TGmPreview>(window, "GmPreview1");
    // The window opens fitted to the page. SetZoom(40) then gives a fixed starting point for the
    // steps.
    EXPECT_TRUE(preview.FitsPage()); // the window opens showing the whole sheet
    preview.SetZoom(40);
    std::vector<int> seen;
    // Each zoom-in adds 10 up to 200. Eighteen clicks from 40 give the sixteen values 50 to 200,
    // then 200 twice more.
    for (int i = 0; i < 18; ++i) {
        window.zoomInClick();
        seen.push_back(preview.Zoom());
    }
    EXPECT_EQ(seen,
              (std::vector<int>{50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200, 200}));
    preview.SetZoom(40);
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        // Zoom-out subtracts 10 down to a floor of 10. From 40 that gives 30, 20, 10, and then 10
        // stays 10.
        window.zoomOutClick();
        seen.push_back(preview.Zoom());
    }
    EXPECT_EQ(seen, (std::vector<int>{30, 20, 10, 10, 10}));
    // The preview's own limits: 5 below, and setting clamps.
    preview.SetZoom(1);
    EXPECT_EQ(preview.Zoom(), 5);
    window.zoomOutClick();
    EXPECT_EQ(preview.Zoom(), 5);
    window.zoomInClick();
    EXPECT_EQ(preview.Zoom(), 15);
    // Rendering keeps the zoom.
    obtainSetup(window);
    // Rendering the sheet again must not reset the zoom to fit the page.
    window.refreshClick();
    EXPECT_EQ(preview.Zoom(), 15);
}

TEST_F(PrintJobTest, AnUnknownPrinterIsAnErrorNotASilentPdf)
{
    TBarcode5Form window;
    obtainSetup(window);
    window.refreshClick();
    try {
        // Printing the rendered model to an unknown queue must throw EPrinterError, and its
        // message must name the queue.
        printPages(control<TGmPreview>(window, "GmPreview1")->Model(), "Tolvane-No-Such-Printer");
        FAIL() << "printing to an unknown printer reported success";
    } catch (const EPrinterError& e) {
        EXPECT_NE(std::string(e.what()).find("Tolvane-No-Such-Printer"), std::string::npos) << e.what();
    }
}

} // namespace
