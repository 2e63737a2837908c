// Stations sharing one item list on a PostgreSQL server: real program processes on a private X
// display, driven by their keys through xdotool, the server private to the test. One station's
// addition reaches the other's list within 2 s; of two saves of one item the second is
// refused; a station killed in the middle of an import leaves nothing of it; a server stopped
// and started again in the middle of a session costs the one action that met it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "ProgramProcess.h"
#include "db/quarnDatabase.h"
#include "support/OutsideTools.h"
#include "support/PostgresServer.h"
#include "support/PrivateDisplay.h"
#include "support/TestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program started in a folder with the environment given and these options, its stderr
// into errFile; its process id.
pid_t startProgram(const std::string& folder, const std::vector<std::pair<const char*, std::string>>& environment,
                   const std::vector<std::string>& options, const std::string& errFile)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            _exit(127);
        for (const auto& [name, value] : environment)
            ::setenv(name, value.c_str(), 1);
        FILE* err = std::freopen(errFile.c_str(), "w", stderr);
        (void)err;
        std::vector<char*> argv{const_cast<char*>(TOLVANE_EXE)};
        for (const std::string& option : options)
            argv.push_back(const_cast<char*>(option.c_str()));
        argv.push_back(nullptr);
        ::execv(TOLVANE_EXE, argv.data());
        _exit(127);
    }
    return pid;
}

// One station: the program on the display, on the server's database, its dialogs scripted to
// answer no (their texts go to its stderr), in a folder of its own.
class Station {
public:
    Station(const testsupport::PrivateDisplay& display, const std::string& database)
        : display_(display),
          pid_(startProgram(folder_.path(), {{"DISPLAY", display.name()}, {"QT_QPA_PLATFORM", "xcb"}},
                            {"--dialogs=no", "--db", database}, folder_.file("station.err"))),
          window_(windowNamed("條碼列印系統"))
    {
    }
    ~Station() { kill(); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    bool ok() const { return !window_.empty(); }
    std::string errors() const { return testsupport::readFile(folder_.file("station.err")); }

    // The first visible window of this station with that whole title, once it is there.
    std::string windowNamed(const std::string& title) const { return display_.waitForWindow(title, 30, pid_); }

    // Keys to the main window, or to the window of that title (a dialog it opened).
    void keys(const std::string& keys, const std::string& title = {}) const
    {
        const std::string window = title.empty() ? window_ : windowNamed(title);
        ASSERT_FALSE(window.empty()) << "no window " << title << "\n" << errors();
        ASSERT_TRUE(display_.pressKeys(window, keys)) << keys;
    }
    void type(const std::string& text, const std::string& title) const
    {
        const std::string window = windowNamed(title);
        ASSERT_FALSE(window.empty()) << "no window " << title << "\n" << errors();
        ASSERT_EQ(testsupport::runCommand(display_.env() + "xdotool windowfocus --sync " + window +
                                          " type --delay 20 " + testsupport::shellWord(text) + " 2>&1")
                      .exitCode,
                  0);
    }

    // Whether stderr holds the text, within the seconds given (0: now).
    bool waitForErrors(const std::string& text, int seconds = 20) const
    {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        for (;; std::this_thread::sleep_for(50ms)) {
            if (errors().find(text) != std::string::npos)
                return true;
            if (Clock::now() >= end)
                return false;
        }
    }

    bool running()
    {
        int status = 0;
        return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
    }

    void kill()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t pid() const { return pid_; }

private:
    const testsupport::PrivateDisplay& display_;
    testsupport::TempDir folder_;
    pid_t pid_ = -1;
    std::string window_;
};

class SharedListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_POSTGRES();
        if (!display_.ok())
            MISSING_TOOL("a private X display: " + display_.whyNot());
        REQUIRE_TOOLS("psql");
        static int made = 0;
        name_ = "stations" + std::to_string(++made);
        ASSERT_TRUE(server().createDatabase(name_));
        // Its tables, made as the first station makes them; the program's own database gets
        // them back.
        {
            quarnDatabase first(dbAllAccess, 1048576, 4194304, 65536, 1);
            ASSERT_TRUE(first.open("Tolvane", uri().c_str())) << first.openError();
        }
        for (dbTableDescriptor* table : dbTableDescriptor::registry())
            table->attach(database.isOpen() ? &database : nullptr);
    }

    static testsupport::PostgresServer& server() { return testsupport::postgresServer(); }
    std::string uri() const { return server().uri(name_); }
    std::string sql(const std::string& text) const { return server().psql(name_, text).output; }

    // Polls psql until it prints `expected`; how long that took, or nothing.
    bool waitForSql(const std::string& text, const std::string& expected, int seconds = 20) const
    {
        for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;
             std::this_thread::sleep_for(50ms))
            if (sql(text) == expected)
                return true;
        return false;
    }

    testsupport::PrivateDisplay display_;
    std::string name_;
};

