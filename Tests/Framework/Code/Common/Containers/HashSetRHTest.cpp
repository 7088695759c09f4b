#include "HashSetRH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zov {
namespace {

using IdSet = HashSetRH<uint32_t>;

// Home bucket of an id is id % bucket_count() (identity hash), so runs are easy to build.
struct Slot
{
    uint64_t bucket;
    uint32_t key;
    uint8_t distance;
};

std::vector<Slot> Layout(const IdSet& set)
{
    std::vector<Slot> slots;
    for (auto it = set.begin(); it != set.end(); ++it) {
        slots.push_back({it.bucket(), *it, set.bucket_distance(it.bucket())});
    }
    return slots;
}

void ExpectLayout(const IdSet& set, const std::vector<Slot>& expected)
{
    const std::vector<Slot> actual = Layout(set);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].bucket, expected[i].bucket) << "slot " << i;
        EXPECT_EQ(actual[i].key, expected[i].key) << "slot " << i;
        EXPECT_EQ(actual[i].distance, expected[i].distance) << "slot " << i;
    }
}

TEST(HashSetRH, DefaultContainerHasNoBucketsAndFindsNothing)
{
    IdSet set;
    EXPECT_EQ(set.bucket_count(), 0u);
    EXPECT_EQ(set.entry_limit(), 0u);
    EXPECT_FLOAT_EQ(set.max_load_factor(), 0.9f);
    EXPECT_TRUE(set.find(5u) == set.end());
    EXPECT_TRUE(set.begin() == set.end());
    EXPECT_EQ(set.erase(5u), 0u);
}

TEST(HashSetRH, GrowsThroughTheBucketTable)
{
    IdSet set;
    const std::vector<std::pair<uint64_t, uint64_t>> expected = {{7, 6}, {11, 9}, {17, 15}, {29, 26}, {37, 33}};
    std::map<uint64_t, uint64_t> limits;
    for (uint32_t key = 0; key < 30; ++key) {
        set.insert(key);
        limits[set.bucket_count()] = set.entry_limit();
        if (key == 0) {
            EXPECT_EQ(set.bucket_count(), 7u);
        }
        if (key == 6) {
            EXPECT_EQ(set.bucket_count(), 11u) << "the seventh element grows the table";
        }
    }
    const std::vector<std::pair<uint64_t, uint64_t>> seen(limits.begin(), limits.end());
    EXPECT_EQ(seen, expected);
}

TEST(HashSetRH, InsertingAPresentKeyReturnsItsBucketAndMayStillGrow)
{
    IdSet set;
    for (uint32_t key = 0; key < 6; ++key) {
        set.insert(key);
    }
    ASSERT_EQ(set.bucket_count(), 7u);
    const auto [it, inserted] = set.insert(3u);
    EXPECT_FALSE(inserted);
    EXPECT_EQ(*it, 3u);
    EXPECT_EQ(set.bucket_count(), 11u);
    EXPECT_EQ(set.size(), 6u);
    EXPECT_EQ(it.bucket(), 3u);
}

TEST(HashSetRH, InsertionKeepsRunsOrderedByDistance)
{
    IdSet set;
    for (uint32_t key : {0u, 7u, 1u, 8u, 14u}) {
        set.insert(key);
    }
    // 14 (home 0) takes bucket 2 from 1 (home 1), which moves on with 8.
    ExpectLayout(set, {{0, 0, 0}, {1, 7, 1}, {2, 14, 2}, {3, 1, 2}, {4, 8, 3}});
    for (uint32_t key : {0u, 7u, 1u, 8u, 14u}) {
        EXPECT_TRUE(set.find(key) != set.end()) << key;
    }
    EXPECT_TRUE(set.find(21u) == set.end());
    EXPECT_TRUE(set.find(2u) == set.end());
}

