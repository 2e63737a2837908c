// The chosen printer's calibration in the label window, typed as a user types it: each printer
// keeps its own while the window is open, the settings command stores them when it closes, and
// one that is no calibration keeps the window open on its field with the reason.
#include <gtest/gtest.h>

#include "LabelWindowDriving.h"
#include "labels/PrintJob.h"
#include "labels/PrintTarget.h"
#include "platform/qt/Printers.h"
#include "platform/qt/QtText.h"
#include "support/Controls.h"
#include "support/PrintTestSupport.h"
#include <QComboBox>
#include <QLineEdit>

using testsupport::control;

using namespace labelwindowtest;
using namespace printtest;

namespace {

std::vector<QString> fields(const TBarcode5Form& w)
{
    return {control<QLineEdit>(w, "calibrationH")->text(), control<QLineEdit>(w, "calibrationV")->text(),
            control<QLineEdit>(w, "calibrationScale")->text()};
}

std::map<std::string, PageCalibration> stored()
{
    const auto all = storedCalibrations();
    database.commit();
    return all;
}

TEST(CalibrationWindow, EachPrinterKeepsItsCalibrationUntilTheWindowStoresThem)
{
    std::optional<labeltest::StagedWorld> world(std::in_place);
    world->printerList = [] { return PrinterList{{"Office", "Labels"}, 0}; };
    editStoredSetup([](Barcode5Setup& row) { row.printerName = "Office"; });
    MessageReader messages;
    std::vector<QString> labelsAtFirst, pdfFields, officeAgain;
    bool pdfEditable = true;
    QWidget* focusAfterRefusal = nullptr;
    LabelWindowDriver driver([&](TBarcode5Form& w) {
        typeInto(control<QLineEdit>(w, "calibrationH"), "1.5");
        typeInto(control<QLineEdit>(w, "calibrationV"), "-0.8");
        control<QComboBox>(w, "printer")->setFocus();
        pressKey(control<QComboBox>(w, "printer"), Qt::Key_Down); // "Labels"
        labelsAtFirst = fields(w);
        typeInto(control<QLineEdit>(w, "calibrationScale"), "abc");
        pressKey(control<QComboBox>(w, "printer"), Qt::Key_Down); // the PDF file has none
        pdfFields = fields(w);
        pdfEditable = control<QLineEdit>(w, "calibrationH")->isEnabled();
        pressKey(control<QComboBox>(w, "printer"), Qt::Key_Up);
        pressKey(control<QComboBox>(w, "printer"), Qt::Key_Up);
        officeAgain = fields(w);

        pressKey(focusAfterMessage(w), Qt::Key_Escape); // "abc" is Labels' scale
        focusAfterRefusal = focusAfterMessage(w);
        typeInto(control<QLineEdit>(w, "calibrationScale"), "200");
        pressKey(focusAfterMessage(w), Qt::Key_Escape);
        typeInto(control<QLineEdit>(w, "calibrationScale"), "5");
        pressKey(focusAfterMessage(w), Qt::Key_Escape);
    });
    runSettingsCommand(std::nullopt, nullptr);
    world.reset();
    ASSERT_EQ(driver.shown, 1);
    EXPECT_EQ(labelsAtFirst, (std::vector<QString>{"0", "0", "0"}));
    EXPECT_EQ(pdfFields, labelsAtFirst);
    EXPECT_FALSE(pdfEditable);
    EXPECT_EQ(officeAgain, (std::vector<QString>{"1.5", "-0.8", "0"}));
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"'abc' is not a valid floating point value",
                                                        "印表機校正的比例必須在 -100 到 100 ‰ 之間."}));
    EXPECT_NE(focusAfterRefusal, nullptr);
    EXPECT_EQ(focusAfterRefusal->objectName().toStdString(), "calibrationScale");
    EXPECT_EQ(stored(), (std::map<std::string, PageCalibration>{{"Office", {1.5, -0.8, 0}}, {"Labels", {0, 0, 5}}}));

    // The next window opens on the printer chosen last and shows them; a calibration set
    // back to zero leaves no row.
    world.emplace();
    world->printerList = [] { return PrinterList{{"Office", "Labels"}, 0}; };
    std::vector<QString> labelsNext, officeNext;
    LabelWindowDriver again([&](TBarcode5Form& w) {
        labelsNext = fields(w);
        pressKey(control<QComboBox>(w, "printer"), Qt::Key_Up);
        officeNext = fields(w);
        pressKey(control<QComboBox>(w, "printer"), Qt::Key_Down);
        typeInto(control<QLineEdit>(w, "calibrationScale"), "");             // selected,
        pressKey(control<QLineEdit>(w, "calibrationScale"), Qt::Key_Delete); // and gone: an empty field is 0
        pressKey(focusAfterMessage(w), Qt::Key_Escape);
    });
    runSettingsCommand(std::nullopt, nullptr);
    world.reset();
    EXPECT_EQ(labelsNext, (std::vector<QString>{"0", "0", "5"}));
    EXPECT_EQ(officeNext, officeAgain);
    EXPECT_EQ(stored(), (std::map<std::string, PageCalibration>{{"Office", {1.5, -0.8, 0}}}));
}

} // namespace