// F2, a barcode, F4: an item added through the item dialog.
void addItem(const Station& station, const std::string& barcode)
{
    station.keys("F2");
    station.type(barcode, "列印資料");
    station.keys("F4", "列印資料");
}

TEST_F(SharedListTest, OneStationAddsAndTheOthersListsShowItWithinTwoSeconds)
{
    Station a(display_, uri()), b(display_, uri()), c(display_, uri());
    ASSERT_TRUE(a.ok() && b.ok() && c.ok()) << a.errors() << b.errors() << c.errors();

    addItem(a, "NEW-1");
    ASSERT_TRUE(waitForSql("SELECT barcode FROM \"Record\"", "NEW-1\n")) << a.errors();
    const auto stored = Clock::now();
    // Select all and delete, answered no: the question names what a station lists, and its
    // list changes only by itself.
    for (const Station* other : {&b, &c}) {
        bool shown = false;
        while (!shown && Clock::now() - stored < 5s) {
            other->keys("ctrl+a F4");
            shown = other->waitForErrors("question: 刪除條碼 'NEW-1' 資料嗎?", 0);
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stored);
        ASSERT_TRUE(shown) << other->errors();
        EXPECT_LT(took.count(), 2000) << "listed after " << took.count() << " ms";
    }
    EXPECT_EQ(sql("SELECT count(*) FROM \"Record\""), "1\n");
}

TEST_F(SharedListTest, TwoStationsChangeOneItemAndTheSecondSaveIsRefused)
{
    ASSERT_EQ(sql("INSERT INTO \"Record\" (barcode, string1) VALUES ('SAME', 'first')"), "");
    Station a(display_, uri()), b(display_, uri());
    ASSERT_TRUE(a.ok() && b.ok()) << a.errors() << b.errors();

    // Both open the item; b saves first.
    a.keys("F3");
    ASSERT_FALSE(a.windowNamed("列印資料").empty()) << a.errors();
    b.keys("F3");
    b.keys("Return", "列印資料"); // on to string1, its text selected
    b.type("by b", "列印資料");
    b.keys("F4", "列印資料");
    ASSERT_TRUE(waitForSql("SELECT string1 FROM \"Record\"", "by b\n")) << b.errors();

    a.keys("Return", "列印資料");
    a.type("by a", "列印資料");
    a.keys("F4", "列印資料");
    EXPECT_TRUE(
        a.waitForErrors("message: 另一個工作站已經修改了這筆資料, 您的修改沒有儲存. 清單已重新載入, 請再修改一次."))
        << a.errors();
    EXPECT_EQ(sql("SELECT string1, \"rowVersion\" FROM \"Record\""), "by b|2\n");

    // Opened again, the item shows b's change, and a's save of it goes through.
    a.keys("F3");
    a.keys("Return", "列印資料");
    a.type("by a", "列印資料");
    a.keys("F4", "列印資料");
    EXPECT_TRUE(waitForSql("SELECT string1, \"rowVersion\" FROM \"Record\"", "by a|3\n")) << a.errors();
}

TEST_F(SharedListTest, AStationKilledInTheMiddleOfAnImportLeavesNothingOfIt)
{
    testsupport::TempDir files;
    std::string csv = "barcode,s1,s2,s3,s4,s5,s6,count\n";
    for (int i = 0; i < 200000; ++i)
        csv += "K" + std::to_string(i) + ",item,,,,,,1\n";
    testsupport::writeFile(files.file("long.csv"), csv);
    ASSERT_EQ(sql("INSERT INTO \"Record\" (barcode) VALUES ('BEFORE')"), "");

    Station a(display_, uri());
    ASSERT_TRUE(a.ok()) << a.errors();
    a.keys("F5");
    const std::string fileDialog = "(開啟|Open).*";
    a.type(files.file("long.csv"), fileDialog);
    a.keys("Return", fileDialog);
    // Killed once its transaction has written rows.
    ASSERT_TRUE(waitForSql("SELECT count(*) > 0 FROM pg_stat_activity WHERE datname = current_database() AND "
                           "application_name = 'tolvane' AND xact_start IS NOT NULL AND state <> 'idle'",
                           "t\n"))
        << a.errors();
    std::this_thread::sleep_for(500ms);
    a.kill(); // were the import done by now, every row would be there below

    EXPECT_TRUE(waitForSql("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                           "application_name = 'tolvane'",
                           "0\n"));
    EXPECT_EQ(sql("SELECT string_agg(barcode, ',') FROM \"Record\""), "BEFORE\n");
}

