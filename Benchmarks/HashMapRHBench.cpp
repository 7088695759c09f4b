// HashMapRH against std::unordered_map and absl::flat_hash_map: insert,
// find-hit, find-miss and erase of random 32-bit ids at 10^3, 10^5 and 10^6
// keys. Every timed loop touches each key once, in shuffled order.

#include "HashMapRH.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using zov::HashMapRH;

struct KeySets
{
    std::vector<uint32_t> present;
    std::vector<uint32_t> absent;
};

// Distinct random ids; the absent ones never collide with the present ones.
const KeySets& Keys(size_t count)
{
    static std::unordered_map<size_t, KeySets> cache;
    KeySets& keys = cache[count];
    if (keys.present.empty()) {
        std::mt19937 random(static_cast<uint32_t>(count));
        std::unordered_set<uint32_t> seen;
        while (seen.size() < 2 * count) {
            seen.insert(static_cast<uint32_t>(random()));
        }
        std::vector<uint32_t> all(seen.begin(), seen.end());
        std::sort(all.begin(), all.end());
        std::shuffle(all.begin(), all.end(), random);
        keys.present.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        keys.absent.assign(all.begin() + static_cast<std::ptrdiff_t>(count), all.end());
    }
    return keys;
}

// Lookups in another order than insertion, so no lookup follows its own insert.
std::vector<uint32_t> Shuffled(const std::vector<uint32_t>& keys)
{
    std::vector<uint32_t> copy = keys;
    std::shuffle(copy.begin(), copy.end(), std::mt19937(99));
    return copy;
}

template <class Map>
Map Filled(const std::vector<uint32_t>& keys)
{
    Map map;
    for (uint32_t key : keys) {
        map.insert({key, key});
    }
    return map;
}

template <class Map>
void BM_Insert(benchmark::State& state)
{
    const std::vector<uint32_t>& keys = Keys(static_cast<size_t>(state.range(0))).present;
    for (auto _ : state) {
        Map map;
        for (uint32_t key : keys) {
            map.insert({key, key});
        }
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

template <class Map>
void BM_FindHit(benchmark::State& state)
{
    const KeySets& keys = Keys(static_cast<size_t>(state.range(0)));
    const Map map = Filled<Map>(keys.present);
    const std::vector<uint32_t> order = Shuffled(keys.present);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint32_t key : order) {
            sum += map.find(key)->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * order.size()));
}

template <class Map>
void BM_FindMiss(benchmark::State& state)
{
    const KeySets& keys = Keys(static_cast<size_t>(state.range(0)));
    const Map map = Filled<Map>(keys.present);
    for (auto _ : state) {
        uint64_t misses = 0;
        for (uint32_t key : keys.absent) {
            misses += map.find(key) == map.end();
        }
        benchmark::DoNotOptimize(misses);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.absent.size()));
}

template <class Map>
void BM_Erase(benchmark::State& state)
{
    const KeySets& keys = Keys(static_cast<size_t>(state.range(0)));
    const std::vector<uint32_t> order = Shuffled(keys.present);
    for (auto _ : state) {
        state.PauseTiming();
        Map map = Filled<Map>(keys.present);
        state.ResumeTiming();
        for (uint32_t key : order) {
            map.erase(map.find(key));
        }
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * order.size()));
}

using RH = HashMapRH<uint32_t, uint32_t>;
using Std = std::unordered_map<uint32_t, uint32_t>;
using Absl = absl::flat_hash_map<uint32_t, uint32_t>;

#define ZOV_HASH_BENCH(function)                                                                                       \
    BENCHMARK_TEMPLATE(function, RH)->Arg(1000)->Arg(100000)->Arg(1000000);                                            \
    BENCHMARK_TEMPLATE(function, Std)->Arg(1000)->Arg(100000)->Arg(1000000);                                           \
    BENCHMARK_TEMPLATE(function, Absl)->Arg(1000)->Arg(100000)->Arg(1000000)

ZOV_HASH_BENCH(BM_Insert);
ZOV_HASH_BENCH(BM_FindHit);
ZOV_HASH_BENCH(BM_FindMiss);
ZOV_HASH_BENCH(BM_Erase);

} // namespace
