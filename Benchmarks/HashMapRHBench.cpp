// HashMapRH against std::unordered_map and absl::flat_hash_map: insert,
// find-hit, find-miss and erase of random 32-bit ids, and find-hit and
// find-miss of names, at 10^3, 10^5 and 10^6 keys. Every timed loop touches
// each key once, in shuffled order. After the table, each HashMapRH case's time
// over std::unordered_map's and absl::flat_hash_map's.

#include "HashMapRH.h"
#include "RatioReporter.h"

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

using zov::HashMapRH;

// Gives the compared maps identical work: each case is a template over the map type and draws its
// keys from Keys, which builds one present and one absent set per key type and count and keeps
// them for later cases. Filled loads a map from the present set, and Shuffled gives the order in
// which the hit and erase loops visit it. Two macros register the cases under their alias names,
// and main pairs those names for the ratios.
template <class Key>
struct KeySets
{
    std::vector<Key> present;
    std::vector<Key> absent;
};

uint32_t RandomKey(std::mt19937& random)
{
    return static_cast<uint32_t>(random());
}

// Names of 6 to 24 letters, digits and underscores, like the definition and
// texture names the string-keyed tables hold.
std::string RandomName(std::mt19937& random)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::string name(6 + random() % 19, ' ');
    for (char& c : name) {
        // The array's size counts its closing null, so the modulus is one less: 63 characters,
        // indices 0 to 62, and no null lands inside a name.
        c = kLetters[random() % (sizeof(kLetters) - 1)];
    }
    return name;
}

// Distinct random keys; the absent ones never collide with the present ones.
template <class Key>
const KeySets<Key>& Keys(size_t count)
{
    // One cache per key type. References to unordered_map elements survive a rehash, so a set
    // handed out earlier stays valid when another count is added.
    static std::unordered_map<size_t, KeySets<Key>> cache;
    KeySets<Key>& keys = cache[count];
    if (keys.present.empty()) {
        // Seeding with the count makes the generator's sequence the same in each run for a given
        // size.
        std::mt19937 random(static_cast<uint32_t>(count));
        std::unordered_set<Key> seen;
        std::vector<Key> all;
        // Half of the keys go to each set: for a count of 1000, 2000 distinct keys are drawn, the
        // first 1000 after the shuffle become present and the other 1000 absent.
        while (all.size() < 2 * count) {
            Key key = [&] {
                if constexpr (std::is_same_v<Key, std::string>) {
                    return RandomName(random);
                } else {
                    return RandomKey(random);
                }
            }();
            // The set takes a copy, so the key is still intact to be moved into the list. A
            // repeated key is dropped and the loop draws again.
            if (seen.insert(key).second) {
                all.push_back(std::move(key));
            }
        }
        std::shuffle(all.begin(), all.end(), random);
        keys.present.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        keys.absent.assign(all.begin() + static_cast<std::ptrdiff_t>(count), all.end());
    }
    return keys;
}

// Lookups in another order than insertion, so no lookup follows its own insert.
template <class Key>
std::vector<Key> Shuffled(const std::vector<Key>& keys)
{
    std::vector<Key> copy = keys;
    // The fixed seed gives the same permutation for the same number of keys, so the maps under
    // comparison are visited in the same order.
    std::shuffle(copy.begin(), copy.end(), std::mt19937(99));
    return copy;
}

template <class Map>
Map Filled(const std::vector<typename Map::key_type>& keys)
{
    Map map;
    uint32_t value = 0;
    for (const auto& key : keys) {
        // Values count up from 0 in key order. Nothing is reserved, so the map grows as it fills.
        map.insert({key, value++});
    }
    return map;
}

