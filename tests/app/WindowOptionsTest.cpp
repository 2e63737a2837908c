// The windows' command line as a shell passes it to the real program: what it does not know
// is refused with the usage on stderr and exit 2, with or without a display, before a
// window opens or the database is made; Qt's own options still reach Qt.
#include "ProgramProcess.h"
#include "support/OutsideTools.h"
#include "support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace programtest;
namespace fs = std::filesystem;

namespace {

const std::string kUsage = "用法: tolvane [--user-data-folder] [--db 資料庫]\n"
                           "      tolvane print [選項...]\n"
                           "      tolvane layout --export FILE | --import FILE [--db 資料庫]\n"
                           "      tolvane db --copy 來源 目標 [--replace]\n"
                           "用 tolvane --help 查看所有選項.\n";

TEST(WindowOptions, WhatTheWindowsDoNotKnowIsRefusedBeforeAnyWindowOrDatabase)
{
    testsupport::PrivateDisplay x;
    if (!x.ok())
        MISSING_TOOL("a private X display: " + x.whyNot());
    const struct {
        const char* name;
        std::string environment;
    } displays[] = {
        {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM"},
        {"offscreen", "env QT_QPA_PLATFORM=offscreen"},
        {"X display", "env QT_QPA_PLATFORM=xcb DISPLAY=" + x.name()},
    };
    const struct {
        const char* args;
        const char* refusal;
    } cases[] = {
        {"--bogus", "不認得的選項: --bogus"},
        {"--dialogs=yes -x", "不認得的選項: -x"},
        {"--user-data-folder list.csv", "多餘的參數: list.csv"},
        {"--dialogs=maybe", "選項 --dialogs 的值必須是 yes 或 no, 不是 maybe."},
        {"-style", "選項 -style 後面少了它的值."},
        {"--dialogs=no --db", "選項 --db 後面少了它的值."},
        {"--db=", "選項 --db 的值不能是空的."},
    };
    for (const auto& display : displays)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(display.name) + ": tolvane " + c.args);
            testsupport::TempDir dir;
            const auto run = testsupport::runCommand("cd '" + dir.path() + "' && " + display.environment +
                                                     " timeout 30 " TOLVANE_EXE " " + c.args + " 2>program.err");
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(testsupport::readFile(dir.file("program.err")),
                      "tolvane: " + std::string(c.refusal) + "\n" + kUsage);
            EXPECT_FALSE(fs::exists(dir.file("Tolvane.mem")));
        }
}

TEST(WindowOptions, QtsOwnOptionsStillOpenTheWindows)
{
    REQUIRE_TOOLS("sqlite3");
    testsupport::TempDir dir;
    const pid_t pid = startProgram(dir.path(), "no", {"sh", "-c", "exec \"$0\" -style fusion -reverse \"$@\""});
    const bool started = waitUntilStarted(dir.path());
    stopProgram(pid);
    EXPECT_TRUE(started) << testsupport::readFile(dir.file("program.err"));
}

} // namespace
