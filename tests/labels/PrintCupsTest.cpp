// End to end through a real CUPS scheduler started privately: a print run's sheets land as
// PDF files from a cups-pdf queue, and every barcode on them scans, in label order.
//
// The printing side runs in a child copy of this test program (the DISABLED_ tests below, run
// only on purpose), with a database of its own.
#include <gtest/gtest.h>

#include <QPrinterInfo>

#include <cstdlib>
#include <thread>

#include "LabelWindowDriving.h"
#include "labels/CalibrationPage.h"
#include "labels/LayoutSamples.h"
#include "labels/PrintJob.h"
#include "labels/SheetRenderer.h"
#include "platform/CodePage.h"
#include "platform/qt/PageTextMeasure.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using testsupport::control;

using namespace printtest;

namespace {

// 31 labels from 30 items: one item asks for none, two ask for two.
Items cupsRunItems()
{
    Items items;
    for (int k = 0; k < 30; ++k)
        items.add("TOLV-" + std::to_string(5000 + k), k == 7 ? 0 : (k == 3 || k == 12) ? 2 : 1);
    return items;
}

// Runs one printing-side test in a copy of this program; `folder` is where its database
// lives (a fresh folder when empty).
testsupport::CommandResult runChild(const testsupport::PrivateCups& cups, const std::string& test,
                                    const std::string& folder = {})
{
    return runChildTest(cups, "PrintCupsChild." + test, "TOLVANE_CUPS_QUEUE=" + cups.queue(), folder);
}

void expectChildPassed(const testsupport::CommandResult& child)
{
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
}

TEST(PrintCups, ARunOf31LabelsLandsAsTwoScannableSheets)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "pdfinfo", "lpadmin", "lpstat");
    testsupport::PrivateCups cups;
    if (!cups.ok())
        MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());

    const auto child = runChild(cups, "DISABLED_PrintRun");
    ASSERT_EQ(child.exitCode, 0) << child.output;
    ASSERT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;

    auto files = cups.waitForJobs(2, 90000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    files = cups.jobFiles();
    ASSERT_EQ(files.size(), 2u) << cups.errorLog();

    const std::vector<std::string> labels = cupsRunItems().labels();
    ASSERT_EQ(labels.size(), 31u);
    std::vector<std::string> sheet1(labels.begin(), labels.begin() + 30);
    std::vector<std::string> sheet2(30);
    sheet2[0] = labels[30];
    const std::vector<std::vector<std::string>> expected = {sheet1, sheet2};
    for (std::size_t j = 0; j < files.size(); ++j) {
        EXPECT_EQ(pdfPageCount(files[j]), 1) << files[j];
        const auto [w, h] = pdfPageSizeMm(files[j]);
        EXPECT_NEAR(w, 210, 0.5) << files[j];
        EXPECT_NEAR(h, 297, 0.5) << files[j];
        EXPECT_EQ(decodeCells(files[j], 1, SheetGeometry{}), expected[j]) << "sheet " << j + 1;
    }

    // With the scheduler gone, printing is an error the user sees, not a quiet success.
    cups.stop();
    expectChildPassed(runChild(cups, "DISABLED_SchedulerDown"));
}

TEST(PrintCups, AStartWhileTheSchedulerIsDownKeepsTheChosenPrinter)
{
    REQUIRE_TOOLS("pdfinfo", "lpadmin", "lpstat");
    testsupport::PrivateCups cups;
    if (!cups.ok())
        MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());
    // Another queue is the default, so that the chosen one cannot come back as the default.
    const auto otherDefault = [&] {
        return testsupport::runCommand(cups.env() + "lpadmin -p TolvaneOther -E -v socket://127.0.0.1:9 -P " +
                                       "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>&1 && " + cups.env() +
                                       "lpadmin -d TolvaneOther 2>&1");
    };
    ASSERT_EQ(otherDefault().exitCode, 0);
    testsupport::TempDir folder; // the program's folder, kept across its three starts

    expectChildPassed(runChild(cups, "DISABLED_ChooseTheQueue", folder.path()));
    cups.stop();
    expectChildPassed(runChild(cups, "DISABLED_StartWhileDown", folder.path()));
    ASSERT_TRUE(cups.restart()) << cups.whyNot();
    ASSERT_EQ(otherDefault().exitCode, 0);
    expectChildPassed(runChild(cups, "DISABLED_PrintOnTheKeptQueue", folder.path()));

    const auto files = cups.waitForJobs(1, 60000);
    ASSERT_EQ(files.size(), 1u) << cups.errorLog();
    EXPECT_EQ(pdfPageCount(files[0]), 1);
    const auto done = testsupport::runCommand(cups.env() + "lpstat -W completed -o " + cups.queue() + " 2>&1");
    EXPECT_NE(done.output.find(cups.queue() + "-"), std::string::npos) << done.output;
}

