// The label window's stored layout: creating, showing, writing back and the window's
// small commands, driven on the real window offscreen.
#include "barcode/Barcode.h"
#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/LabelLists.h"
#include "labels/LabelWindowDriving.h"
#include "labels/LabelWindowFixture.h"
#include "labels/PrintTarget.h"
#include "labels/SetupTransfer.h"
#include "labels/SheetRenderer.h"
#include "labels/TBarcode5Form.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/PageModel.h"
#include "platform/qt/FontChoiceDialog.h"
#include "platform/qt/FontSubstitutions.h"
#include "platform/qt/HelpPage.h"
#include "platform/qt/PagePainter.h"
#include "platform/qt/PreviewWidget.h"
#include "platform/qt/Printers.h"
#include "platform/qt/QtText.h"
#include "support/DatabaseInFolder.h"
#include "support/HelpWindowDriving.h"
#include "support/OutsideTools.h"
#include "support/PinnedCodePage.h"
#include "support/StagedWorld.h"
#include "support/SymbolReaders.h"
#include "support/TestSupport.h"

#include "labels/UpDown.h"
#include "support/Controls.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QPainter>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

using testsupport::control;

using testsupport::PinnedCodePage;
using testsupport::runCommand;
using testsupport::TempDir;

namespace {

using labelwindowtest::LabelWindowTest;

// Converts a line edit's text to a UTF-8 std::string, so expectations can be written as plain
// literals, the Chinese ones included.
std::string text(const QLineEdit* e) { return e->text().toStdString(); }

// The symbol the window's layout draws in every cell, with the sample value.
TBarcodeSymbol sheetSymbolOf(const TBarcode5Form& w)
{
    // Builds the symbol from the controls as they stand now, not from the stored row. readLayout
    // reads the boxes, setUpSheetSymbol applies the layout's settings, and the sample value is set
    // last. Tests query ShowText, ShowTextFont and GetWidth on the copy returned.
    const LabelLayout layout = w.readLayout();
    TBarcodeSymbol symbol;
    setUpSheetSymbol(symbol, layout);
    symbol.SetText(layout.barcode);
    return symbol;
}

// Runs action while a timer answers the message box it may show; returns the box text.
template <class F> QString withMessageBox(F action)
{
    // Held through a shared pointer that the lambda copies, so the text written from the timer's
    // slot is still there for this function to return after action has finished.
    auto seen = std::make_shared<QString>();
    // Timer slots run only while an event loop turns. A message box that action opens modally
    // spins its own loop, and that loop lets the slot find and answer it. If action shows no box,
    // seen stays an empty QString, which callers read as no message.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *seen = box->text();
            // Accepting closes the box so that action's call can return. If several boxes appear,
            // only the last one's text is kept.
            box->accept();
        }
    });
    timer.start();
    action();
    return *seen;
}

void pick(QComboBox* list, int index)
{
    // setCurrentIndex alone does not emit activated, the signal a user's choice sends, so it is
    // emitted by hand to run the window's handler for a chosen entry. This happens even when index
    // is already the current one.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

LogFont face(const char* utf8Face, int height, int weight, bool italic, bool underline, bool strike, int charSet)
{
    // The face name goes through codepage::fromUtf8, so it is held in the active code page. Every
    // font made here has the same pitchAndFamily, which leaves only the parameters to tell fonts
    // apart.
    LogFont f;
    f.faceName = codepage::fromUtf8(utf8Face);
    f.height = height;
    f.weight = weight;
    f.italic = italic;
    f.underline = underline;
    f.strikeOut = strike;
    // charSet is narrowed to one byte; the values used in this file, 1 and 136, fit.
    f.charSet = static_cast<std::uint8_t>(charSet);
    f.pitchAndFamily = 0x31;
    return f;
}

// Every control set away from its initial value.
void editEverything(TBarcode5Form& w)
{
    // Set through the active code page (fromUtf8 then toQString) rather than QString::fromUtf8, so
    // the round trip under each pinned code page starts from a value that page can hold.
    control<QLineEdit>(w, "barcode")->setText(toQString(codepage::fromUtf8("條碼-42")));
    control<QLineEdit>(w, "height")->setText("23");
    control<QComboBox>(w, "code")->setCurrentIndex(3);
    control<QCheckBox>(w, "display")->setChecked(false);
    control<QLineEdit>(w, "horizontal")->setText("1.25");
    control<QLineEdit>(w, "vertical")->setText("-2.5");
    QLineEdit* offsets[] = {
        control<QLineEdit>(w, "string1H"), control<QLineEdit>(w, "string1V"), control<QLineEdit>(w, "string2H"),
        control<QLineEdit>(w, "string2V"), control<QLineEdit>(w, "string3H"), control<QLineEdit>(w, "string3V"),
        control<QLineEdit>(w, "string4H"), control<QLineEdit>(w, "string4V"), control<QLineEdit>(w, "string5H"),
        control<QLineEdit>(w, "string5V"), control<QLineEdit>(w, "string6H"), control<QLineEdit>(w, "string6V")};
    // Gives offsets 10.5, 11.5 … 21.5 for index 0 to 11. Each is a whole number plus a half, which
    // is exact in a double, so the round trip can compare them with EXPECT_EQ.
    for (int i = 0; i < 12; ++i)
        offsets[i]->setText(QString::number(10.5 + i));
    const char* faces[] = {"Tahoma", "新細明體", "Arial", "MingLiU", "細明體", "PMingLiU", "DejaVu Sans"};
    // For control n the height is -9-n (-9 for the barcode font down to -15), and the weight is
    // 700 for odd n. Italic is set only at n 2, underline at 3, strike-out at 4 and charSet 136
    // only at 5. The colour is rgb(10n, 20, 255-n), except n 6, which gets wincolor::kWindowText.
    // No two fonts are alike, so a mix-up between controls would show.
    for (int n = 0; n < TBarcode5Form::kTextControls; ++n)
        w.setTextFont(n, {face(faces[n], -9 - n, n % 2 ? 700 : 400, n == 2, n == 3, n == 4, n == 5 ? 136 : 1),
                          n == 6 ? wincolor::kWindowText : wincolor::rgb(10 * n, 20, 255 - n)});
    // setCurrentIndex sends no activated signal, so the paper boxes' editability is applied
    // directly. Otherwise the height and width boxes would stay read-only for the setText calls
    // that follow.
    control<QComboBox>(w, "pageSize")->setCurrentIndex(kCustomPaper);
    w.applyPaperEditability();
    control<QLineEdit>(w, "pageHeight")->setText("123.4");
    control<QLineEdit>(w, "pageWidth")->setText("56.7");
    control<QLineEdit>(w, "pageNo")->setText("3");
    control<QLineEdit>(w, "top")->setText("1.5");
    control<QLineEdit>(w, "left")->setText("2.5");
    control<QLineEdit>(w, "right")->setText("3.5");
    control<QLineEdit>(w, "bottom")->setText("4.5");
    control<QLineEdit>(w, "space3")->setText("0.75");
    control<QLineEdit>(w, "cellHeight")->setText("30.1");
    control<QLineEdit>(w, "cellWidth")->setText("40.2");
    control<QLineEdit>(w, "col")->setText("2");
    control<QLineEdit>(w, "row")->setText("7");
    control<QCheckBox>(w, "printBarcode")->setChecked(false);
    control<QCheckBox>(w, "printString")->setChecked(false);
    // Index 2 is the entry the round trip expects back by name as "PDF".
    control<QComboBox>(w, "printer")->setCurrentIndex(2);
    control<QLineEdit>(w, "barWidthReduction")->setText("45");
    // 0.375, 41.5 and 32 are exact in binary, so they can be compared for equality after the trip
    // through the database.
    control<QLineEdit>(w, "moduleWidth")->setText("0.375");
    control<QLineEdit>(w, "hPitch")->setText("41.5");
    control<QLineEdit>(w, "vPitch")->setText("32");
}

} // namespace

