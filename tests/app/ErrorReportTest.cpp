#include "platform/qt/ErrorReport.h"
#include "ProgramProcess.h"
#include "platform/Convert.h"
#include "platform/qt/OutsideWorld.h"
#include "support/MainWindowFixture.h"

#include "db/dbEngine.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ErrorReport, ExceptionLeavingAHandlerIsReportedAndTheProgramGoesOn)
{
    std::optional<InstalledWorld<ScriptedOutsideWorld>> scripted(std::in_place, true);
    testing::internal::CaptureStderr();
    const bool handled = deliverReported([]() -> bool { return StrToInt("abc") == 0; });
    deliverReported([]() -> bool { throw dbException(); });
    const bool normal = deliverReported([] { return true; });
    const std::string echoed = testing::internal::GetCapturedStderr();
    scripted.reset();

    EXPECT_FALSE(handled);
    EXPECT_TRUE(normal);
    EXPECT_NE(echoed.find("error: 'abc' is not a valid integer value\n"), std::string::npos) << echoed;
    // An exception without a text still gets a report naming it.
    EXPECT_EQ(echoed.find("error: \n"), std::string::npos) << echoed;
    EXPECT_EQ(std::count(echoed.begin(), echoed.end(), '\n'), 2) << echoed;
}

// An action that inserts an item and then fails: the application object ends it before the
// report, so the file is free meanwhile and the next action's commit does not save it.
class FailedActionTest : public mainwindowtest::MainWindowTest {};

TEST_F(FailedActionTest, IsRolledBackBeforeTheReport)
{
    mainwindowtest::storeItem({"KEPT"});
    const std::string folder = mainwindowtest::databaseFolder();
    scriptDialogs("yes");
    QTimer::singleShot(0, [] {
        Record half{};
        half.barcode = "HALF";
        insert(half);
        StrToInt("abc");
    });
    testing::internal::CaptureStderr();
    mainwindowtest::processEventsFor(100);
    const std::string echoed = testing::internal::GetCapturedStderr();
    EXPECT_NE(echoed.find("error: 'abc' is not a valid integer value"), std::string::npos) << echoed;
    EXPECT_EQ(programtest::sqlite(folder, "insert into Record (barcode) values ('OTHER')"), "");

    testsupport::control<QPushButton>(*form, "searchButton")->click();
    EXPECT_EQ(programtest::sqlite(folder, "select barcode from Record order by rowid"), "KEPT\nOTHER\n");
    EXPECT_EQ(column(1), (std::vector<std::string>{"KEPT", "OTHER"}));
    // The window as the start-up left it, for the start-up test in this process.
    programtest::sqlite(folder, "delete from Record");
    form->refreshList();
}

} // namespace
