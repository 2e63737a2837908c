// The program as `cmake --install` lays it out, started the way users start it: from another
// folder, from a copied program folder, and through its menu entry.
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::runCommand;

namespace {

// The installed tree (prefix /usr in a DESTDIR), made once for every test here.
class InstalledProgram : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        root_ = new testsupport::TempDir;
        install_ =
            runCommand("DESTDIR='" + root_->path() + "' cmake --install '" TOLVANE_BUILD_DIR "' --prefix /usr 2>&1");
    }
    static void TearDownTestSuite()
    {
        delete root_;
        root_ = nullptr;
    }
    void SetUp() override { ASSERT_EQ(install_.exitCode, 0) << install_.output; }

    static std::string usr(const std::string& path) { return root_->path() + "/usr/" + path; }

    // The value of a key of the installed desktop entry.
    static std::string desktopEntry(const std::string& key)
    {
        std::ifstream in(usr("share/applications/org.tolvane.Tolvane.desktop"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(key + "=", 0) == 0)
                return line.substr(key.size() + 1);
        return {};
    }

    static testsupport::TempDir* root_;
    static testsupport::CommandResult install_;
};

testsupport::TempDir* InstalledProgram::root_ = nullptr;
testsupport::CommandResult InstalledProgram::install_;

// The program started the way a desktop starts it: a command line in a folder, with extra
// environment; stderr (where scripted dialogs and opened pages are echoed) goes to errFile.
struct Started {
    pid_t pid = -1;
    std::string errFile;

    std::string errors() const { return readFile(errFile); }

    bool waitForErrors(const std::string& text, int seconds = 20) const
    {
        for (int i = 0; i < seconds * 20; ++i) {
            if (errors().find(text) != std::string::npos)
                return true;
            usleep(50000);
        }
        return false;
    }

    // The exit code once the program ends; -1 when it still runs after the wait.
    int waitForExit(int seconds)
    {
        for (int i = 0; i < seconds * 20; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(50000);
        }
        return -1;
    }

