#include "ProgramProcess.h"
#include "items/TRecordForm.h"
#include "platform/qt/TYesNoForm.h"
#include "support/MainWindowFixture.h"
#include "support/OutsideTools.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>

#include "items/ItemGridView.h"
#include <QLineEdit>
#include <filesystem>

using namespace mainwindowtest;
using namespace programtest;
namespace fs = std::filesystem;

namespace {

TEST(StartUp, FirstStartInAnEmptyFolderCreatesTheDatabaseAndListsNothing)
{
    TMainForm& form = startedMainForm();
    ASSERT_TRUE(form.isStarted());
    EXPECT_EQ(form.windowTitle().toStdString(), "條碼列印系統");
    EXPECT_EQ(form.items().rows(), 1);
    EXPECT_EQ(form.statusText(0).toStdString(), "共資料: 0");
    EXPECT_EQ(form.statusText(1).toStdString(), "已選擇: 0");
    EXPECT_EQ(database.rootPath, fs::canonical(databaseFolder()).string());
    ASSERT_TRUE(fs::exists(databaseFolder() + "/Tolvane.mem"));
    REQUIRE_TOOLS("sqlite3");
    const std::string tables = sqlite(databaseFolder(), ".tables");
    EXPECT_NE(tables.find("Record"), std::string::npos) << tables;
    EXPECT_NE(tables.find("Barcode5Setup"), std::string::npos) << tables;
    EXPECT_EQ(sqlite(databaseFolder(), "select count(*) from Record"), "0\n");
}

TEST(StartUp, SecondCopyIsRefusedAndTheFirstGoesOn)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    testsupport::TempDir dir;
    const pid_t first = startProgram(dir.path(), "no");
    ASSERT_TRUE(waitUntilStarted(dir.path()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto second = testsupport::runCommand(
        "cd '" + dir.path() + "' && QT_QPA_PLATFORM=offscreen timeout 30 " TOLVANE_EXE " --dialogs=no 2>&1");
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("message: 資料庫不能同時開啟."), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("question:"), std::string::npos) << second.output;

    EXPECT_EQ(waitForExit(first, 1), -1) << "the first copy ended";
    const std::string firstOutput = testsupport::readFile(dir.file("program.err"));
    EXPECT_EQ(firstOutput.find("message:"), std::string::npos) << firstOutput;
    stopProgram(first);
    EXPECT_EQ(sqlite(dir.path(), "pragma integrity_check"), "ok\n");
}

TEST(StartUp, DatabaseThatCannotBeOpenedEndsTheProgramWithoutAQuestion)
{
    testsupport::TempDir dir;
    fs::create_directory(dir.file("Tolvane.mem")); // not a database file
    const pid_t pid = startProgram(dir.path(), "no");
    const int code = waitForExit(pid, 30);
    if (code == -1)
        stopProgram(pid);
    EXPECT_EQ(code, 0);
    const std::string output = testsupport::readFile(dir.file("program.err"));
    EXPECT_NE(output.find("message: 資料庫開啟錯誤."), std::string::npos) << output;
    EXPECT_EQ(output.find("question:"), std::string::npos) << output;
}

class MainWindowLifeTest : public MainWindowTest {};

TEST_F(MainWindowLifeTest, CloseAnsweredNoKeepsTheWindowAndEveryAction)
{
    std::string asked;
    whenModal<TYesNoForm>([&](TYesNoForm& d) {
        asked = control<QLabel>(d, "msg")->text().toStdString();
        pressKey(d.focusWidget(), Qt::Key_Return, Qt::NoModifier, "\r"); // focus is on "no"
    });
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F12);
    EXPECT_EQ(asked, "關閉系統?");
    EXPECT_TRUE(form->isVisible());

    // The close box asks the same question.
    whenModal<TYesNoForm>([&](TYesNoForm& d) { pressKey(d.focusWidget(), Qt::Key_N, Qt::NoModifier, "n"); });
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());

    for (QAction* action : control<QActionGroup>(*form, "ActionList1")->actions())
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    bool dialogOpened = false;
    whenModal<TRecordForm>([&](TRecordForm& d) {
        dialogOpened = true;
        pressKey(control<QLineEdit>(d, "barcode"), Qt::Key_Escape);
    });
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_F2);
    EXPECT_TRUE(dialogOpened);
    storeItem({"K1"});
    storeItem({"K2"});
    form->refreshList();
    pressKey(control<ItemGridView>(*form, "grid"), Qt::Key_A, Qt::ControlModifier, "\x01");
    EXPECT_EQ(form->statusText(1).toStdString(), "已選擇: 2");
}

TEST_F(MainWindowLifeTest, CloseAnsweredYesHidesTheWindowAndSwitchesEveryActionOff)
{
    // A second window on the open database, so the shared one stays for the other tests.
    TMainForm other;
    bool closed = false;
    QObject::connect(&other, &TMainForm::closed, [&] { closed = true; });
    scriptDialogs("yes");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(other.close());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "question: 關閉系統?\n");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(other.isVisible());
    for (QAction* action : control<QActionGroup>(other, "ActionList1")->actions())
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
}

} // namespace
