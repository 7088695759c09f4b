/*
 * Tests the Robin-Hood map through its lookups, insertions, erasures and growth, and then by long
 * random sequences run side by side with std::unordered_map. After each random step SameContents
 * compares the elements with the reference and hands over to RunsAreOrdered, which checks the
 * bucket layout itself. A layout error is therefore reported at the step that caused it, even if
 * lookups still happen to succeed.
 */
#include "HashMapRH.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>

namespace zov {
namespace {

using NameMap = HashMapRH<uint32_t, std::string>;

// Checks the Robin-Hood layout: every element sits its distance after its
// home bucket, and distances never drop by more than one bucket to the next.
::testing::AssertionResult RunsAreOrdered(const NameMap& map)
{
    const uint64_t buckets = map.bucket_count();
    for (uint64_t b = 0; b < buckets; ++b) {
        const uint8_t distance = map.bucket_distance(b);
        // The table is circular: the last bucket is followed by bucket 0, so runs that wrap are
        // checked too.
        const uint8_t next = map.bucket_distance(b + 1 == buckets ? 0 : b + 1);
        if (next == NameMap::emptyBdiValue) {
            continue;
        }
        // After an empty bucket only distance 0 is allowed, since a displaced element would belong
        // further back. After distance 2, the next may be 0 to 3; a 4 would mean that its home
        // lies before that of its predecessor, which breaks the order of homes along the run.
        if (distance == NameMap::emptyBdiValue ? next != 0 : next > distance + 1) {
            return ::testing::AssertionFailure() << "distance jumps from bucket " << b;
        }
    }
    uint64_t count = 0;
    for (auto it = map.begin(); it != map.end(); ++it, ++count) {
        // Ids hash to themselves, so the home is a plain remainder. With 7 buckets, key 20 has
        // home 6, and at distance 2 it must sit in bucket (6 + 2) % 7 = 1.
        const uint64_t home = it->first % buckets;
        if ((home + map.bucket_distance(it.bucket())) % buckets != it.bucket()) {
            return ::testing::AssertionFailure() << "key " << it->first << " is not at its distance";
        }
    }
    if (count != map.size()) {
        return ::testing::AssertionFailure() << "iteration saw " << count << " of " << map.size();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameContents(const NameMap& map, const std::unordered_map<uint32_t, std::string>& reference)
{
    if (map.size() != reference.size()) {
        return ::testing::AssertionFailure() << "size " << map.size() << " != " << reference.size();
    }
    // With the sizes already equal, looking up the map's elements in the reference is enough; no
    // second pass the other way is needed while the map's keys are distinct.
    for (const auto& [key, value] : map) {
        const auto found = reference.find(key);
        if (found == reference.end() || found->second != value) {
            return ::testing::AssertionFailure() << "key " << key << " differs";
        }
    }
    return RunsAreOrdered(map);
}

TEST(HashMapRH, OperatorIndexInsertsZeroAndKeepsPresentValues)
{
    HashMapRH<int32_t, int32_t> map;
    EXPECT_EQ(map[-4], 0);
    map[-4] = 12;
    map[9] += 3;
    EXPECT_EQ(map[-4], 12);
    EXPECT_EQ(map[9], 3);
    EXPECT_EQ(map.size(), 2u);
    // Adds keys 0, 100, 200 and 300 to the two present, which makes six, the most that 7 buckets
    // hold before growing.
    for (int32_t key = 0; key < 4; ++key) {
        map[key * 100] = key;
    }
    ASSERT_EQ(map.bucket_count(), 7u);
    ASSERT_EQ(map.size(), 6u);
    map[9] = 4; // present: no growth check
    EXPECT_EQ(map.bucket_count(), 7u);
    // A seventh element exceeds that limit, so the table moves on to the next count, 11.
    map[10] = 5;
    EXPECT_EQ(map.bucket_count(), 11u);
}

// Keys that share one home bucket form one long run: each is found at its own
// distance, and absent keys of the same home walk the whole run and miss,
// also after an erase from the middle shifted the rest back.
TEST(HashMapRH, KeysOfOneHomeAreFoundAlongTheRun)
{
    constexpr uint32_t kBuckets = 1031;
    HashMapRH<uint32_t, uint32_t> map(kBuckets, 0.9f);
    // Each key leaves remainder 5 when divided by 1031, so they all compete for bucket 5.
    const auto key = [](uint32_t i) { return 5 + kBuckets * i; };
    for (uint32_t i = 0; i < 80; i += 2) {
        map.insert({key(i), i});
    }
    // Closes the gap by moving later elements back: the key for 42 goes from distance 21 to 20.
    map.erase(map.find(key(40)));
    for (uint32_t i = 0; i < 80; ++i) {
        uint32_t value = 0;
        // Odd numbers were never inserted and 40 was erased, so 39 of the 80 keys remain.
        const bool present = i % 2 == 0 && i != 40;
        EXPECT_EQ(map.TryGet(key(i), value), present) << i;
        if (present) {
            EXPECT_EQ(value, i);
        }
    }
    EXPECT_EQ(map.size(), 39u);
}

TEST(HashMapRH, TryGetCopiesPresentValuesOnly)
{
    HashMapRH<const char*, int> map;
    map.insert({"alpha", 1});
    int value = -1;
    EXPECT_TRUE(map.TryGet("alpha", value));
    EXPECT_EQ(value, 1);
    // Reset so that the final check for 1 proves that the last lookup wrote the value, not the
    // first.
    value = -1;
    EXPECT_FALSE(map.TryGet("alph", value));
    EXPECT_FALSE(map.TryGet(std::string_view("alphabet", 4), value));
    EXPECT_TRUE(map.TryGet(std::string_view("alphabet", 5), value));
    EXPECT_EQ(value, 1);
}

TEST(HashMapRH, InsertingAnElementOfTheSameMapSurvivesGrowth)
{
    NameMap map;
    for (uint32_t key = 0; key < 6; ++key) {
        // Forty characters exceed the in-place buffer of the common std::string implementations,
        // so the text lives on the heap and reading it after its element was destroyed is likely
        // to show.
        map[key] = std::string(40, char('a' + key));
    }
    // The argument refers to an element inside the table. At six elements in 7 buckets, insert
    // grows before it reports the key as present, so the reference must not be read after the old
    // storage is gone. By contrast, operator[] on a present key does not grow.
    const auto [it, inserted] = map.insert(*map.begin());
    EXPECT_FALSE(inserted);
    EXPECT_EQ(map.bucket_count(), 11u);
    EXPECT_EQ(it->second, std::string(40, 'a'));
}

TEST(HashMapRH, MatchesUnorderedMapUnderRandomOperations)
{
    std::mt19937_64 random(0x5eed);
    NameMap map;
    std::unordered_map<uint32_t, std::string> reference;
    const auto randomKey = [&random]() -> uint32_t {
        // Mostly a small range (hits and misses); sometimes multiples of a
        // table count, which pile onto one home bucket.
        switch (random() % 4) {
        case 0:
            // Multiples of 389 all have home 0 in a table of 389 buckets, but spread out at other
            // counts.
            return static_cast<uint32_t>(random() % 97) * 389;
        case 1:
            return static_cast<uint32_t>(random());
        default:
            return static_cast<uint32_t>(random() % 1500);
        }
    };

    for (int step = 0; step < 20000; ++step) {
        const uint32_t key = randomKey();
        // Up to 29 extra characters mix short strings with ones that need heap storage.
        const std::string value = "v" + std::to_string(random() % 100000) + std::string(random() % 30, 'x');
        // Picks the operation by bands out of 1000: 35% insert, 15% assignment by index, 20% find
        // and 25% erase, with the rest shared by the rarer whole-table operations.
        const int operation = static_cast<int>(random() % 1000);
        if (operation < 350) {
            const auto [it, inserted] = map.insert({key, value});
            const auto [refIt, refInserted] = reference.insert({key, value});
            ASSERT_EQ(inserted, refInserted) << "step " << step;
            ASSERT_EQ(it->first, key);
            // For a key already present, both containers must keep the old value, so the
            // comparison is with the reference's element and not with the new value.
            ASSERT_EQ(it->second, refIt->second);
        } else if (operation < 500) {
            map[key] = value;
            reference[key] = value;
        } else if (operation < 700) {
            const auto it = map.find(key);
            const auto refIt = reference.find(key);
            ASSERT_EQ(it == map.end(), refIt == reference.end()) << "step " << step;
            if (it != map.end()) {
                ASSERT_EQ(it->second, refIt->second);
            }
        } else if (operation < 950) {
            const auto it = map.find(key);
            // The erase from the reference happens inside the assertion; the map's own element
            // goes below, through the iterator found before.
            ASSERT_EQ(it != map.end(), reference.erase(key) == 1) << "step " << step;
            if (it != map.end()) {
                map.erase(it);
            }
        } else if (operation < 960) {
            std::string got;
            const auto refIt = reference.find(key);
            ASSERT_EQ(map.TryGet(key, got), refIt != reference.end());
            if (refIt != reference.end()) {
                ASSERT_EQ(got, refIt->second);
            }
        } else if (operation < 975) {
            // The requested count may be too small for the current elements; none may be lost even
            // then.
            map.rehash(random() % 2000);
        } else if (operation < 990) {
            map.reserve(random() % 2000);
        } else if (operation < 996) {
            // Copies the whole table and assigns the temporary back, so the contents must survive
            // both steps.
            map = NameMap(map);
        } else {
            map.clear();
            reference.clear();
        }
        ASSERT_TRUE(SameContents(map, reference)) << "after step " << step << ", operation " << operation;
    }
}

} // namespace
} // namespace zov
