// The item list of a long list, embedded file and server alike: start-up (window shown, list
// loaded), refresh and a substring filter of the main window at 100,000 and 1,000,000 items,
// beside the floor: a bare SELECT of every row (or of the filtered rows) into strings, on the
// same database in the same run. The server is a private PostgreSQL on 127.0.0.1.
//
// Every figure comes from a fresh process (this program started again as a child), so that
// its resident memory is its own: start-up is timed from the start of the process to the list
// being loaded; refresh and filter inside the started window; the bare SELECT inside its
// process. Counters: rows, rss_MB (resident when done), peak_MB (the process's peak).
//
//   item_list_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/TMainForm.h"
#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "support/PostgresServer.h"

namespace {

const char* const kFilter = "12"; // in string1: about one item in twelve
const char* self = nullptr;       // this program, started again for each figure

// ---- in the child -------------------------------------------------------------------

double memoryMb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
    return 0;
}

void report(const char* what, double seconds, long rows)
{
    std::printf("%s %.6f %ld %.1f %.1f\n", what, seconds, rows, memoryMb("VmRSS:"), memoryMb("VmHWM:"));
    std::fflush(stdout);
}

// The main window on the database, then a refresh and the filter, each timed.
int childWindow(int argc, char** argv, const std::string& location)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TMainForm form;
    form.setDatabaseLocation(location);
    form.show();
    while (!form.isStarted())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents(); // painted: the rows on screen fetched
    report("started", 0, form.items().rows() - 1);

    QElapsedTimer timer;
    constexpr int kRounds = 3;
    timer.start();
    for (int i = 0; i < kRounds; ++i) {
        form.refreshList();
        QApplication::processEvents();
    }
    report("refresh", timer.nsecsElapsed() / 1e9 / kRounds, form.items().rows() - 1);

    form.findChild<QLineEdit*>("string1")->setText(QString::fromLatin1(kFilter));
    timer.restart();
    for (int i = 0; i < kRounds; ++i) {
        form.refreshList();
        QApplication::processEvents();
    }
    report("filter", timer.nsecsElapsed() / 1e9 / kRounds, form.items().rows() - 1);
    return 0;
}

using Cells = std::vector<std::string>;

// Every listed row's nine columns into strings, as a list holding its texts would have them.
long bareSqlite(const std::string& file, bool filtered, Cells& cells)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT rowid, barcode, string1, string2, string3, string4, string5, string6, count FROM Record";
    sql += filtered ? " WHERE instr(string1, ?1) > 0 ORDER BY rowid" : " ORDER BY rowid";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    if (filtered)
        sqlite3_bind_text(stmt, 1, kFilter, -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        for (int col = 0; col < 9; ++col)
            cells.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return static_cast<long>(cells.size() / 9);
}

long bareServer(const std::string& uri, bool filtered, Cells& cells)
{
    PGconn* conn = PQconnectdb(uri.c_str());
    std::string sql = "SELECT id, barcode, string1, string2, string3, string4, string5, string6, count FROM \"Record\"";
    sql += filtered ? " WHERE strpos(string1, $1) > 0 ORDER BY id" : " ORDER BY id";
    const char* value = kFilter;
    PGresult* r = PQexecParams(conn, sql.c_str(), filtered ? 1 : 0, nullptr, &value, nullptr, nullptr, 0);
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 9; ++col)
            cells.emplace_back(PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col)));
    PQclear(r);
    PQfinish(conn);
    return rows;
}

int childBare(const std::string& location, bool filtered)
{
    Cells cells;
    const auto start = std::chrono::steady_clock::now();
    const long rows =
        dbIsServerLocation(location) ? bareServer(location, filtered, cells) : bareSqlite(location, filtered, cells);
    report("select", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), rows);
    return 0;
}

// ---- in the benchmark ---------------------------------------------------------------

struct Figure {
    double seconds = 0, rssMb = 0, peakMb = 0;
    long rows = 0;
};

// Starts this program as a child with the arguments; the figures it reports by name, and the
// time from its start to its first report.
std::map<std::string, Figure> runChild(const std::vector<std::string>& args, double& toFirstReport)
{
    int out[2];
    if (pipe(out) != 0)
        std::abort();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        FILE* quiet = std::freopen("/dev/null", "w", stderr); // Qt's notes on a desktop that is not there
        (void)quiet;
        std::vector<char*> argv{const_cast<char*>(self)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(self, argv.data());
        _exit(127);
    }
    close(out[1]);
    std::map<std::string, Figure> figures;
    FILE* in = fdopen(out[0], "r");
    char name[32];
    Figure f;
    bool first = true;
    while (std::fscanf(in, "%31s %lf %ld %lf %lf", name, &f.seconds, &f.rows, &f.rssMb, &f.peakMb) == 5) {
        if (first)
            toFirstReport = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        first = false;
        figures[name] = f;
    }
    std::fclose(in);
    waitpid(pid, nullptr, 0);
    return figures;
}

std::map<std::string, std::string>& locations() // "embedded 100000" -> file or URI
{
    static std::map<std::string, std::string> places;
    return places;
}

std::string locationOf(const std::string& store, long items)
{
    return locations()[store + " " + std::to_string(items)];
}

void setCounters(benchmark::State& state, const Figure& f)
{
    state.counters["rows"] = static_cast<double>(f.rows);
    state.counters["rss_MB"] = f.rssMb;
    state.counters["peak_MB"] = f.peakMb;
}

