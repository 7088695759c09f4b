/*
 * Checks the building blocks of the hash containers: byte and string hashes, the text comparison,
 * the search for a bucket count and the modulo done with a precomputed multiplier. The hash tests
 * pass the same bytes through several overloads and functors and expect one value. The modulo test
 * compares its results with the plain % operator. The tests share no state, and their random
 * inputs come from fixed seeds, so a failure repeats on the next run.
 */
#include "HashBucketCountsRH.h"
#include "HashFunctionsRH.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zov {
namespace {

// The byte hash decides the order of tables that are saved in iteration order,
// so its values are pinned.
TEST(HashFunctionsRH, ByteStringHashMatchesKnownValues)
{
    struct Case
    {
        std::string text;
        uint64_t hash;
    };
    // The rows of up to three bytes follow hash ^= byte + 0x9e3779b9 + (hash << 6) + (hash >> 2),
    // starting from 0. One byte 'a' gives 0x9e3779b9 + 0x61 = 0x9e377a1a, and 0xff, taken as -1,
    // gives 0x9e3779b8.
    const Case cases[] = {
        {"", 0},
        {"a", 0x9e377a1aull},
        {"ab", 0x28cd94a53bull},
        {"abc", 0xa16fb515711ull},
        {"Screen.VSync", 0x41879f23700934e0ull},
        // High bytes count as negative values.
        {"\xff", 0x9e3779b8ull},
    };
    // No text here contains a NUL, so the forms that stop at the terminator and those given a
    // length must cover the same bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(ByteStringHashRH(c.text.c_str()), c.hash) << c.text;
        EXPECT_EQ(ByteStringHashRH(c.text.data(), c.text.size()), c.hash) << c.text;
        EXPECT_EQ(ByteHashRH{}(std::string_view(c.text)), c.hash) << c.text;
        EXPECT_EQ(ByteHashRH{}(c.text), c.hash) << c.text;
        EXPECT_EQ(ByteHashRH{}(c.text.c_str()), c.hash) << c.text;
    }
}

// Every length from empty to past two blocks, so each way the hash reads a text
// (bytes, half words, overlapping words, blocks) is covered.
TEST(HashFunctionsRH, StringHashIsTheSameForEveryFormOfTheBytes)
{
    std::mt19937 random(7);
    for (size_t length = 0; length <= 40; ++length) {
        std::string text(length, ' ');
        for (char& c : text) {
            // Yields 1 to 255 and never 0: a NUL inside the text would end the c_str() forms
            // early, and they would rightly hash fewer bytes.
            c = static_cast<char>(1 + random() % 255);
        }
        const uint64_t hash = StringHashRH(text.data(), text.size());
        EXPECT_EQ(StringHashRH(text.c_str()), hash) << length;
        EXPECT_EQ(HashRH<const char*>{}(text.c_str()), hash) << length;
        EXPECT_EQ(HashRH<const char*>{}(std::string_view(text)), hash) << length;
        EXPECT_EQ(HashRH<std::string>{}(text), hash) << length;
        EXPECT_EQ(HashRH<std::string>{}(std::string_view(text)), hash) << length;
        // A range inside a longer buffer reads none of the bytes after it.
        const std::string longer = text + "tail";
        EXPECT_EQ(StringHashRH(longer.data(), length), hash) << length;
    }
}

