#pragma once
// `--smoke`: every benchmark of the program runs briefly, on a small job, and any of them that
// fails makes the program fail. The test command runs each benchmark program so, so that one
// that no longer runs to its end is seen at once; the figures of such a run mean nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace benchsmoke {

inline bool& smokeRun()
{
    static bool on = false;
    return on;
}

// A benchmark's job size: `full`, or at most `small` in a smoke run.
inline int jobSize(long long full, int small)
{
    return static_cast<int>(smokeRun() ? std::min<long long>(full, small) : full);
}

// Passes the console's report on and counts the runs that failed.
class FailureCounter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                ++failures;
        ConsoleReporter::ReportRuns(runs);
    }
    int failures = 0;
};

// Takes --smoke off the command line, leaving a brief minimum time in its place. Call it
// before anything sizes a job; runAll calls it too.
inline void readSmokeOption(int argc, char** argv)
{
    static std::string minTime = "--benchmark_min_time=0.001";
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smokeRun() = true;
            argv[i] = minTime.data();
        }
}

// Runs the benchmarks the command line asks for; with --smoke, each as briefly as it allows.
// Returns the program's exit status: 1 when a benchmark failed.
inline int runAll(int argc, char** argv)
{
    readSmokeOption(argc, argv);
    benchmark::Initialize(&argc, argv);
    FailureCounter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failures == 0 ? 0 : 1;
}

} // namespace benchsmoke
