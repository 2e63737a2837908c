// Sheets rendered by the label window, written to PDF, rasterised by pdftoppm and read back
// cell by cell by zbarimg (and ZXingReader and dmtxread for the 2D symbols): what we print
// must scan as what the labels hold, in label order.
#include <gtest/gtest.h>

#include <optional>

#include "platform/CodePage.h"
#include "platform/qt/PreviewWidget.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PinnedCodePage.h"
#include "support/PrintTestSupport.h"
#include "support/SymbolSamples.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using testsupport::control;

using namespace printtest;
using namespace samples;

namespace {

// The layout a new window starts with, whatever earlier tests stored.
void useDefaultLayout(TBarcode5Form& window)
{
    // Every layout box gets a fixed text, so nothing stored by an earlier test carries into this
    // one. These texts give 10 rows of 3 cells, each 63.33 x 26.7 mm, starting 10 mm from the left
    // and 15.15 mm from the top. That makes 30 cells, the count the full-sheet test pads its
    // expected values to.
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {control<QLineEdit>(window, "top"), "15.15"},       {control<QLineEdit>(window, "left"), "10"},
        {control<QLineEdit>(window, "cellWidth"), "63.33"}, {control<QLineEdit>(window, "cellHeight"), "26.7"},
        {control<QLineEdit>(window, "row"), "10"},          {control<QLineEdit>(window, "col"), "3"},
        {control<QLineEdit>(window, "height"), "10"},       {control<QLineEdit>(window, "horizontal"), "5"},
        {control<QLineEdit>(window, "vertical"), "12"},     {control<QLineEdit>(window, "space3"), "1"}};
    for (const auto& [box, text] : boxes)
        box->setText(text);
    // Index 0 of the type list is the symbology that the symbology test's table lists as code 0.
    control<QComboBox>(window, "code")->setCurrentIndex(0);
    // The full-sheet test expects paper index 1 to give a 210 x 297 mm page.
    control<QComboBox>(window, "pageSize")->setCurrentIndex(1);
    // Both parts start switched on. Callers switch the strings off after this call, so this must
    // run before their own edits.
    control<QCheckBox>(window, "printBarcode")->setChecked(true);
    control<QCheckBox>(window, "printString")->setChecked(true);
}

// Each value becomes one label with the same six strings, Chinese text included. The third string
// has two lines, so every cell also draws text around its symbol. Strings two, four and five are
// empty.
std::vector<LabelText> labelTexts(const std::vector<std::string>& values)
{
    std::vector<LabelText> labels;
    for (const std::string& value : values)
        labels.push_back({value, {"樣本科技公司", "", "第一行\n第二行", "", "", "DESCRIPTION SIX"}});
    return labels;
}

// A 28-label run on the default layout of 10 rows by 3 columns. The PDF must have one page of 210
// x 297 mm, within 0.1 mm. Each of the 30 cells must decode, in label order, to its label's value.
TEST(RenderDecode, AFullSheetScansInLabelOrderAtItsPaperSize)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "pdfinfo");
    useTestDatabase();
    std::vector<std::string> values;
    // The values run from 1000 to 1999 in steps of 37; k = 27 gives 1000 + 999. All are distinct,
    // so a cell decoded from the wrong place shows up as a mismatch.
    for (int k = 0; k < 28; ++k)
        values.push_back("TOLV-" + std::to_string(1000 + k * 37));
    const std::vector<LabelText> labels = labelTexts(values);
    TBarcode5Form window;
    obtainSetup(window);
    // This runs after obtainSetup, so its texts are the ones left in the boxes when the sheet is
    // refreshed.
    useDefaultLayout(window);
    window.setSheetLabels(labels);
    // The preview model written below is rebuilt here, so the labels and layout must be set before
    // this call.
    window.refreshClick();

    testsupport::TempDir dir;
    // The preview control's page model, not a printer, is written to PDF and then rasterised.
    writePagesPdf(control<TGmPreview>(window, "GmPreview1")->Model(), dir.file("sheet.pdf"));
    EXPECT_EQ(pdfPageCount(dir.file("sheet.pdf")), 1);
    const auto [w, h] = pdfPageSizeMm(dir.file("sheet.pdf"));
    EXPECT_NEAR(w, 210, 0.1);
    EXPECT_NEAR(h, 297, 0.1);
    std::vector<std::string> expected = values;
    // The two appended empty strings stand for cells 28 and 29, which 28 labels leave blank and
    // which decodeCells reports as empty.
    expected.resize(30); // the last two cells stay empty
    EXPECT_EQ(decodeCells(dir.file("sheet.pdf"), 1, SheetGeometry{}), expected);
}

