// A print run of label sheets rendered and printed to PDF inside one process: one file per
// job, as a PDF printer queue would land them, and all jobs in one file, as a run printed to
// a PDF file reads. Sheets: A4, 3 x 10, Code 128 plus six strings per label, Chinese included;
// the QR run puts a 15 mm QR code of a web address in place of the Code 128.
// (The whole program against glabels-3-batch is command_line_print_bench.)
//
//   render_print_bench [--benchmark_filter=...]
// Counters: labels, sheets, peak_rss_MB (the process's peak so far), rss_growth_MB (how much
// this run raised the peak: flat memory keeps it near 0 as runs grow).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "LabelRows.h"
#include "db/quarnDatabase.h"
#include "labels/Barcode5Setup.h"
#include "labels/Preflight.h"
#include "labels/PrintJob.h"
#include "labels/PrintRun.h"
#include "labels/PrintSelection.h"
#include "labels/PrintTarget.h"
#include "labels/SetupTransfer.h"
#include "labels/SheetRenderer.h"
#include "labels/TBarcode5Form.h"
#include "platform/qt/OutsideWorld.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/PageTextMeasure.h"

namespace {

namespace fs = std::filesystem;
using namespace benchrows;

// One item per label, each printed once.
class BenchItems : public PrintSelection {
public:
    explicit BenchItems(int labels, std::string barcodePrefix = {}) : labels_(labels), prefix_(std::move(barcodePrefix))
    {
    }
    bool empty() const override { return labels_ == 0; }
    void forEach(const std::function<void(const Item&)>& take) const override
    {
        for (int k = 0; k < labels_; ++k) {
            const Row v = row(k);
            take(Item{k + 1, prefix_ + v.barcode, {v.s1, v.s2, v.s3, v.s4, v.s5, v.s6}, "", 1});
        }
    }

private:
    int labels_;
    std::string prefix_;
};

// The stored layout laid out as `sheet`, in the database of the benchmarks' folder.
void storeSheet(const BenchSheet& sheet)
{
    {
        TBarcode5Form window; // creates the row when there is none
        obtainSetup(window);
    }
    dbCursor<Barcode5Setup> cursor(dbCursorForUpdate);
    if (cursor.select() > 0) {
        Barcode5Setup row = *cursor;
        useSheet(row, sheet);
        *cursor = row;
        cursor.update();
    }
    database.commit();
}

void openDatabase()
{
    static bool opened = [] {
        fs::current_path(scratch());
        if (!database.open("Tolvane"))
            return false;
        storeSheet(kCode128Sheet);
        return true;
    }();
    if (!opened)
        std::abort();
}

// Print jobs go to the sink while it lives, not to the printer service.
class JobSink : public RealOutsideWorld {
public:
    explicit JobSink(std::function<void(const TGmPageModel&)> sink) : sink_(std::move(sink)), use_(*this) {}
    void printJob(const TGmPageModel& model, const std::string&, const PageCalibration&) override { sink_(model); }

private:
    std::function<void(const TGmPageModel&)> sink_;
    UseOutsideWorld use_;
};

// Every job to a PDF file of its own in folder, counted in jobs.
JobSink pdfPerJob(const fs::path& folder, int& jobs)
{
    return JobSink([&folder, &jobs](const TGmPageModel& model) {
        writePagesPdf(model, (folder / ("job-" + std::to_string(jobs++) + ".pdf")).string());
    });
}

void BM_TolvanePrintRunToPdf(benchmark::State& state)
{
    openDatabase();
    const int labels = static_cast<int>(state.range(0));
    const fs::path out = scratch() / "jobs";
    int jobs = 0;
    JobSink sink = pdfPerJob(out, jobs);
    const double before = peakRssMb();
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        jobs = 0;
        runPrintJob(BenchItems(labels), nullptr);
    }
    state.counters["labels"] = labels;
    state.counters["sheets"] = jobs;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rss_growth_MB"] = peakRssMb() - before;
}
// Print runs of more than one sheet print every sheet directly (no preview window).
BENCHMARK(BM_TolvanePrintRunToPdf)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The run with every job's sheet appended to one PDF file, as gLabels writes its run (and as
// a run printed to a PDF file reads).
void runToOnePdf(benchmark::State& state, const std::string& barcodePrefix)
{
    openDatabase();
    const int labels = static_cast<int>(state.range(0));
    const fs::path out = scratch() / "run.pdf";
    int jobs = 0;
    const double before = peakRssMb();
    for (auto _ : state) {
        jobs = 0;
        PdfPageFile file(out.string());
        JobSink sink([&](const TGmPageModel& model) {
            file.append(model);
            ++jobs;
        });
        runPrintJob(BenchItems(labels, barcodePrefix), nullptr);
        file.close();
    }
    state.counters["labels"] = labels;
    state.counters["sheets"] = jobs;
    state.counters["peak_rss_MB"] = peakRssMb();
    state.counters["rss_growth_MB"] = peakRssMb() - before;
}

