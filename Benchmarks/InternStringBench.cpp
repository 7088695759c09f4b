// Interning names that are already in the table, from 1 and from 4 threads:
// InternString against a std::unordered_set<std::string> behind a std::mutex,
// with InternString's time over the set's after the table.

#include "RatioReporter.h"
#include "mapped_const_string_ref.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Looks up 10,000 distinct names in turn. Each benchmark takes the shared list from Names and lets
// thread 0 enter it before the timed loop, whose start holds the other threads back until that is
// done. main then hands the two benchmark names to RunWithRatios as a pair.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> result;
        for (int i = 0; i < 10000; ++i) {
            // 100003 is prime and larger than 10000, so no two numbers coincide; i = 13 gives
            // 102947 % 100003 = 2944.
            result.push_back("Definitions/Weapons/Item_" + std::to_string(i * 7919 % 100003));
        }
        return result;
    }();
    return names;
}

void BM_InternString(benchmark::State& state)
{
    const std::vector<std::string>& names = Names();
    if (state.thread_index() == 0) {
        for (const std::string& name : names) {
            zov::InternString(name);
        }
    }
    // Threads start 977 names apart (0, 977, 1954, 2931).
    size_t i = static_cast<size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zov::InternString(names[i % names.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

struct StdInternSet
{
    std::mutex mutex;
    std::unordered_set<std::string> names;

    const char* Intern(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set nodes stay put on a rehash and nothing is erased, so the pointer remains valid after
        // the lock is released.
        return names.insert(name).first->c_str();
    }
};

void BM_StdUnorderedSetWithMutex(benchmark::State& state)
{
    static StdInternSet set;
    const std::vector<std::string>& names = Names();
    if (state.thread_index() == 0) {
        for (const std::string& name : names) {
            set.Intern(name);
        }
    }
    size_t i = static_cast<size_t>(state.thread_index()) * 977;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.Intern(names[i % names.size()]));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Real time includes the waiting for a lock, which CPU time would largely leave out.
BENCHMARK(BM_InternString)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_StdUnorderedSetWithMutex)->Threads(1)->Threads(4)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return zov::bench::RunWithRatios(argc, argv, {{"BM_InternString", "BM_StdUnorderedSetWithMutex"}});
}