void StartUp(benchmark::State& state, const char* store)
{
    const std::string location = locationOf(store, state.range(0));
    for (auto _ : state) {
        double seconds = 0;
        const auto figures = runChild({"--child-window", location}, seconds);
        state.SetIterationTime(seconds);
        setCounters(state, figures.at("started"));
    }
}

// Refresh or filter: timed inside the started window.
void InWindow(benchmark::State& state, const char* store, const char* what)
{
    const std::string location = locationOf(store, state.range(0));
    for (auto _ : state) {
        double ignored = 0;
        const auto figures = runChild({"--child-window", location}, ignored);
        state.SetIterationTime(figures.at(what).seconds);
        setCounters(state, figures.at(what));
    }
}

void BareSelect(benchmark::State& state, const char* store, bool filtered)
{
    const std::string location = locationOf(store, state.range(0));
    for (auto _ : state) {
        double ignored = 0;
        const auto figures = runChild({"--child-bare", location, filtered ? "filtered" : "all"}, ignored);
        state.SetIterationTime(figures.at("select").seconds);
        setCounters(state, figures.at("select"));
    }
}

void Refresh(benchmark::State& state, const char* store) { InWindow(state, store, "refresh"); }
void Filter(benchmark::State& state, const char* store) { InWindow(state, store, "filter"); }
void BareSelectAll(benchmark::State& state, const char* store) { BareSelect(state, store, false); }
void BareSelectFiltered(benchmark::State& state, const char* store) { BareSelect(state, store, true); }

#define ITEM_LIST_BENCH(fn, store)                                                                                     \
    BENCHMARK_CAPTURE(fn, store, #store)                                                                               \
        ->Arg(100000)                                                                                                  \
        ->Arg(1000000)                                                                                                 \
        ->UseManualTime()                                                                                              \
        ->Iterations(3)                                                                                                \
        ->Unit(benchmark::kMillisecond)

ITEM_LIST_BENCH(StartUp, embedded);
ITEM_LIST_BENCH(Refresh, embedded);
ITEM_LIST_BENCH(BareSelectAll, embedded);
ITEM_LIST_BENCH(Filter, embedded);
ITEM_LIST_BENCH(BareSelectFiltered, embedded);
ITEM_LIST_BENCH(StartUp, server);
ITEM_LIST_BENCH(Refresh, server);
ITEM_LIST_BENCH(BareSelectAll, server);
ITEM_LIST_BENCH(Filter, server);
ITEM_LIST_BENCH(BareSelectFiltered, server);

// The rows of both stores, generated by each database itself: barcode, name, colour, size,
// price, nothing, city, a note.
const char* const kRows = "'4710088' || substr('000000' || n, -6), 'Item ' || n, 'Red long sleeve', 'Size M', "
                          "'NT$' || (n % 997), '', 'Taipei', 'note', 1 + n % 5";

void fillEmbedded(const std::string& file, long items)
{
    {
        // The program's own tables first, as the program makes them.
        dbDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
        if (!db.open("Tolvane", file.c_str())) {
            std::fprintf(stderr, "cannot make %s: %s\n", file.c_str(), db.openError().c_str());
            std::abort();
        }
    }
    sqlite3* raw = nullptr;
    sqlite3_open(file.c_str(), &raw);
    const std::string sql = std::string("WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < ") +
                            std::to_string(items - 1) +
                            ") INSERT INTO Record (barcode, string1, string2, string3, string4, string5, string6, "
                            "remark, count) SELECT " +
                            kRows + " FROM k";
    if (sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot fill %s: %s\n", file.c_str(), sqlite3_errmsg(raw));
        std::abort();
    }
    sqlite3_close(raw);
}

void fillServer(testsupport::PostgresServer& server, const std::string& name, long items)
{
    dbDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
    if (!server.createDatabase(name) || !db.open("Tolvane", server.uri(name).c_str())) {
        std::fprintf(stderr, "cannot make %s: %s\n", name.c_str(), db.openError().c_str());
        std::abort();
    }
    std::string sql = "INSERT INTO \"Record\" (barcode, string1, string2, string3, string4, string5, string6, remark, "
                      "count) SELECT " +
                      std::string(kRows) + " FROM generate_series(0, " + std::to_string(items - 1) + ") AS k(n)";
    if (const auto filled = server.psql(name, sql);
        filled.exitCode != 0 || server.psql(name, "VACUUM ANALYZE \"Record\"").exitCode != 0) {
        std::fprintf(stderr, "cannot fill %s: %s\n", name.c_str(), filled.output.c_str());
        std::abort();
    }
}

} // namespace

int main(int argc, char** argv)
{
    self = argv[0];
    if (argc >= 3 && std::strcmp(argv[1], "--child-window") == 0)
        return childWindow(argc, argv, argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "--child-bare") == 0)
        return childBare(argv[2], std::strcmp(argv[3], "filtered") == 0);

    testsupport::TempDir folder;
    testsupport::PostgresServer server;
    if (!server.ok()) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", server.whyNot().c_str());
        return 1;
    }
    for (long items : {100000L, 1000000L}) {
        const std::string file = folder.file("items" + std::to_string(items) + ".mem");
        fillEmbedded(file, items);
        locations()["embedded " + std::to_string(items)] = file;
        const std::string name = "items" + std::to_string(items);
        fillServer(server, name, items);
        locations()["server " + std::to_string(items)] = server.uri(name);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