// A new database's first layout puts string 3's lines 4 mm apart: a two-line string 3 prints
// as two lines of ink with paper between them, measured on the page painted at 600 dpi.
TEST_F(LabelWindowTest, ANewDatabasesTwoLineString3PrintsReadable)
{
    TBarcode5Form w;
    // obtainSetup on the fresh database gives the window its first layout, whose space3 box reads
    // 4: the 4 mm line distance that the test's title relies on.
    obtainSetup(w);
    EXPECT_EQ(text(control<QLineEdit>(w, "space3")), "4");
    // Two lines joined by a newline, so string 3 is drawn as two lines spaced space3 apart.
    control<QPlainTextEdit>(w, "string3")->setPlainText(QString::fromUtf8("售價: $120\n特價: $99"));
    // Without the bars, only string 3's own ink can fall inside the band measured below.
    control<QCheckBox>(w, "printBarcode")->setChecked(false); // the bars start at string 3's second line
    w.refreshClick();
    // 600 dots per inch over 25.4 mm per inch gives about 23.62 dots per mm, used to turn
    // millimetres into image pixels.
    constexpr double kDotsPerMm = 600 / 25.4;
    // The band starts 5 mm right of and 8 mm below the cell's origin, matching string 3's stored
    // offsets 5.0 and 8.0. It is 40 mm wide and two line distances (8 mm) high, which is 188 pixel
    // rows once truncated.
    const RenderedCell& cell = w.renderedSheet().cells.front();
    // Of the first cell, the band of string 3 alone: from its offset to the bars.
    const QRect band(static_cast<int>((cell.x + 5) * kDotsPerMm), static_cast<int>((cell.y + 8) * kDotsPerMm),
                     static_cast<int>(40 * kDotsPerMm), static_cast<int>(4 * kDotsPerMm * 2));
    // Only the top 60 mm of an A4-wide page is painted; it must hold the first cell's band, and no
    // pixel outside the band is read.
    QImage page(static_cast<int>(210 * kDotsPerMm), static_cast<int>(60 * kDotsPerMm), QImage::Format_RGB32);
    // Starting from white makes every pixel the painter leaves alone count as paper in the scan.
    page.fill(Qt::white);
    {
        // The painter lives in its own block, so it is destroyed and painting has ended before any
        // pixel is read.
        QPainter painter(&page);
        // Page 0 of the same model the window's preview shows, drawn at kDotsPerMm pixels per mm.
        paintPage(painter, w.previewModel(), 0, kDotsPerMm);
    }
    // Runs of rows with ink in the band: one a line.
    std::vector<std::pair<int, int>> runs;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        // A row counts as ink once any pixel across the band is darker than mid-grey (qGray below
        // 128); the inner loop stops at the first such pixel.
        bool inked = false;
        for (int x = band.left(); x <= band.right() && !inked; ++x)
            inked = qGray(page.pixel(x, y)) < 128;
        // A new run starts when the last run does not end on the row just above. For example,
        // inked rows 300–320 and then 380–400 give the runs (300,320) and (380,400).
        if (inked && (runs.empty() || runs.back().second != y - 1))
            runs.emplace_back(y, y);
        else if (inked)
            runs.back().second = y;
    }
    // A single run means the two lines touch; more than two means something else put ink in the
    // band.
    ASSERT_EQ(runs.size(), 2u) << "string 3's lines touch";
    // The paper between the runs must be wider than 0.3 mm, which is 7 rows at this resolution
    // (0.3 × 23.62, truncated).
    EXPECT_GT(runs[1].first - runs[0].second, static_cast<int>(0.3 * kDotsPerMm));
}

TEST_F(LabelWindowTest, NewDatabaseCreatesTheRowFromTheWindowsInitialValues)
{
    {
        TBarcode5Form w;
        // The title and size are checked on the window as built, before obtainSetup.
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("條碼列印"));
        EXPECT_EQ(w.size(), QSize(913, 638));
        // The table is empty before obtainSetup, so the row checked after restart holds the
        // window's own initial values.
        EXPECT_EQ(stored("count(*)"), "0\n");
        obtainSetup(w);
        EXPECT_EQ(text(control<QLineEdit>(w, "barcode")), "QUARN-");
        EXPECT_EQ(control<QComboBox>(w, "pageSize")->currentText(), "A4");
        EXPECT_EQ(text(control<QLineEdit>(w, "pageHeight")) + "x" + text(control<QLineEdit>(w, "pageWidth")),
                  "297x210");
        EXPECT_TRUE(control<QLineEdit>(w, "pageHeight")->isReadOnly());
        EXPECT_EQ(text(control<QLineEdit>(w, "top")) + " " + text(control<QLineEdit>(w, "bottom")) + " " +
                      text(control<QLineEdit>(w, "left")) + " " + text(control<QLineEdit>(w, "right")),
                  "15.15 15.15 10 10");
        EXPECT_EQ(text(control<QLineEdit>(w, "col")) + "x" + text(control<QLineEdit>(w, "row")) + " " +
                      text(control<QLineEdit>(w, "cellWidth")) + "x" + text(control<QLineEdit>(w, "cellHeight")),
                  "3x10 63.33x26.70");
        EXPECT_EQ(control<QComboBox>(w, "code")->currentText(), "Code 128B");
        EXPECT_EQ(text(control<QLineEdit>(w, "height")) + " " + text(control<QLineEdit>(w, "horizontal")) + " " +
                      text(control<QLineEdit>(w, "vertical")),
                  "10 5 12");
        EXPECT_EQ(control<QComboBox>(w, "printer")->currentText(), "Labels"); // the system's default
    }
    // The row is read only after the window is destroyed and restart() has run, so what follows is
    // what the file keeps.
    restart();
    // The row as the database file holds it, read by sqlite3, in the stored column order.
    EXPECT_EQ(stored("count(*)"), "1\n");
    // pageSize 1 and code 0 are list indexes: A4 is entry 1 of the paper list and Code 128B entry
    // 0 of the type list. The boxes' "26.70" is stored as the real number 26.7.
    EXPECT_EQ(
        stored("barcode, barcodeColor, height, code, display, horizontal, vertical, pageSize, pageHeight, pageWidth, "
               "pageNo, top, left, right, bottom, cellHeight, cellWidth, col, row, printBarcode, printString, "
               "printer, space3, printerName"),
        "QUARN-|-2147483640|10|0|1|5.0|12.0|1|297.0|210.0|1|15.15|10.0|10.0|15.15|26.7|63.33|3|10|1|1|1|4.0|Labels\n");
    EXPECT_EQ(
        stored("string1H, string1V, string2H, string2V, string3H, string3V, string4H, string4V, string5H, string5V, "
               "string6H, string6V"),
        "5.0|0.0|5.0|4.0|5.0|8.0|50.0|4.0|50.0|8.0|50.0|12.0\n");
    // Each font is kept as a 60-byte blob, the barcode's and every string's alike.
    EXPECT_EQ(stored("length(barcodeFont), length(string1Font), length(string3Font), length(string6Font)"),
              "60|60|60|60\n");
    // Arial -11 regular; 細明體 -11 bold; 細明體 -13 regular.
    EXPECT_EQ(stored("hex(substr(barcodeFont, 1, 20)), hex(substr(barcodeFont, 29, 6))"),
              "F5FFFFFF00000000000000000000000090010000|417269616C00\n");
    EXPECT_EQ(stored("hex(substr(string1Font, 17, 4)), hex(substr(string3Font, 1, 4)), string1Color"),
              "BC020000|F3FFFFFF|-2147483640\n");
    // The sqlite3 shell prints the table's column names in stored order, joined by spaces, on one
    // line that ends in a newline.
    const std::string columns = runCommand("sqlite3 '" + file() +
                                           "' \"SELECT group_concat(name, ' ') FROM "
                                           "pragma_table_info('Barcode5Setup')\"")
                                    .output;
    // The first 62 characters pin the order of the oldest columns.
    EXPECT_EQ(columns.substr(0, 62), "barcode barcodeColor barcodeFont height code display horizonta");
    // The searched text ends with the output's final newline, so these columns must be the table's
    // last ones, in exactly this order.
    EXPECT_NE(
        columns.find(
            "space3 string4H string4V string4Color string4Font string5H string5V string5Color "
            "string5Font printerName string6H string6V string6Color string6Font barWidthReduction moduleWidth hPitch vPitch\n"),
        std::string::npos);
}