TEST(HashFunctionsRH, StringHashSeesEveryByteAndTheLength)
{
    for (size_t length = 1; length <= 40; ++length) {
        std::string text;
        for (size_t i = 0; i < length; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        const uint64_t hash = StringHashRH(text.data(), text.size());
        EXPECT_NE(StringHashRH(text.data(), length - 1), hash) << "prefix of " << length;
        // The length has to affect the hash, since a trailing zero byte could otherwise vanish
        // into zero padding.
        EXPECT_NE(StringHashRH((text + '\0').data(), length + 1), hash) << "NUL after " << length;
        for (size_t i = 0; i < length; ++i) {
            std::string changed = text;
            // Flips one bit, turning 'a' (0x61) into 'A' (0x41), at each position in turn.
            changed[i] = static_cast<char>(changed[i] ^ 0x20);
            EXPECT_NE(StringHashRH(changed.data(), length), hash) << "byte " << i << " of " << length;
        }
    }
}

TEST(HashFunctionsRH, IntegerIdsWidenTheirUnsignedBits)
{
    // A 32-bit -1 must not be sign-extended to 64 set bits. Ids otherwise hash to themselves, so
    // the home bucket of an id is simply id % bucket count.
    EXPECT_EQ(HashRH<int32_t>{}(-1), 0xffffffffull);
    EXPECT_EQ(HashRH<uint32_t>{}(12345u), 12345ull);
    EXPECT_EQ(HashRH<int64_t>{}(-1), ~0ull);
}

TEST(HashFunctionsRH, TextEqualsRangeOnlyForTheExactBytes)
{
    const EqualRH<const char*> equal;
    const char* stored = "abc";
    EXPECT_TRUE(equal(stored, std::string_view("abcdef", 3)));
    EXPECT_FALSE(equal(stored, std::string_view("abcdef", 2)));
    // Four bytes against a stored text of three: the stored terminator has to count as the end,
    // not as a match for 'd'.
    EXPECT_FALSE(equal(stored, std::string_view("abcdef", 4)));
    EXPECT_FALSE(equal(stored, std::string_view("ab\0", 3)));
    // A default string_view has a null data pointer and size 0, yet it must equal the empty text.
    EXPECT_TRUE(equal("", std::string_view()));
    EXPECT_TRUE(equal(stored, "abc"));
    EXPECT_FALSE(equal(stored, "abd"));
}

TEST(HashBucketCountsRH, CountsAreSearchedForTheFirstLargeEnough)
{
    EXPECT_EQ(HashBucketCountAtLeastRH(0), 7u);
    EXPECT_EQ(HashBucketCountAtLeastRH(7), 7u);
    EXPECT_EQ(HashBucketCountAtLeastRH(8), 11u);
    EXPECT_EQ(HashBucketCountAtLeastRH(14058), 24593u);
    // A request beyond the largest count is answered with that largest count, not with an error.
    EXPECT_EQ(HashBucketCountAtLeastRH(~0ull), 4294967291u);
    // This search is strict: 7 gives 11, whereas the "at least" search above gives 7.
    EXPECT_EQ(HashBucketCountAboveRH(7), 11u);
    EXPECT_EQ(HashBucketCountAboveRH(14057), 24593u);
    // Nothing lies above the largest count, and 0 reports that, so a caller must check for it
    // before using the result as a size.
    EXPECT_EQ(HashBucketCountAboveRH(4294967291u), 0u);
}

TEST(HashBucketCountsRH, FastModuloEqualsTheRemainder)
{
    std::mt19937_64 random(20240611);
    std::vector<uint64_t> divisors(std::begin(kHashBucketCountsRH), std::end(kHashBucketCountsRH));
    for (uint64_t d : {uint64_t(1), uint64_t(2), uint64_t(3), uint64_t(14057), uint64_t(1) << 63, ~uint64_t(0)}) {
        divisors.push_back(d);
    }
    for (int i = 0; i < 64; ++i) {
        // Setting the low bit keeps the divisor from being zero, for which % is undefined.
        divisors.push_back(random() | 1);
    }
    for (uint64_t divisor : divisors) {
        const FastModMultiplierRH multiplier = MakeFastModMultiplierRH(divisor);
        // Remainders are most likely to go wrong next to the divisor and at the ends of the range.
        // For the largest divisor, divisor + 1 wraps to 0, which is still a valid hash.
        for (uint64_t hash :
             {uint64_t(0), uint64_t(1), divisor - 1, divisor, divisor + 1, ~uint64_t(0), ~uint64_t(0) - 1}) {
            ASSERT_EQ(FastModRH(hash, multiplier, divisor), hash % divisor) << hash << " % " << divisor;
        }
        for (int i = 0; i < 2000; ++i) {
            const uint64_t hash = random();
            ASSERT_EQ(FastModRH(hash, multiplier, divisor), hash % divisor) << hash << " % " << divisor;
        }
        // The 32-bit variant takes a 32-bit divisor; a larger one would be truncated by the cast
        // below and test a different number.
        if (divisor > 0xffffffffu) {
            continue;
        }
        const uint32_t narrow = static_cast<uint32_t>(divisor);
        const uint64_t multiplier32 = MakeFastMod32MultiplierRH(narrow);
        for (uint32_t hash : {0u, 1u, narrow - 1, narrow, 0xffffffffu, 0xfffffffeu}) {
            ASSERT_EQ(FastMod32RH(hash, multiplier32, narrow), hash % narrow) << hash << " % " << narrow;
        }
        for (int i = 0; i < 2000; ++i) {
            const uint32_t hash = static_cast<uint32_t>(random());
            ASSERT_EQ(FastMod32RH(hash, multiplier32, narrow), hash % narrow) << hash << " % " << narrow;
        }
    }
}

} // namespace
} // namespace zov