// The same run with every job's sheet appended to one PDF file of 100 pages.
void BM_TolvanePrintRunToOnePdf(benchmark::State& state) { runToOnePdf(state, {}); }
BENCHMARK(BM_TolvanePrintRunToOnePdf)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(6000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same run with the jobs dropped: what rendering alone costs.
void BM_TolvanePrintRunRenderOnly(benchmark::State& state)
{
    openDatabase();
    const int labels = static_cast<int>(state.range(0));
    int jobs = 0;
    JobSink sink([&](const TGmPageModel&) { ++jobs; });
    for (auto _ : state) {
        jobs = 0;
        runPrintJob(BenchItems(labels), nullptr);
    }
    state.counters["labels"] = labels;
    state.counters["sheets"] = jobs;
}
BENCHMARK(BM_TolvanePrintRunRenderOnly)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The check before printing, beside the run it guards, in the same process: the run's own
// work (every sheet rendered once and written to PDF, as the run does after the check) and
// the check of the same run's pages (every symbol placed and read back by zxing-cpp at the
// printer's dots); BM_TolvanePrintRunToPdf is the two together, as F11 does them. Arguments:
// the labels; the printer's dots per inch (0: not known, read at 600).
LabelLayout storedLayout()
{
    openDatabase();
    TBarcode5Form window;
    obtainSetup(window);
    return window.readLayout();
}

void BM_RunWithoutCheck(benchmark::State& state)
{
    const LabelLayout layout = storedLayout();
    const int labels = static_cast<int>(state.range(0));
    const fs::path out = scratch() / "unchecked";
    int jobs = 0;
    JobSink sink = pdfPerJob(out, jobs);
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        jobs = 0;
        PrinterTarget printer("", {});
        TGmPageModel page(qtTextMeasure());
        for (const auto& sheet : pageLabels(BenchItems(labels), 30, 30)) {
            renderSheet(layout, sheet, {}, page);
            printer.printSheet(page);
        }
    }
    state.counters["labels"] = labels;
    state.counters["sheets"] = jobs;
}
BENCHMARK(BM_RunWithoutCheck)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PreflightOfTheRun(benchmark::State& state)
{
    const LabelLayout layout = storedLayout();
    const int labels = static_cast<int>(state.range(0));
    const int dpi = static_cast<int>(state.range(1));
    std::vector<std::unique_ptr<TGmPageModel>> pages;
    std::vector<RenderedSheet> sheets;
    for (const auto& labelsOfSheet : pageLabels(BenchItems(labels), 30, 30)) {
        pages.push_back(std::make_unique<TGmPageModel>(qtTextMeasure()));
        sheets.push_back(renderSheet(layout, labelsOfSheet, {}, *pages.back()));
    }
    std::size_t problems = 0;
    for (auto _ : state) {
        PreflightCheck check(dpi);
        for (std::size_t s = 0; s < pages.size(); ++s)
            check.checkSheet(*pages[s], 0, sheets[s], static_cast<int>(s) + 1);
        problems = check.problems().size();
    }
    state.counters["labels"] = labels;
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(BM_PreflightOfTheRun)
    ->Args({3000, 203})
    ->Args({3000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The QR sheet in place of the Code 128 one, for the QR runs only.
class QrLayout {
public:
    QrLayout()
    {
        openDatabase();
        storeSheet(kQrSheet);
    }
    ~QrLayout() { storeSheet(kCode128Sheet); }
};

// 3000 labels of QR codes of web addresses, to one PDF file.
void BM_TolvaneQrRunToOnePdf(benchmark::State& state)
{
    QrLayout qr;
    runToOnePdf(state, kQrSheet.barcodePrefix);
}
BENCHMARK(BM_TolvaneQrRunToOnePdf)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
