#pragma once
// A window manager (openbox) on a private display, so that the program's windows can be
// maximised, restored and resized as on a desktop. Its own keys, beside openbox's
// defaults: Super+Up maximises the focused window, Super+Down restores it. Started with a
// configuration of its own and stopped by its process id.
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

namespace testsupport {

class PrivateWindowManager {
public:
    explicit PrivateWindowManager(const PrivateDisplay& display) { start(display); }
    ~PrivateWindowManager() { stop(); }
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

    bool ok() const { return pid_ > 0 && why_.empty(); }
    const std::string& whyNot() const { return why_; }

    void stop() { stopServer(pid_); }

private:
    void start(const PrivateDisplay& display)
    {
        if (!display.ok() || !haveTool("openbox")) {
            why_ = display.ok() ? "openbox is needed" : "no display: " + display.whyNot();
            return;
        }
        writeFile(folder_.file("rc.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <keyboard>
    <keybind key="W-Up"><action name="Maximize"/></keybind>
    <keybind key="W-Down"><action name="Unmaximize"/></keybind>
  </keyboard>
</openbox_config>
)");
        const std::string ready = folder_.file("ready");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("DISPLAY", display.name().c_str(), 1);
            FILE* quiet = std::freopen("/dev/null", "w", stderr);
            (void)quiet;
            const std::string config = folder_.file("rc.xml");
            const std::string startup = "touch " + ready;
            ::execlp("openbox", "openbox", "--config-file", config.c_str(), "--startup", startup.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) {
            why_ = "fork failed";
            return;
        }
        // openbox runs its start-up command once it manages the screen.
        for (int i = 0; i < 400 && !std::filesystem::exists(ready); ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                why_ = "openbox ended at start";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!std::filesystem::exists(ready)) {
            why_ = "openbox did not start";
            stop();
        }
    }

    TempDir folder_;
    std::string why_;
    pid_t pid_ = -1;
};

} // namespace testsupport
