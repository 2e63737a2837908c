// ZPL straight to a label printer beside CUPS' own Zebra ZPL driver, in the same run, for the
// same labels: 200 single 50 x 30 mm labels on a roll (one job of 200 pages) and 3,000 labels on
// 3 x 10 A4 sheets (one job a sheet, as the CUPS path prints them). Ours: every page rendered
// and turned into its ^GF format at 203 dpi. The peer: the same pages as the PDF job the CUPS
// path hands over, run through the Zebra driver's filter chain by cupsfilter (its PPD from
// cups-driverd), whose output is what the printer would receive. Counters: bytes a label and
// jobs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LabelRows.h"
#include "labels/LabelLayout.h"
#include "labels/LabelLists.h"
#include "labels/SheetRenderer.h"
#include "labels/StartPosition.h"
#include "labels/ZplTarget.h"
#include "platform/PageModel.h"
#include "platform/qt/PagePrinter.h"
#include "platform/qt/PageTextMeasure.h"

namespace fs = std::filesystem;
using benchrows::scratch;

namespace {

constexpr int kDpi = 203;

LabelLayout benchLayout(bool roll)
{
    LabelLayout l;
    l.barcodeFont = initialTextFont(0);
    for (int i = 0; i < 6; ++i)
        l.strings[i] = {5, 4.0 * i, initialTextFont(i + 1)};
    l.strings[0].v = 20;
    l.code = 5; // EAN-13
    l.moduleWidth = 0.375;
    l.height = 12;
    l.display = true;
    l.printBarcode = l.printString = true;
    l.horizontal = 5;
    l.vertical = 2;
    l.pageNo = 1;
    if (roll) {
        l.pageSize = kRollPaper;
        l.col = 1;
        l.row = 1;
        l.cellWidth = 50;
        l.cellHeight = 30;
        l.vPitch = 33;
    } else {
        l.pageSize = 1; // A4
        l.col = 3;
        l.row = 10;
        l.cellWidth = 63.33;
        l.cellHeight = 26.7;
        l.top = 15.15;
        l.left = 10;
        l.moduleWidth = 0.25; // a 63 mm cell holds EAN-13 at 2 dots
    }
    return l;
}

// The run's pages: one model a sheet (A4), or every row of the roll in one model.
std::vector<std::unique_ptr<TGmPageModel>> pages(bool roll, int labels)
{
    const LabelLayout layout = benchLayout(roll);
    const int perSheet = labelsPerSheet(layout);
    std::vector<std::unique_ptr<TGmPageModel>> out;
    std::unique_ptr<TGmPageModel> job;
    TGmPageModel sheet(qtTextMeasure());
    for (int first = 0; first < labels; first += perSheet) {
        std::vector<LabelText> text;
        for (int k = first; k < std::min(labels, first + perSheet); ++k)
            text.push_back({"400638" + std::to_string(100000 + k), {"Tolvane 條碼", "NT$ 120", "", "", "", ""}});
        renderSheet(layout, text, UsedCells{}, sheet);
        if (!roll) {
            out.push_back(std::make_unique<TGmPageModel>(qtTextMeasure()));
            out.back()->AppendPages(sheet);
            continue;
        }
        if (!job)
            job = std::make_unique<TGmPageModel>(qtTextMeasure());
        job->AppendPages(sheet);
    }
    if (job)
        out.push_back(std::move(job));
    return out;
}

void report(benchmark::State& state, std::size_t bytes, int labels, std::size_t jobs)
{
    state.counters["bytes_per_label"] = static_cast<double>(bytes) / labels;
    state.counters["jobs"] = static_cast<double>(jobs);
    state.counters["labels"] = labels;
}

void BM_TolvaneZplDirect(benchmark::State& state)
{
    const bool roll = state.range(0) != 0;
    const int labels = static_cast<int>(state.range(1));
    std::size_t bytes = 0, jobs = 0;
    for (auto _ : state) {
        bytes = 0;
        const auto models = pages(roll, labels);
        // A run is one connection: every job's text goes down it.
        for (const auto& model : models)
            bytes += zplJobOf(*model, kDpi, 1).size();
        jobs = 1;
    }
    report(state, bytes, labels, jobs);
}
BENCHMARK(BM_TolvaneZplDirect)
    ->Args({1, 200})
    ->Args({0, 3000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

std::string zebraPpd()
{
    const fs::path ppd = scratch() / "zebra.ppd";
    if (!fs::exists(ppd))
        std::system(
            ("/usr/lib/cups/daemon/cups-driverd cat drv:///sample.drv/zebra.ppd > '" + ppd.string() + "' 2>/dev/null")
                .c_str());
    return fs::file_size(ppd) > 0 ? ppd.string() : std::string();
}

void BM_CupsZebraDriver(benchmark::State& state)
{
    const bool roll = state.range(0) != 0;
    const int labels = static_cast<int>(state.range(1));
    fs::create_directories(scratch());
    const std::string ppd = zebraPpd();
    if (ppd.empty()) {
        state.SkipWithError("CUPS' Zebra driver (cups-driverd, sample.drv) is not installed");
        return;
    }
    std::size_t bytes = 0, jobs = 0;
    for (auto _ : state) {
        bytes = jobs = 0;
        const auto models = pages(roll, labels);
        for (const auto& model : models) {
            const fs::path pdf = scratch() / "job.pdf", out = scratch() / "job.zpl";
            writePagesPdf(*model, pdf.string());
            if (std::system(("cupsfilter -p '" + ppd + "' -m printer/zebra -o Resolution=" + std::to_string(kDpi) +
                             "dpi '" + pdf.string() + "' > '" + out.string() + "' 2>/dev/null")
                                .c_str()) != 0) {
                state.SkipWithError("cupsfilter failed");
                return;
            }
            bytes += fs::file_size(out);
            ++jobs;
        }
    }
    report(state, bytes, labels, jobs);
}
BENCHMARK(BM_CupsZebraDriver)
    ->Args({1, 200})
    ->Args({0, 3000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) { return benchrows::runBenchmarks(argc, argv); }
