// Every line the program writes for a user is Traditional Chinese; only the details a
// library gives (SQLite's words, a command to run) may follow in parentheses.
#include "ProgramProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using namespace programtest;

namespace {

// The lines of text that are not Chinese: what is left of a line once the program's name,
// the names given and everything in parentheses are taken out holds a Latin letter, or no
// Chinese at all.
std::vector<std::string> linesNotInChinese(const std::string& output, const std::vector<std::string>& names)
{
    std::vector<std::string> refused;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::string rest;
        int depth = 0;
        for (char c : line) {
            depth += c == '(';
            if (depth == 0)
                rest += c;
            depth -= c == ')' && depth > 0;
        }
        for (const std::string& name : names)
            for (std::size_t at; (at = rest.find(name)) != std::string::npos;)
                rest.erase(at, name.size());
        const bool latin =
            std::any_of(rest.begin(), rest.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        const bool chinese =
            std::any_of(rest.begin(), rest.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xE4; });
        if (latin || !chinese)
            refused.push_back(line);
    }
    return refused;
}

// sqlite3 in folder holding the database's exclusive lock until it is stopped.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const std::string& folder) : folder_(folder)
    {
        int in[2];
        if (pipe(in) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            close(in[0]);
            close(in[1]);
            if (::chdir(folder.c_str()) != 0)
                _exit(127);
            execlp("sqlite3", "sqlite3", "Tolvane.mem", nullptr);
            _exit(127);
        }
        close(in[0]);
        input_ = in[1];
        const std::string begin = "BEGIN EXCLUSIVE;\n";
        if (write(input_, begin.data(), begin.size()) != static_cast<ssize_t>(begin.size()))
            return;
        for (int i = 0; i < 100 && !held(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~ExclusiveLock()
    {
        if (input_ >= 0)
            close(input_); // sqlite3 reads the end of its input and ends
        if (pid_ > 0)
            waitpid(pid_, nullptr, 0);
    }
    bool held() const { return sqlite(folder_, "select count(*) from Record").find("locked") != std::string::npos; }

private:
    std::string folder_;
    pid_t pid_ = -1;
    int input_ = -1;
};

TEST(ChineseLines, PrintBesideAnExclusiveLock)
{
    ASSERT_TRUE(testsupport::haveTool("sqlite3"));
    testsupport::TempDir dir;
    ASSERT_EQ(sqlite(dir.path(), "create table Record (barcode text)"), "");
    ExclusiveLock lock(dir.path());
    ASSERT_TRUE(lock.held());
    // The program waits its 30 seconds for the lock, then gives up.
    const auto printed =
        testsupport::runCommand("cd '" + dir.path() + "' && env -u DISPLAY " TOLVANE_EXE " print --pdf out.pdf 2>&1");
    EXPECT_EQ(printed.exitCode, 1) << printed.output;
    EXPECT_NE(printed.output.find("tolvane print: 無法讀取資料庫 Tolvane.mem: 資料庫正由其他程式使用中 ("),
              std::string::npos)
        << printed.output;
    EXPECT_EQ(linesNotInChinese(printed.output, {"tolvane print", "Tolvane.mem"}), std::vector<std::string>{})
        << printed.output;
}

TEST(ChineseLines, WindowWithoutADisplay)
{
    testsupport::TempDir dir;
    const auto started = testsupport::runCommand(
        "cd '" + dir.path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " TOLVANE_EXE " 2>&1");
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_EQ(started.output,
              "tolvane: 找不到顯示器 (沒有設定 DISPLAY), 請在虛擬顯示器之下執行 (xvfb-run -a tolvane).\n");
    EXPECT_EQ(linesNotInChinese(started.output, {"tolvane"}), std::vector<std::string>{}) << started.output;
}

} // namespace