template <class Map>
void BM_Insert(benchmark::State& state)
{
    const std::vector<uint32_t>& keys = Keys<uint32_t>(static_cast<size_t>(state.range(0))).present;
    for (auto _ : state) {
        // Built and destroyed inside the timed loop with no reserve, so the result includes growth
        // and teardown as well as the inserts.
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
    const auto& keys = Keys<typename Map::key_type>(static_cast<size_t>(state.range(0)));
    const Map map = Filled<Map>(keys.present);
    const auto order = Shuffled(keys.present);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const auto& key : order) {
            // The iterator is read without a check against end, which holds because the order is a
            // permutation of the keys the map was filled with. Adding up the values makes the loop
            // read the entry, not just locate it.
            sum += map.find(key)->second;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * order.size()));
}

template <class Map>
void BM_FindMiss(benchmark::State& state)
{
    const auto& keys = Keys<typename Map::key_type>(static_cast<size_t>(state.range(0)));
    const Map map = Filled<Map>(keys.present);
    for (auto _ : state) {
        uint64_t misses = 0;
        for (const auto& key : keys.absent) {
            // The comparison adds 1 per miss, so a pass over 1000 absent keys ends at 1000.
            misses += map.find(key) == map.end();
        }
        benchmark::DoNotOptimize(misses);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.absent.size()));
}

template <class Map>
void BM_Erase(benchmark::State& state)
{
    const KeySets<uint32_t>& keys = Keys<uint32_t>(static_cast<size_t>(state.range(0)));
    const std::vector<uint32_t> order = Shuffled(keys.present);
    for (auto _ : state) {
        // Erasing empties the map, so each iteration needs a full one, and the refill is kept off
        // the clock.
        state.PauseTiming();
        Map map = Filled<Map>(keys.present);
        state.ResumeTiming();
        for (uint32_t key : order) {
            // Times a lookup plus an erase by iterator. The key must be present, since erasing end
            // is undefined.
            map.erase(map.find(key));
        }
        benchmark::DoNotOptimize(map);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * order.size()));
}

using RH = HashMapRH<uint32_t, uint32_t>;
using Std = std::unordered_map<uint32_t, uint32_t>;
using Absl = absl::flat_hash_map<uint32_t, uint32_t>;
using RHName = HashMapRH<std::string, uint32_t>;
using StdName = std::unordered_map<std::string, uint32_t>;
using AbslName = absl::flat_hash_map<std::string, uint32_t>;

// The alias becomes part of the case name, as in BM_Insert<RH>/1000. The last line has no
// semicolon because the use supplies it.
#define ZOV_HASH_BENCH(function)                                                                                       \
    BENCHMARK_TEMPLATE(function, RH)->Arg(1000)->Arg(100000)->Arg(1000000);                                            \
    BENCHMARK_TEMPLATE(function, Std)->Arg(1000)->Arg(100000)->Arg(1000000);                                           \
    BENCHMARK_TEMPLATE(function, Absl)->Arg(1000)->Arg(100000)->Arg(1000000)

ZOV_HASH_BENCH(BM_Insert);
ZOV_HASH_BENCH(BM_FindHit);
ZOV_HASH_BENCH(BM_FindMiss);
ZOV_HASH_BENCH(BM_Erase);

#define ZOV_NAME_HASH_BENCH(function)                                                                                  \
    BENCHMARK_TEMPLATE(function, RHName)->Arg(1000)->Arg(100000)->Arg(1000000);                                        \
    BENCHMARK_TEMPLATE(function, StdName)->Arg(1000)->Arg(100000)->Arg(1000000);                                       \
    BENCHMARK_TEMPLATE(function, AbslName)->Arg(1000)->Arg(100000)->Arg(1000000)

// Insert and erase are left out here because both take their keys from the uint32_t sets.
ZOV_NAME_HASH_BENCH(BM_FindHit);
ZOV_NAME_HASH_BENCH(BM_FindMiss);

} // namespace

int main(int argc, char** argv)
{
    // The brackets keep the fragments distinct: <RH> does not occur in BM_FindHit<RHName>/1000.
    // Renaming an alias means changing its fragment here too.
    return zov::bench::RunWithRatios(
        argc, argv, {{"<RH>", "<Std>"}, {"<RH>", "<Absl>"}, {"<RHName>", "<StdName>"}, {"<RHName>", "<AbslName>"}});
}
