// The item list's refresh reads every selected record through a view-only cursor and
// copies each field into a text. Measured against the floor: a bare SQLite SELECT of the
// same rows into the same texts on a second connection.
#include "Smoke.h"
#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "db/quarnDatabase.h"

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

// Built once, on first use through store(), and shared by every benchmark: a fresh temporary
// folder becomes the working directory, the engine's "Tolvane" database there gets itemCount()
// records, and a second, read-only SQLite connection opens the Tolvane.mem file in that folder.
struct Store {
    std::string dir;
    quarnDatabase db{dbAllAccess, 1048576, 4194304, 65536, 1};
    sqlite3* raw = nullptr;

    Store()
    {
        char templ[] = "/tmp/tolvane-bench-XXXXXX";
        dir = mkdtemp(templ);
        std::filesystem::current_path(dir);
        if (!db.open("Tolvane"))
            std::abort();
        quarnBuffer buf;
        for (int i = 0; i < itemCount(); ++i) {
            buf.reset();
            Record r;
            std::string n = std::to_string(i);
            r.barcode = buf.put(("A" + n).c_str());
            r.string1 = buf.put(("品名 " + n).c_str());
            // Every tenth item (i = 0, 10, 20, ...) holds 紅 in string2, so the substring queries
            // match 10,000 of 100,000 rows, or 200 in a smoke run.
            r.string2 = buf.put(i % 10 == 0 ? "深紅色 長袖" : "藍色 短袖");
            r.string3 = buf.put("規格 M");
            r.string4 = buf.put(("NT$" + std::to_string(i % 997)).c_str());
            r.string5 = buf.put("");
            r.string6 = buf.put("台北");
            r.count = 1;
            insert(r);
        }
        // Committed before the read-only connection opens, so that connection sees every row.
        db.commit();
        sqlite3_open_v2((dir + "/Tolvane.mem").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Store()
    {
        sqlite3_close(raw);
        std::filesystem::remove_all(dir);
    }
};

Store& store()
{
    static Store s;
    return s;
}

using Grid = std::vector<std::string>; // 9 cells per row, as the list holds them

// Each iteration starts from an empty grid, selects with the engine's condition text (empty for
// all rows), reserves nine cells per record and walks the cursor until next returns false; no
// match leaves the grid empty and rows at 0.
void cursorRefresh(benchmark::State& state, const char* query)
{
    Store& s = store();
    for (auto _ : state) {
        Grid grid;
        dbCursor<Record> c;
        if (c.select(query) > 0) {
            grid.reserve(static_cast<std::size_t>(c.getNumberOfRecords()) * 9);
            do {
                grid.emplace_back(std::to_string(c.currentId()));
                grid.emplace_back(c->barcode);
                grid.emplace_back(c->string1);
                grid.emplace_back(c->string2);
                grid.emplace_back(c->string3);
                grid.emplace_back(c->string4);
                grid.emplace_back(c->string5);
                grid.emplace_back(c->string6);
                grid.emplace_back(std::to_string(c->count));
            } while (c.next());
        }
        // The commit sits inside the timed loop, so every pass is measured with it.
        s.db.commit();
        benchmark::DoNotOptimize(grid.data());
        state.counters["rows"] = static_cast<double>(grid.size() / 9);
    }
}

// The same nine columns through plain sqlite3 on the read-only connection; `where` is appended to
// the fixed SELECT and, when `param` is not null, bound to ?1 as static text, with preparing and
// finalizing inside each timed pass.
void bareSelect(benchmark::State& state, const char* where, const char* param)
{
    Store& s = store();
    std::string sql = "SELECT rowid, barcode, string1, string2, string3, string4, string5, string6, count "
                      "FROM Record";
    sql += where;
    for (auto _ : state) {
        Grid grid;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(s.raw, sql.c_str(), -1, &st, nullptr);
        if (param)
            sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            grid.emplace_back(std::to_string(sqlite3_column_int64(st, 0)));
            // Texts are copied with their byte count, so multibyte UTF-8 names come through whole.
            for (int col = 1; col <= 7; ++col)
                grid.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
            grid.emplace_back(std::to_string(sqlite3_column_int(st, 8)));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(grid.data());
        state.counters["rows"] = static_cast<double>(grid.size() / 9);
    }
}

void BM_BareSelectAll(benchmark::State& state) { bareSelect(state, "", nullptr); }
void BM_CursorSelectAll(benchmark::State& state) { cursorRefresh(state, ""); }
// instr(string2, '紅') > 0 and like '%紅%' pick the same rows: those whose string2 contains 紅.
void BM_BareSelectSubstring(benchmark::State& state) { bareSelect(state, " WHERE instr(string2, ?1) > 0", "紅"); }
void BM_CursorSelectSubstring(benchmark::State& state) { cursorRefresh(state, "string2 like '%紅%'"); }
void BM_BareSelectPrefixOrdered(benchmark::State& state)
{
    // Both forms select barcodes starting with A1: of 100,000 items that is A1, A10 to A19, A100
    // to A199, A1000 to A1999 and A10000 to A19999, 11,111 rows, sorted by string1.
    bareSelect(state, " WHERE substr(barcode, 1, 2) = ?1 ORDER BY string1", "A1");
}
void BM_CursorSelectPrefixOrdered(benchmark::State& state)
{
    cursorRefresh(state, "barcode like 'A1%' order by string1");
}

} // namespace

BENCHMARK(BM_BareSelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorSelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorSelectSubstring)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectPrefixOrdered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorSelectPrefixOrdered)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return benchsmoke::runAll(argc, argv); }
