#pragma once
// A private PostgreSQL server for the tests of one test program: a fresh cluster (initdb,
// UTF-8) in a folder of its own, started with pg_ctl on 127.0.0.1 and a free port, stopped by
// its process id. The server refuses to run as root, so under root it runs as the user
// postgres (runuser), as Debian's package sets it up. Clients log in as the user "tolvane" with
// a password kept in a password file of the test's own (PGPASSFILE), never the user's.
// Without the server's programs the server is not ok(); under CI=true that fails the test.
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "support/OutsideTools.h"
#include "support/TestSupport.h"

// The test program's private server, or the test fails under CI (skipped elsewhere), saying why;
// see OutsideTools.h.
#define REQUIRE_POSTGRES()                                                                                             \
    do {                                                                                                               \
        if (!::testsupport::postgresServer().ok())                                                                     \
            MISSING_TOOL("a private PostgreSQL server: " + ::testsupport::postgresServer().whyNot());                  \
    } while (0)

namespace testsupport {

// A text as one word of a shell command line.
inline std::string shellWord(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class PostgresServer {
public:
    static constexpr const char* kBin = "/usr/lib/postgresql/15/bin";
    static constexpr const char* kUser = "tolvane";
    static constexpr const char* kPassword = "kassa-3";

    PostgresServer()
    {
        start();
        guard();
    }
    ~PostgresServer()
    {
        stop();
        if (guardian_ >= 0)
            ::close(guardian_);
    }
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool ok() const { return pid_ > 0 && why_.empty(); }
    const std::string& whyNot() const { return why_; }
    int port() const { return port_; }
    const std::string& passwordFile() const { return passFile_; }

    // The location of a database as the program takes it (the password comes from the file).
    std::string uri(const std::string& database) const
    {
        return std::string("postgresql://") + kUser + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }

    // A fresh, empty UTF-8 database owned by the test user; false when it cannot be made.
    bool createDatabase(const std::string& name)
    {
        return adminSql("postgres", "CREATE DATABASE \"" + name + "\" OWNER " + kUser + " ENCODING 'UTF8'").exitCode ==
               0;
    }

    // psql as the test user, unaligned, tuples only: rows on lines, fields joined by '|'.
    CommandResult psql(const std::string& database, const std::string& sql) const
    {
        return runCommand("PGPASSFILE='" + passFile_ + "' psql -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p " +
                          std::to_string(port_) + " -U " + kUser + " -d " + shellWord(database) + " -c " +
                          shellWord(sql) + " 2>&1");
    }

    // Stops the server (fast shutdown: open transactions are rolled back) and waits for it.
    void stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGINT);
        for (int i = 0; i < 600 && ::kill(pid_, 0) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pid_ = -1;
    }

    // Starts the stopped server again on the same port.
    bool restart()
    {
        stop();
        return launch();
    }

    // What the server logged, for a failing test.
    std::string log() const { return readFile(dir_.file("server.log")); }

private:
    void start()
    {
        if (!haveTool(std::string(kBin) + "/initdb") || !haveTool(std::string(kBin) + "/pg_ctl") || !haveTool("psql")) {
            why_ = std::string("PostgreSQL 15 (") + kBin + "/initdb, pg_ctl) and psql are needed";
            return;
        }
        asPostgres_ = ::geteuid() == 0;
        if (asPostgres_ && runCommand("chown postgres '" + dir_.path() + "'").exitCode != 0) {
            why_ = "cannot give the server's folder to the user postgres";
            return;
        }
        writeFile(dir_.file("pw"), kPassword);
        const auto init = runCommand(as() + kBin + "/initdb -D '" + data() +
                                     "' -U postgres -E UTF8 --locale=C --no-sync --auth-local=trust "
                                     "--auth-host=scram-sha-256 --pwfile='" +
                                     dir_.file("pw") + "' 2>&1");
        if (init.exitCode != 0) {
            why_ = "initdb failed: " + init.output;
            return;
        }
        port_ = freePort();
        if (!launch())
            return;
        const auto user =
            adminSql("postgres", std::string("CREATE ROLE ") + kUser + " LOGIN CREATEDB PASSWORD '" + kPassword + "'");
        if (user.exitCode != 0) {
            why_ = "cannot create the test user: " + user.output;
            return;
        }
        passFile_ = dir_.file("pgpass");
        writeFile(passFile_, "127.0.0.1:" + std::to_string(port_) + ":*:" + kUser + ":" + kPassword + "\n");
        std::filesystem::permissions(passFile_,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Every client of this test program, and every process it starts, finds the password there.
        ::setenv("PGPASSFILE", passFile_.c_str(), 1);
        ::unsetenv("PGPASSWORD");
    }

    bool launch()
    {
        const auto started = runCommand(as() + kBin + "/pg_ctl -D '" + data() + "' -l '" + dir_.file("server.log") +
                                        "' -w -t 60 -o \"-h 127.0.0.1 -p " + std::to_string(port_) + " -k '" +
                                        dir_.path() + "' -c fsync=off -c full_page_writes=off\" start 2>&1");
        const std::string pid = readFile(data() + "/postmaster.pid");
        pid_ = started.exitCode == 0 ? std::atoi(pid.c_str()) : -1;
        if (pid_ <= 0)
            why_ = "the server did not start: " + started.output + log();
        return pid_ > 0;
    }

    // A process that outlives a test program which crashed or was killed: when the program's
    // end closes the pipe, it stops the server the pid file names and removes the folder.
    void guard()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        const std::string script =
            "cat >/dev/null; pid=$(head -n 1 " + shellWord(data() + "/postmaster.pid") +
            " 2>/dev/null); [ -n \"$pid\" ] && kill -INT \"$pid\" 2>/dev/null; "
            "while [ -n \"$pid\" ] && kill -0 \"$pid\" 2>/dev/null; do sleep 0.1; done; rm -rf " +
            shellWord(dir_.path());
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(fds[0], 0);
            ::setsid(); // not in the test program's process group: a signal to it is not one to us
            ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[0]);
        guardian_ = child > 0 ? fds[1] : (::close(fds[1]), -1);
    }

    CommandResult adminSql(const std::string& database, const std::string& sql) const
    {
        return runCommand(as() + "psql -X -q -v ON_ERROR_STOP=1 -h '" + dir_.path() + "' -p " + std::to_string(port_) +
                          " -U postgres -d " + shellWord(database) + " -c " + shellWord(sql) + " 2>&1");
    }

    std::string as() const { return asPostgres_ ? "runuser -u postgres -- " : ""; }
    std::string data() const { return dir_.file("data"); }

    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (fd >= 0)
            ::close(fd);
        return port;
    }

    TempDir dir_;
    bool asPostgres_ = false;
    int port_ = 0;
    pid_t pid_ = -1;
    int guardian_ = -1; // the pipe's end whose closing ends the guard
    std::string passFile_;
    std::string why_;
};

// The server of this test program, started at its first use and stopped when the program ends.
inline PostgresServer& postgresServer()
{
    static PostgresServer server;
    return server;
}

} // namespace testsupport
