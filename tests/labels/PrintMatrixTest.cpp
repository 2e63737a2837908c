// 2D labels that scan on the printer they go to: print runs of the main window (F11, then
// 列印 in the preview it shows) through a private CUPS scheduler to CUPS' own Zebra ZPL
// driver at 203 and 300 dpi, whose device is a socket of this test, and to a 600-dpi PDF
// queue. Every job is read back as the printer would print it, each cell decoded by
// ZXingReader (and zbarimg for QR Code, dmtxread for Data Matrix), and every module is
// found to be the same whole number of dots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <sstream>

#include "labels/LabelLists.h"
#include "labels/PrintJob.h"
#include "platform/CodePage.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"
#include "support/SymbolSamples.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>

using testsupport::control;

using namespace printtest;
using namespace samples;

namespace {

// One print run per type, two labels each; the height box as a user would set it for the type.
struct TypeCase {
    int code;
    int heightMm;
    std::array<std::string, 2> values;
    std::array<std::string, 2> zxing; // what ZXingReader reads
    const char* format;
};
const TypeCase kTypes[] = {
    {8, 15, {kChinese, url300()}, {kChinese, url300()}, "QRCode"},
    {9, 12, {kAscii, kChinese}, {kAscii, kChinese}, "DataMatrix"},
    {10,
     12,
     {kGs1, "(01)04012345678901(3103)001250(10)L0T-7"},
     {kGs1Read, "0104012345678901310300125010L0T-7"},
     "DataMatrix"},
    {11, 8, {kAscii, kChinese}, {kAscii, kChinese}, "PDF417"},
};

// A 100 x 30 mm label sheet of two cells; the symbol 4 mm in and 2 mm down, its value under it.
const SheetGeometry kSheet{2, 1, 48, 28, 1, 2};

// Dark runs along every row of the symbol (the first band of ink of the cell): all whole
// multiples of the narrowest, which is the module, as is the symbol's height.
void expectWholeDotModules(const QImage& cell, const std::string& what)
{
    const QRect band = firstInkBand(cell);
    ASSERT_FALSE(band.isEmpty()) << what;
    std::vector<int> runs;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        const BarWidths w = barWidthsAlong(cell, band, y);
        runs.insert(runs.end(), w.bars.begin(), w.bars.end());
    }
    ASSERT_FALSE(runs.empty()) << what;
    const int module = *std::min_element(runs.begin(), runs.end());
    for (int run : runs)
        EXPECT_EQ(run % module, 0) << what << ": a run of " << run << " dots, module " << module;
    EXPECT_EQ(band.height() % module, 0) << what << ": " << band.height() << " dots high, module " << module;
}

void checkSheet(const QImage& sheet, double dpi, const TypeCase& c, const std::string& what)
{
    ASSERT_FALSE(sheet.isNull()) << what;
    const double perMm = dpi / 25.4;
    const std::string format = c.format;
    const bool dataMatrix = format == "DataMatrix";
    const CellReader zxing = [&](const std::string& f) {
        return testsupport::zxingRead(dataMatrix ? croppedToSymbol(f, int(2 * perMm)) : f, format);
    };
    EXPECT_EQ(decodeCells(sheet, perMm, kSheet, zxing), std::vector<std::string>(c.zxing.begin(), c.zxing.end()))
        << what;
    if (c.code == 8) {
        EXPECT_EQ(decodeCells(sheet, perMm, kSheet, testsupport::zbarRead),
                  std::vector<std::string>(c.values.begin(), c.values.end()))
            << what;
    } else if (c.code == 9) {
        EXPECT_EQ(decodeCells(sheet, perMm, kSheet, testsupport::dmtxRead),
                  std::vector<std::string>(c.values.begin(), c.values.end()))
            << what;
    }
    for (int j = 0; j < kSheet.cols; ++j)
        expectWholeDotModules(sheet.copy(cellRect(kSheet, 0, j, perMm)), what + " cell " + std::to_string(j));
}

TEST(PrintMatrix, EveryTypeScansWithWholeDotModulesAt203And300DpiAndOnA600DpiPdfQueue)
{
    REQUIRE_TOOLS("ZXingReader", "zbarimg", "dmtxread", "pdftoppm", "lpadmin", "lpstat");
    LabelPrinters printers;
    printers.print("PrintMatrixChild.DISABLED_PrintEveryType");
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::size_t types = std::size(kTypes);
    const LabelPrinters::Sheets sheets = printers.printed(types, types, types);
    ASSERT_EQ(sheets.at203.size(), types) << sheets.why;
    ASSERT_EQ(sheets.at300.size(), types) << sheets.why;
    ASSERT_EQ(sheets.at600.size(), types) << sheets.why;
    for (std::size_t k = 0; k < types; ++k) {
        const std::string format = kTypes[k].format;
        checkSheet(sheets.at203[k], 203, kTypes[k], "203 dpi, " + format + sheets.why);
        checkSheet(sheets.at300[k], 300, kTypes[k], "300 dpi, " + format + sheets.why);
        checkSheet(sheets.at600[k], 600, kTypes[k], "600 dpi PDF, " + format);
    }
}

// --- the printing side, run by the test above in a child process ---

void useLabelLayout(const TypeCase& c, const std::string& queue)
{
    static std::string printerName;
    printerName = queue;
    storeLabelSheet(kSheet, 100, 30, [&](Barcode5Setup& row) {
        row.code = static_cast<std::int8_t>(c.code);
        row.height = static_cast<std::int16_t>(c.heightMm);
        row.horizontal = 4;
        row.vertical = 2;
        row.printerName = printerName.c_str();
    });
}

TEST(PrintMatrixChild, DISABLED_PrintEveryType)
{
    const char* queues = std::getenv("TOLVANE_LABEL_QUEUES");
    ASSERT_NE(queues, nullptr);
    std::istringstream names(queues);
    for (std::string queue; names >> queue;) {
        for (const TypeCase& c : kTypes) {
            useLabelLayout(c, queue);
            Items items;
            for (const std::string& value : c.values)
                items.add(codepage::fromUtf8(value), 1);
            std::string moduleLine;
            // The two labels fit one sheet: the run shows it, and the user prints it from there.
            ModalWatcher watcher([&](TBarcode5Form& window) {
                EXPECT_EQ(fromQString(control<QComboBox>(window, "printer")->currentText()), queue);
                moduleLine = codepage::toUtf8(fromQString(control<QLabel>(window, "moduleInfo")->text()));
                control<QAction>(window, "printAction")->trigger();
            });
            // The check before printing rightly lists the web address's value line, wider than
            // its cell, and a short value's QR code, whose four modules of quiet zone are more
            // than the 2 mm above it: the user prints anyway.
            watcher.answerPreflight = printAnyway;
            EXPECT_EQ(runPrintJob(items, nullptr), PrintRunOutcome::Previewed) << queue << " " << c.code;
            EXPECT_EQ(watcher.shown, 1);
            // The QR code of the web address: 61 modules in 15 mm (56 units), 0.243 mm each.
            if (c.code == 8 && queue == "ZPL203") {
                EXPECT_EQ(moduleLine, "模組 0.250 mm = 2 點 (203 dpi)");
            } else if (c.code == 8 && queue == "ZPL300") {
                EXPECT_EQ(moduleLine, "模組 0.254 mm = 3 點 (300 dpi)");
            }
        }
    }
}

} // namespace
