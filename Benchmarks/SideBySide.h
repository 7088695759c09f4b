#pragma once

// Two ways of doing one job timed in the same loop, turn about, so a busy machine slows
// both alike: the counters give each one's time per call and "speed", the other's time
// over ours (above 1: ours is faster). Times are the thread's CPU time, which a shared
// machine's waits leave out. Header-only.

#include <benchmark/benchmark.h>

#include <ctime>

namespace zov::bench {

template <class Ours, class Theirs>
void SideBySide(benchmark::State& state, Ours&& ours, Theirs&& theirs)
{
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) * 1e6 + static_cast<double>(time.tv_nsec) * 1e-3;
    };
    // Calls are timed in batches of about 100 us, so the clock's own cost stays small.
    double begin = now();
    ours();
    const double once = now() - begin;
    const int batch = once > 0.0 && once < 100.0 ? static_cast<int>(100.0 / once) : 1;
    double oursUs = 0.0;
    double theirsUs = 0.0;
    bool oursFirst = true;
    for (auto _ : state) {
        // Whoever runs second finds the caches as the first left them: take turns.
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            begin = now();
            for (int call = 0; call < batch; ++call) {
                if (runOurs) {
                    ours();
                } else {
                    theirs();
                }
            }
            (runOurs ? oursUs : theirsUs) += now() - begin;
        }
        oursFirst = !oursFirst;
    }
    const double calls = static_cast<double>(state.iterations()) * batch;
    state.counters["ours_us"] = oursUs / calls;
    state.counters["theirs_us"] = theirsUs / calls;
    state.counters["speed"] = oursUs > 0.0 ? theirsUs / oursUs : 0.0;
}

} // namespace zov::bench
