#pragma once
// The real program as its own process: started in a folder with scripted dialogs (their
// texts go to program.err there), waited for and stopped by its pid.
#include "support/TestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace programtest {

inline std::string sqlite(const std::string& folder, const std::string& sql)
{
    return testsupport::runCommand("sqlite3 '" + folder + "/Tolvane.mem' \"" + sql + "\" 2>&1").output;
}

// launcher, when given, runs the program (for example setpriv with its options). Its windows
// are on the offscreen platform, or on the X display `display` (":N") when one is named.
inline pid_t startProgram(const std::string& folder, const char* answer, const std::vector<std::string>& launcher = {},
                          const std::string& display = {})
{
    const std::string dialogs = std::string("--dialogs=") + answer;
    pid_t pid = fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            _exit(127);
        setenv("QT_QPA_PLATFORM", display.empty() ? "offscreen" : "xcb", 1);
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        FILE* err = std::freopen("program.err", "w", stderr);
        (void)err;
        std::vector<char*> argv;
        for (const std::string& word : launcher)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(const_cast<char*>(TOLVANE_EXE));
        argv.push_back(const_cast<char*>(dialogs.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the program to end; -1 when it is still running after the wait.
inline int waitForExit(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

inline void stopProgram(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A program started with startProgram, stopped however the test ends.
struct RunningProgram {
    pid_t pid;
    ~RunningProgram() { stopProgram(pid); }
};

// True once the program started in folder has created its item table.
inline bool waitUntilStarted(const std::string& folder)
{
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (sqlite(folder, "select count(*) from Record") == "0\n")
            return true;
    }
    return false;
}

} // namespace programtest