TEST(HashSetRH, EraseKeepsProbeChainsReachable)
{
    IdSet set;
    for (uint32_t key : {0u, 7u, 14u, 3u}) {
        set.insert(key);
    }
    ExpectLayout(set, {{0, 0, 0}, {1, 7, 1}, {2, 14, 2}, {3, 3, 0}});
    EXPECT_EQ(set.erase(0u), 1u);
    // The run moves back by one; 3 sits in its home bucket and stays.
    ExpectLayout(set, {{0, 7, 0}, {1, 14, 1}, {3, 3, 0}});
    EXPECT_EQ(set.erase(0u), 0u);
    EXPECT_TRUE(set.find(14u) != set.end());
    EXPECT_EQ(set.size(), 3u);
}

TEST(HashSetRH, RunsWrapPastTheLastBucket)
{
    IdSet set;
    for (uint32_t key : {6u, 13u, 20u}) {
        set.insert(key);
    }
    ExpectLayout(set, {{0, 13, 1}, {1, 20, 2}, {6, 6, 0}});
    set.insert(0u); // home 0: walks past 13 and 20, which are as far from home
    ExpectLayout(set, {{0, 13, 1}, {1, 20, 2}, {2, 0, 2}, {6, 6, 0}});
    EXPECT_TRUE(set.find(20u) != set.end());
    EXPECT_EQ(set.erase(6u), 1u);
    ExpectLayout(set, {{0, 20, 1}, {1, 0, 1}, {6, 13, 0}});
}

