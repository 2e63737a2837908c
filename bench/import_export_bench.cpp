// Import of item files (.csv, .xls, .xlsx) and export to .xls and .xlsx, against the
// floor: bare SQLite inserts of the same rows in one transaction, into a table of the
// same schema, on a file with the same durability settings. One .xls worksheet holds
// 65,535 items, so the .xls runs use that many rows; the CSV and .xlsx runs 100,000.
// Two .xlsx files are read: our export's (inline strings) and one with a shared string
// table, as Excel saves; the .ods is written as LibreOffice Calc saves one.
#include "db/Record.h"
#include "db/quarnDatabase.h"
#include "items/ItemFiles.h"
#include "items/ItemImport.h"
#include "items/ItemTransfer.h"
#include "platform/StringGrid.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>
#include <xlsxwriter.h>
#include <zip.h>

namespace {

constexpr int kCsvItems = 100000;
// 65,535 items plus the heading fill the 65,536 rows an .xls worksheet holds.
constexpr int kXlsItems = 65535; // one worksheet of an .xls
constexpr int kXlsxItems = 100000;

using Rows = std::vector<std::vector<std::string>>;

// Shown list: heading + items, 8 columns, Chinese texts as a shop would have them.
Rows itemRows(int items)
{
    // Row 0 is the heading; bareInsert starts at row 1 and the rows counters subtract it, so N
    // items give N + 1 rows.
    Rows rows = {{"條碼", "字串一", "字串二", "字串三", "字串四", "字串五", "字串六", "列印數量"}};
    for (int i = 0; i < items; ++i) {
        std::string n = std::to_string(i);
        // Barcodes are 471008 followed by the index padded with zeros to seven digits, 13 digits
        // in all: i = 42 gives 4710080000042, and std::min keeps the pad at zero past seven
        // digits. Counts run 1 to 5 from 1 + i % 5, and string5 is always empty.
        rows.push_back({"471008" + std::string(7 - std::min<std::size_t>(7, n.size()), '0') + n, "品名 " + n,
                        i % 10 == 0 ? "深紅色 長袖" : "藍色 短袖", "規格 M", "NT$" + std::to_string(i % 997), "",
                        "台北", std::to_string(1 + i % 5)});
    }
    return rows;
}

// Any SQL error ends the whole program, so no timing is ever taken from a failed statement.
void exec(sqlite3* db, const std::string& sql)
{
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

// An .ods of the rows as LibreOffice Calc saves it: texts as strings, counts as numbers.
void writeOds(const std::string& file, const Rows& rows)
{
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8"?>)"
        R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
        R"(xmlns:calcext="urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0" office:version="1.3">)"
        R"(<office:body><office:spreadsheet><table:table table:name="Sheet1">)";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        xml += "<table:table-row>";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const std::string& cell = rows[r][c];
            // Empty cells are written with no value, which covers the always empty fifth string.
            if (cell.empty())
                xml += "<table:table-cell/>";
            else if (r > 0 && c == 7)
                xml += R"(<table:table-cell office:value-type="float" office:value=")" + cell +
                       R"(" calcext:value-type="float"><text:p>)" + cell + "</text:p></table:table-cell>";
            else
                xml += R"(<table:table-cell office:value-type="string" calcext:value-type="string"><text:p>)" + cell +
                       "</text:p></table:table-cell>";
        }
        xml += "</table:table-row>";
    }
    xml += "</table:table></office:spreadsheet></office:body></office:document-content>";

    // The mimetype entry goes first and uncompressed, as an OpenDocument package requires; sizeof
    // minus one leaves out the terminating null.
    static constexpr char kMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";
    int error = 0;
    // ZIP_TRUNCATE replaces any earlier file of that name.
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        std::abort();
    const zip_int64_t mimeType =
        zip_file_add(zip, "mimetype", zip_source_buffer(zip, kMimeType, sizeof kMimeType - 1, 0), 0);
    // With freep 0, libzip does not take the buffers over and reads them at zip_close, so xml and
    // kMimeType must still exist then, which holds since both outlive the call.
    if (mimeType < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(mimeType), ZIP_CM_STORE, 0) != 0 ||
        zip_file_add(zip, "content.xml", zip_source_buffer(zip, xml.data(), xml.size(), 0), 0) < 0 ||
        zip_close(zip) != 0)
        std::abort();
}

