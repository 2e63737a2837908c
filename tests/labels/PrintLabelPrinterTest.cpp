// Labels that scan on the printer they go to: sheets printed from the label window through a
// private CUPS scheduler to CUPS' own Zebra ZPL driver at 203 and 300 dpi, whose device is a
// socket of this test (as a network label printer is reached), and to a 600-dpi PDF queue.
// Every job is read back as the printer would print it (the ~DG graphic of the ZPL, or the
// PDF rasterised at 600 dpi without smoothing), each cell is decoded by zbarimg, and the bars are measured in
// dots: the narrowest bar as wide as the narrowest space, every element a whole multiple.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

#include "labels/LabelLists.h"
#include "platform/CodePage.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::control;

using namespace printtest;

namespace {

// Every symbology of the label window, two labels each; zbar reads UPC-A as EAN-13.
struct TypeCase {
    int code;
    std::array<std::string, 2> typed;
    std::array<std::string, 2> scanned;
};
const TypeCase kTypes[] = {
    {0, {"Tolvane-128", "ab12"}, {"Tolvane-128", "ab12"}},
    {1, {"TOLV128", "A-1"}, {"TOLV128", "A-1"}},
    {2, {"CODE-39", "12345"}, {"CODE-39", "12345"}},
    {3, {"CODE93", "A-B"}, {"CODE93", "A-B"}},
    {4, {"123456", "12345"}, {"123456", "012345"}},
    {5, {"400638133393", "123"}, {"4006381333931", "0000000001236"}},
    {6, {"9638507", "1234567"}, {"96385074", "12345670"}},
    {7, {"03600029145", "12345678901"}, {"0036000291452", "0123456789012"}},
};
// One more sheet on the 300-dpi printer: Code 128B with 85 um taken from every bar, one dot.
const TypeCase kThinned = {0, {"Tolvane-128", "ab12"}, {"Tolvane-128", "ab12"}};
constexpr int kReduction = 85;
// And one more on each label printer: EAN-13 with the module of 0.33 mm that GS1 calls 100 %,
// which prints as 3 dots at 203 dpi (114 %) and 4 at 300 dpi (103 %); moved right so that its
// quiet zones stay in the cell.
const TypeCase kChosenModule = {5, {"400638133393", "590123412345"}, {"4006381333931", "5901234123457"}};
constexpr double kChosenModuleMm = 0.33;

// A 100 x 30 mm label sheet of two cells; the bars 10 mm high, 3 mm below the cell's top.
const SheetGeometry kSheet{3, 3, 47, 24, 1, 2};
constexpr double kBarsMiddle = 3 + 3 + 5; // mm from the top of the page

void useLabelLayout()
{
    storeLabelSheet(kSheet, 100, 30, [](Barcode5Setup& row) {
        row.height = 10;
        row.horizontal = 4;
        row.vertical = 3;
    });
}

// Prints one sheet of `c` from the label window on `queue`; returns the window's module lines.
std::string printSheet(const std::string& queue, const TypeCase& c, int reduction, double moduleWidth = 0)
{
    TBarcode5Form window;
    obtainSetup(window);
    const int index = control<QComboBox>(window, "printer")->findText(toQString(queue));
    EXPECT_GE(index, 0) << queue;
    control<QComboBox>(window, "printer")->setCurrentIndex(index);
    control<QComboBox>(window, "code")->setCurrentIndex(c.code);
    control<QLineEdit>(window, "barWidthReduction")->setText(QString::number(reduction));
    control<QLineEdit>(window, "moduleWidth")->setText(QString::number(moduleWidth));
    if (moduleWidth > 0)
        control<QLineEdit>(window, "horizontal")->setText("4.5");
    window.setSheetLabels({{c.typed[0], {}}, {c.typed[1], {}}});
    window.refreshClick();
    ModalWatcher watcher;
    control<QAction>(window, "printAction")->trigger();
    EXPECT_EQ(watcher.preflight, std::vector<std::string>{}) << queue;
    return codepage::toUtf8(fromQString(control<QLabel>(window, "moduleInfo")->text() + "|" +
                                        control<QLabel>(window, "magnificationInfo")->text()));
}

// Checks one printed sheet: what each cell scans as, and its bars in dots, whose narrow module
// is `n` dots (0: the module of 1/96 inch).
void checkSheet(const QImage& sheet, double dpi, const TypeCase& c, int reduction, const std::string& what, int n = 0)
{
    ASSERT_FALSE(sheet.isNull()) << what;
    const double perMm = dpi / 25.4;
    EXPECT_EQ(decodeCells(sheet, perMm, kSheet), std::vector<std::string>(c.scanned.begin(), c.scanned.end())) << what;

    if (n == 0)
        n = std::max(1, int(std::lround(dpi / 96)));
    const int thinning = int(std::lround(reduction * dpi / 25400));
    for (int j = 0; j < kSheet.cols; ++j) {
        const BarWidths w = barWidthsAlong(sheet, cellRect(kSheet, 0, j, perMm), int(kBarsMiddle * perMm));
        ASSERT_FALSE(w.bars.empty()) << what << " cell " << j;
        ASSERT_FALSE(w.spaces.empty()) << what << " cell " << j;
        EXPECT_EQ(*std::min_element(w.bars.begin(), w.bars.end()), n - thinning) << what << " cell " << j;
        EXPECT_EQ(*std::min_element(w.spaces.begin(), w.spaces.end()), n + thinning) << what << " cell " << j;
        for (int bar : w.bars)
            EXPECT_EQ((bar + thinning) % n, 0) << what << " cell " << j << ": a bar of " << bar << " dots";
        for (int space : w.spaces)
            EXPECT_EQ((space - thinning) % n, 0) << what << " cell " << j << ": a space of " << space << " dots";
    }
}

TEST(PrintLabelPrinter, EveryTypeIsDotAlignedAndScansAt203And300DpiAndOnA600DpiPdfQueue)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "lpadmin", "lpstat");
    LabelPrinters printers;
    printers.print("PrintLabelPrinterChild.DISABLED_PrintEveryType");
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::size_t types = std::size(kTypes);
    const LabelPrinters::Sheets sheets = printers.printed(types + 1, types + 2, types);
    ASSERT_EQ(sheets.at203.size(), types + 1) << sheets.why;
    ASSERT_EQ(sheets.at300.size(), types + 2) << sheets.why;
    ASSERT_EQ(sheets.at600.size(), types) << sheets.why;
    for (std::size_t k = 0; k < types; ++k) {
        checkSheet(sheets.at203[k], 203, kTypes[k], 0, "203 dpi, code " + std::to_string(k) + sheets.why);
        checkSheet(sheets.at300[k], 300, kTypes[k], 0, "300 dpi, code " + std::to_string(k) + sheets.why);
        checkSheet(sheets.at600[k], 600, kTypes[k], 0, "600 dpi PDF, code " + std::to_string(k));
    }
    checkSheet(sheets.at300[types], 300, kThinned, kReduction, "300 dpi thinned" + sheets.why);
    checkSheet(sheets.at203[types], 203, kChosenModule, 0, "203 dpi, 0.33 mm" + sheets.why, 3);
    checkSheet(sheets.at300[types + 1], 300, kChosenModule, 0, "300 dpi, 0.33 mm" + sheets.why, 4);
}

