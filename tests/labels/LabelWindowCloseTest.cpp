// The settings command's label window driven with keys and clicks: a layout that cannot lay
// out a sheet is refused before rendering, closing never loses edits, and a stored layout
// that cannot be rendered still opens the window that mends it.
#include "LabelWindowDriving.h"
#include "WizardTestSupport.h"
#include "support/PrintTestSupport.h"

#include "labels/LabelLists.h"
#include "labels/PrintJob.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"
#include "platform/qt/ErrorReport.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/QtText.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QWindow>

#include "support/Controls.h"
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using testsupport::control;

using namespace labelwindowtest;
using namespace printtest;

namespace {

// 299997 is the 99999 rows typed below times the 3 columns this count implies for the initial
// sheet.
const std::string kTooManyCells = "每頁最多只能有 10000 個單元, 現在是 299997 個 (行數 × 列數).";
const std::string kCellTooSmall = "單元的高度和寬度必須至少是 1 mm.";
const std::string kNoCells = "列數和行數必須是大於 0 的整數.";
const std::string kNoPage = "紙張的高度和寬度必須是大於 0 的數值.";

// The three ways a user closes the window.
enum class Closer { escKey, cancelButton, closeBox };

// Escape goes where the keys would go after a message box closes, or to the window itself when
// nothing has focus.
void closeWindow(TBarcode5Form& window, Closer how)
{
    switch (how) {
    case Closer::escKey: {
        QWidget* focus = focusAfterMessage(window);
        pressKey(focus ? focus : &window, Qt::Key_Escape);
        break;
    }
    case Closer::cancelButton: click(control<QPushButton>(window, "cancelButton")); break;
    case Closer::closeBox: {
        QCloseEvent event; // what the window system sends for the title bar's close box
        deliver(window.windowHandle(), event);
        break;
    }
    }
}

class LabelWindowCloseTest : public ::testing::Test {
protected:
    // Each test starts from the initial sheet, so earlier stored edits cannot leak in.
    void SetUp() override { storeInitialSheet(); }
};

TEST_F(LabelWindowCloseTest, RowsOf99999AreRefusedBeforeRenderingAndNeverStored)
{
    MessageReader messages;
    // Starts at 1 so the check for 0 fails if the preview is never read.
    std::size_t objects = 1;
    bool focusInRow = false, openAfterEsc = false;
    LabelWindowDriver driver([&](TBarcode5Form& window) {
        typeInto(control<QLineEdit>(window, "row"), "99999");
        // Refresh meets the too-many-cells limit before rendering, so the preview page stays empty
        // and focus returns to the row box.
        click(control<QPushButton>(window, "refresh"));
        objects = control<TGmPreview>(window, "GmPreview1")->Model().Page(0).objects.size();
        focusInRow = focusAfterMessage(window) == control<QLineEdit>(window, "row");

        // Escape is refused here because 99999 does not fit the stored field, so the window must
        // still be open.
        closeWindow(window, Closer::escKey);
        openAfterEsc = window.isVisible();
        typeInto(control<QLineEdit>(window, "row"), "12");
        // With 12 rows the close succeeds and stores the row.
        closeWindow(window, Closer::escKey);
    });
    runSettingsCommand(std::nullopt, nullptr);
    ASSERT_EQ(driver.shown, 1);
    // Closing meets the row first as a number its stored field cannot hold.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{kTooManyCells, "'99999' is not a valid integer value"}));
    EXPECT_EQ(objects, 0u);
    EXPECT_TRUE(focusInRow);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(storedSetup().row, 12);
}

TEST_F(LabelWindowCloseTest, ABadBoxKeepsTheWindowOpenOnItAndNoEditIsLost)
{
    using wizardtest::whenWizardOpens;
    // Each way of closing is paired with a different box and fault, so all three closers are shown
    // to keep the window open.
    const struct {
        Closer closer;
        const char* box;
        const char* bad;
        std::string message;
    } cases[] = {
        {Closer::escKey, "top", "abc", "'abc' is not a valid floating point value"},
        {Closer::cancelButton, "pageNo", "99999", "'99999' is not a valid integer value"},
        {Closer::closeBox, "cellWidth", "0.5", kCellTooSmall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        MessageReader messages;
        bool openOnTheBadBox = false;
        LabelWindowDriver driver([&](TBarcode5Form& window) {
            // Other edits first: a wizard run to 5 rows of 2 cells, and a sample value.
            whenWizardOpens([](TSettingWizardForm& wizard) {
                control<QLineEdit>(wizard, "row")->setText("5");
                control<QLineEdit>(wizard, "col")->setText("2");
                control<QPushButton>(wizard, "nextButton")->click();
                control<QPushButton>(wizard, "nextButton")->click();
            });
            click(control<QPushButton>(window, "settingButton"));
            typeInto(control<QLineEdit>(window, "barcode"), "TOLV-KEPT");

            auto* box = window.findChild<QLineEdit*>(c.box);
            typeInto(box, c.bad);
            closeWindow(window, c.closer);
            // The window must stay open with focus on the bad box and its text selected, ready to
            // be typed over.
            openOnTheBadBox = window.isVisible() && focusAfterMessage(window) == box && box->selectedText() == c.bad;

            typeInto(box, "7");
            // The second close stores everything, so the wizard's rows and columns, the sample
            // value and the mended box must all survive.
            closeWindow(window, c.closer);
        });
        runSettingsCommand(std::nullopt, nullptr);
        ASSERT_EQ(driver.shown, 1);
        EXPECT_EQ(messages.texts, std::vector<std::string>{c.message});
        EXPECT_TRUE(openOnTheBadBox);
        const Barcode5Setup stored = storedSetup();
        EXPECT_EQ(stored.row, 5);
        EXPECT_EQ(stored.col, 2);
        EXPECT_DOUBLE_EQ(stored.cellHeight, 53.34); // (297 - 15.15 - 15.15) / 5
        EXPECT_STREQ(stored.barcode, "TOLV-KEPT");
        const std::string box = c.box;
        // Picks the stored field that matches this case's box.
        EXPECT_DOUBLE_EQ(box == "top" ? stored.top : box == "pageNo" ? stored.pageNo : stored.cellWidth, 7);
        // SetUp runs once per test, so each case restores the initial sheet for the next.
        storeInitialSheet();
    }
}

TEST_F(LabelWindowCloseTest, AStoredLayoutThatCannotBeRenderedStillOpensTheWindowThatMendsIt)
{
    const struct {
        const char* name;
        std::function<void(Barcode5Setup&)> store;
        const char* box;
        const char* fix;
        std::string message;
    } cases[] = {
        {"row 0", [](Barcode5Setup& row) { row.row = 0; }, "row", "5", kNoCells},
        {"custom page of width 0",
         [](Barcode5Setup& row) {
             row.pageSize = kCustomPaper;
             row.pageHeight = 297;
             row.pageWidth = 0;
         },
         "pageWidth", "100", kNoPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the broken layout straight into storage, bypassing the window's checks.
        editStoredSetup(c.store);

        // The print run refuses the layout with the same message and prints nothing.
        {
            JobRecorder printer;
            Items items;
            items.add("TOLV-1", 3);
            try {
                runPrintJob(items, nullptr);
                // Reaching here means runPrintJob did not throw the layout error.
                ADD_FAILURE() << "the run went on";
            } catch (const ESheetLayoutError& e) {
                EXPECT_EQ(codepage::toUtf8(e.what()), c.message);
            }
            EXPECT_TRUE(printer.jobs.empty());
        }

        MessageReader messages;
        // 99 marks a drive that never ran.
        std::size_t messagesBeforeWindow = 99;
        bool focusOnTheBox = false, refusedWhileBad = false;
        LabelWindowDriver driver([&](TBarcode5Form& window) {
            // By the time the window is modal, exactly one message (the layout refusal) should
            // have been shown.
            messagesBeforeWindow = messages.texts.size();
            auto* box = window.findChild<QLineEdit*>(c.box);
            focusOnTheBox = focusAfterMessage(window) == box;
            closeWindow(window, Closer::escKey);
            refusedWhileBad = window.isVisible();
            typeInto(box, c.fix);
            // After the fix, refresh renders without a message.
            click(control<QPushButton>(window, "refresh"));
            closeWindow(window, Closer::escKey);
        });
        runSettingsCommand(std::nullopt, nullptr);
        ASSERT_EQ(driver.shown, 1);
        EXPECT_EQ(messagesBeforeWindow, 1u);
        // Two copies of the same message: one when the window opens and one for the Escape refused
        // while the box was still bad.
        EXPECT_EQ(messages.texts, (std::vector<std::string>{c.message, c.message}));
        EXPECT_TRUE(focusOnTheBox);
        EXPECT_TRUE(refusedWhileBad);

        // Mended: the run previews its labels again.
        JobRecorder printer;
        Items items;
        items.add("TOLV-1", 3);
        // The preview window is dismissed at once; reaching it proves the run renders again.
        LabelWindowDriver preview([](TBarcode5Form& window) { window.reject(); });
        EXPECT_EQ(runPrintJob(items, nullptr), PrintRunOutcome::Previewed);
        // Restores the initial sheet before the next case breaks it another way.
        storeInitialSheet();
    }
}

} // namespace
