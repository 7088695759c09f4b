// Text-keyed tables give the same answers whichever hash places their keys: the
// word-at-a-time default and the older byte hash run one script of inserts,
// erases and lookups by every form of a key, checked against std::map. And the
// default hash spreads families of similar names as random keys would spread.

#include "HashFunctionsRH.h"
#include "HashMapRH.h"
#include "HashSetRH.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

// Names of every length the hash reads differently, near-duplicates among them.
std::vector<std::string> ScriptNames()
{
    std::vector<std::string> names = {"", "a", "ab", "abc", "Screen.VSync", "\xff\xfe", std::string(40, 'x')};
    for (int i = 0; i < 120; ++i) {
        names.push_back("Item_" + std::to_string(i));
        names.push_back("Definitions/Weapons/Item_" + std::to_string(i));
        names.push_back(std::string(static_cast<size_t>(i % 33), 'n') + std::to_string(i % 7));
    }
    return names;
}

template <class Table>
std::map<std::string, int> Contents(const Table& table)
{
    std::map<std::string, int> contents;
    for (const auto& [key, value] : table) {
        EXPECT_TRUE(contents.emplace(key, value).second) << key;
    }
    return contents;
}

TEST(TextKeyTables, MapsAnswerTheSameUnderEitherHash)
{
    using Fast = HashMapRH<std::string, int>;
    using Byte = HashMapRH<std::string, int, ByteHashRH>;
    const std::vector<std::string> names = ScriptNames();
    Fast fast;
    Byte byte;
    std::map<std::string, int> reference;
    std::mt19937 random(11);
    for (int step = 0; step < 20000; ++step) {
        const std::string& name = names[random() % names.size()];
        const std::string_view range(name);
        const int value = step;
        switch (random() % 5) {
        case 0: {
            const bool inserted = reference.emplace(name, value).second;
            ASSERT_EQ(fast.insert({name, value}).second, inserted) << name;
            ASSERT_EQ(byte.insert({name, value}).second, inserted) << name;
            break;
        }
        case 1:
            fast[name] += 1;
            byte[name] += 1;
            reference[name] += 1;
            break;
        case 2: {
            const bool present = reference.erase(name) == 1;
            const auto inFast = fast.find(range);
            const auto inByte = byte.find(name.c_str());
            ASSERT_EQ(inFast != fast.end(), present) << name;
            ASSERT_EQ(inByte != byte.end(), present) << name;
            if (present) {
                fast.erase(inFast);
                byte.erase(inByte);
            }
            break;
        }
        default: {
            const auto expected = reference.find(name);
            int fromFast = -1;
            int fromByte = -1;
            ASSERT_EQ(fast.TryGet(range, fromFast), expected != reference.end()) << name;
            ASSERT_EQ(byte.TryGet(name, fromByte), expected != reference.end()) << name;
            if (expected != reference.end()) {
                ASSERT_EQ(fromFast, expected->second) << name;
                ASSERT_EQ(fromByte, expected->second) << name;
            }
            // A range over a longer text is only its own bytes.
            const std::string longer = name + "!";
            ASSERT_EQ(fast.find(std::string_view(longer.data(), name.size())) != fast.end(),
                      expected != reference.end())
                << name;
        }
        }
    }
    EXPECT_EQ(fast.size(), reference.size());
    EXPECT_EQ(Contents(fast), reference);
    EXPECT_EQ(Contents(byte), reference);
}

// The intern table's kind of set: pointers to texts found by text or by range.
TEST(TextKeyTables, TextSetsAnswerTheSameUnderEitherHash)
{
    const std::vector<std::string> names = ScriptNames();
    std::deque<std::string> stored;
    HashSetRH<const char*> fast;
    HashSetRH<const char*, ByteHashRH> byte;
    for (size_t i = 0; i < names.size(); i += 2) {
        const char* text = stored.emplace_back(names[i]).c_str();
        ASSERT_TRUE(fast.insert(text).second) << names[i];
        ASSERT_TRUE(byte.insert(text).second) << names[i];
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const bool present = i % 2 == 0;
        const auto byRange = fast.find(std::string_view(names[i]));
        ASSERT_EQ(byRange != fast.end(), present) << names[i];
        ASSERT_EQ(byte.find(std::string_view(names[i])) != byte.end(), present) << names[i];
        ASSERT_EQ(fast.find(names[i].c_str()) != fast.end(), present) << names[i];
        if (present) {
            EXPECT_EQ(std::string_view(*byRange), names[i]);
        }
    }
}

// At this load random keys sit about two buckets from home on average, and a
// few a dozen or more; a hash blind to some bytes piles such names up in runs.
TEST(TextKeyTables, SimilarNamesSpreadLikeRandomKeys)
{
    const std::vector<std::string> prefixes = {"", "Item_", "a", "Definitions/Weapons/Item_", "x.", "tile_0_"};
    for (const std::string& prefix : prefixes) {
        HashSetRH<std::string> set;
        for (int i = 0; i < 20000; ++i) {
            set.insert(prefix + std::to_string(i) + (i % 3 == 0 ? "_b" : ""));
        }
        uint64_t total = 0;
        uint32_t longest = 0;
        for (uint64_t b = 0; b < set.bucket_count(); ++b) {
            const uint8_t distance = set.bucket_distance(b);
            if (distance != HashSetRH<std::string>::emptyBdiValue) {
                total += distance;
                longest = std::max<uint32_t>(longest, distance);
            }
        }
        EXPECT_LT(static_cast<double>(total) / static_cast<double>(set.size()), 3.0) << "names starting " << prefix;
        EXPECT_LT(longest, 32u) << "names starting " << prefix;
    }
}

// The inline comparison of found names reads words that overlap for most lengths:
// a difference in any one byte, at any length up to past the word-sized cases, and
// a length that differs alone must all be seen, as memcmp sees them.
TEST(TextKeyTables, TextComparisonAgreesWithMemcmp)
{
    for (uint64_t length = 0; length <= 40; ++length) {
        std::string a(length, '\0');
        for (uint64_t i = 0; i < length; ++i) {
            a[i] = static_cast<char>('A' + (i * 7) % 50);
        }
        const std::string same = a;
        EXPECT_TRUE(BytesEqualRH(a.data(), a.size(), same.data(), same.size())) << "length " << length;
        EXPECT_TRUE(EqualRH<std::string>()(a, std::string_view(same))) << "length " << length;
        for (uint64_t at = 0; at < length; ++at) {
            for (const char flip : {'\x01', '\x80'}) {
                std::string b = a;
                b[at] = static_cast<char>(b[at] ^ flip);
                EXPECT_FALSE(BytesEqualRH(a.data(), a.size(), b.data(), b.size()))
                    << "length " << length << ", byte " << at;
                EXPECT_FALSE(EqualRH<std::string>()(a, b)) << "length " << length << ", byte " << at;
            }
        }
        // A prefix of the same bytes differs by its length only.
        if (length > 0) {
            EXPECT_FALSE(BytesEqualRH(a.data(), a.size(), a.data(), a.size() - 1)) << "length " << length;
        }
    }
}

} // namespace
} // namespace zov
