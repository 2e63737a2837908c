// Every symbology of the 形式 list after the first twelve, as a user reaches it: picked in the
// real label window by keys, its value typed, printed with F11 into a PDF file and read back
// by zbarimg or ZXingReader where they read the symbology; the stored index, read by sqlite3
// after a restart, names the same entry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "labels/LabelLists.h"
#include "labels/LabelValueFit.h"
#include "labels/LabelWindowDriving.h"
#include "labels/LabelWindowFixture.h"
#include "labels/PreflightDialog.h"
#include "labels/PrintJob.h"
#include "labels/PrintTarget.h"
#include "labels/TBarcode5Form.h"
#include "platform/CodePage.h"
#include "support/Controls.h"
#include "support/OutsideTools.h"
#include "support/PrintTestSupport.h"
#include "support/SymbolReaders.h"
#include "support/TestSupport.h"

using namespace labelwindowtest;
using testsupport::control;
using testsupport::runCommand;

namespace {

// The test's printers, and the last entry, which prints into a PDF file.
class SymbologyEntriesTest : public LabelWindowTest {};

// Closes any other modal window (the check before printing, a message) and keeps its title,
// so that a test sees it instead of hanging on it.
class OtherDialogs {
public:
    explicit OtherDialogs()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<TBarcode5Form*>(modal)) {
                std::string what = modal->metaObject()->className();
                if (auto* preflight = qobject_cast<PreflightDialog*>(modal))
                    for (int row = 0; row < preflight->list().rowCount(); ++row)
                        what += ": " + preflight->list().item(row, preflight->list().columnCount() - 1)->text().toStdString();
                seen.push_back(what);
                modal->close();
            }
        });
        timer_.start();
    }
    std::vector<std::string> seen;

private:
    QTimer timer_;
};

void clearBox(QLineEdit* box)
{
    box->setFocus(Qt::MouseFocusReason);
    pressKey(box, Qt::Key_A, Qt::ControlModifier);
    pressKey(box, Qt::Key_Backspace);
}

// Picks entry `index` of a drop-down list with the arrow keys, as a user at the keyboard does.
void pickByKeys(QComboBox* list, int index)
{
    list->setFocus(Qt::TabFocusReason);
    pressKey(list, Qt::Key_Home);
    for (int k = 0; k < index; ++k)
        pressKey(list, Qt::Key_Down);
}

std::string zbarWith(const std::string& options, const std::string& file)
{
    return testsupport::withoutTrailingNewlines(
        runCommand("zbarimg -q --raw --nodbus " + options + " '" + file + "' 2>/dev/null").output);
}

TEST_F(SymbologyEntriesTest, EachNewEntryPrintsToPdfScansAndKeepsItsIndexAcrossARestart)
{
    REQUIRE_TOOLS("zbarimg", "ZXingReader", "pdftoppm", "sqlite3");
    struct Case {
        int index;
        const char* caption;
        const char* typed;
        const char* zbarOptions; // null: zbar does not read it
        const char* zbarRead;
        const char* zxingFormat; // null: ZXing does not read it
        const char* zxingRead;
    };
    const Case cases[] = {
        {12, "Industrial 2 of 5", "120345", nullptr, "", nullptr, ""},
        {13, "Matrix 2 of 5", "120345", nullptr, "", nullptr, ""},
        {14, "Code 39 Full ASCII", "Tv-39", "", "T+V/M39", "Code39", "T+V/M39"}, // as Code 39 carries it
        {15, "Code 128A", "TOLV-128A", "", "TOLV-128A", "Code128", "TOLV-128A"},
        {16, "Code 128C", "12345", "", "012345", "Code128", "012345"},
        {17, "Code 93 Full ASCII", "Tv-93", "", "Tv-93", "Code93", "Tv-93"},
        {18, "MSI", "1234", nullptr, "", nullptr, ""},
        {19, "POSTNET", "12345", nullptr, "", nullptr, ""},
        {20, "Codabar", "40-12$5", "", "A40-12$5B", "Codabar", "40-12$5"},
        {21, "UPC_E0", "123456", "-Supce.enable", "01234565", "UPCE", "01234565"},
        {22, "UPC_E1", "654321", nullptr, "", "UPCE", "16543214"},
        {23, "UPC Add-on 2", "42", "-Sean2.enable", "42", nullptr, ""},
        {24, "UPC Add-on 5", "52495", "-Sean5.enable", "52495", nullptr, ""},
        {25, "EAN128A", "TOLV-A1", "", "TOLV-A1", "Code128", "TOLV-A1"},
        {26, "EAN128C", "0123456789", "", "0123456789", "Code128", "0123456789"},
    };
    static_assert(std::size(cases) == kBarcodeTypeCount - 12, "one case per entry after the first twelve");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const std::string pdf = dir.file("entry" + std::to_string(c.index) + ".pdf");
        world->saveFileChoice = [&](const SaveFileQuestion&) { return QString::fromStdString(pdf); };
        OtherDialogs others;
        LabelWindowDriver driver([&](TBarcode5Form& window) {
            // One label on the sheet, nothing but the symbol.
            typeInto(control<QLineEdit>(window, "row"), "1");
            typeInto(control<QLineEdit>(window, "col"), "1");
            if (QCheckBox* strings = control<QCheckBox>(window, "printString"); strings->isChecked())
                click(strings); // the window opens as the previous case stored it
            clearBox(control<QLineEdit>(window, "barcode"));
            pickByKeys(control<QComboBox>(window, "code"), c.index);
            EXPECT_EQ(control<QComboBox>(window, "code")->currentText().toStdString(), c.caption);
            typeInto(control<QLineEdit>(window, "barcode"), QString::fromUtf8(c.typed));
            QComboBox* printer = control<QComboBox>(window, "printer");
            pickByKeys(printer, printer->count() - 2); // PDF 檔案…, above the last entry ZPL 印表機…
            ASSERT_EQ(printer->currentText().toStdString(), kPdfFileEntry);
            click(control<QPushButton>(window, "refresh")); // 預覽: F11 prints what the preview holds
            pressKey(QApplication::focusWidget(), Qt::Key_F11);
            // Printing may leave the window without a focused control; Esc still closes it.
            QWidget* focus = focusAfterMessage(window);
            pressKey(focus ? focus : &window, Qt::Key_Escape);
        });
        runSettingsCommand(std::nullopt, nullptr);
        EXPECT_EQ(driver.shown, 1);
        EXPECT_EQ(others.seen, std::vector<std::string>{});

        restart();
        EXPECT_EQ(stored("code"), std::to_string(c.index) + "\n");
        ASSERT_EQ(printtest::pdfPageCount(pdf), 1);
        const QImage sheet = printtest::rasterizePdf(pdf, 1, 300);
        const printtest::SheetGeometry cell{10, 15.15, 63.33, 26.7, 1, 1};
        if (c.zbarOptions) {
            const std::string options = c.zbarOptions;
            const auto zbar = [&](const std::string& f) { return zbarWith(options, f); };
            EXPECT_EQ(printtest::decodeCells(sheet, 300 / 25.4, cell, zbar), std::vector<std::string>{c.zbarRead});
        }
        if (c.zxingFormat) {
            const std::string format = c.zxingFormat;
            const auto zxing = [&](const std::string& f) { return testsupport::zxingRead(f, format); };
            EXPECT_EQ(printtest::decodeCells(sheet, 300 / 25.4, cell, zxing), std::vector<std::string>{c.zxingRead});
        }
    }
}

} // namespace
