// Emitting an Event to 1, 10 and 100 listeners, beside Boost.Signals2 (the
// well-known thread-safe signal) and a plain vector of std::function (the floor:
// no lock, no liveness check).
#include "Event.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include <functional>
#include <vector>

namespace {

// Each benchmark connects as many listeners as its argument says, each adding the value to a
// total, and then sends 1 to them over and over. Only the way of calling differs: an Event with
// lambdas, an Event with this struct's member function, a Boost signal, or a plain loop over
// functions. Connecting happens before the timed loop.
struct Counter
{
    int total = 0;
    void Add(int value) { total += value; }
};

void BM_EventEmitFunction(benchmark::State& state)
{
    zov::Event<int> event;
    int total = 0;
    // Declared after the event and the total, so the connections are destroyed before either of
    // them.
    zov::EventConnections connections;
    for (int64_t i = 0; i < state.range(0); ++i) {
        connections.push_back(event.Connect([&total](int value) { total += value; }));
    }
    for (auto _ : state) {
        event.Emit(1);
    }
    benchmark::DoNotOptimize(total);
    // Items are listener calls, not emits: 1,000 iterations with 100 listeners count as 100,000,
    // which makes rates comparable across listener counts.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventEmitFunction)->Arg(1)->Arg(10)->Arg(100);

void BM_EventEmitMember(benchmark::State& state)
{
    zov::Event<int> event;
    Counter counter;
    zov::EventConnections connections;
    for (int64_t i = 0; i < state.range(0); ++i) {
        // All connections share one counter, so its total grows by the listener count per emit.
        connections.push_back(event.Connect(&counter, &Counter::Add));
    }
    for (auto _ : state) {
        event.Emit(1);
    }
    benchmark::DoNotOptimize(counter.total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventEmitMember)->Arg(1)->Arg(10)->Arg(100);

void BM_Signals2Emit(benchmark::State& state)
{
    boost::signals2::signal<void(int)> signal;
    int total = 0;
    // A scoped_connection disconnects when destroyed, so the vector must live until the timed loop
    // ends.
    std::vector<boost::signals2::scoped_connection> connections;
    for (int64_t i = 0; i < state.range(0); ++i) {
        connections.emplace_back(signal.connect([&total](int value) { total += value; }));
    }
    for (auto _ : state) {
        signal(1);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Signals2Emit)->Arg(1)->Arg(10)->Arg(100);

void BM_FunctionVectorCall(benchmark::State& state)
{
    std::vector<std::function<void(int)>> listeners;
    int total = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        listeners.emplace_back([&total](int value) { total += value; });
    }
    for (auto _ : state) {
        // By reference, so that copying a std::function is not part of the measured cost.
        for (auto& listener : listeners) {
            listener(1);
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FunctionVectorCall)->Arg(1)->Arg(10)->Arg(100);

} // namespace
