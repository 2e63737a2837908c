// The printers and the display a test meets are those of its own world, never the machine's
// (support/TestWorld.h): no printer at all until the test starts a scheduler of its own, then
// exactly that scheduler's, in this process (Qt's list and default printer, libcups'
// resolution and make and model) and in every process it starts; none again once it is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PrinterResolution.h"
#include "support/CupsServer.h"
#include "support/OutsideTools.h"
#include "support/TestSupport.h"
#include "support/TestWorld.h"

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

// What this process and a process it starts see of the printers.
struct PrintersSeen {
    PrinterList qt;
    PrinterDots defaultDots;
    std::string childDefault, childQueues; // lpstat -d, lpstat -e
};

PrintersSeen printersSeen()
{
    RealOutsideWorld real;
    return {real.printers(), printerDots(""), testsupport::runCommand("lpstat -d 2>&1").output,
            testsupport::runCommand("lpstat -e 2>&1").output};
}

void expectNoPrinters(const PrintersSeen& seen)
{
    EXPECT_TRUE(seen.qt.names.empty()) << seen.qt.names.front();
    EXPECT_EQ(seen.qt.defaultIndex, -1);
    EXPECT_EQ(seen.defaultDots.dpi, 0);
    EXPECT_EQ(seen.childDefault, "no system default destination\n");
    EXPECT_EQ(seen.childQueues, "");
}

TEST(TestWorld, ShutsOutTheMachinesPrintersHomeAndDisplay)
{
    REQUIRE_TOOLS("lpstat");
    const std::string world = testsupport::testWorldFolder();
    ASSERT_FALSE(world.empty());
    EXPECT_EQ(variable("HOME"), world + "/home");
    EXPECT_EQ(variable("CUPS_SERVERROOT"), world + "/cups");
    for (const char* unset : {"LPDEST", "PRINTER", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "LC_ALL"})
        EXPECT_EQ(variable(unset), "(unset)") << unset;
    EXPECT_EQ(variable("QT_QPA_PLATFORM"), "offscreen");
    EXPECT_EQ(variable("LANG"), "C.UTF-8");
    expectNoPrinters(printersSeen());
}

TEST(TestWorld, ATestsSchedulerIsTheOnlyPrinterServiceWhileItRuns)
{
    REQUIRE_TOOLS("lpadmin", "lpstat");
    expectNoPrinters(printersSeen()); // libcups and Qt have asked once before the scheduler
    {
        testsupport::PrivateCups cups;
        if (!cups.ok())
            MISSING_TOOL("a private CUPS scheduler: " + cups.whyNot());
        ASSERT_EQ(
            cups.addQueue("ZPL203", "-m drv:///sample.drv/zebra.ppd -o Resolution=203dpi -v socket://127.0.0.1:9"), "");
        const PrintersSeen seen = printersSeen();
        EXPECT_EQ(seen.qt.names, (std::vector<std::string>{cups.queue(), "ZPL203"}));
        EXPECT_EQ(seen.qt.defaultIndex, 0);
        EXPECT_EQ(seen.defaultDots.dpi, printerDots(cups.queue()).dpi);
        EXPECT_FALSE(seen.defaultDots.thermal);
        const PrinterDots label = printerDots("ZPL203");
        EXPECT_EQ(label.dpi, 203);
        EXPECT_TRUE(label.thermal);
        EXPECT_EQ(seen.childDefault, "system default destination: " + cups.queue() + "\n");
        EXPECT_EQ(seen.childQueues, cups.queue() + "\nZPL203\n");
    }
    expectNoPrinters(printersSeen());
}

} // namespace