// The parameter names the code page pinned for one run of the test.
class LabelWindowRoundTrip : public LabelWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LabelWindowRoundTrip, EveryFieldSurvivesARestartByteForByte)
{
    // The code page named by the parameter is pinned while codePage lives; the stored face bytes
    // checked at the end depend on it.
    PinnedCodePage codePage(GetParam());
    LabelLayout writtenLayout;
    {
        TBarcode5Form w;
        obtainSetup(w);
        editEverything(w);
        // Written back before the layout is read, so writtenLayout holds exactly what was just
        // stored.
        writeSetupBack(w);
        writtenLayout = w.readLayout();
    }
    // The row as the window produced it, kept to compare field by field with the row read after
    // restart.
    const Barcode5Setup written = rowOf(writtenLayout);
    const std::string writtenBarcode = written.barcode, writtenPrinter = written.printerName;
    restart();
    // A new window after restart() reads the row from the file.
    TBarcode5Form w;
    obtainSetup(w);
    const LabelLayout backLayout = w.readLayout();
    const Barcode5Setup back = rowOf(backLayout);

    EXPECT_EQ(std::string(back.barcode), writtenBarcode);
    // The printer index 2 set in editEverything comes back by name as "PDF", and it was written
    // under that name as well.
    EXPECT_EQ(std::string(back.printerName), "PDF");
    EXPECT_EQ(writtenPrinter, "PDF");
    // Pointers to members let one loop walk the seven fonts and colours; index 0 is the barcode's
    // own, and 1 to 6 are the strings'.
    const dbByteArray Barcode5Setup::*fonts[] = {&Barcode5Setup::barcodeFont, &Barcode5Setup::string1Font,
                                                 &Barcode5Setup::string2Font, &Barcode5Setup::string3Font,
                                                 &Barcode5Setup::string4Font, &Barcode5Setup::string5Font,
                                                 &Barcode5Setup::string6Font};
    const std::int32_t Barcode5Setup::*colors[] = {&Barcode5Setup::barcodeColor, &Barcode5Setup::string1Color,
                                                   &Barcode5Setup::string2Color, &Barcode5Setup::string3Color,
                                                   &Barcode5Setup::string4Color, &Barcode5Setup::string5Color,
                                                   &Barcode5Setup::string6Color};
    for (int n = 0; n < 7; ++n) {
        EXPECT_EQ(back.*fonts[n], written.*fonts[n]) << "font " << n;
        // Every font blob keeps its 60-byte size after the trip.
        EXPECT_EQ((back.*fonts[n]).size(), 60u);
        EXPECT_EQ(back.*colors[n], written.*colors[n]) << "colour " << n;
    }
    // The symbolic colour given only to string 6 comes back equal to wincolor::kWindowText itself.
    EXPECT_EQ(back.string6Color, wincolor::kWindowText);
    // Everything else, field by field.
    EXPECT_EQ(back.height, 23);
    EXPECT_EQ(back.code, 3);
    EXPECT_FALSE(back.display);
    // With display cleared, the symbol built from the reopened layout shows no value line.
    EXPECT_EQ(sheetSymbolOf(w).ShowText(), bcoNone);
    EXPECT_EQ(back.horizontal, 1.25);
    EXPECT_EQ(back.vertical, -2.5);
    const double Barcode5Setup::*offsets[] = {
        &Barcode5Setup::string1H, &Barcode5Setup::string1V, &Barcode5Setup::string2H, &Barcode5Setup::string2V,
        &Barcode5Setup::string3H, &Barcode5Setup::string3V, &Barcode5Setup::string4H, &Barcode5Setup::string4V,
        &Barcode5Setup::string5H, &Barcode5Setup::string5V, &Barcode5Setup::string6H, &Barcode5Setup::string6V};
    // The same 10.5 + i pattern that editEverything wrote.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(back.*offsets[i], 10.5 + i) << "offset " << i;
    EXPECT_EQ(back.pageSize, kCustomPaper);
    EXPECT_EQ(back.pageHeight, 123.4);
    EXPECT_EQ(back.pageWidth, 56.7);
    EXPECT_FALSE(control<QLineEdit>(w, "pageHeight")->isReadOnly()); // a stored custom paper opens editable
    EXPECT_EQ(back.pageNo, 3);
    EXPECT_EQ(back.top, 1.5);
    EXPECT_EQ(back.left, 2.5);
    EXPECT_EQ(back.right, 3.5);
    EXPECT_EQ(back.bottom, 4.5);
    EXPECT_EQ(back.space3, 0.75);
    EXPECT_EQ(back.cellHeight, 30.1);
    EXPECT_EQ(back.cellWidth, 40.2);
    EXPECT_EQ(back.col, 2);
    EXPECT_EQ(back.row, 7);
    EXPECT_FALSE(back.printBarcode);
    EXPECT_FALSE(back.printString);
    EXPECT_EQ(back.printer, 2);
    EXPECT_EQ(back.barWidthReduction, 45);
    EXPECT_EQ(back.moduleWidth, 0.375);
    EXPECT_EQ(back.hPitch, 41.5);
    EXPECT_EQ(back.vPitch, 32);

    // The face names are stored in the active code page.
    const std::string faceBytes = stored("hex(substr(string4Font, 29, 7))");
    if (std::string(GetParam()) == "BIG5")
        EXPECT_EQ(faceBytes, "B2D3A9FAC5E900\n"); // 細明體
    else
        EXPECT_EQ(faceBytes, "E7B4B0E6988EE9\n");
}

// Runs the round trip once under each of the two code pages.
INSTANTIATE_TEST_SUITE_P(CodePages, LabelWindowRoundTrip, ::testing::Values("UTF-8", "BIG5"));

TEST_F(LabelWindowTest, BarWidthReductionIsANewColumnThatOldFilesGainAtOpen)
{
    {
        TBarcode5Form w;
        obtainSetup(w);
        // A value away from the default, so the reopened row can show that it kept its other
        // columns.
        control<QLineEdit>(w, "top")->setText("3.25");
        writeSetupBack(w);
    }
    // The database is closed before the sqlite3 shell changes its file.
    db.reset();
    // A file written before the column existed.
    const auto dropped =
        runCommand("sqlite3 '" + file() + "' 'ALTER TABLE Barcode5Setup DROP COLUMN barWidthReduction' 2>&1");
    ASSERT_EQ(dropped.exitCode, 0) << dropped.output;
    // Reopens the file that now lacks the column; the window then shows 0 for it.
    open();
    {
        TBarcode5Form w;
        obtainSetup(w);
        EXPECT_EQ(text(control<QLineEdit>(w, "barWidthReduction")), "0");
        EXPECT_EQ(text(control<QLineEdit>(w, "top")), "3.25"); // the rest of the row as it was
        control<QLineEdit>(w, "barWidthReduction")->setText("60");
        writeSetupBack(w);
    }
    EXPECT_EQ(stored("barWidthReduction, top"), "60|3.25\n");

    // Anything but a whole number of micrometres in range is refused with the reason, and
    // the stored row keeps its value.
    for (const char* bad : {"-5", "1000", "2.5", "abc", ""}) {
        TBarcode5Form w;
        obtainSetup(w);
        control<QLineEdit>(w, "barWidthReduction")->setText(bad);
        try {
            writeSetupBack(w);
            // ADD_FAILURE rather than FAIL, so the loop goes on and the stored value is still
            // checked for this input.
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::exception& e) {
            // The message arrives in the active code page and is turned into UTF-8 for the
            // comparison.
            EXPECT_EQ(codepage::toUtf8(e.what()), "線寬縮減必須是 0 到 999 的整數 (微米).") << bad;
        }
        // The 60 written before survives every refused write.
        EXPECT_EQ(stored("barWidthReduction"), "60\n") << bad;
    }
}