TEST(RenderDecode, EverySymbologyOfTheListScansOnACustomPage)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "pdfinfo");
    useTestDatabase();
    // `typed` is what each label holds; `scanned` is what zbar reports. They differ where the
    // symbology completes the value. For example, EAN-13 pads 123 to twelve digits and adds check
    // digit 6. A 14-digit value is cut to its first twelve digits before the check digit is added.
    struct Case {
        int code;
        std::vector<std::string> typed;
        std::vector<std::string> scanned;
    };
    // zbar reads UPC-A as EAN-13 with a leading zero.
    const Case cases[] = {
        {0, {"Tolvane-128", "ab12"}, {"Tolvane-128", "ab12"}},
        {1, {"TOLV128"}, {"TOLV128"}},
        {2, {"CODE-39 OK", "12345"}, {"CODE-39 OK", "12345"}},
        {3, {"CODE93", "A-B"}, {"CODE93", "A-B"}},
        {4, {"123456", "00001234"}, {"123456", "00001234"}},
        {5, {"123", "40063813339319"}, {"0000000001236", "4006381333931"}},
        {6, {"1234567", ""}, {"12345670", "00000000"}},
        {7, {"12345678901"}, {"0123456789012"}},
    };
    // Each case builds a fresh window, so one code's settings cannot leak into the next.
    for (const Case& c : cases) {
        const std::vector<LabelText> labels = labelTexts(c.typed);
        TBarcode5Form window;
        obtainSetup(window);
        useDefaultLayout(window);
        // Paper index 8 takes its size from the width and height boxes. The checks below expect
        // exactly 150 x 40.5 mm.
        control<QComboBox>(window, "pageSize")->setCurrentIndex(8);
        control<QLineEdit>(window, "pageWidth")->setText("150");
        control<QLineEdit>(window, "pageHeight")->setText("40.5");
        control<QLineEdit>(window, "top")->setText("5");
        control<QLineEdit>(window, "left")->setText("3");
        control<QLineEdit>(window, "cellWidth")->setText("72");
        control<QLineEdit>(window, "cellHeight")->setText("30");
        control<QLineEdit>(window, "row")->setText("1");
        // One row of two cells, so at most two labels print. A case with one typed value leaves
        // the second cell empty.
        control<QLineEdit>(window, "col")->setText("2");
        control<QComboBox>(window, "code")->setCurrentIndex(c.code);
        // The six strings are left out, so the decoder does not meet text from them near the bars.
        control<QCheckBox>(window, "printString")->setChecked(false);
        window.setSheetLabels(labels);
        window.refreshClick();

        testsupport::TempDir dir;
        writePagesPdf(control<TGmPreview>(window, "GmPreview1")->Model(), dir.file("sheet.pdf"));
        const auto [w, h] = pdfPageSizeMm(dir.file("sheet.pdf"));
        EXPECT_NEAR(w, 150, 0.1) << c.code;
        EXPECT_NEAR(h, 40.5, 0.1) << c.code;
        std::vector<std::string> expected = c.scanned;
        // Padded to the sheet's two cells; a missing value is expected to read as empty.
        expected.resize(2);
        // The same geometry as the boxes above: left 3, top 5, 72 x 30 mm cells, 1 row, 2 columns.
        // If the boxes change, this must change with them, or the cells are cut in the wrong
        // place.
        SheetGeometry g{3, 5, 72, 30, 1, 2};
        EXPECT_EQ(decodeCells(dir.file("sheet.pdf"), 1, g), expected) << "code " << c.code;
    }
}

