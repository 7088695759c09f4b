// Push-to-run latency of the engine's work queues, and what an empty pump
// costs per fixed update; standard-library hand-offs alongside for scale.
#include "PumpedWorkQueue.h"
#include "ThreadedWorkQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <future>
#include <vector>

namespace {

using zov::PumpedWorkQueue;
using zov::ThreadedWorkQueue;

// One job pushed to the worker, timed until it has run there.
void BM_ThreadedWorkQueue_PushToRun(benchmark::State& state)
{
    ThreadedWorkQueue queue;
    std::atomic<uint64_t> done{0};
    uint64_t expected = 0;
    for (auto _ : state) {
        queue.Push([&done] { done.fetch_add(1, std::memory_order_release); });
        ++expected;
        while (done.load(std::memory_order_acquire) != expected) {}
    }
}
BENCHMARK(BM_ThreadedWorkQueue_PushToRun)->UseRealTime();

// The standard library's hand-off of one job to another thread.
void BM_StdAsync_PushToRun(benchmark::State& state)
{
    for (auto _ : state) {
        std::future<void> result = std::async(std::launch::async, [] {});
        result.wait();
    }
}
BENCHMARK(BM_StdAsync_PushToRun)->UseRealTime();

// A job pushed on the main thread and run by the next pump.
void BM_PumpedWorkQueue_PushToRun(benchmark::State& state)
{
    PumpedWorkQueue queue;
    uint64_t ran = 0;
    for (auto _ : state) {
        queue.Push([&ran] { ++ran; });
        queue.Pump();
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_PumpedWorkQueue_PushToRun);

// The same jobs kept in a plain vector with no lock: the floor of the above.
void BM_StdVector_PushToRun(benchmark::State& state)
{
    std::vector<std::function<void()>> jobs;
    uint64_t ran = 0;
    for (auto _ : state) {
        jobs.emplace_back([&ran] { ++ran; });
        for (auto& job : jobs) {
            job();
        }
        jobs.clear();
    }
    benchmark::DoNotOptimize(ran);
}
BENCHMARK(BM_StdVector_PushToRun);

// What every fixed update pays when nothing was posted.
void BM_PumpedWorkQueue_EmptyPump(benchmark::State& state)
{
    PumpedWorkQueue queue;
    for (auto _ : state) {
        queue.Pump();
    }
}
BENCHMARK(BM_PumpedWorkQueue_EmptyPump);

// A batch of jobs pushed at once and drained by one pump.
void BM_PumpedWorkQueue_Batch(benchmark::State& state)
{
    PumpedWorkQueue queue;
    uint64_t ran = 0;
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            queue.Push([&ran] { ++ran; });
        }
        queue.Pump();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PumpedWorkQueue_Batch)->Arg(64)->Arg(1024);

} // namespace