// The chosen module and the pitches: columns that files from before gain as 0 (the module of
// 1/96 inch, labels that touch);
// the box takes 0 or a length a symbol can have, and refuses the rest with the reason.
TEST_F(LabelWindowTest, ModuleWidthAndPitchesAreNewColumnsThatOldFilesGainAsZero)
{
    {
        TBarcode5Form w;
        obtainSetup(w);
        // Stores a first row so there is a table whose columns can be dropped.
        writeSetupBack(w);
    }
    db.reset();
    // Each column is dropped by its own ALTER TABLE, so the file lacks all three when it is
    // reopened.
    for (const char* column : {"moduleWidth", "hPitch", "vPitch"}) {
        const auto dropped =
            runCommand("sqlite3 '" + file() + "' 'ALTER TABLE Barcode5Setup DROP COLUMN " + column + "' 2>&1");
        ASSERT_EQ(dropped.exitCode, 0) << dropped.output;
    }
    open();
    {
        TBarcode5Form w;
        obtainSetup(w);
        // The reopened window shows 0 for each of the three missing columns.
        EXPECT_EQ(text(control<QLineEdit>(w, "moduleWidth")), "0");
        EXPECT_EQ(text(control<QLineEdit>(w, "hPitch")) + " " + text(control<QLineEdit>(w, "vPitch")), "0 0");
        // 0.33 mm lies between 0.05 and 10 mm, so it is taken.
        control<QLineEdit>(w, "moduleWidth")->setText("0.33");
        writeSetupBack(w);
    }
    EXPECT_EQ(stored("moduleWidth"), "0.33\n");
    // The refused inputs are -0.2 (negative), 0.01 (under 0.05), 11 (over 10), abc and an empty
    // box.
    for (const char* bad : {"-0.2", "0.01", "11", "abc", ""}) {
        TBarcode5Form w;
        obtainSetup(w);
        control<QLineEdit>(w, "moduleWidth")->setText(bad);
        try {
            writeSetupBack(w);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::exception& e) {
            EXPECT_EQ(codepage::toUtf8(e.what()), "模組寬度必須是 0 (1/96 吋, 原來的寬度) 或 0.05 到 10 mm.") << bad;
        }
        // The 0.33 stored earlier stays through every refused write.
        EXPECT_EQ(stored("moduleWidth"), "0.33\n") << bad;
    }
}

TEST_F(LabelWindowTest, StoredFloatsComeBackInTheGeneralFormat)
{
    {
        TBarcode5Form w;
        obtainSetup(w);
        EXPECT_EQ(text(control<QLineEdit>(w, "cellHeight")), "26.70"); // the window's own initial text
    }
    // A second window reads the row the first one created and shows each real number in the
    // general format, without trailing zeros: "26.70" comes back as "26.7".
    TBarcode5Form w;
    obtainSetup(w);
    EXPECT_EQ(text(control<QLineEdit>(w, "cellHeight")), "26.7");
    EXPECT_EQ(text(control<QLineEdit>(w, "top")), "15.15");
    EXPECT_EQ(text(control<QLineEdit>(w, "cellWidth")), "63.33");
}

TEST_F(LabelWindowTest, PaperListShowsEachSizeAndOnlyCustomIsEditable)
{
    TBarcode5Form w;
    // One paper entry: its list index, its caption, and the height and width in mm that the boxes
    // show as text.
    struct Case {
        int entry;
        const char* caption;
        const char* height;
        const char* width;
    } cases[] = {{0, "A3", "420", "297"},        {1, "A4", "297", "210"},         {2, "A5", "210", "148.5"},
                 {3, "A6", "148", "105"},        {4, "B5", "249.936", "175.768"}, {5, "C5", "229.108", "162.052"},
                 {6, "Legal", "355.6", "215.9"}, {7, "Letter", "279.4", "215.9"}};
    // The background a read-only paper box is given.
    const QColor silver(0xC0, 0xC0, 0xC0);
    for (const Case& c : cases) {
        // pick emits activated, so the window's paper handler fills in the boxes.
        pick(control<QComboBox>(w, "pageSize"), c.entry);
        EXPECT_EQ(control<QComboBox>(w, "pageSize")->currentText().toStdString(), c.caption);
        // The caption the list shows comes from kPapers at the same index.
        EXPECT_STREQ(kPapers[c.entry].caption, c.caption);
        EXPECT_EQ(text(control<QLineEdit>(w, "pageHeight")), c.height) << c.caption;
        EXPECT_EQ(text(control<QLineEdit>(w, "pageWidth")), c.width) << c.caption;
        EXPECT_TRUE(control<QLineEdit>(w, "pageHeight")->isReadOnly() &&
                    control<QLineEdit>(w, "pageWidth")->isReadOnly())
            << c.caption;
        EXPECT_EQ(control<QLineEdit>(w, "pageWidth")->palette().color(QPalette::Base), silver);
    }
    // Letter was the last case, so custom starts from Letter's 279.4 × 215.9.
    pick(control<QComboBox>(w, "pageSize"), kCustomPaper); // keeps what the fields hold
    EXPECT_EQ(control<QComboBox>(w, "pageSize")->currentText(), QString::fromUtf8("自定"));
    EXPECT_EQ(text(control<QLineEdit>(w, "pageHeight")) + "x" + text(control<QLineEdit>(w, "pageWidth")),
              "279.4x215.9");
    EXPECT_FALSE(control<QLineEdit>(w, "pageHeight")->isReadOnly() || control<QLineEdit>(w, "pageWidth")->isReadOnly());
    // An editable paper box goes back to a white background.
    EXPECT_EQ(control<QLineEdit>(w, "pageHeight")->palette().color(QPalette::Base), QColor(Qt::white));
}

// The 形式 list as stored layouts know it: the eight linear types keep their indexes, the
// two-dimensional ones follow them and the component's other types follow those.
TEST_F(LabelWindowTest, TypeIndexesSurviveARestartAndTheNewTypesFollowTheOldOnes)
{
    // The entries are in the list's own order; a stored code is an index into this order.
    struct Entry {
        const char* caption;
        TBarcodeType type;
        const char* sample; // one every type can draw
    } entries[] = {
        {"Code 128B", bcCode128B, "12345670"},
        {"EAN128B", bcCodeEAN128B, "12345670"},
        {"Code 39", bcCode39, "12345670"},
        {"Code 93", bcCode93, "12345670"},
        {"Code 25", bcCode_2_5_interleaved, "12345670"},
        {"EAN13", bcCodeEAN13, "12345670"},
        {"EAN8", bcCodeEAN8, "12345670"},
        {"UPC_A", bcCodeUPC_A, "12345670"},
        {"QR Code", bcQRCode, "12345670"},
        {"Data Matrix", bcDataMatrix, "12345670"},
        {"GS1 DataMatrix", bcGS1DataMatrix, "(01)09501101530003"},
        {"PDF417", bcPDF417, "12345670"},
        {"Industrial 2 of 5", bcCode_2_5_industrial, "12345670"},
        {"Matrix 2 of 5", bcCode_2_5_matrix, "12345670"},
        {"Code 39 Full ASCII", bcCode39Extended, "12345670"},
        {"Code 128A", bcCode128A, "12345670"},
        {"Code 128C", bcCode128C, "12345670"},
        {"Code 93 Full ASCII", bcCode93Extended, "12345670"},
        {"MSI", bcCodeMSI, "12345670"},
        {"POSTNET", bcCodePostNet, "12345670"},
        {"Codabar", bcCodeCodabar, "12345670"},
        {"UPC_E0", bcCodeUPC_E0, "123456"},
        {"UPC_E1", bcCodeUPC_E1, "123456"},
        {"UPC Add-on 2", bcCodeUPC_Supp2, "12"},
        {"UPC Add-on 5", bcCodeUPC_Supp5, "12345"},
        {"EAN128A", bcCodeEAN128A, "12345670"},
        {"EAN128C", bcCodeEAN128C, "12345670"},
    };
    {
        TBarcode5Form w;
        // The list must hold exactly these entries in this order, since a stored code is its
        // index.
        ASSERT_EQ(control<QComboBox>(w, "code")->count(), int(std::size(entries)));
        for (int i = 0; i < control<QComboBox>(w, "code")->count(); ++i)
            EXPECT_EQ(control<QComboBox>(w, "code")->itemText(i).toStdString(), entries[i].caption);
    }
    for (int i = 0; i < int(std::size(entries)); ++i) {
        {
            TBarcode5Form w;
            obtainSetup(w);
            // The sample goes in before the type is picked, so the check that runs on choosing a
            // type sees a value it accepts.
            control<QLineEdit>(w, "barcode")->setText(entries[i].sample);
            pick(control<QComboBox>(w, "code"), i);
            writeSetupBack(w);
        }
        restart();
        // The stored code is the list index itself; for example, Code 93 at index 3 is stored as
        // 3.
        EXPECT_EQ(stored("code"), std::to_string(i) + "\n");
        TBarcode5Form w;
        obtainSetup(w);
        EXPECT_EQ(control<QComboBox>(w, "code")->currentText().toStdString(), entries[i].caption);
        w.refreshClick();
        // The sheet must have a cell before its front is read.
        ASSERT_FALSE(w.renderedSheet().cells.empty());
        // The rendered cell's type is the component type that matches the caption.
        EXPECT_EQ(w.renderedSheet().cells.front().type, entries[i].type) << entries[i].caption;
    }
}