// --- the printing side, run by the test above in a child process ---

TEST(PrintLabelPrinterChild, DISABLED_PrintEveryType)
{
    const char* queues = std::getenv("TOLVANE_LABEL_QUEUES");
    ASSERT_NE(queues, nullptr);
    useLabelLayout();
    std::istringstream names(queues);
    for (std::string queue; names >> queue;) {
        for (const TypeCase& c : kTypes) {
            const std::string lines = printSheet(queue, c, 0);
            // What the window says of the printer, for Code 128B and for EAN-13.
            if (c.code == 0 && queue == "ZPL203") {
                EXPECT_EQ(lines, "模組 0.250 mm = 2 點 (203 dpi)|");
            }
            if (c.code == 5 && queue == "ZPL203") {
                EXPECT_EQ(lines, "模組 0.250 mm = 2 點 (203 dpi)|放大率 76%"); // a thermal printer's limit is 75 %
            }
            if (c.code == 5 && queue == "ZPL300") {
                EXPECT_EQ(lines, "模組 0.254 mm = 3 點 (300 dpi)|放大率 77%");
            }
            if (c.code == 5 && queue != "ZPL203" && queue != "ZPL300") {
                EXPECT_EQ(lines, "模組 0.254 mm = 6 點 (600 dpi)|放大率 77% (低於 80% 下限)");
            }
        }
        if (queue == "ZPL300")
            printSheet(queue, kThinned, kReduction);
        if (queue == "ZPL203") {
            EXPECT_EQ(printSheet(queue, kChosenModule, 0, kChosenModuleMm),
                      "模組 0.375 mm = 3 點 (203 dpi)|放大率 114%");
        }
        if (queue == "ZPL300") {
            EXPECT_EQ(printSheet(queue, kChosenModule, 0, kChosenModuleMm),
                      "模組 0.339 mm = 4 點 (300 dpi)|放大率 103%");
        }
        // What the window offers for EAN-13 on this printer: the fewest dots that reach 80 %.
        TBarcode5Form window;
        obtainSetup(window);
        control<QComboBox>(window, "printer")
            ->setCurrentIndex(control<QComboBox>(window, "printer")->findText(toQString(queue)));
        control<QComboBox>(window, "code")->setCurrentIndex(5);
        auto* offer = control<QPushButton>(window, "moduleSuggestion");
        EXPECT_FALSE(offer->isHidden()) << queue;
        offer->click();
        const std::string taken = fromQString(control<QLineEdit>(window, "moduleWidth")->text());
        EXPECT_EQ(taken, queue == "ZPL203" ? "0.375" : queue == "ZPL300" ? "0.339" : "0.296") << queue;
        EXPECT_EQ(codepage::toUtf8(fromQString(control<QLabel>(window, "magnificationInfo")->text())).find("下限"),
                  std::string::npos)
            << queue;
        EXPECT_TRUE(offer->isHidden()) << queue;
    }
}

} // namespace
