#pragma once

// The console table, then each case's time over that of its reference case
// from the same run, so ratios are read side by side without a second program
// run on a busy machine. A pair of name parts says which cases compare: a case
// whose name holds the subject part against the case named the same with the
// reference part instead. CPU times compare, or wall-clock times for cases timed
// by the wall clock (UseRealTime). With --benchmark_repetitions the medians compare.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zov::bench {

struct RatioPair
{
    std::string subject;
    std::string reference;
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<RatioPair> pairs) : ConsoleReporter(OO_Tabular), m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) {
                continue;
            }
            Timing& timing = m_times[run.run_name.str()];
            if (median || !timing.median) {
                const bool wallClock = run.run_name.time_type == "real_time";
                timing = {wallClock ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime(), median};
            }
        }
    }

    void Finalize() override
    {
        std::printf("\nTime over the reference's (below 1: faster than the reference)\n");
        for (const RatioPair& pair : m_pairs) {
            for (const auto& [name, timing] : m_times) {
                const size_t at = name.find(pair.subject);
                if (at == std::string::npos) {
                    continue;
                }
                std::string reference = name;
                reference.replace(at, pair.subject.size(), pair.reference);
                const auto found = m_times.find(reference);
                if (found != m_times.end() && found->second.time > 0.0) {
                    std::printf("  %-48s over %-10s %6.2f\n", name.c_str(), pair.reference.c_str(),
                                timing.time / found->second.time);
                }
            }
        }
        ConsoleReporter::Finalize();
    }

private:
    struct Timing
    {
        double time = 0.0;
        bool median = false;
    };

    std::vector<RatioPair> m_pairs;
    std::map<std::string, Timing> m_times;
};

// A benchmark program's main: runs the cases selected on the command line and
// prints the ratios of the given pairs after them.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioPair> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace zov::bench
