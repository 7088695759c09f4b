#pragma once

// Instruction counts of one measured call, taken by running this benchmark program once
// more under callgrind. Wall time on a shared machine moves with everything else that
// runs; the instructions of a call do not, so a call's share of a frame is reported
// from them against a fixed budget.
//
// The benchmark body calls CountedInChild first: in the child run it performs the calls
// with collection switched on around each one only, and the parent, after its timed
// loop, reads the child's total back with ReportFrameFraction. Header-only; Linux with
// valgrind on the PATH, else the count is absent (negative).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZOV_BENCH_HAS_CALLGRIND 1
#else
#define ZOV_BENCH_HAS_CALLGRIND 0
#endif

extern char** environ;

namespace zov::bench {

// The instructions of a 16.7 ms frame on the reference core: 3 GHz retiring one
// instruction per cycle, a cautious rate for game code that misses its caches.
constexpr double kFrameInstructions = 3.0e9 / 60.0;

constexpr const char* kCallgrindChildVariable = "ZOV_CALLGRIND_CHILD";

// True in the child run of that benchmark: the calls have been made with collection
// around each and the benchmark should return at once. prepare, when given, runs before
// each call with collection off (a reset the count leaves out).
inline bool CallgrindChild(const char* benchmarkName, int calls, const std::function<void()>& call,
                           const std::function<void()>& prepare = {})
{
    const char* child = std::getenv(kCallgrindChildVariable);
    if (child == nullptr || std::string(child) != benchmarkName) {
        return false;
    }
    // The library may call the body more than once; the calls are counted the first time.
    static bool counted = false;
    if (counted) {
        return true;
    }
    counted = true;
    for (int i = 0; i < calls; ++i) {
        if (prepare) {
            prepare();
        }
#if ZOV_BENCH_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
        call();
#if ZOV_BENCH_HAS_CALLGRIND
        CALLGRIND_TOGGLE_COLLECT;
#endif
    }
    return true;
}

// Runs the program again under callgrind for that benchmark alone and returns the
// instructions of one call (the child's collected total over its calls); a negative
// value when valgrind or its header is missing or the run failed.
inline double CallgrindInstructionsPerCall(const char* benchmarkName, int calls)
{
    if (!ZOV_BENCH_HAS_CALLGRIND || calls <= 0) {
        return -1.0;
    }
    // A benchmark's full name may hold slashes ("BM_Name/case"); the file name may not.
    std::string fileStem = benchmarkName;
    std::replace(fileStem.begin(), fileStem.end(), '/', '_');
    const std::string outFile = "/tmp/zov_callgrind_" + std::to_string(getpid()) + "_" + fileStem + ".out";
    std::string exe(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (length <= 0) {
        return -1.0;
    }
    exe.resize(static_cast<size_t>(length));
    std::string outArg = "--callgrind-out-file=" + outFile;
    std::string filterArg = std::string("--benchmark_filter=^") + benchmarkName + "$";
    std::string tool = "--tool=callgrind";
    std::string atStart = "--collect-atstart=no";
    std::string minTime = "--benchmark_min_time=0";
    std::string valgrind = "valgrind";
    char* argv[] = {valgrind.data(), tool.data(),      atStart.data(), outArg.data(),
                    exe.data(),      filterArg.data(), minTime.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    setenv(kCallgrindChildVariable, benchmarkName, 1);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "valgrind", &actions, nullptr, argv, environ);
    unsetenv(kCallgrindChildVariable);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::remove(outFile.c_str());
        return -1.0;
    }
    double total = -1.0;
    std::ifstream in(outFile);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0) {
            total = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        }
    }
    std::remove(outFile.c_str());
    return total >= 0.0 ? total / static_cast<double>(calls) : -1.0;
}

// CallgrindChild for a benchmark body: in the child run the state's loop is run empty
// (the library requires it) and the body should return.
inline bool CountedInChild(benchmark::State& state, const char* benchmarkName, int calls,
                           const std::function<void()>& call, const std::function<void()>& prepare = {})
{
    if (!CallgrindChild(benchmarkName, calls, call, prepare)) {
        return false;
    }
    for (auto _ : state) {
    }
    return true;
}

// Sets the "instructions" of one call and its "frame_fraction" of the frame's budget.
// The count runs once per benchmark and program: the library calls a body again while
// it sizes the timed loop.
inline void ReportFrameFraction(benchmark::State& state, const char* benchmarkName, int calls)
{
    static std::map<std::string, double> counted;
    auto [entry, added] = counted.try_emplace(benchmarkName, 0.0);
    if (added) {
        entry->second = CallgrindInstructionsPerCall(benchmarkName, calls);
    }
    state.counters["instructions"] = entry->second;
    state.counters["frame_fraction"] = entry->second / kFrameInstructions;
}

} // namespace zov::bench
