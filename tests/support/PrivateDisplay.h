#pragma once
// A private X server (Xvfb) for tests that drive the real program's windows with real keys
// through xdotool, as a user at a desktop would. It takes a free display number itself
// (-displayfd) and is stopped by its process id.
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestSupport.h"

namespace testsupport {

// Ends a server the test started, by its process id, and waits for it; pid is -1 after.
inline void stopServer(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

class PrivateDisplay {
public:
    PrivateDisplay() { start(); }
    ~PrivateDisplay() { stop(); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool ok() const { return pid_ > 0 && why_.empty(); }
    const std::string& whyNot() const { return why_; }
    const std::string& name() const { return name_; } // ":N"
    // Prefix for a shell command line that talks to this display.
    std::string env() const { return "DISPLAY=" + name_ + " "; }

    // The id of the first visible window whose whole title is `title` (a regular expression),
    // of the process `pid` when one is given, once it is there; empty when none appears in time.
    std::string waitForWindow(const std::string& title, int timeoutSeconds = 30, pid_t pid = 0) const
    {
        const std::string ofProcess = pid > 0 ? " --all --pid " + std::to_string(pid) : std::string();
        const auto found =
            runCommand(env() + "timeout " + std::to_string(timeoutSeconds) + " xdotool search --sync --onlyvisible" +
                       ofProcess + " --name '^" + title + "$' 2>/dev/null");
        return found.output.substr(0, found.output.find('\n'));
    }

    std::string windowTitle(const std::string& window) const
    {
        std::string title = runCommand(env() + "xdotool getwindowname " + window).output;
        if (!title.empty() && title.back() == '\n')
            title.pop_back();
        return title;
    }

    // Gives the window the keyboard focus and types keys (xdotool key names, e.g. "F1").
    bool pressKeys(const std::string& window, const std::string& keys) const
    {
        return runCommand(env() + "xdotool windowfocus --sync " + window + " key " + keys + " 2>&1").exitCode == 0;
    }

    // The window's inside as the screen shows it, written to a PNG file.
    bool grabWindow(const std::string& window, const std::string& pngFile) const
    {
        return runCommand(env() + "import -window " + window + " '" + pngFile + "' 2>&1").exitCode == 0;
    }

    void stop() { stopServer(pid_); }

private:
    void start()
    {
        if (!haveTool("Xvfb") || !haveTool("xdotool")) {
            why_ = "Xvfb and xdotool are needed";
            return;
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            why_ = "pipe failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            FILE* quiet = std::freopen("/dev/null", "w", stderr);
            (void)quiet;
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            why_ = "fork failed";
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (::poll(&p, 1, 20000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            why_ = "Xvfb did not start";
            stop();
            return;
        }
        name_ = ":" + number;
    }

    std::string name_;
    std::string why_;
    pid_t pid_ = -1;
};

} // namespace testsupport