// A queue the scheduler knows but that refuses jobs (cupsreject) makes printing an error the
// user sees, not a success that prints nothing, and leaves no job behind.
TEST(PrintCups, AQueueThatRefusesJobsIsAnError)
{
    REQUIRE_TOOLS("lpadmin", "lpstat", "cupsreject");
    testsupport::PrivateCups cups;
    if (!cups.ok())
        GTEST_SKIP() << "no private CUPS scheduler: " << cups.whyNot();
    const auto rejected = testsupport::runCommand(cups.env() + "cupsreject " + cups.queue() + " 2>&1");
    ASSERT_EQ(rejected.exitCode, 0) << rejected.output;
    expectChildPassed(runChild(cups, "DISABLED_RefusingQueue"));
    EXPECT_EQ(testsupport::runCommand(cups.env() + "lpstat -o 2>&1").output, "");
    EXPECT_TRUE(cups.jobFiles().empty());
}

// --- the printing side, run by the tests above in a child process ---

TEST(PrintCupsChild, DISABLED_RefusingQueue)
{
    const std::string queue = std::getenv("TOLVANE_CUPS_QUEUE");
    TGmPageModel page(qtTextMeasure());
    renderSampleSheet(initialLayout(), {"TOLV-REFUSED", {}}, {}, page);
    try {
        printPages(page, queue);
        FAIL() << "the refused job was reported printed";
    } catch (const EPrinterError& e) {
        EXPECT_EQ(codepage::toUtf8(e.what()), "列印失敗: " + queue);
    }
}

TEST(PrintCupsChild, DISABLED_PrintRun)
{
    const char* queue = std::getenv("TOLVANE_CUPS_QUEUE");
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(QPrinterInfo::defaultPrinterName().toStdString(), queue);
    editStoredSetup([](Barcode5Setup&) {});
    {
        TBarcode5Form window;
        obtainSetup(window);
        ASSERT_EQ(control<QComboBox>(window, "printer")->currentText().toStdString(),
                  queue); // the default printer is chosen
        window.refreshClick();
        // A queue the scheduler does not know is refused before anything is sent.
        EXPECT_THROW(printPages(control<TGmPreview>(window, "GmPreview1")->Model(), "NoSuchQueue"), EPrinterError);
    }
    ModalWatcher watcher;
    EXPECT_EQ(runPrintJob(cupsRunItems(), nullptr), PrintRunOutcome::Printed);
    EXPECT_EQ(watcher.shown, 0);
}

TEST(PrintCupsChild, DISABLED_SchedulerDown)
{
    const char* queue = std::getenv("TOLVANE_CUPS_QUEUE");
    ASSERT_NE(queue, nullptr);
    useTestDatabase();
    TBarcode5Form window;
    obtainSetup(window);
    window.refreshClick();
    ModalWatcher watcher;
    watcher.answerPreflight = printAnyway; // the sample sheet's long strings reach the next cell's bars
    EXPECT_THROW(window.printActionExecute(), EPrinterError); // the default printer
    EXPECT_THROW(printPages(control<TGmPreview>(window, "GmPreview1")->Model(), queue), EPrinterError);
}

} // namespace

namespace {

// The stored printer's name, as the next start reads it.
std::string storedPrinter() { return storedSetup().printerName; }

TEST(PrintCupsChild, DISABLED_ChooseTheQueue)
{
    const std::string queue = std::getenv("TOLVANE_CUPS_QUEUE");
    useTestDatabase();
    TBarcode5Form window;
    obtainSetup(window);
    ASSERT_EQ(control<QComboBox>(window, "printer")->currentText(), QStringLiteral("TolvaneOther")); // the default
    control<QComboBox>(window, "printer")
        ->setCurrentIndex(control<QComboBox>(window, "printer")->findText(QString::fromStdString(queue)));
    writeSetupBack(window);
    EXPECT_EQ(storedPrinter(), queue);
}

TEST(PrintCupsChild, DISABLED_StartWhileDown)
{
    const std::string queue = std::getenv("TOLVANE_CUPS_QUEUE");
    useTestDatabase();
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty()) << "the scheduler still answers";
    // The settings command, as the user opens and closes it.
    std::string shown;
    QString printError;
    ModalWatcher watcher([&](TBarcode5Form& window) {
        shown = fromQString(control<QComboBox>(window, "printer")->currentText());
        try {
            window.printActionExecute();
        } catch (const EPrinterError& e) {
            printError = toQString(e.what());
        }
    });
    watcher.answerPreflight = printAnyway;
    runSettingsCommand(std::nullopt, nullptr);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(shown, queue);
    EXPECT_TRUE(printError.contains(QString::fromStdString(queue))) << printError.toStdString();
    EXPECT_EQ(storedPrinter(), queue);
}

