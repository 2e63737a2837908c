// Stations sharing one list on a server each keep the printer they chose and their printers'
// calibrations: two copies of this program, in folders of their own, drive the label window
// on one server database; the shared layout row and calibration table are left alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "LabelWindowDriving.h"
#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/PrintJob.h"
#include "labels/PrinterCalibration.h"
#include "labels/StationPrinter.h"
#include "platform/qt/Printers.h"
#include "support/Controls.h"
#include "support/PostgresServer.h"
#include "support/StagedWorld.h"
#include <QComboBox>
#include <QLineEdit>

using testsupport::control;

using namespace labelwindowtest;

namespace {

// The station's side: opens the server's database named by TOLVANE_STATION_DB, lists the
// printers "Office" and "Labels", and runs the settings command once with `drive`.
void runStation(const std::function<void(TBarcode5Form&)>& drive)
{
    const char* location = std::getenv("TOLVANE_STATION_DB");
    ASSERT_NE(location, nullptr);
    ASSERT_TRUE(database.open("Tolvane", location)) << database.openError();
    dbDescriptorOf<Barcode5Setup>().attach(&database);
    dbDescriptorOf<PrinterCalibration>().attach(&database);
    labeltest::StagedWorld world;
    world.printerList = [] { return PrinterList{{"Office", "Labels"}, 0}; };
    LabelWindowDriver driver([&](TBarcode5Form& w) {
        drive(w);
        pressKey(focusAfterMessage(w), Qt::Key_Escape); // closes the window, storing the settings
    });
    runSettingsCommand(std::nullopt, nullptr);
    EXPECT_EQ(driver.shown, 1);
}

// Chooses the printer TOLVANE_STATION_PRINTER names and types TOLVANE_STATION_SCALE as its scale.
TEST(StationPrinterChild, DISABLED_Choose)
{
    const QString printer = QString::fromUtf8(std::getenv("TOLVANE_STATION_PRINTER"));
    const QString scale = QString::fromUtf8(std::getenv("TOLVANE_STATION_SCALE"));
    runStation([&](TBarcode5Form& w) {
        auto* list = control<QComboBox>(w, "printer");
        list->setFocus();
        while (list->currentText() != printer && list->currentIndex() + 1 < list->count())
            pressKey(list, Qt::Key_Down);
        typeInto(control<QLineEdit>(w, "calibrationScale"), scale);
    });
}

// As Choose, where the station's file cannot be written: says why the settings were refused.
TEST(StationPrinterChild, DISABLED_ChooseWhereNothingCanBeKept)
{
    try {
        runStation([](TBarcode5Form& w) {
            auto* list = control<QComboBox>(w, "printer");
            list->setFocus();
            pressKey(list, Qt::Key_Down); // "Labels"
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        std::cout << "refused: " << e.what() << "\n";
    }
}

// Says which printer and scale the window shows.
TEST(StationPrinterChild, DISABLED_Show)
{
    runStation([](TBarcode5Form& w) {
        std::cout << "shown: " << control<QComboBox>(w, "printer")->currentText().toStdString() << " "
                  << control<QLineEdit>(w, "calibrationScale")->text().toStdString() << "\n";
    });
}

class StationPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        ASSERT_TRUE(server().createDatabase("stations"));
    }
    static testsupport::PostgresServer& server() { return testsupport::postgresServer(); }

    // Runs a station's side in its folder; what the child printed, failing the test if it failed.
    std::string station(const std::string& folder, const std::string& test, const std::string& environment = {})
    {
        std::filesystem::create_directory(folder);
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const auto child = testsupport::runCommand(
            "cd '" + folder + "' && TOLVANE_TEST_FOLDER=\"$PWD\" PGPASSFILE='" + server().passwordFile() +
            "' TOLVANE_STATION_DB='" + server().uri("stations") + "' " + environment + " QT_QPA_PLATFORM=offscreen '" +
            self + "' --gtest_also_run_disabled_tests --gtest_filter=StationPrinterChild." + test + " 2>&1");
        EXPECT_EQ(child.exitCode, 0) << child.output;
        EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
        return child.output;
    }
    static std::string shown(const std::string& output)
    {
        const auto at = output.find("shown: ");
        return at == std::string::npos ? output : output.substr(at + 7, output.find('\n', at) - at - 7);
    }
};

TEST_F(StationPrinter, TwoStationsOnOneServerKeepTheirOwnPrinterAndCalibration)
{
    station("till-1", "DISABLED_Choose", "TOLVANE_STATION_PRINTER=Labels TOLVANE_STATION_SCALE=5");
    station("till-2", "DISABLED_Choose", "TOLVANE_STATION_PRINTER=Office TOLVANE_STATION_SCALE=-3");
    EXPECT_EQ(shown(station("till-1", "DISABLED_Show")), "Labels 5");
    EXPECT_EQ(shown(station("till-2", "DISABLED_Show")), "Office -3");
    EXPECT_TRUE(std::filesystem::exists(std::string("till-1/") + kStationFile));

    // The shared rows hold neither station's choice: the layout keeps the printer the first
    // window was made with, the system's default.
    const auto calibrations = server().psql("stations", "SELECT count(*) FROM \"PrinterCalibration\"");
    EXPECT_EQ(calibrations.output, "0\n");
    const auto layout = server().psql("stations", "SELECT \"printerName\" FROM \"Barcode5Setup\"");
    EXPECT_EQ(layout.output, "Office\n");

    // A third station, new to the server, starts from the shared rows.
    EXPECT_EQ(shown(station("till-3", "DISABLED_Show")), "Office 0");

    // One whose file cannot be written is told so, and the shared rows stay as they were.
    std::filesystem::create_directories(std::string("till-4/") + kStationFile);
    const std::string refused = station("till-4", "DISABLED_ChooseWhereNothingCanBeKept");
    EXPECT_NE(refused.find(std::string("refused: 無法記住這台電腦的印表機設定: ") +
                           std::filesystem::absolute("till-4").string() + "/" + kStationFile + "\n"),
              std::string::npos)
        << refused;
    EXPECT_EQ(server().psql("stations", "SELECT \"printerName\" FROM \"Barcode5Setup\"").output, "Office\n");
}

} // namespace