// The four 2D types, three labels a sheet 15 mm high on a custom page, written to PDF:
// every label scans as its value with ZXingReader, QR Code also with zbarimg and Data Matrix
// also with dmtxread. On a Big5 desktop the items' Chinese reaches the symbols as UTF-8.
TEST(RenderDecode, TwoDimensionalSymbolsScanFromThePdfOfASheet)
{
    REQUIRE_TOOLS("zbarimg", "pdftoppm", "pdfinfo", "ZXingReader", "dmtxread");
    useTestDatabase();
    struct Case {
        int code;
        const char* format;
        std::vector<std::string> typed; // UTF-8
        std::vector<std::string> read;
        const char* codePage = "";
    };
    // Each of these cases prints all three sample values across the sheet's three cells.
    const std::vector<std::string> three = {kAscii, kChinese, url300()};
    const Case cases[] = {
        {8, "QRCode", three, three},
        {9, "DataMatrix", three, three},
        {10,
         "DataMatrix",
         {kGs1, "(01)04012345678901(3103)001250(10)L0T-7"},
         {kGs1Read, "0104012345678901310300125010L0T-7"}},
        {11, "PDF417", three, three},
        {8, "QRCode", {kChinese}, {kChinese}, "BIG5"},
        {9, "DataMatrix", {kChinese}, {kChinese}, "BIG5"},
    };
    // One geometry serves every case and matches the boxes set below: left 5, top 2, 80 x 40 mm
    // cells, one row of three.
    const SheetGeometry g{5, 2, 80, 40, 1, 3};
    for (const Case& c : cases) {
        // The code page stays pinned from the conversion of the typed values until the PDF is
        // written. Holding it in an optional lets reset() release it before decoding.
        std::optional<testsupport::PinnedCodePage> pinned(std::in_place, c.codePage);
        std::vector<std::string> typed;
        for (const std::string& value : c.typed)
            typed.push_back(codepage::fromUtf8(value));
        const std::vector<LabelText> labels = labelTexts(typed);
        TBarcode5Form window;
        obtainSetup(window);
        useDefaultLayout(window);
        control<QComboBox>(window, "pageSize")->setCurrentIndex(8);
        control<QLineEdit>(window, "pageWidth")->setText("250");
        control<QLineEdit>(window, "pageHeight")->setText("45");
        control<QLineEdit>(window, "left")->setText("5");
        control<QLineEdit>(window, "top")->setText("2");
        control<QLineEdit>(window, "cellWidth")->setText("80");
        control<QLineEdit>(window, "cellHeight")->setText("40");
        control<QLineEdit>(window, "row")->setText("1");
        control<QLineEdit>(window, "col")->setText("3");
        control<QLineEdit>(window, "height")->setText("15");
        control<QLineEdit>(window, "horizontal")->setText("4");
        // The symbol is 15 mm high, offset 4 mm right and 4 mm down inside its cell.
        control<QLineEdit>(window, "vertical")->setText("4");
        control<QComboBox>(window, "code")->setCurrentIndex(c.code);
        control<QCheckBox>(window, "printString")->setChecked(false);
        // With both the strings and the value line switched off, only symbols are drawn for the
        // readers.
        control<QCheckBox>(window, "display")->setChecked(false);
        window.setSheetLabels(labels);
        window.refreshClick();

        testsupport::TempDir dir;
        const std::string pdf = dir.file("sheet.pdf");
        writePagesPdf(control<TGmPreview>(window, "GmPreview1")->Model(), pdf);
        // The pin covers only building and writing the sheet. Decoding runs under the machine's
        // own code page.
        pinned.reset();
        const std::string what = std::string(c.format) + " " + c.codePage;
        std::vector<std::string> expected = c.read;
        // A case with a single value, such as the Big5 ones, expects cells 1 and 2 to read as
        // empty.
        expected.resize(3);
        // The page is rasterised once at 300 dpi and shared by every reader. 300 / 25.4, about
        // 11.81 pixels per mm, is the scale decodeCells gets.
        const QImage sheet = rasterizePdf(pdf, 1, 300);
        const std::string format = c.format;
        // `format` is copied into a std::string so the comparison is by text. Data Matrix cells go
        // through croppedToSymbol before ZXingReader reads them.
        const CellReader zxing = [&](const std::string& f) {
            return testsupport::zxingRead(format == "DataMatrix" ? croppedToSymbol(f, 60) : f, format);
        };
        EXPECT_EQ(decodeCells(sheet, 300 / 25.4, g, zxing), expected) << what;
        // zbarimg also checks QR Code (code 8) and dmtxread also checks Data Matrix (code 9). GS1
        // Data Matrix (code 10) and PDF417 are checked by ZXingReader alone.
        if (c.code == 8) {
            EXPECT_EQ(decodeCells(sheet, 300 / 25.4, g, testsupport::zbarRead), expected) << what;
        } else if (c.code == 9) {
            EXPECT_EQ(decodeCells(sheet, 300 / 25.4, g, testsupport::dmtxRead), expected) << what;
        }
    }
}

} // namespace