TEST(PrintCupsChild, DISABLED_PrintOnTheKeptQueue)
{
    const std::string queue = std::getenv("TOLVANE_CUPS_QUEUE");
    useTestDatabase();
    TBarcode5Form window;
    obtainSetup(window);
    ASSERT_EQ(fromQString(control<QComboBox>(window, "printer")->currentText()), queue);
    EXPECT_EQ(control<QComboBox>(window, "printer")->count(), 4); // listed once: the kept name is no extra entry now
    window.refreshClick();
    control<QLineEdit>(window, "pageNo")->setText("1");
    ModalWatcher watcher;
    watcher.answerPreflight = printAnyway;
    window.printActionExecute();
}

// The calibration page printed from the label window on a calibrated queue and on another
// one: every cross of the first lands moved by the calibration, those of the other where
// the page puts them.
TEST(PrintCups, TheCalibrationPageMovesByThePrintersCalibrationOnlyOnThatPrinter)
{
    REQUIRE_TOOLS("pdftoppm", "lpadmin", "lpstat");
    testsupport::PrivateCups cups;
    if (!cups.ok())
        MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());
    // A second queue whose jobs land in the same folder.
    const std::string device = testsupport::runCommand(cups.env() + "lpstat -v " + cups.queue()).output;
    const std::string uri = device.substr(device.find(": ") + 2, device.find_last_not_of("\n") - device.find(": ") - 1);
    ASSERT_EQ(cups.addQueue("TolvaneOther", "-v " + uri + " -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"), "");

    expectChildPassed(runChild(cups, "DISABLED_CalibrationPages"));
    const auto files = cups.waitForJobs(2, 90000);
    ASSERT_EQ(files.size(), 2u) << cups.errorLog();
    const struct {
        double dx, dy;
    } moved[] = {{1.5, -0.8}, {0, 0}};
    const double dotsPerMm = 300 / 25.4;
    for (std::size_t j = 0; j < 2; ++j) {
        const QImage page = rasterizePdf(files[j], 1, 300);
        for (const CalibrationCross& cross : calibrationCrosses(210, 297)) {
            const QPointF found = crossCentre(page, dotsPerMm, cross.x + moved[j].dx, cross.y + moved[j].dy);
            EXPECT_NEAR(found.x() - cross.x, moved[j].dx, 0.1) << files[j] << " " << cross.x << ", " << cross.y;
            EXPECT_NEAR(found.y() - cross.y, moved[j].dy, 0.1) << files[j] << " " << cross.x << ", " << cross.y;
        }
    }
}

TEST(PrintCupsChild, DISABLED_CalibrationPages)
{
    const std::string queue = std::getenv("TOLVANE_CUPS_QUEUE");
    editStoredSetup([&](Barcode5Setup& row) {
        static const std::string name = queue;
        row.printerName = name.c_str();
    });
    using namespace labelwindowtest;
    LabelWindowDriver driver([](TBarcode5Form& w) {
        typeInto(control<QLineEdit>(w, "calibrationH"), "1.5");
        typeInto(control<QLineEdit>(w, "calibrationV"), "-0.8");
        click(control<QPushButton>(w, "calibrationPageButton"));
        control<QComboBox>(w, "printer")->setCurrentIndex(control<QComboBox>(w, "printer")->findText("TolvaneOther"));
        click(control<QPushButton>(w, "calibrationPageButton"));
        pressKey(focusAfterMessage(w), Qt::Key_Escape);
    });
    runSettingsCommand(std::nullopt, nullptr);
    EXPECT_EQ(driver.shown, 1);
    EXPECT_EQ(storedCalibration(queue), (PageCalibration{1.5, -0.8, 0}));
    database.commit();
}

} // namespace
