// Labels with gaps between them, printed from the label window: a roll of 50 x 30 mm labels two
// across with 3 mm gaps, through CUPS' own Zebra ZPL driver at 203 dpi (its device a socket of
// this test) and through a PDF queue; and an L7160-like A4 sheet (63.5 x 38.1 mm labels on a
// 66.0 mm pitch across) through the PDF queue. Each label is cut out of the printed page on its
// own, without the gaps, and decoded by zbarimg.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "labels/LabelLists.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"
#include <QAction>
#include <QComboBox>

using testsupport::control;

using namespace printtest;

namespace {

// Two across, 3 mm gaps each way, 1 mm margins left and right.
const SheetGeometry kRoll{1, 0, 50, 30, 1, 2, 53, 33};
// Three across and seven down on A4.
const SheetGeometry kL7160{7.2, 15.1, 63.5, 38.1, 7, 3, 66, 38.1};

std::vector<std::string> numbered(const std::string& prefix, int n)
{
    std::vector<std::string> out;
    for (int k = 1; k <= n; ++k)
        out.push_back(prefix + std::to_string(k));
    return out;
}

void storeGeometry(const SheetGeometry& g, int paper)
{
    editStoredSetup([&](Barcode5Setup& row) {
        row.pageSize = static_cast<std::int8_t>(paper);
        row.top = g.top;
        row.left = g.left;
        row.right = 1;
        row.bottom = 0;
        row.cellWidth = g.cellWidth;
        row.cellHeight = g.cellHeight;
        row.hPitch = g.hPitch;
        row.vPitch = g.vPitch;
        row.row = static_cast<std::int16_t>(g.rows);
        row.col = static_cast<std::int16_t>(g.cols);
        row.code = 0;
        row.height = 10;
        row.horizontal = 4;
        row.vertical = 3;
        row.display = true;
        row.printBarcode = true;
        row.printString = false;
        row.pageNo = 1;
    });
}

// Prints `values` from the label window on `queue`, as the stored layout lays them out.
void printFromWindow(const std::string& queue, const std::vector<std::string>& values)
{
    TBarcode5Form window;
    obtainSetup(window);
    const int index = control<QComboBox>(window, "printer")->findText(toQString(queue));
    ASSERT_GE(index, 0) << queue;
    control<QComboBox>(window, "printer")->setCurrentIndex(index);
    std::vector<LabelText> labels;
    for (const std::string& v : values)
        labels.push_back({v, {}});
    window.setSheetLabels(labels);
    window.refreshClick();
    ModalWatcher watcher;
    control<QAction>(window, "printAction")->trigger();
    EXPECT_EQ(watcher.preflight, std::vector<std::string>{}) << queue;
}

TEST(PrintRoll, GappedLabelsScanCellByCellThroughTheZebraDriverAndAPdfQueue)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "lpadmin", "lpstat");
    LabelPrinters printers;
    printers.print("PrintRollChild.DISABLED_PrintRollAndSheet");
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::vector<std::string> zpl = printers.zebra203.waitForJobs(1, 180000);
    ASSERT_EQ(zpl.size(), 1u) << printers.cups.errorLog();
    std::string why;
    const QImage roll = testsupport::decodeZplGraphic(zpl[0], &why);
    ASSERT_FALSE(roll.isNull()) << why;
    EXPECT_EQ(decodeCells(roll, 203 / 25.4, kRoll), numbered("ROLL-", 2));
    // The PDF queue's jobs at 300 dpi: an A4 page at 600 is more than a picture may hold.
    const std::vector<std::string> pdfs = printers.cups.waitForJobs(2, 120000);
    ASSERT_EQ(pdfs.size(), 2u) << printers.cups.errorLog();
    EXPECT_EQ(decodeCells(pdfs[0], 1, kL7160), numbered("L7160-", 21));
    EXPECT_EQ(decodeCells(pdfs[1], 1, kRoll), numbered("ROLL-", 2));
}

// --- the printing side, run by the test above in a child process ---

TEST(PrintRollChild, DISABLED_PrintRollAndSheet)
{
    const char* queues = std::getenv("TOLVANE_LABEL_QUEUES");
    ASSERT_NE(queues, nullptr);
    std::istringstream names(queues);
    std::string zpl203, zpl300, pdf;
    names >> zpl203 >> zpl300 >> pdf;
    storeGeometry(kL7160, 1);
    printFromWindow(pdf, numbered("L7160-", 21));
    storeGeometry(kRoll, kRollPaper);
    printFromWindow(zpl203, numbered("ROLL-", 2));
    printFromWindow(pdf, numbered("ROLL-", 2));
}

} // namespace