TEST_F(LabelWindowTest, DigitsOnlyTypesRefuseANonDigitSample)
{
    const std::string big5Digit = codepage::fromUtf8("１２"); // full-width digits are not digits
    // The refused array marks, per sample, which list entries refuse it. "0123456789" and the
    // empty value are refused by none. "QUARN-" and "12 3" are refused by the same entries, for
    // example index 4 (Code 25), 5 (EAN13) and 16 (Code 128C), but not by 20 (Codabar).
    struct Case {
        const char* sample;
        bool refused[kBarcodeTypeCount]; // the 2D types take any text
    } cases[] = {
        {"QUARN-", {false, false, false, false, true, true, true,  true, false, false, false, false, true, true,
                    false, false, true,  false, true, true, false, true, true,  true,  true,  false, true}},
        {"0123456789", {}},
        {"", {}},
        {"12 3", {false, false, false, false, true, true, true,  true, false, false, false, false, true, true,
                  false, false, true,  false, true, true, false, true, true,  true,  true,  false, true}},
    };
    for (const Case& c : cases) {
        for (int entry = 0; entry < kBarcodeTypeCount; ++entry) {
            TBarcode5Form w;
            // Shown, so that focus can move to the box when a value is refused.
            w.show();
            control<QLineEdit>(w, "barcode")->setText(c.sample);
            // Picking the type is what runs the check; the timer answers any box it shows.
            const QString shown = withMessageBox([&] { pick(control<QComboBox>(w, "code"), entry); });
            const bool refused = c.refused[entry];
            EXPECT_EQ(shown, refused ? QString::fromUtf8("條碼的首字串必須是數字.") : QString())
                << c.sample << " " << entry;
            // A refused value is cleared from the box, and one that passes stays as typed.
            EXPECT_EQ(text(control<QLineEdit>(w, "barcode")), refused ? "" : c.sample) << c.sample << " " << entry;
            if (refused) {
                // After a refusal, either the box has focus or no widget holds focus at all.
                EXPECT_TRUE(control<QLineEdit>(w, "barcode")->hasFocus() || QApplication::focusWidget() == nullptr);
            }
        }
    }
    TBarcode5Form w;
    // Full-width digits, held in the active code page.
    control<QLineEdit>(w, "barcode")->setText(toQString(big5Digit));
    // EAN13 (entry 5) refuses them: the test checks only that some message was shown, not what it
    // says.
    EXPECT_FALSE(withMessageBox([&] { pick(control<QComboBox>(w, "code"), 5); }).isEmpty());
}

