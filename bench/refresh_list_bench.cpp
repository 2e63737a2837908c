// The item list refresh over 100,000 items (the main window's refreshList: query, walk,
// grid rows, commit, status panels), unfiltered and with a substring filter, against
// the floor: a bare SQLite SELECT of the same rows into strings on the same file.
#include "Smoke.h"
#include "app/TMainForm.h"
#include "db/Record.h"
#include "db/quarnDatabase.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 100,000 items; a smoke run's 2,000 show that it runs.
int itemCount() { return benchsmoke::jobSize(100000, 2000); }
// Matched anywhere in string1 by the filtered benchmarks; an empty filter in the captures below
// means no filter at all.
const char* const kFilter = "12"; // in string1: about one item in twelve

// Set by main before any benchmark runs; every benchmark dereferences form, so none may run
// earlier.
TMainForm* form = nullptr;
std::string databaseFile;

void fillDatabase()
{
    // The strings must outlive insert, because each Record field points into them through c_str();
    // they are reassigned for each item.
    std::vector<std::string> texts(8);
    for (int i = 0; i < itemCount(); ++i) {
        const std::string n = std::to_string(i);
        // The number is padded to six digits: i = 42 gives "42", four zeros, barcode
        // "4710088000042"; the min keeps the pad count from going negative past six digits.
        texts = {"4710088" + std::string(6 - std::min<size_t>(6, n.size()), '0') + n,
                 "Item " + n,
                 "Red long sleeve",
                 "Size M",
                 "NT$" + std::to_string(i % 997),
                 "",
                 "Taipei",
                 "note"};
        Record r{};
        r.barcode = texts[0].c_str();
        r.string1 = texts[1].c_str();
        r.string2 = texts[2].c_str();
        r.string3 = texts[3].c_str();
        r.string4 = texts[4].c_str();
        r.string5 = texts[5].c_str();
        r.string6 = texts[6].c_str();
        r.remark = texts[7].c_str();
        // Cycles 1 to 5: i = 7 gives 1 + 2 = 3.
        r.count = static_cast<std::int16_t>(1 + i % 5);
        insert(r);
    }
    // One commit for the whole fill, after every insert.
    database.commit();
}

void RefreshList(benchmark::State& state, const char* filter)
{
    // The filter is set once, before timing, so each pass refreshes with it; "" clears it.
    form->findChild<QLineEdit*>("string1")->setText(QString::fromUtf8(filter));
    for (auto _ : state) {
        form->refreshList();
        benchmark::DoNotOptimize(form->items().rows());
    }
    // Reported as rows() less one, the same reckoning as BareSelect's row count is compared with.
    state.counters["rows"] = form->items().rows() - 1;
}

// The same rows and columns straight from SQLite into strings.
void BareSelect(benchmark::State& state, const char* filter)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databaseFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT rowid, barcode, string1, string2, string3, string4, string5, string6, count FROM Record";
    // An empty filter string means every row, with no WHERE clause.
    if (*filter)
        sql += " WHERE instr(string1, ?1) > 0";
    sqlite3_stmt* stmt = nullptr;
    // Prepared once, outside the timed loop, so only stepping and copying are timed.
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<std::string> cells;
        // Room for every row's nine cells up front, so growing the vector is not timed.
        cells.reserve(9 * static_cast<size_t>(itemCount() + 1));
        if (*filter)
            sqlite3_bind_text(stmt, 1, filter, -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int col = 0; col < 9; ++col) {
                const unsigned char* text = sqlite3_column_text(stmt, col);
                cells.emplace_back(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, col));
            }
        }
        // Rewinds the statement so the next pass steps from the first row again.
        sqlite3_reset(stmt);
        rows = cells.size() / 9;
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

BENCHMARK_CAPTURE(RefreshList, all, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareSelect, all, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RefreshList, substring, kFilter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareSelect, substring, kFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchsmoke::readSmokeOption(argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tolvane-refresh-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // database.open below makes its file in the current directory, a fresh folder per process id.
    std::filesystem::current_path(dir);
    if (!database.open("Tolvane")) {
        std::fprintf(stderr, "cannot open the database in %s\n", dir.c_str());
        return 1;
    }
    // The file the bare SELECT reads, taken to be the one database.open made here.
    databaseFile = (dir / "Tolvane.mem").string();
    fillDatabase();
    // Built after the fill, so the window sees every item.
    TMainForm mainForm;
    form = &mainForm;

    const int status = benchsmoke::runAll(argc, argv);
    // Leaves the folder before removing it.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
    return status;
}