TEST(HashSetRH, ErasingWhileIteratingVisitsEveryElementOnce)
{
    std::mt19937 random(7);
    IdSet set;
    std::vector<uint32_t> keys;
    while (keys.size() < 500) {
        // Clustered ids make long runs, so erasing shifts elements into the current bucket.
        const uint32_t key = static_cast<uint32_t>(random() % 400) * 769 + static_cast<uint32_t>(random() % 3);
        if (set.insert(key).second) {
            keys.push_back(key);
        }
    }
    std::vector<uint32_t> visited;
    for (auto it = set.begin(); it != set.end();) {
        visited.push_back(*it);
        if (*it % 2 == 0) {
            it = set.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(visited.begin(), visited.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(visited, keys);
    for (uint32_t key : keys) {
        EXPECT_EQ(set.find(key) != set.end(), key % 2 == 1) << key;
    }
}

TEST(HashSetRH, StringTableFindsByTextAndByExactRange)
{
    HashSetRH<const char*> set;
    const std::string stored = "abc";
    set.insert(stored.c_str());
    const std::string other = "abcdef";
    EXPECT_TRUE(set.find("abc") != set.end());
    EXPECT_EQ(*set.find(std::string_view(other.data(), 3)), stored.c_str());
    EXPECT_TRUE(set.find(std::string_view(other.data(), 2)) == set.end());
    EXPECT_TRUE(set.find(std::string_view(other)) == set.end());
}

TEST(HashSetRH, ConstructedWithACountAllocatesAtOnce)
{
    HashSetRH<const char*> set(14057, 0.8f);
    EXPECT_EQ(set.bucket_count(), 14057u);
    EXPECT_EQ(set.entry_limit(), 11245u);
    // Random names: numbered names hash to neighbouring values and would make
    // runs long enough to grow the table early.
    std::mt19937 random(3);
    std::vector<std::string> names;
    while (names.size() < 11246) {
        std::string name(12, ' ');
        for (char& c : name) {
            c = static_cast<char>('a' + random() % 26);
        }
        names.push_back(name);
    }
    for (int i = 0; i < 11245; ++i) {
        set.insert(names[i].c_str());
    }
    EXPECT_EQ(set.bucket_count(), 14057u);
    set.insert(names.back().c_str());
    EXPECT_EQ(set.bucket_count(), 24593u);
    EXPECT_EQ(set.entry_limit(), 19674u);
}

TEST(HashSetRH, ReserveAndCopyKeepEveryKey)
{
    IdSet set;
    set.reserve(100);
    EXPECT_EQ(set.bucket_count(), 131u); // ceil(100 / 0.9) = 112
    const uint64_t buckets = set.bucket_count();
    for (uint32_t key = 0; key < 100; ++key) {
        set.insert(key * 3);
    }
    EXPECT_EQ(set.bucket_count(), buckets);
    const IdSet copy(set);
    EXPECT_EQ(copy.size(), 100u);
    for (uint32_t key = 0; key < 100; ++key) {
        EXPECT_TRUE(copy.find(key * 3) != copy.end());
    }
    IdSet assigned;
    assigned = copy;
    EXPECT_EQ(assigned.size(), 100u);
    IdSet moved(std::move(assigned));
    EXPECT_EQ(moved.size(), 100u);
}

TEST(HashSetRH, LargeTablesFindEveryKeyAndNoOther)
{
    // Runs of equal homes longer than the buckets a lookup tests at once,
    // wrapped runs and erased holes must answer like the plain walk.
    std::mt19937 random(11);
    IdSet set;
    std::unordered_set<uint32_t> reference;
    const auto add = [&](uint32_t key) { ASSERT_EQ(set.insert(key).second, reference.insert(key).second) << key; };
    for (int i = 0; i < 120000; ++i) {
        add(static_cast<uint32_t>(random()));
    }
    const uint64_t buckets = set.bucket_count();
    for (uint32_t i = 0; i < 40; ++i) {
        add(static_cast<uint32_t>(i * buckets + 5));           // one long run
        add(static_cast<uint32_t>(i * buckets + buckets - 2)); // a run across the end
    }
    ASSERT_EQ(set.bucket_count(), buckets);
    for (int i = 0; i < 30000; ++i) {
        const uint32_t key = static_cast<uint32_t>(random());
        ASSERT_EQ(set.erase(key), reference.erase(key));
    }
    for (auto it = reference.begin(); it != reference.end();) {
        if (*it % 5 == 0) {
            ASSERT_EQ(set.erase(*it), 1u);
            it = reference.erase(it);
        } else {
            ++it;
        }
    }
    ASSERT_EQ(set.size(), reference.size());
    for (uint32_t key : reference) {
        ASSERT_TRUE(set.find(key) != set.end()) << key;
        ASSERT_EQ(*set.find(key), key);
    }
    for (int i = 0; i < 200000; ++i) {
        const uint32_t key = i < 100 ? static_cast<uint32_t>(i * buckets + 5) : static_cast<uint32_t>(random());
        ASSERT_EQ(set.find(key) != set.end(), reference.count(key) == 1) << key;
    }
}

// Seven hashes in all: keys of one home share their whole hash, so nothing
// but the key comparison tells them apart.
struct SevenHashes
{
    uint64_t operator()(uint32_t key) const { return key % 7; }
};

// find answers like a reference for every key of a small universe after each
// insertion and erasure. The tables are small enough that the buckets a lookup
// looks at from its home wrap past the end (several times at 7 buckets), up to
// full; one home near the end collects a run longer than that and wrapping;
// and key 0 is also the key an empty slot holds, so a bucket left marked after
// its element moved or went would answer for it.
template <class Hash>
void ExpectFindAgreesWithAReference()
{
    for (const uint32_t buckets : {7u, 11u, 17u, 29u, 97u}) {
        SCOPED_TRACE(buckets);
        std::vector<uint32_t> universe;
        for (uint32_t key = 0; key < 3 * buckets; ++key) {
            universe.push_back(key);
        }
        for (uint32_t i = 3; i < 43; ++i) {
            universe.push_back(i * buckets + buckets - 2);
        }
        std::mt19937 random(buckets);
        HashSetRH<uint32_t, Hash> set(buckets, 1.0f);
        std::vector<uint32_t> present;
        for (int step = 0; step < 600; ++step) {
            const uint32_t key = universe[random() % universe.size()];
            if (present.size() < buckets && random() % 3 != 0) {
                const bool fresh = std::find(present.begin(), present.end(), key) == present.end();
                ASSERT_EQ(set.insert(key).second, fresh);
                if (fresh) {
                    present.push_back(key);
                }
            } else if (!present.empty()) {
                const size_t index = random() % present.size();
                ASSERT_EQ(set.erase(present[index]), 1u);
                present.erase(present.begin() + static_cast<std::ptrdiff_t>(index));
            }
            for (const uint32_t probe : universe) {
                const auto found = set.find(probe);
                const bool expected = std::find(present.begin(), present.end(), probe) != present.end();
                ASSERT_EQ(found != set.end(), expected) << "key " << probe << " at step " << step;
                if (expected) {
                    ASSERT_EQ(*found, probe);
                }
            }
        }
        EXPECT_EQ(set.bucket_count(), buckets);
    }
}

TEST(HashSetRH, FindAgreesWithAReferenceAfterEveryChange)
{
    ExpectFindAgreesWithAReference<HashRH<uint32_t>>();
    ExpectFindAgreesWithAReference<SevenHashes>();
}

// A hash that piles every key onto bucket 0 of a 389-bucket table but
// spreads them at any other size of the growth table.
struct PileAt389
{
    uint64_t operator()(uint32_t key) const { return uint64_t(key) * 389; }
};

TEST(HashSetRH, ProbeDistanceOverflowGrowsInsteadOfAborting)
{
    HashSetRH<uint32_t, PileAt389> set;
    for (uint32_t key = 0; key < 300; ++key) {
        ASSERT_TRUE(set.insert(key).second) << key;
    }
    EXPECT_EQ(set.bucket_count(), 521u);
    for (uint32_t key = 0; key < 300; ++key) {
        ASSERT_TRUE(set.find(key) != set.end()) << key;
    }
    // A rehash to 389 would need distances past 254: it lands on the next count.
    set.rehash(389);
    EXPECT_EQ(set.bucket_count(), 521u);
    EXPECT_EQ(set.size(), 300u);
}

TEST(HashSetRH, OverflowGrowthAfterEraseStaysConsistent)
{
    HashSetRH<uint32_t, PileAt389> set(389, 0.9f);
    for (uint32_t key = 0; key < 255; ++key) {
        set.insert(key);
    }
    EXPECT_EQ(set.bucket_count(), 389u);
    EXPECT_EQ(set.bucket_distance(254), 254u);
    EXPECT_EQ(set.erase(0u), 1u);
    EXPECT_EQ(set.bucket_distance(253), 253u);
    EXPECT_EQ(set.insert(1000u).second, true);
    EXPECT_EQ(set.bucket_count(), 389u);
    EXPECT_TRUE(set.insert(1001u).second);
    EXPECT_EQ(set.bucket_count(), 521u);
}

struct SameHash
{
    uint64_t operator()(uint32_t) const { return 42; }
};

TEST(HashSetRH, KeysSharingOneHashThrowAndKeepTheirElements)
{
    HashSetRH<uint32_t, SameHash> set;
    for (uint32_t key = 0; key < 255; ++key) {
        set.insert(key);
    }
    EXPECT_THROW(set.insert(255u), std::length_error);
    EXPECT_EQ(set.size(), 255u);
    for (uint32_t key = 0; key < 255; ++key) {
        ASSERT_TRUE(set.find(key) != set.end()) << key;
    }
    EXPECT_TRUE(set.find(255u) == set.end());
}

TEST(HashSetRHDeathTest, MisusedIteratorsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    IdSet a;
    IdSet b;
    a.insert(1u);
    b.insert(1u);
    EXPECT_DEATH((void)(a.begin() == b.begin()), "operator==: map == rhs.map");
    EXPECT_DEATH(a.erase(a.end()), "erase: it != cend\\(\\)");
    EXPECT_DEATH(a.erase(b.begin()), "erase: map == rhs.map");
    EXPECT_DEATH(++a.end(), "step: i < map->numBuckets");
}

} // namespace
} // namespace zov
