// Two-dimensional symbols: the module matrix against zint's own dump, the refusals a user
// reads, where the symbol and its value line lie on the page, and the dots a printer gets
// read back by ZXingReader, zbarimg and dmtxread.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "LinearOracle.h"
#include "barcode/Barcode.h"
#include "platform/CodePage.h"
#include "platform/DotBars.h"
#include "platform/DotMatrix.h"
#include "platform/DotRaster.h"
#include "platform/PageModel.h"
#include "platform/qt/PagePainter.h"
#include "support/GreyPicture.h"
#include "support/OutsideTools.h"
#include "support/PinnedCodePage.h"
#include "support/SymbolReaders.h"
#include "support/SymbolSamples.h"
#include "support/TestSupport.h"

using namespace samples;
using testsupport::PinnedCodePage;

namespace {

// The matrix as rows of '0' and '1'.
std::vector<std::string> moduleRows(const MatrixSymbol& m)
{
    std::vector<std::string> rows(m.rows, std::string(m.columns, '0'));
    for (const TModuleRun& run : m.runs)
        for (int r = run.row; r < run.row + run.height; ++r)
            rows.at(r).replace(run.col, run.width, run.width, '1');
    return rows;
}

TEST(MatrixSymbol, ModulesAreThoseOfZintsOwnDump)
{
    REQUIRE_TOOLS("zint");
    struct Case {
        TBarcodeType type;
        std::string value;
        const char* zintOptions;
    } cases[] = {
        {bcQRCode, kAscii, "-b 58 --binary"},
        {bcQRCode, kChinese, "-b 58 --binary --eci=26"},
        {bcDataMatrix, url300(), "-b 71 --binary --square"},
        {bcGS1DataMatrix, kGs1, "-b 71 --gs1 --gs1parens --square"},
        {bcPDF417, kChinese, "-b 55 --binary --eci=26"},
    };
    for (const Case& c : cases) {
        const MatrixSymbol m = encodeMatrix(c.type, c.value);
        const std::vector<std::string> ours = moduleRows(m);
        const std::vector<std::string> zint = linear_oracle::zintRows(c.zintOptions, c.value);
        ASSERT_FALSE(zint.empty()) << c.zintOptions;
        // zint's dump has one line per row of the symbol; a PDF417 row is several modules high.
        ASSERT_EQ(ours.size() % zint.size(), 0u) << c.zintOptions;
        const std::size_t height = ours.size() / zint.size();
        for (std::size_t r = 0; r < ours.size(); ++r)
            EXPECT_EQ(linear_oracle::withoutTrailingSpace(ours[r]), zint[r / height])
                << c.zintOptions << " '" << c.value << "' module row " << r;
        if (c.type == bcPDF417)
            EXPECT_EQ(height, 3u); // rows three modules high
        else
            EXPECT_EQ(m.rows, m.columns); // square, the height is the side
    }
}

TEST(MatrixSymbol, RefusedValuesSayWhyInChineseAndNameTheValue)
{
    struct Case {
        TBarcodeType type;
        std::string value;
        std::string message; // the whole message, or its start when it ends in libzint's detail
        bool whole;
    } cases[] = {
        {bcQRCode, std::string(8000, 'x'), "條碼「" + std::string(30, 'x') + "...」太長, 無法編成 QR Code.", true},
        {bcDataMatrix, std::string(3200, 'x'), "條碼「" + std::string(30, 'x') + "...」太長, 無法編成 Data Matrix.",
         true},
        {bcPDF417, std::string(3000, 'x'), "條碼「" + std::string(30, 'x') + "...」太長, 無法編成 PDF417.", true},
        {bcDataMatrix, "", "條碼是空的, 無法編成 Data Matrix.", true},
        // A wrong check digit and a value without brackets are not GS1 data.
        {bcGS1DataMatrix, "(01)09501101530004",
         "條碼「(01)09501101530004」不是有效的 GS1 資料 (應用識別碼放在括號中, "
         "例如 (01)09501101530003(17)251231): ",
         false},
        {bcGS1DataMatrix, "0109501101530003", "條碼「0109501101530003」不是有效的 GS1 資料", false},
        {bcGS1DataMatrix, "(17)251299", "條碼「(17)251299」不是有效的 GS1 資料", false},
    };
    for (const Case& c : cases) {
        try {
            encodeMatrix(c.type, c.value);
            ADD_FAILURE() << "accepted " << c.value.substr(0, 40);
        } catch (const EMatrixValueError& e) {
            const std::string message = e.what();
            if (c.whole)
                EXPECT_EQ(message, c.message);
            else
                EXPECT_EQ(message.substr(0, c.message.size()), c.message);
        }
    }

    // On a Big5 desktop the message is Big5, and the value is cut by characters, not bytes.
    PinnedCodePage big5("BIG5");
    std::string longChinese;
    for (int k = 0; k < 2000; ++k)
        longChinese += "條";
    try {
        encodeMatrix(bcQRCode, codepage::fromUtf8(longChinese));
        ADD_FAILURE() << "accepted 2000 characters";
    } catch (const EMatrixValueError& e) {
        EXPECT_EQ(codepage::toUtf8(e.what()),
                  "條碼「" + longChinese.substr(0, 30 * 3) + "...」太長, 無法編成 QR Code.");
    }
}

// Page text widths of 7 pixels (1/96 inch) per character.
TGmPageModel pageModel()
{
    return TGmPageModel([](const TFont&, const std::string& text) { return 7.0 * text.size() / 96.0; });
}

TBarcodeSymbol matrixSymbol(TBarcodeType type, const std::string& value, int height)
{
    TBarcodeSymbol s;
    s.SetTyp(type);
    s.SetText(value);
    s.SetHeight(height);
    s.SetLeft(40);
    s.SetTop(20);
    s.SetShowText(bcoCode);
    s.SetShowTextPosition(stpBottomCenter);
    return s;
}

double mm(double pixels) { return ConvertValue(pixels, gmPixels, gmMillimeters); }

TEST(MatrixSymbol, OnThePageTheHeightIsTheSideAndTheValueLineClearsTheQuietZone)
{
    // QR "HELLO" is 21 x 21 modules: 84 units high gives modules of 4.
    TGmPageModel page = pageModel();
    TBarcodeSymbol qr = matrixSymbol(bcQRCode, "HELLO", 84);
    qr.DrawBarcode(page.Canvas());
    const auto& objects = page.Page(0).objects;
    ASSERT_EQ(objects.size(), 2u);
    const auto& m = std::get<TGmMatrix>(objects[0]);
    EXPECT_DOUBLE_EQ(m.left, mm(40));
    EXPECT_DOUBLE_EQ(m.top, mm(20));
    EXPECT_DOUBLE_EQ(m.module, mm(4));
    EXPECT_EQ(m.columns, 21);
    EXPECT_EQ(m.rows, 21);
    EXPECT_EQ(m.symbology, "QR Code");
    EXPECT_EQ(m.value, "HELLO");
    // Centred under the symbol (5 characters of 7 units), below its 4-module quiet zone.
    const auto& line = std::get<TGmTextObject>(objects[1]);
    EXPECT_EQ(line.text, "HELLO");
    EXPECT_DOUBLE_EQ(line.x, mm(40 + (84 - 35) / 2));
    EXPECT_DOUBLE_EQ(line.y, mm(20 + 84 + 4 * 4));

    const TGmSymbolArea area = *symbolArea(objects[0]);
    EXPECT_DOUBLE_EQ(area.right, mm(40) + 21 * mm(4));
    EXPECT_DOUBLE_EQ(area.bottom, mm(20) + 21 * mm(4));
    for (double quiet : {area.quietLeft, area.quietTop, area.quietRight, area.quietBottom})
        EXPECT_DOUBLE_EQ(quiet, 4 * mm(4));
    EXPECT_FALSE(symbolArea(objects[1]));

    // PDF417 "HELLO": 6 rows of 3 modules, 103 modules wide; the height is the symbol's height.
    TGmPageModel pdfPage = pageModel();
    TBarcodeSymbol pdf417 = matrixSymbol(bcPDF417, "HELLO", 36);
    pdf417.SetShowText(bcoNone);
    pdf417.DrawBarcode(pdfPage.Canvas());
    ASSERT_EQ(pdfPage.Page(0).objects.size(), 1u);
    const auto& p = std::get<TGmMatrix>(pdfPage.Page(0).objects[0]);
    EXPECT_DOUBLE_EQ(p.height(), mm(36));
    EXPECT_DOUBLE_EQ(p.width(), 103 * mm(2));
    EXPECT_DOUBLE_EQ(symbolArea(pdfPage.Page(0).objects[0])->quietTop, 2 * mm(2));
}

TEST(MatrixSymbol, WhatThePrinterGetsScansAt203300And600Dpi)
{
    REQUIRE_TOOLS("ZXingReader", "zbarimg", "dmtxread");
    struct Case {
        TBarcodeType type;
        std::string value;
        const char* format;
        std::string read;
    } cases[] = {
        {bcQRCode, kAscii, "QRCode", kAscii},
        {bcQRCode, kChinese, "QRCode", kChinese},
        {bcQRCode, url300(), "QRCode", url300()},
        {bcDataMatrix, kAscii, "DataMatrix", kAscii},
        {bcDataMatrix, kChinese, "DataMatrix", kChinese},
        {bcDataMatrix, url300(), "DataMatrix", url300()},
        {bcGS1DataMatrix, kGs1, "DataMatrix", kGs1Read},
        {bcPDF417, kAscii, "PDF417", kAscii},
        {bcPDF417, kChinese, "PDF417", kChinese},
        {bcPDF417, url300(), "PDF417", url300()},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        TGmPageModel page = pageModel();
        // 20 mm high, as a label's height box says it.
        TBarcodeSymbol s = matrixSymbol(c.type, c.value, 75);
        s.SetShowText(bcoNone);
        s.DrawBarcode(page.Canvas());
        const auto& m = std::get<TGmMatrix>(page.Page(0).objects.at(0));
        for (double dpi : {203.0, 300.0, 600.0}) {
            const int n = dotsPerModule(m.module, dpi);
            const QImage raster =
                testsupport::pictureOf(rasterizeDots(snapToDots(m, dpi), m.color, nullptr, m.quietZone * n));
            EXPECT_EQ(raster.width(), (m.columns + 2 * m.quietZone) * n);
            const std::string png = dir.file("symbol.png");
            ASSERT_TRUE(raster.save(QString::fromStdString(png)));
            const std::string what = std::string(c.format) + " at " + std::to_string(int(dpi)) + " dpi: " + c.value;
            EXPECT_EQ(testsupport::zxingRead(png, c.format), c.read) << what;
            if (c.type == bcQRCode) {
                EXPECT_EQ(testsupport::zbarRead(png), c.read) << what;
            } else if (c.type == bcDataMatrix) {
                EXPECT_EQ(testsupport::dmtxRead(png), c.read) << what;
            } else if (c.type == bcGS1DataMatrix) {
                EXPECT_EQ(testsupport::dmtxRead(png), "010950110153000310ABC12321XYZ17251231") << what;
            }
        }
    }
}

// Painted for a printer, modules lie a little inside their dots. A device whose grid is a
// third of a dot off, smoothing edges (a PDF printed by way of a viewer), must still see the
// 3 x 3 centre of a finder pattern solid: no seam where module rows or columns meet.
TEST(MatrixSymbol, PaintedForAPrinterTouchingModulesKeepNoSeam)
{
    TGmPageModel page = pageModel();
    TBarcodeSymbol s = matrixSymbol(bcQRCode, "HELLO", 84);
    s.SetShowText(bcoNone);
    s.DrawBarcode(page.Canvas());
    const auto& m = std::get<TGmMatrix>(page.Page(0).objects.at(0));
    for (double dpi : {203.0, 300.0}) {
        const TDotMatrix dots = snapToDots(m, dpi);
        const int n = dots.dotsPerModule;
        QImage image(dots.box.right + n, dots.box.bottom + n, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(1.0 / 3, 1.0 / 3);
            paintPage(painter, page, 0, dpi / 25.4, dpi);
        }
        int light = 0;
        for (int y = dots.box.top + 2 * n + 1; y < dots.box.top + 5 * n - 1; ++y)
            for (int x = dots.box.left + 2 * n + 1; x < dots.box.left + 5 * n - 1; ++x)
                light += qGray(image.pixel(x, y)) >= 128;
        EXPECT_EQ(light, 0) << dpi << " dpi";
    }
}

} // namespace