// Built once, on first use through setup(), and shared by all benchmarks. The row lists are built
// as member initializers before the body, which makes the temporary folder the working directory,
// opens an empty engine database, gives bare.db the engine's Record schema and writes the five
// input files.
struct Setup {
    std::string dir;
    quarnDatabase db{dbAllAccess, 1048576, 4194304, 65536, 1};
    sqlite3* engineFile = nullptr; // a second connection to empty the table between runs
    sqlite3* bare = nullptr;
    Rows csvRows = itemRows(kCsvItems);
    Rows xlsRows = itemRows(kXlsItems);
    Rows xlsxRows = itemRows(kXlsxItems);
    std::string csvFile, xlsFile, xlsxFile, sharedStringsFile, odsFile;

    Setup()
    {
        char templ[] = "/tmp/tolvane-bench-XXXXXX";
        dir = mkdtemp(templ);
        std::filesystem::current_path(dir);
        if (!db.open("Tolvane"))
            std::abort();
        // The commit comes before the raw connections open, which then read the engine's Record
        // schema from Tolvane.mem.
        db.commit();
        sqlite3_open((dir + "/Tolvane.mem").c_str(), &engineFile);

        // The floor's table: the engine's own schema, in a file of its own.
        sqlite3_open((dir + "/bare.db").c_str(), &bare);
        exec(bare, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL");
        sqlite3_stmt* st = nullptr;
        // Each stored CREATE statement for Record, its table and any declared indexes, is replayed
        // on bare.db; automatic indexes have a null sql and are left to SQLite.
        sqlite3_prepare_v2(engineFile, "SELECT sql FROM sqlite_master WHERE tbl_name = 'Record' AND sql IS NOT NULL",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            exec(bare, reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);

        csvFile = dir + "/items.csv";
        // Binary mode keeps the \r\n line ends as written; cells are joined by commas without
        // quoting, which holds since no text here contains a comma or a quote.
        std::ofstream csv(csvFile, std::ios::binary);
        for (const auto& row : csvRows) {
            for (std::size_t c = 0; c < row.size(); ++c)
                csv << (c ? "," : "") << row[c];
            csv << "\r\n";
        }
        csv.close();
        xlsFile = dir + "/items.xls";
        StringGrid grid;
        // The .xls and .xlsx inputs are the program's own export of the same rows.
        fillExportGrid(xlsRows, grid);
        writeItemFile(xlsFile, grid, ItemFileFormat::Xls);
        xlsxFile = dir + "/items.xlsx";
        fillExportGrid(xlsxRows, grid);
        writeItemFile(xlsxFile, grid, ItemFileFormat::Xlsx);
        sharedStringsFile = dir + "/shared-strings.xlsx";
        // libxlsxwriter puts each text into a shared string table, as Excel does; every non-empty
        // cell, counts included, is written as a string.
        lxw_workbook* book = workbook_new(sharedStringsFile.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (std::size_t r = 0; r < xlsxRows.size(); ++r)
            for (std::size_t c = 0; c < xlsxRows[r].size(); ++c)
                if (!xlsxRows[r][c].empty())
                    worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                           xlsxRows[r][c].c_str(), nullptr);
        workbook_close(book);
        odsFile = dir + "/items.ods";
        writeOds(odsFile, xlsxRows);
    }
    ~Setup()
    {
        sqlite3_close(bare);
        sqlite3_close(engineFile);
        std::filesystem::remove_all(dir);
    }
    // Runs with timing paused before each import or bare insert; the engine's table is emptied
    // through the raw connection rather than through the engine.
    void emptyTables()
    {
        exec(engineFile, "DELETE FROM Record");
        exec(bare, "DELETE FROM Record");
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void bareInsert(benchmark::State& state, const Rows& rows)
{
    Setup& s = setup();
    for (auto _ : state) {
        state.PauseTiming();
        s.emptyTables();
        state.ResumeTiming();
        sqlite3_stmt* st = nullptr;
        // remark is written empty; count sits fifth in the column list though it is row column 7,
        // so string4 to string6 (row columns 4 to 6) bind to parameters 6 to 8.
        sqlite3_prepare_v2(s.bare,
                           "INSERT INTO Record (barcode, string1, string2, string3, remark, count, string4, string5, "
                           "string6) VALUES (?, ?, ?, ?, '', ?, ?, ?, ?)",
                           -1, &st, nullptr);
        exec(s.bare, "BEGIN");
        for (std::size_t r = 1; r < rows.size(); ++r) {
            const auto& row = rows[r];
            for (int c = 0; c < 4; ++c)
                sqlite3_bind_text(st, c + 1, row[c].c_str(), static_cast<int>(row[c].size()), SQLITE_STATIC);
            // atoi turns the count text, 1 to 5, into the bound integer.
            sqlite3_bind_int(st, 5, std::atoi(row[7].c_str()));
            for (int c = 4; c < 7; ++c)
                sqlite3_bind_text(st, c + 2, row[c].c_str(), static_cast<int>(row[c].size()), SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::abort();
            // Reset keeps the old bindings, but every parameter is bound again for the next row.
            sqlite3_reset(st);
        }
        exec(s.bare, "COMMIT");
        sqlite3_finalize(st);
    }
    state.counters["rows"] = static_cast<double>(rows.size() - 1);
}

// The tables are emptied first, so the check for barcodes listed already must find none and the
// callback handed to storeItems must never run; either case aborts. inserted keeps the last
// iteration's count for the rows counter.
void importFile(benchmark::State& state, const std::string& file)
{
    Setup& s = setup();
    int inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.emptyTables();
        state.ResumeTiming();
        // As the import command does: read, look for barcodes listed already, store.
        const ItemSheet sheet = readItemFile(file);
        if (listedBarcodeCount(sheet) != 0)
            std::abort();
        inserted = storeItems(sheet, ListedItems::Add, [](const std::string&) { std::abort(); });
    }
    state.counters["rows"] = inserted;
}

void BM_BareInsertCsvRows(benchmark::State& state) { bareInsert(state, setup().csvRows); }
void BM_ImportCsv(benchmark::State& state) { importFile(state, setup().csvFile); }
void BM_BareInsertXlsRows(benchmark::State& state) { bareInsert(state, setup().xlsRows); }
void BM_ImportXls(benchmark::State& state) { importFile(state, setup().xlsFile); }
void BM_BareInsertXlsxRows(benchmark::State& state) { bareInsert(state, setup().xlsxRows); }
void BM_ImportXlsx(benchmark::State& state) { importFile(state, setup().xlsxFile); }
void BM_ImportXlsxSharedStrings(benchmark::State& state) { importFile(state, setup().sharedStringsFile); }
void BM_ImportOds(benchmark::State& state) { importFile(state, setup().odsFile); }

// The part of an import before the database: file to sheet.
void readToSheet(benchmark::State& state, const std::string& file)
{
    // Only the reading is timed; rowCount goes to DoNotOptimize so the parsed sheet is used.
    for (auto _ : state)
        benchmark::DoNotOptimize(readItemFile(file).rowCount());
}
void BM_ReadCsvToSheet(benchmark::State& state) { readToSheet(state, setup().csvFile); }
void BM_ReadXlsToSheet(benchmark::State& state) { readToSheet(state, setup().xlsFile); }
void BM_ReadXlsxToSheet(benchmark::State& state) { readToSheet(state, setup().xlsxFile); }
void BM_ReadOdsToSheet(benchmark::State& state) { readToSheet(state, setup().odsFile); }

// Each pass fills a fresh grid and writes it over the previous file; MB is the size of the last
// file written, in millions of bytes.
void exportFile(benchmark::State& state, const Rows& rows, ItemFileFormat format, const char* name)
{
    Setup& s = setup();
    const std::string file = s.dir + "/" + name;
    for (auto _ : state) {
        StringGrid eGrid(0, 0);
        fillExportGrid(rows, eGrid);
        writeItemFile(file, eGrid, format);
    }
    state.counters["rows"] = static_cast<double>(rows.size() - 1);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
void BM_ExportXls(benchmark::State& state) { exportFile(state, setup().xlsRows, ItemFileFormat::Xls, "export.xls"); }
void BM_ExportXlsx(benchmark::State& state)
{
    exportFile(state, setup().xlsxRows, ItemFileFormat::Xlsx, "export.xlsx");
}
void BM_ExportCsv(benchmark::State& state) { exportFile(state, setup().csvRows, ItemFileFormat::Csv, "export.csv"); }

} // namespace

BENCHMARK(BM_BareInsertCsvRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInsertXlsRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareInsertXlsxRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportXlsxSharedStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCsvToSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsToSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXlsxToSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOdsToSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

// The standard main: unlike runAll, it does not read --smoke, and the job sizes here are fixed
// constants.
BENCHMARK_MAIN();