    ~Started()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

void start(Started& program, const std::string& folder, const std::string& commandLine,
           const std::vector<std::pair<std::string, std::string>>& environment)
{
    program.errFile = folder + "/program.err";
    program.pid = fork();
    if (program.pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        for (const auto& [name, value] : environment)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        FILE* err = std::freopen(program.errFile.c_str(), "w", stderr);
        (void)err;
        execl("/bin/sh", "sh", "-c", ("exec " + commandLine).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

// The environment of a program on the private display.
std::vector<std::pair<std::string, std::string>> onDisplay(const testsupport::PrivateDisplay& display)
{
    return {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.name()}};
}

TEST_F(InstalledProgram, TreeHoldsTheProgramItsPagesItsMenuEntryAndNoBuildPath)
{
    for (const char* path : {"bin/tolvane", "share/tolvane/TolvaneStd.htm", "share/tolvane/Tolvane.htm",
                             "share/man/man1/tolvane.1.gz", "share/doc/tolvane/copyright"})
        EXPECT_TRUE(fs::is_regular_file(usr(path))) << path;

    const auto desktop =
        runCommand("desktop-file-validate '" + usr("share/applications/org.tolvane.Tolvane.desktop") + "' 2>&1");
    EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
    EXPECT_EQ(desktop.output, "");
    // AppStream checks the metadata and that the desktop entry it launches is there.
    const auto appstream = runCommand("appstreamcli validate-tree --no-net '" + root_->path() + "' 2>&1");
    EXPECT_EQ(appstream.exitCode, 0) << appstream.output;

    // The menu shows the icon the entry names, drawn at every size and as SVG.
    const std::string icon = desktopEntry("Icon");
    ASSERT_FALSE(icon.empty());
    EXPECT_TRUE(fs::is_regular_file(usr("share/icons/hicolor/scalable/apps/" + icon + ".svg")));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string png =
            usr("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/" + icon + ".png");
        EXPECT_EQ(runCommand("identify -format '%wx%h' '" + png + "' 2>&1").output,
                  std::to_string(size) + "x" + std::to_string(size))
            << png;
    }

    const std::string bytes = runCommand("strings -a '" + usr("bin/tolvane") + "'").output;
    EXPECT_EQ(bytes.find(TOLVANE_SOURCE_DIR), std::string::npos);
    EXPECT_EQ(bytes.find(TOLVANE_BUILD_DIR), std::string::npos);
}

TEST_F(InstalledProgram, F1ShowsTheHelpPageFoundFromTheExecutable)
{
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.whyNot();
    // A copied program folder: the executable with its pages, started from elsewhere. Its
    // main page is told apart by its title.
    testsupport::TempDir copy;
    for (const char* file : {"bin/tolvane", "share/tolvane/Tolvane.htm"})
        fs::copy_file(usr(file), copy.file(fs::path(file).filename()));
    std::string page = readFile(usr("share/tolvane/TolvaneStd.htm"));
    const std::string title = "<title>說明: 主視窗</title>";
    ASSERT_NE(page.find(title), std::string::npos);
    testsupport::writeFile(copy.file("TolvaneStd.htm"),
                           page.replace(page.find(title), title.size(), "<title>說明: 複製的程式</title>"));

    const struct {
        std::string executable;
        const char* title;
    } cases[] = {
        {usr("bin/tolvane"), "說明: 主視窗"},
        {copy.file("tolvane"), "說明: 複製的程式"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable);
        testsupport::TempDir work;
        Started program;
        start(program, work.path(), c.executable + " --dialogs=yes", onDisplay(display));
        const std::string window = display.waitForWindow("條碼列印系統");
        ASSERT_FALSE(window.empty()) << program.errors();
        EXPECT_TRUE(fs::exists(work.file("Tolvane.mem"))) << "the database lives where the program started";
        // The icon compiled into the program reaches the window manager.
        EXPECT_NE(runCommand(display.env() + "xprop -id " + window + " _NET_WM_ICON").output.find("Icon (48 x 48)"),
                  std::string::npos);
        ASSERT_TRUE(display.pressKeys(window, "F1"));
        const std::string help = display.waitForWindow(c.title);
        ASSERT_FALSE(help.empty()) << program.errors();
        // The page's first link leads to the label window's page, found beside it.
        ASSERT_TRUE(display.pressKeys(help, "Tab Return"));
        EXPECT_FALSE(display.waitForWindow("說明: 條碼列印視窗").empty()) << display.windowTitle(help);
    }
}

TEST_F(InstalledProgram, ItsMessagesCarryTheProgramsName)
{
    testsupport::PrivateDisplay display;
    ASSERT_TRUE(display.ok()) << display.whyNot();
    testsupport::TempDir work;
    fs::create_directory(work.file("Tolvane.mem")); // cannot be opened: the start-up says so
    Started program;
    start(program, work.path(), usr("bin/tolvane"), onDisplay(display));
    const std::string box = display.waitForWindow("信息.*");
    ASSERT_FALSE(box.empty()) << program.errors();
    EXPECT_EQ(display.windowTitle(box), "信息 — 條碼列印系統");
    ASSERT_TRUE(display.pressKeys(box, "Escape"));
    EXPECT_EQ(program.waitForExit(20), 0);
}

TEST_F(InstalledProgram, MenuEntryWorksInTheUsersDataFolder)
{
    testsupport::TempDir home;
    fs::create_directory(home.file("home"));
    testsupport::writeFile(home.file("plain-file"), "");
    const std::string exec = desktopEntry("Exec");
    ASSERT_FALSE(exec.empty());

    const struct {
        std::string dataHome; // XDG_DATA_HOME; empty: unset
        std::string folder;   // where the database must be
    } cases[] = {
        {"", home.file("home/.local/share/tolvane")},
        {home.file("data"), home.file("data/tolvane")},
        {"relative/data", home.file("home/.local/share/tolvane")}, // not absolute: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_DATA_HOME=" + c.dataHome);
        fs::remove_all(home.file("home/.local"));
        Started program;
        start(program, home.file("home"), exec + " --dialogs=no",
              {{"PATH", usr("bin") + ":/usr/bin:/bin"},
               {"HOME", home.file("home")},
               {"XDG_DATA_HOME", c.dataHome},
               {"QT_QPA_PLATFORM", "offscreen"}});
        bool started = false;
        for (int i = 0; i < 400 && !started; ++i, usleep(50000))
            started = fs::exists(c.folder + "/Tolvane.mem");
        EXPECT_TRUE(started) << program.errors();
        EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
        EXPECT_FALSE(fs::exists(home.file("home/Tolvane.mem")));
        EXPECT_EQ(program.waitForExit(0), -1) << program.errors();
    }

    // A data folder that cannot be made is said, and nothing starts.
    Started program;
    start(program, home.file("home"), exec + " --dialogs=no",
          {{"PATH", usr("bin") + ":/usr/bin:/bin"},
           {"XDG_DATA_HOME", home.file("plain-file")},
           {"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(program.waitForExit(20), 1);
    EXPECT_NE(program.errors().find("message: 無法使用資料夾: " + home.file("plain-file/tolvane") + "\n"),
              std::string::npos)
        << program.errors();
}

} // namespace