TEST_F(LabelWindowTest, ANonNumberLeavesTheStoredRowUntouched)
{
    {
        TBarcode5Form w;
        obtainSetup(w);
    }
    // A snapshot of every column of the stored row.
    const std::string before = stored("*");
    TBarcode5Form w;
    obtainSetup(w);
    control<QLineEdit>(w, "barcode")->setText("CHANGED");
    control<QLineEdit>(w, "cellWidth")->setText("99");
    // barcode and cellWidth hold valid new values and only top is bad, yet none of the three may
    // be stored.
    control<QLineEdit>(w, "top")->setText("abc");
    try {
        writeSetupBack(w);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    // Nothing from the failed write reached the row, the valid fields included.
    EXPECT_EQ(stored("*"), before);

    // A count too large for its stored field is refused too, rather than stored as another number.
    control<QLineEdit>(w, "top")->setText("1");
    control<QLineEdit>(w, "row")->setText("70000");
    EXPECT_THROW(writeSetupBack(w), EConvertError);
    // An empty box is refused with its own message rather than read as 0.
    control<QLineEdit>(w, "row")->setText("");
    try {
        writeSetupBack(w);
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    // The row is read again from the file after restart(), with the window still open.
    restart();
    EXPECT_EQ(stored("*"), before);
}

// "預覽" reads every box before it draws: a box that holds no number fails with its message and
// the preview keeps the page it showed; a sheet that cannot be laid out shows no page.
TEST_F(LabelWindowTest, APreviewOfABadBoxFailsBeforeItDrawsAnything)
{
    TBarcode5Form w;
    obtainSetup(w);
    w.refreshClick();
    // The same model object is read after each case, so changes to the page it shows appear in it.
    const TGmPageModel& preview = w.previewModel();
    // The number of objects drawn on page 0 after a good refresh.
    const std::size_t shown = preview.Page(0).objects.size();
    ASSERT_GT(shown, 0u);
    const struct {
        const char* box;
        const char* text;
        const char* message;
    } cases[] = {
        {"height", "ten", "'ten' is not a valid integer value"},
        {"top", "abc", "'abc' is not a valid floating point value"},
        {"string5V", "y", "'y' is not a valid floating point value"},
        {"row", "0", "列數和行數必須是大於 0 的整數."},
        {"cellWidth", "0.5", "單元的高度和寬度必須至少是 1 mm."},
    };
    // Conversion failures (height, top, string5V) leave the page as it was, while a layout the
    // sheet refuses (0 rows, a cell 0.5 mm wide) empties it.
    for (const auto& c : cases) {
        QLineEdit* box = control<QLineEdit>(w, c.box);
        const QString before = box->text();
        box->setText(c.text);
        try {
            w.refreshClick();
            // ADD_FAILURE lets the remaining cases run.
            ADD_FAILURE() << c.box << " " << c.text;
        } catch (const std::exception& e) {
            EXPECT_EQ(codepage::toUtf8(e.what()), c.message);
        }
        const bool sheetRefused = std::string(c.box) == "row" || std::string(c.box) == "cellWidth";
        EXPECT_EQ(preview.Page(0).objects.size(), sheetRefused ? 0u : shown) << c.box;
        // Restoring the box puts the window back into a valid state for the next case.
        box->setText(before);
        // After a refused sheet the page is empty, so it is drawn again to give the next case the
        // shown count to compare with.
        if (sheetRefused)
            w.refreshClick();
    }
}

// A print run's labels in place of the boxes' own values: the boxes keep the last label laid
// out, and a sample value its type refuses is reported once and emptied while the window shows.
TEST_F(LabelWindowTest, ThePreviewLeavesTheLastLabelInTheBoxes)
{
    TBarcode5Form w;
    obtainSetup(w);
    std::vector<LabelText> labels;
    // Seven labels, L0 to L6, whose string 3 is L0s3 to L6s3; strings 4 and 5 are empty.
    for (int k = 0; k < 7; ++k)
        labels.push_back({"L" + std::to_string(k), {"s1", "s2", "L" + std::to_string(k) + "s3", "", "", "s6"}});
    w.setSheetLabels(labels);
    w.refreshClick();
    // One cell per label.
    EXPECT_EQ(w.renderedSheet().cells.size(), 7u);
    // The boxes end on the seventh label, L6.
    EXPECT_EQ(text(control<QLineEdit>(w, "barcode")), "L6");
    EXPECT_EQ(control<QPlainTextEdit>(w, "string3")->toPlainText().toStdString(), "L6s3");
    EXPECT_EQ(text(control<QLineEdit>(w, "string6")), "s6");

    TBarcode5Form sample;
    obtainSetup(sample);
    sample.show();
    control<QComboBox>(sample, "code")->setCurrentIndex(5); // EAN13, chosen by program: no digit check
    // "12A" is not all digits, which EAN13 refuses.
    control<QLineEdit>(sample, "barcode")->setText("12A");
    // Collects the text of each message shown while it lives.
    labelwindowtest::MessageReader messages;
    sample.refreshClick();
    // Exactly one message for the whole sheet, though every cell carries the same refused value.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"EAN13 條碼的首字串必須是數字."});
    EXPECT_EQ(text(control<QLineEdit>(sample, "barcode")), "");
    // No cell draws a symbol for the emptied value.
    for (const RenderedCell& cell : sample.renderedSheet().cells)
        EXPECT_FALSE(cell.drewSymbol);
}

TEST_F(LabelWindowTest, ThePrinterIsFoundByNameAndAVanishedOneFallsBackToTheDefault)
{
    {
        TBarcode5Form w;
        obtainSetup(w);
        control<QComboBox>(w, "printer")->setCurrentIndex(2); // "PDF"
        writeSetupBack(w);
    }
    // The printer names and the default's index: "PDF" moves to index 0, and the default is
    // "Labels" at index 2.
    printers = {{"PDF", "Office", "Labels"}, 2};
    {
        TBarcode5Form w;
        obtainSetup(w);
        // The stored name is looked up in the new list and found at index 0.
        EXPECT_EQ(control<QComboBox>(w, "printer")->currentText(), "PDF");
        EXPECT_EQ(control<QComboBox>(w, "printer")->currentIndex(), 0);
        writeSetupBack(w); // now stored as index 0
    }
    // "PDF" is gone: the default printer, not whatever sits at index 0 now.
    printers = {{"Kitchen", "Front desk"}, 1};
    {
        TBarcode5Form w;
        obtainSetup(w);
        EXPECT_EQ(control<QComboBox>(w, "printer")->currentText(), QString::fromUtf8("Front desk"));
        writeSetupBack(w);
    }
    // No printer listed at all (the printer service is down): the stored one stays chosen
    // and is written back.
    printers = {};
    {
        TBarcode5Form w;
        obtainSetup(w);
        // "Front desk", the name stored last time, stays chosen with no printer listed.
        EXPECT_EQ(control<QComboBox>(w, "printer")->currentText(), QString::fromUtf8("Front desk"));
        EXPECT_EQ(control<QComboBox>(w, "printer")->count(), 3); // and the PDF file and ZPL 印表機…
        writeSetupBack(w);
    }
    // The list holds the stored name ahead of the two fixed entries, so the name is stored at
    // index 0.
    EXPECT_EQ(stored("printer, printerName"), "0|Front desk\n");
    // A new database with no printer: nothing selected, stored as -1 and "".
    db.reset();
    // The file is removed, so open() starts a new database with no row; the printer list is still
    // empty.
    std::filesystem::remove(file());
    open();
    TBarcode5Form w;
    obtainSetup(w);
    EXPECT_EQ(control<QComboBox>(w, "printer")->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(w, "printer")->count(), 2); // the PDF file and ZPL 印表機… alone
    const LabelLayout layout = w.readLayout();
    // Nothing selected is stored as index -1.
    EXPECT_EQ(rowOf(layout).printer, -1);
    EXPECT_STREQ(rowOf(layout).printerName, "");
}

TEST_F(LabelWindowTest, FontButtonsChangeTheControlsFontAndTheBarcodeText)
{
    TBarcode5Form w;
    ControlFont offered;
    // Stands in for the font dialog. It records the description offered and returns it with face,
    // size, weight, underline and colour changed; returning no value means cancel.
    world->fontChoice = [&](const ControlFont& current) -> std::optional<ControlFont> {
        offered = current;
        ControlFont chosen = current;
        chosen.font.faceName = "DejaVu Sans";
        chosen.font.height = -20;
        chosen.font.weight = 700;
        chosen.font.underline = 1;
        chosen.color = wincolor::rgb(255, 0, 0);
        return chosen;
    };
    w.fontButtonClick();
    // The barcode font offered is Arial, the first layout's.
    EXPECT_EQ(offered.font.faceName, "Arial");
    EXPECT_EQ(sheetSymbolOf(w).ShowTextFont().Name, "DejaVu Sans");
    EXPECT_EQ(sheetSymbolOf(w).ShowTextFont().Height, -20);
    // rgb(255, 0, 0) is 0x0000FF as stored, so rgb packs its first argument into the low byte.
    EXPECT_EQ(sheetSymbolOf(w).ShowTextFont().Color, 0x0000FFu);
    // A height of -20 is shown as a pixel size of 20.
    EXPECT_EQ(control<QLineEdit>(w, "barcode")->font().pixelSize(), 20);
    EXPECT_TRUE(control<QLineEdit>(w, "barcode")->font().underline());

    w.string3FClick();
    // String 3's own font is offered, 13 high; the choice again sets -20 and red.
    EXPECT_EQ(offered.font.height, -13);
    EXPECT_EQ(control<QPlainTextEdit>(w, "string3")->font().pixelSize(), 20);
    EXPECT_EQ(control<QPlainTextEdit>(w, "string3")->palette().color(QPalette::Text), QColor(255, 0, 0));

    const ControlFont before = w.textFont(5);
    // An empty optional is a cancel, and the string's font must stay as it was.
    world->fontChoice = [](const ControlFont&) { return std::optional<ControlFont>(); }; // cancel
    w.string5FClick();
    EXPECT_EQ(w.textFont(5), before);
}

TEST(FontChoiceDialog, AcceptingWithoutChangesGivesBackTheSameDescription)
{
    // Substitutes are registered first, so the dialog can show faces that are not installed here.
    registerFontSubstitutions();
    // Windows faces that only exist here through substitutes must keep their stored names.
    const char* faces[] = {"DejaVu Sans", "細明體", "Arial", "NoSuchFace"};
    // Three heights by four faces gives twelve dialogs, each taken without a change.
    for (int height : {-11, -13, -16})
        for (const char* faceName : faces) {
            ControlFont current;
            current.font.faceName = codepage::fromUtf8(faceName);
            current.font.height = height;
            current.font.weight = 700;
            current.font.italic = 1;
            current.font.strikeOut = 1;
            current.font.charSet = 136;
            current.color = wincolor::rgb(1, 2, 3);
            FontChoiceDialog dialog(current);
            // chosen() must equal the description given, including the face names of substituted
            // and unknown faces.
            EXPECT_EQ(dialog.chosen(), current) << height << " " << faceName;
        }

    // What the user changes in the dialog is taken; the rest stays.
    ControlFont current;
    current.font.faceName = codepage::fromUtf8("細明體");
    current.font.height = -11;
    current.font.underline = 1;
    current.font.charSet = 136;
    FontChoiceDialog dialog(current);
    // The dialog holds a Qt font dialog; setting that one's font stands for the user's choice.
    auto* qtDialog = dialog.findChild<QFontDialog*>();
    ASSERT_NE(qtDialog, nullptr);
    QFont picked(QStringLiteral("DejaVu Serif"));
    picked.setPointSize(12);
    picked.setBold(true);
    qtDialog->setCurrentFont(picked);
    const ControlFont chosen = dialog.chosen();
    EXPECT_EQ(chosen.font.faceName, "DejaVu Serif");
    // 12 pt × 96 / 72 = 16 pixels, stored negative as a height in pixels.
    EXPECT_EQ(chosen.font.height, -16); // 12 pt at 96 dpi
    EXPECT_EQ(chosen.font.weight, 700);
    // Picking another face changes neither the character set nor the colour.
    EXPECT_EQ(chosen.font.charSet, 136);
    EXPECT_EQ(chosen.color, current.color);
}

TEST_F(LabelWindowTest, CheckBoxesDriveTheBarcodesTextLine)
{
    TBarcode5Form w;
    // A new window shows the value under the bars.
    EXPECT_EQ(sheetSymbolOf(w).ShowText(), bcoCode);
    control<QCheckBox>(w, "display")->click();
    EXPECT_EQ(sheetSymbolOf(w).ShowText(), bcoNone);
    control<QCheckBox>(w, "printString")->click(); // the other boxes leave the value line alone
    EXPECT_EQ(sheetSymbolOf(w).ShowText(), bcoNone);
    control<QCheckBox>(w, "display")->click();
    EXPECT_EQ(sheetSymbolOf(w).ShowText(), bcoCode);
}

TEST_F(LabelWindowTest, HeightArrowsStepInsideTheirRangeWhileTypingIsFree)
{
    TBarcode5Form w;
    control<QLineEdit>(w, "height")->setText("100");
    // At 100 the up arrow changes nothing: 100 is the top of the arrows' range.
    control<TUpDown>(w, "heightUpDown")->step(1);
    EXPECT_EQ(text(control<QLineEdit>(w, "height")), "100");
    control<QLineEdit>(w, "height")->setText("150"); // typing is not limited
    // readLayout takes the typed 150 as it is.
    EXPECT_EQ(w.readLayout().height, 150);
    // From 150 the down arrow gives 99, not 149: the step starts from the value brought back into
    // range.
    control<TUpDown>(w, "heightUpDown")->step(-1);
    EXPECT_EQ(text(control<QLineEdit>(w, "height")), "99");
    control<QLineEdit>(w, "height")->setText("1");
    control<TUpDown>(w, "heightUpDown")->downButton()->click();
    // At 1 the down button leaves 1, the bottom of the range.
    EXPECT_EQ(text(control<QLineEdit>(w, "height")), "1");
}

TEST_F(LabelWindowTest, SavedSampleBarcodeIsABmpOfBarHeightPlus30)
{
    REQUIRE_TOOLS("identify", "convert", "zbarimg");
    TBarcode5Form w; // Code 128B, 10 mm: 37 pixels
    const QString path = QString::fromStdString(dir.file("sample.bmp"));
    // The save question is answered with a path in the test's folder.
    world->saveFileChoice = [&](const SaveFileQuestion&) { return path; };
    w.saveBarcodeButtonClick();
    // The image's width must equal the symbol's own width in pixels.
    const int width = sheetSymbolOf(w).GetWidth();
    ASSERT_TRUE(std::filesystem::exists(path.toStdString()));
    EXPECT_EQ(testsupport::readFile(path.toStdString()).substr(0, 2), "BM");
    // 67 rows is the 37 rows of bars plus 30.
    EXPECT_EQ(runCommand("identify -format '%m %w %h' '" + path.toStdString() + "'").output,
              "BMP3 " + std::to_string(width) + " 67"); // a Windows 3 (BITMAPINFOHEADER) bitmap
    // zbar wants a quiet zone and a few pixels per module; the picture has neither by itself.
    const std::string big = dir.file("big.png");
    // Scaled four times and given a 40-pixel white border, then written as PNG for zbarimg.
    runCommand("convert '" + path.toStdString() + "' -scale 400% -bordercolor white -border 40 '" + big + "'");
    // --raw prints only the decoded value, followed by a newline.
    EXPECT_EQ(runCommand("zbarimg -q --raw --nodbus '" + big + "'").output, "QUARN-\n");

    world->saveFileChoice = [](const SaveFileQuestion&) { return QString(); }; // cancelled: nothing written
    // The file is removed first, so its absence afterwards shows that nothing was written.
    std::filesystem::remove(path.toStdString());
    w.saveBarcodeButtonClick();
    EXPECT_FALSE(std::filesystem::exists(path.toStdString()));
}

// "儲存" with a 2D type: the symbol with its quiet zone all round and room for the value line
// under it, in whole pixels per module, which the readers take as it is.
TEST_F(LabelWindowTest, SavedSample2DSymbolScansAsItIs)
{
    REQUIRE_TOOLS("ZXingReader");
    struct Case {
        int entry;
        const char* sample;
        const char* format;
        std::string read;
    } cases[] = {
        {8, "樣本 QR 條碼 42", "QRCode", "樣本 QR 條碼 42"},
        {9, "TOLVANE DM 42", "DataMatrix", "TOLVANE DM 42"},
        {10, "(01)09501101530003(10)AB-12", "DataMatrix", "010950110153000310AB-12"},
        {11, "PDF417 樣本", "PDF417", "PDF417 樣本"},
    };
    // Entries 8 to 11 are QR Code, Data Matrix, GS1 DataMatrix and PDF417. The GS1 sample reads
    // back without its parentheses, which only mark the application identifiers.
    for (const Case& c : cases) {
        TBarcode5Form w;
        pick(control<QComboBox>(w, "code"), c.entry);
        // PDF417 is drawn 8 mm high and the others 20.
        control<QLineEdit>(w, "height")->setText(c.entry == 11 ? "8" : "20");
        control<QLineEdit>(w, "barcode")->setText(QString::fromUtf8(c.sample));
        // The symbol is drawn before it is saved.
        w.refreshClick();
        // Each case overwrites the same file.
        const QString path = QString::fromStdString(dir.file("sample.bmp"));
        world->saveFileChoice = [&](const SaveFileQuestion&) { return path; };
        control<QPushButton>(w, "saveBarcodeButton")->click();
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull()) << c.sample;
        EXPECT_EQ(testsupport::zxingRead(path.toStdString(), c.format), c.read) << c.sample;
        // Only these two types are checked for shape, as square symbols with 30 rows below them.
        if (c.entry == 8 || c.entry == 9) { // square, with 30 pixels below for the value line
            EXPECT_EQ(picture.width(), picture.height() - 30) << c.sample;
        }
    }
}

TEST_F(LabelWindowTest, HelpShowsThePageBesideTheDatabaseOrTheShippedOne)
{
    TBarcode5Form w;
    w.show();
    // Made the active window, as a user's would be, before F1 is sent.
    QApplication::setActiveWindow(&w);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 goes to the focused control if there is one, otherwise to the window.
    QApplication::sendEvent(w.focusWidget() ? w.focusWidget() : &w, &press);
    const HelpWindow* help = testsupport::helpWindowOf(w);
    ASSERT_TRUE(help && help->isVisible());
    // With no folder given, helpPagePath gives the shipped page, compared by canonical path.
    EXPECT_EQ(testsupport::shownPage(*help), std::filesystem::canonical(helpPagePath("", "Tolvane.htm")).string());
    // A page the user put beside the database wins.
    testsupport::writeFile(dir.file("Tolvane.htm"), "<html></html>");
    // The database's folder now holds its own Tolvane.htm, and that path is returned instead.
    EXPECT_EQ(std::filesystem::path(helpPagePath(db->rootPath, "Tolvane.htm")),
              std::filesystem::path(dir.file("Tolvane.htm")));
}

// 匯出版面… (F6) writes the window's layout and its printer's calibration to a file; 匯入版面…
// (F5) in a window on another database shows it, and closing the window stores it there: the
// two rows and calibrations are the same, column for column, as sqlite3 reads them. A file
// edited wrongly is refused naming the field, and the controls keep what they showed.
TEST_F(LabelWindowTest, LayoutFilesCarryTheLayoutToAnotherDatabaseByKeys)
{
    REQUIRE_TOOLS("sqlite3");
    using labelwindowtest::pressKey;
    // What the window says, and the error report's boxes.
    std::vector<std::string> said;
    // Every message the window shows is collected in said.
    world->messageShown = [&](const std::string& text) { said.push_back(text); };
    // Keys go to the focused widget, as a typed key would, or to the window if nothing has focus.
    const auto keyToWindow = [](TBarcode5Form& w, int key) {
        pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : &w, key);
    };
    const std::string path = dir.file("shop.json");
    // Both tables of a database folder's Tolvane.mem, with every value quoted by sqlite3 -quote,
    // so two databases can be compared as text.
    const auto rows = [](const std::string& folder) {
        return runCommand("sqlite3 -quote '" + folder +
                          "/Tolvane.mem' 'SELECT * FROM Barcode5Setup; SELECT * FROM PrinterCalibration;'")
            .output;
    };
    {
        TBarcode5Form w;
        obtainSetup(w);
        editEverything(w);
        // Calibration values for the chosen printer, typed into their boxes.
        labelwindowtest::typeInto(control<QLineEdit>(w, "calibrationH"), "1.5");
        labelwindowtest::typeInto(control<QLineEdit>(w, "calibrationScale"), "-2");
        w.show();
        // The save question must offer only layout files.
        world->saveFileChoice = [&](const SaveFileQuestion& q) {
            EXPECT_EQ(q.filter.toStdString(), "版面檔案 (*.json)");
            return QString::fromStdString(path);
        };
        keyToWindow(w, Qt::Key_F6);
        EXPECT_EQ(said, std::vector<std::string>{"版面已匯出到 " + path + "."});
        // Also stored in this database, whose rows the second database must match later.
        writeSetupBack(w);
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string written = rows(dir.path());
    // The PDF printer's calibration row holds the typed 1.5 and -2.
    EXPECT_NE(written.find("'PDF',1.5,0.0,-2.0"), std::string::npos) << written;

    TempDir other;
    db.reset();
    // A second database in an empty folder, so its window starts from that database's own first
    // layout.
    db = std::make_unique<quarnDatabase>(dbAllAccess, 1048576, 4194304, 65536, 1);
    ASSERT_TRUE(testsupport::openDatabaseIn(*db, other.path()));
    TBarcode5Form w;
    obtainSetup(w);
    w.show();
    // The open question is answered with the exported file.
    world->fileChoice = [&](const FileQuestion&) { return FileAnswer{QString::fromStdString(path), 0}; };
    said.clear();
    keyToWindow(w, Qt::Key_F5);
    EXPECT_EQ(said, std::vector<std::string>{"版面已由 " + path + " 匯入, 關閉視窗時儲存."});
    // The imported values show in the controls at once; 40.2 came from editEverything.
    EXPECT_EQ(text(control<QLineEdit>(w, "cellWidth")), "40.2");
    EXPECT_EQ(text(control<QLineEdit>(w, "calibrationH")), "1.5");

    // A hand edit the window cannot take changes nothing it shows.
    std::string edited = testsupport::readFile(path);
    const std::size_t at = edited.find("\"cellWidth\": 40.2");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "\"cellWidth\": 40.2": 11 for the quoted name, 2 for ": " and 4 for the
    // number. Only that value becomes 0.
    edited.replace(at, 17, "\"cellWidth\": 0");
    testsupport::writeFile(path, edited);
    {
        labelwindowtest::MessageReader errors;
        keyToWindow(w, Qt::Key_F5);
        // Exactly one error, which names the field and the value.
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_NE(errors.texts[0].find("欄位 cellWidth 的值 0 不能用"), std::string::npos) << errors.texts[0];
    }
    // The refused file changed nothing the window shows.
    EXPECT_EQ(text(control<QLineEdit>(w, "cellWidth")), "40.2");
    writeSetupBack(w);
    // The second database's rows equal the first's, column for column.
    EXPECT_EQ(rows(other.path()), written);
}

TEST_F(LabelWindowTest, KeysAndClose)
{
    TBarcode5Form w;
    // Each command's key is checked on its action.
    EXPECT_EQ(control<QAction>(w, "helpAction")->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(control<QAction>(w, "printAction")->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_EQ(control<QAction>(w, "cancelAction")->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(control<QAction>(w, "importLayoutAction")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(control<QAction>(w, "exportLayoutAction")->shortcut(), QKeySequence(Qt::Key_F6));
    w.show();
    ASSERT_TRUE(w.isVisible());
    // Cancel closes the window, which is no longer visible.
    control<QPushButton>(w, "cancelButton")->click();
    EXPECT_FALSE(w.isVisible());
}

namespace {

// The whole page lies inside the preview's viewport and fills it across or down, but for the
// grey margin around it.
void expectPageFits(const TGmPreview& preview, const char* when)
{
    // The page's rectangle in viewport pixels.
    const QRect page = preview.PageRect(0);
    const QSize view = preview.viewport()->size();
    EXPECT_LE(page.width(), view.width()) << when;
    EXPECT_LE(page.height(), view.height()) << when;
    // The page must fill the viewport within 40 pixels in at least one direction, the allowance
    // for the grey margin. For example, a 560×792 page in a 600×800 viewport passes on its height.
    EXPECT_TRUE(view.width() - page.width() <= 40 || view.height() - page.height() <= 40)
        << when << ": page " << page.width() << "x" << page.height() << " in " << view.width() << "x" << view.height();
}

// The preview opens showing the whole sheet, grows with the window and keeps showing the
// whole sheet; Ctrl++ and Ctrl+- zoom by ten from there and Ctrl+0 shows the whole sheet again.
TEST_F(LabelWindowTest, ThePreviewOpensAtTheWholePageGrowsWithTheWindowAndZoomsByKeys)
{
    using labelwindowtest::pressKey;
    TBarcode5Form w;
    obtainSetup(w);
    w.show();
    w.refreshClick();
    TGmPreview& preview = *control<TGmPreview>(w, "GmPreview1");
    // The preview fits the whole page after the first refresh.
    EXPECT_TRUE(preview.FitsPage());
    expectPageFits(preview, "opened");
    const int opened = preview.Zoom();
    const QSize small = preview.size();

    w.resize(w.width() + 300, w.height() + 200);
    // The preview grows by exactly what the window grew.
    EXPECT_EQ(preview.size(), small + QSize(300, 200));
    expectPageFits(preview, "enlarged");
    EXPECT_GT(preview.Zoom(), opened);
    const int enlarged = preview.Zoom();
    // The buttons under the preview and at the window's right end move along.
    EXPECT_EQ(control<QPushButton>(w, "cancelButton")->geometry().bottomRight(),
              QPoint(w.width() - 9, w.height() - 11));
    EXPECT_EQ(control<QPushButton>(w, "refresh")->geometry().top(), preview.geometry().bottom() + 9);

    QWidget* focus = control<QLineEdit>(w, "barcode");
    focus->setFocus();
    // Both Ctrl++ and Ctrl+= zoom in by 10, and either one leaves the fit-page state.
    pressKey(focus, Qt::Key_Plus, Qt::ControlModifier, "+");
    EXPECT_EQ(preview.Zoom(), enlarged + 10);
    EXPECT_FALSE(preview.FitsPage());
    pressKey(focus, Qt::Key_Equal, Qt::ControlModifier, "=");
    EXPECT_EQ(preview.Zoom(), enlarged + 20);
    pressKey(focus, Qt::Key_Minus, Qt::ControlModifier, "-");
    pressKey(focus, Qt::Key_Minus, Qt::ControlModifier, "-");
    pressKey(focus, Qt::Key_Minus, Qt::ControlModifier, "-");
    // +20 followed by three steps of -10 ends at enlarged - 10.
    EXPECT_EQ(preview.Zoom(), enlarged - 10);
    // A zoom the user chose stays when the window changes size.
    w.resize(w.width() + 100, w.height() + 100);
    EXPECT_EQ(preview.Zoom(), enlarged - 10);
    // Ctrl+0 goes back to fitting the page.
    pressKey(focus, Qt::Key_0, Qt::ControlModifier, "0");
    EXPECT_TRUE(preview.FitsPage());
    expectPageFits(preview, "Ctrl+0");
    // A smaller page is shown whole too, larger.
    const int a4 = preview.Zoom();
    // setCurrentIndex sends no activated signal, so pageSizeChange is called directly before the
    // refresh.
    control<QComboBox>(w, "pageSize")->setCurrentIndex(3); // A6
    w.pageSizeChange();
    w.refreshClick();
    expectPageFits(preview, "A6");
    EXPECT_GT(preview.Zoom(), a4);

    // Never smaller than the window was made for.
    w.resize(200, 200);
    // Shrunk below its opening size, the window leaves the preview at that size.
    EXPECT_EQ(preview.size(), small);
}

// A printer added while the window is open appears when the list is opened; the chosen
// printer stays chosen, wherever the new list puts it.
TEST_F(LabelWindowTest, ThePrinterListIsReadAgainWhenItDropsDown)
{
    TBarcode5Form w;
    obtainSetup(w);
    w.show();
    QComboBox* list = control<QComboBox>(w, "printer");
    const auto entries = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->itemText(i).toStdString());
        return out;
    };
    // Labels is the chosen printer at the start.
    ASSERT_EQ(list->currentText().toStdString(), "Labels");
    // The new list has a printer added at the front and index 0 as the default.
    printers = {{"Added", "Office", "Labels", "PDF"}, 0};
    EXPECT_EQ(entries().size(), 5u); // not read until the list opens
    list->setFocus();
    // Alt+Down opens the list, which reads the printers again.
    labelwindowtest::pressKey(list, Qt::Key_Down, Qt::AltModifier);
    // The four printers come first, then the PDF file and ZPL entries last.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Added", "Office", "Labels", "PDF", kPdfFileEntry, kZplPrinterEntry}));
    // Labels stays chosen, though "Added" is now the default and Labels has moved to index 2.
    EXPECT_EQ(list->currentText().toStdString(), "Labels");
    list->hidePopup();
    EXPECT_EQ(w.printers().printerName(), "Labels");
    writeSetupBack(w);
    // Labels is stored at its new index, 2.
    EXPECT_EQ(stored("printer, printerName"), "2|Labels\n");
}

} // namespace