TEST_F(SharedListTest, AServerStoppedAndStartedMidSessionCostsTheOneActionThatMetIt)
{
    Station a(display_, uri());
    ASSERT_TRUE(a.ok()) << a.errors();
    addItem(a, "BEFORE");
    ASSERT_TRUE(waitForSql("SELECT count(*) FROM \"Record\"", "1\n")) << a.errors();

    server().stop();
    addItem(a, "LOST");
    const std::string name = "127.0.0.1:" + std::to_string(server().port()) + "/" + name_;
    EXPECT_TRUE(a.waitForErrors("error: ")) << a.errors();
    EXPECT_NE(a.errors().find(name), std::string::npos) << a.errors();
    EXPECT_TRUE(a.running());

    ASSERT_TRUE(server().restart()) << server().whyNot();
    addItem(a, "AFTER");
    EXPECT_TRUE(waitForSql("SELECT string_agg(barcode, ',' ORDER BY id) FROM \"Record\"", "BEFORE,AFTER\n"))
        << a.errors();
    EXPECT_TRUE(a.running());
}

// A station whose server is away when it starts says which server and ends, asking nothing.
TEST(ServerAtStart, AServerThatCannotBeReachedIsNamedAndTheProgramEnds)
{
    testsupport::TempDir folder;
    const pid_t pid = startProgram(folder.path(), {{"QT_QPA_PLATFORM", "offscreen"}},
                                   {"--dialogs=no", "--db", "postgresql://clerk:secret@127.0.0.1:1/shop"},
                                   folder.file("program.err"));
    EXPECT_EQ(programtest::waitForExit(pid, 30), 0);
    const std::string said = testsupport::readFile(folder.file("program.err"));
    EXPECT_NE(said.find("message: 資料庫開啟錯誤.\n無法連線到資料庫伺服器 postgresql://clerk@127.0.0.1:1/shop."),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("question:"), std::string::npos) << said;
    EXPECT_EQ(said.find("secret"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(folder.file("Tolvane.mem")));
}

// The desktop menu starts the program with --user-data-folder: the database it works on is the
// one stored there, which a start with --db stores, its password left out.
TEST(MenuDatabase, TheMenusProgramKeepsItsServerWithoutThePassword)
{
    REQUIRE_POSTGRES();
    testsupport::PostgresServer& server = testsupport::postgresServer();
    ASSERT_TRUE(server.createDatabase("menu"));
    testsupport::TempDir home, elsewhere;
    const std::string withPassword = "postgresql://tolvane:" + std::string(testsupport::PostgresServer::kPassword) +
                                     "@127.0.0.1:" + std::to_string(server.port()) + "/menu";
    auto startAndStop = [&](std::vector<std::string> options) {
        options.insert(options.begin(), {"--dialogs=no", "--user-data-folder"});
        const pid_t pid = startProgram(
            elsewhere.path(), {{"XDG_DATA_HOME", home.path()}, {"QT_QPA_PLATFORM", "offscreen"}}, options, "/dev/null");
        // Started once it works on the server.
        bool connected = false;
        for (auto end = Clock::now() + 20s; !connected && Clock::now() < end; std::this_thread::sleep_for(100ms))
            connected = server
                            .psql("menu", "SELECT count(*) FROM pg_stat_activity WHERE datname = 'menu' AND "
                                          "application_name = 'tolvane'")
                            .output == "1\n";
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return connected;
    };
    EXPECT_TRUE(startAndStop({"--db", withPassword}));
    EXPECT_EQ(testsupport::readFile(home.file("tolvane/database")),
              "postgresql://tolvane@127.0.0.1:" + std::to_string(server.port()) + "/menu\n");
    // Started again from the menu, without --db: the same server, its password from the
    // password file, and no file of its own.
    EXPECT_TRUE(startAndStop({}));
    EXPECT_FALSE(std::filesystem::exists(home.file("tolvane/Tolvane.mem")));
    EXPECT_EQ(server.psql("menu", "SELECT count(*) FROM \"Record\"").output, "0\n");
}

} // namespace
