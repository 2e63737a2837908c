// Starts that must refuse at once with the program's message: beside a copy that holds a
// write transaction, and on a database that cannot be written.
#include "ProgramProcess.h"

#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "db/quarnDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace programtest;
namespace fs = std::filesystem;

namespace {

// Another copy in folder, in the middle of a large change it has not committed: past the
// page cache SQLite holds the file's exclusive lock, so even readers wait for it.
pid_t holdWriteTransaction(const std::string& folder)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        if (::chdir(folder.c_str()) != 0)
            _exit(2);
        quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
        if (!db.open("Tolvane"))
            _exit(3);
        quarnBuffer buffer;
        const std::string bulk(2000, 'x');
        Record r{};
        r.barcode = buffer.put("HELD");
        r.string1 = buffer.put(bulk.c_str());
        for (int i = 0; i < 3000; ++i)
            insert(r);
        if (write(ready[1], "r", 1) != 1)
            _exit(4);
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!started) {
        stopProgram(pid);
        return -1;
    }
    return pid;
}

TEST(StartRefusal, SecondCopyRefusesAtOnceWhileTheFirstHoldsAWriteTransaction)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    testsupport::TempDir dir;
    const pid_t first = holdWriteTransaction(dir.path());
    ASSERT_GT(first, 0);
    ASSERT_NE(sqlite(dir.path(), "select count(*) from Record").find("locked"), std::string::npos);

    const auto started = std::chrono::steady_clock::now();
    const pid_t second = startProgram(dir.path(), "no");
    const int code = waitForExit(second, 30);
    const auto took = std::chrono::steady_clock::now() - started;
    if (code == -1)
        stopProgram(second);
    stopProgram(first);
    EXPECT_EQ(code, 0);
    // Not a speed check: the copy must not wait for the lock at all (it used to wait forever).
    EXPECT_LT(took, std::chrono::seconds(5));
    const std::string output = testsupport::readFile(dir.file("program.err"));
    EXPECT_NE(output.find("message: 資料庫不能同時開啟."), std::string::npos) << output;
    EXPECT_EQ(output.find("question:"), std::string::npos) << output;
    EXPECT_EQ(output.find("error:"), std::string::npos) << output;
}

// Root writes whatever the file modes say, so the program runs as nobody where it can.
TEST(StartRefusal, DatabaseThatCannotBeWrittenIsRefusedAtStart)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    std::vector<std::string> asUser;
    if (geteuid() == 0) {
        ASSERT_TRUE(testsupport::haveTool("setpriv"));
        asUser = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    const struct Case {
        const char* what;
        mode_t folderMode;
        mode_t fileMode;
    } cases[] = {
        {"write-protected Tolvane.mem", 0777, 0444},
        {"folder that cannot be written", 0755, 0666},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        // A database the program made on an earlier start.
        const pid_t earlier = startProgram(dir.path(), "no");
        ASSERT_TRUE(waitUntilStarted(dir.path())) << c.what;
        stopProgram(earlier);
        const std::string before = testsupport::readFile(dir.file("Tolvane.mem"));
        fs::remove(dir.file("program.err"));
        ASSERT_EQ(chmod(dir.file("Tolvane.mem-users").c_str(), 0666), 0);
        ASSERT_EQ(chmod(dir.file("Tolvane.mem").c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), c.folderMode), 0);

        const pid_t pid = startProgram(dir.path(), "no", asUser);
        const int code = waitForExit(pid, 30);
        if (code == -1)
            stopProgram(pid);
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(code, 0) << c.what;
        const std::string output = testsupport::readFile(dir.file("program.err"));
        EXPECT_NE(output.find("message: 資料庫開啟錯誤."), std::string::npos) << c.what << "\n" << output;
        EXPECT_EQ(output.find("question:"), std::string::npos) << c.what << "\n" << output;
        EXPECT_EQ(testsupport::readFile(dir.file("Tolvane.mem")), before) << c.what;
    }
}

} // namespace
