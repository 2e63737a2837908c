// Printing from the shell, whole process against whole process: `tolvane print --pdf` of a
// run of labels from the database against glabels-3-batch merging the same rows into the same
// 3 x 10 layout, each started afresh every time, start-up included. Sheets: A4, Code 128 plus
// six strings per label, Chinese included; the QR runs put a 15 mm QR code of a web address in
// place of the Code 128.
//
//   command_line_print_bench [--benchmark_filter=...]
// Real time is the figure to compare. Counters: labels, child_peak_rss_MB (the printing
// process's own peak memory: flat in the job size when it stays level from 300 to 6,000
// labels), pdf_MB (the file written).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LabelRows.h"
#include "db/Record.h"
#include "db/quarnBuffer.h"
#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/SetupTransfer.h"
#include "labels/TBarcode5Form.h"
#include "platform/CodePage.h"

namespace {

namespace fs = std::filesystem;
using namespace benchrows;

struct ProcessRun {
    int status = -1;
    double peakRssMb = 0;
};

// Runs a program in `folder` without a display, its output dropped, and waits for it. GNU
// time starts it: a process forked from this one would count this one's memory as its own.
ProcessRun runProcess(const std::vector<std::string>& args, const fs::path& folder)
{
    const fs::path peak = folder / "peak-rss-kB";
    std::vector<std::string> line = {"/usr/bin/time", "-f", "%M", "-o", peak.string()};
    line.insert(line.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        std::vector<char*> argv;
        for (const std::string& a : line)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ProcessRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::ifstream kB(peak);
        double value = 0;
        if (kB >> value)
            run.peakRssMb = value / 1024.0;
    }
    return run;
}

// The stored layout laid out as `sheet`.
void storeSheet(const BenchSheet& sheet)
{
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        Barcode5Setup layout = *cursor;
        useSheet(layout, sheet);
        *cursor = layout;
        cursor.update();
    }
}

// A folder whose database holds the layout of the benchmark's sheet (with a QR code for `qr`)
// and one item per label.
fs::path databaseFolder(int labels, bool qr)
{
    const fs::path folder = scratch() / ((qr ? "db-qr-" : "db-") + std::to_string(labels));
    if (fs::exists(folder / "Tolvane.mem"))
        return folder;
    fs::create_directories(folder);
    const fs::path here = fs::current_path();
    fs::current_path(folder);
    {
        quarnDatabase db(dbAllAccess, 1048576, 4194304, 65536, 1);
        if (!db.open("Tolvane"))
            std::abort();
        {
            TBarcode5Form window;
            obtainSetup(window);
        }
        const BenchSheet& sheet = qr ? kQrSheet : kCode128Sheet;
        storeSheet(sheet);
        const std::string& prefix = sheet.barcodePrefix;
        quarnBuffer texts;
        for (int k = 0; k < labels; ++k) {
            texts.reset();
            const Row v = row(k);
            Record r;
            r.barcode = texts.put(codepage::fromUtf8(prefix + v.barcode).c_str());
            r.string1 = texts.put(codepage::fromUtf8(v.s1).c_str());
            r.string2 = texts.put(codepage::fromUtf8(v.s2).c_str());
            r.string3 = texts.put(codepage::fromUtf8(v.s3).c_str());
            r.string4 = texts.put(codepage::fromUtf8(v.s4).c_str());
            r.string5 = texts.put(codepage::fromUtf8(v.s5).c_str());
            r.string6 = texts.put(codepage::fromUtf8(v.s6).c_str());
            r.count = 1;
            insert(r);
        }
        db.commit();
    }
    fs::current_path(here);
    return folder;
}

void report(benchmark::State& state, int labels, double peakRssMb, const fs::path& pdf)
{
    state.counters["labels"] = labels;
    state.counters["child_peak_rss_MB"] = peakRssMb;
    std::error_code ec;
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(pdf, ec)) / (1024.0 * 1024.0);
}

void tolvanePrintToPdf(benchmark::State& state, bool qr)
{
    if (!fs::exists("/usr/bin/time")) {
        state.SkipWithError("GNU time is not installed (scripts/setup-deps.sh bench)");
        return;
    }
    const int labels = static_cast<int>(state.range(0));
    const fs::path folder = databaseFolder(labels, qr);
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun run = runProcess({TOLVANE_EXE, "print", "--pdf", "run.pdf"}, folder);
        if (run.status != 0) {
            state.SkipWithError("tolvane print failed");
            return;
        }
        peak = std::max(peak, run.peakRssMb);
    }
    report(state, labels, peak, folder / "run.pdf");
}

void glabelsBatchToPdf(benchmark::State& state, bool qr)
{
    if (std::system("command -v glabels-3-batch >/dev/null 2>&1") != 0 || !fs::exists("/usr/bin/time")) {
        state.SkipWithError("glabels-3-batch or GNU time is not installed (scripts/setup-deps.sh bench)");
        return;
    }
    const int labels = static_cast<int>(state.range(0));
    const fs::path dir = scratch() / ((qr ? "glabels-qr-" : "glabels-") + std::to_string(labels));
    fs::create_directories(dir);
    writeGlabelsJob(dir, labels, qr ? kQrSheet : kCode128Sheet);
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun run =
            runProcess({"glabels-3-batch", "-o", (dir / "out.pdf").string(), (dir / "sheet.glabels").string()}, dir);
        if (run.status != 0) {
            state.SkipWithError("glabels-3-batch failed");
            return;
        }
        peak = std::max(peak, run.peakRssMb);
    }
    report(state, labels, peak, dir / "out.pdf");
}

void BM_TolvanePrintCommandToPdf(benchmark::State& state) { tolvanePrintToPdf(state, false); }
BENCHMARK(BM_TolvanePrintCommandToPdf)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_GLabelsBatchToPdf(benchmark::State& state) { glabelsBatchToPdf(state, false); }
BENCHMARK(BM_GLabelsBatchToPdf)->Arg(300)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_TolvanePrintCommandQrToPdf(benchmark::State& state) { tolvanePrintToPdf(state, true); }
BENCHMARK(BM_TolvanePrintCommandQrToPdf)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_GLabelsBatchQrToPdf(benchmark::State& state) { glabelsBatchToPdf(state, true); }
BENCHMARK(BM_GLabelsBatchQrToPdf)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
