/*
 * Tests string interning, where equal texts share one stored copy so that handles can be compared
 * by pointer. The InternString tests use the process-wide table, which keeps its entries between
 * tests; they therefore compare entry counts relative to a starting value or use texts of their
 * own. The InternTable tests build a private table, so they can check exact counts of chunks,
 * buckets and entries. The last tests cover handles as map keys, as stream output and as keys with
 * a fixed standard hash.
 */
#include "HashMapRH.h"
#include "InternTable.h"
#include "const_string_range.h"
#include "const_string_ref.h"
#include "mapped_const_string_ref.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

TEST(InternString, EmptyTextFromAnyFormIsTheSharedEmptyHandle)
{
    // Starts out non-empty, so that interning an empty literal below has to overwrite the handle
    // and not just leave it alone.
    mapped_const_string_ref literal = InternString("x");
    const uint64_t entries = GetInternTable().EntryCount();
    const std::string empty;
    const mapped_const_string_ref handles[] = {
        InternString(""),
        InternString(empty),
        InternString(const_string_range()),
        InternString("abc", 0),
    };
    for (const mapped_const_string_ref& handle : handles) {
        EXPECT_EQ(handle, mapped_const_string_ref());
        EXPECT_EQ(handle.c_str(), kSharedEmptyText);
        EXPECT_TRUE(handle.empty());
    }
    InternLiteral(literal, "");
    EXPECT_EQ(literal, mapped_const_string_ref());
    // Empty text must not take up an entry in the table.
    EXPECT_EQ(GetInternTable().EntryCount(), entries);
}

TEST(InternString, EveryFormOfOneTextGivesOnePointer)
{
    const char text[] = "Actor.Grenadier.Name";
    const std::string asString(text);
    // The wanted text is a prefix of this longer one, so no terminator follows it and the length
    // alone must end it.
    const std::string longer = asString + "Plural";
    const mapped_const_string_ref handle = InternString(text);
    EXPECT_EQ(InternString(asString), handle);
    EXPECT_EQ(InternString(const_string_range(longer.data(), asString.size())), handle);
    EXPECT_EQ(InternString(longer.data(), asString.size()), handle);
    EXPECT_NE(handle.c_str(), text) << "texts are copied in";
    EXPECT_STREQ(handle.c_str(), text);

    const mapped_const_string_ref whole = InternString(longer);
    EXPECT_NE(whole, handle);
    // The std::string behind the first handle is a temporary, so the handle must not point into
    // it.
    EXPECT_EQ(InternString(longer.substr(0, 3)), InternString("Act"));
    EXPECT_NE(InternString("Act"), handle);
}

TEST(InternString, RangeEndsAtItsFirstNul)
{
    const char bytes[] = {'t', 'a', 'g', '\0', 'x', 'y'};
    const uint64_t entries = GetInternTable().EntryCount();
    const mapped_const_string_ref first = InternString(bytes, sizeof bytes);
    const mapped_const_string_ref again = InternString(bytes, sizeof bytes);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, InternString("tag"));
    // The table is shared, so "tag" may have been there before this test; the count grows by one
    // at most.
    EXPECT_LE(GetInternTable().EntryCount(), entries + 1);
    // The NUL comes first, so nothing is left of the four bytes and the shared empty handle
    // results.
    EXPECT_EQ(InternString("\0abc", 4), mapped_const_string_ref());
}

// InternLiteral stores the address of the literal instead of a copy, so the characters must
// outlive the table; hence the static arrays. The first text has to be new to the table, otherwise
// the handle would point to the earlier entry.
TEST(InternString, LiteralIsEnteredInPlaceAndSharedAfterwards)
{
    static const char literal[] = "zov.test.literal.interned.in.place";
    mapped_const_string_ref handle;
    InternLiteral(handle, literal);
    EXPECT_EQ(handle.c_str(), literal);
    EXPECT_EQ(InternString(std::string(literal)).c_str(), literal);

    // A literal equal to an interned text takes the existing entry.
    mapped_const_string_ref existing = InternString("zov.test.already.there");
    static const char second[] = "zov.test.already.there";
    mapped_const_string_ref fromLiteral;
    InternLiteral(fromLiteral, second);
    EXPECT_EQ(fromLiteral, existing);
    EXPECT_NE(fromLiteral.c_str(), second);
}

TEST(InternString, ThreadsInterningEqualTextsShareOnePointer)
{
    constexpr int kThreads = 4;
    constexpr int kNames = 2000;
    // Sized before the threads start: each thread appends to its own inner vector, so the results
    // need no lock.
    std::vector<std::vector<mapped_const_string_ref>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &results] {
            for (int i = 0; i < kNames; ++i) {
                // Each thread walks the names in its own order.
                const int n = (i * (t + 1) * 7 + t) % kNames;
                // Thread 0 steps through the names by 7 and thread 3 by 28, so at i = 1 they ask
                // for names 7 and 31. Threads thus both add new names and find ones that another
                // has added.
                results[t].push_back(InternString("zov.test.thread.name." + std::to_string(n)));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int i = 0; i < kNames; ++i) {
        const mapped_const_string_ref expected = InternString("zov.test.thread.name." + std::to_string(i));
        for (int t = 0; t < kThreads; ++t) {
            const int n = (i * (t + 1) * 7 + t) % kNames;
            // Repeats the thread's formula to learn which name it asked for at step i; the handle
            // it got then must equal the one given now.
            ASSERT_EQ(results[t][i], InternString("zov.test.thread.name." + std::to_string(n)));
        }
        ASSERT_STREQ(expected.c_str(), ("zov.test.thread.name." + std::to_string(i)).c_str());
    }
}

TEST(InternTable, ShortTextsPackIntoChunksAndLongTextsStandAlone)
{
    InternTable table;
    EXPECT_EQ(table.BucketCount(), 14057u);
    const std::string text256(256, 'a');
    table.Intern(text256.data(), text256.size());
    EXPECT_EQ(table.ChunkCount(), 1u);
    // 256 characters plus the terminator. This is the longest text that goes into a chunk; one
    // character more gets its own allocation and leaves the chunk as it was.
    EXPECT_EQ(table.LastChunkUsed(), 257u);
    EXPECT_EQ(table.LongTextCount(), 0u);

    const std::string text257(257, 'b');
    const char* stored = table.Intern(text257.data(), text257.size());
    EXPECT_EQ(table.ChunkCount(), 1u);
    EXPECT_EQ(table.LongTextCount(), 1u);
    EXPECT_EQ(std::string(stored), text257);
    EXPECT_EQ(table.Intern(text257.data(), text257.size()), stored);
    EXPECT_EQ(table.EntryCount(), 2u);
}

// Fifteen texts of 256 bytes fill 3840 bytes, and the sixteenth ends at exactly 4096. It must
// still fit, so the capacity check has to allow equality; the next text then opens a second chunk.
TEST(InternTable, ChunkTakesATextEndingExactlyAtItsEnd)
{
    InternTable table;
    for (char c = 'a'; c < 'a' + 15; ++c) {
        const std::string text(255, c); // 256 bytes with the terminator
        table.Intern(text.data(), text.size());
    }
    ASSERT_EQ(table.LastChunkUsed(), 3840u);
    const std::string fits(255, 'z');
    const char* last = table.Intern(fits.data(), fits.size());
    EXPECT_EQ(table.ChunkCount(), 1u);
    EXPECT_EQ(table.LastChunkUsed(), 4096u);
    const std::string next(256, 'y');
    table.Intern(next.data(), next.size());
    EXPECT_EQ(table.ChunkCount(), 2u);
    EXPECT_EQ(table.LastChunkUsed(), 257u);
    EXPECT_EQ(std::string(last), fits) << "earlier chunk text stays in place";
}

// Four fifths of the first 14057 buckets is 11245.6, so 11246 entries is the first count past that
// mark, and the table must have grown by then.
TEST(InternTable, GrowsPastItsFirstEntryLimit)
{
    InternTable table;
    std::vector<const char*> stored;
    for (int i = 0; i < 11246; ++i) {
        const std::string name = "Definitions/Item_" + std::to_string(i * 7919);
        stored.push_back(table.Intern(name.data(), name.size()));
    }
    EXPECT_EQ(table.EntryCount(), 11246u);
    EXPECT_GE(table.BucketCount(), 24593u);
    for (int i = 0; i < 11246; ++i) {
        const std::string name = "Definitions/Item_" + std::to_string(i * 7919);
        // Growth may move entries between buckets but never the texts, since handles given out
        // earlier still point to them.
        ASSERT_EQ(table.Intern(name.data(), name.size()), stored[i]);
    }
}

TEST(InternString, HandlesKeyTablesAndStreamTheirText)
{
    HashMapRH<mapped_const_string_ref, int> map;
    map[InternString("Screen.VSync")] = 1;
    map[InternString("Screen.Width")] = 2;
    EXPECT_EQ(map[InternString(std::string("Screen.VSync"))], 1);
    EXPECT_EQ(map.size(), 2u);

    std::ostringstream stream;
    stream << InternString("name") << '|' << const_string_ref("ref") << '|' << const_string_range("range-and-more", 5)
           << '|' << mapped_const_string_ref();
    EXPECT_EQ(stream.str(), "name|ref|range|");

    // const_string_ref compares characters, not addresses: the two texts here live in different
    // places. The last check makes sure a shorter prefix is not taken as equal.
    EXPECT_TRUE(const_string_ref(InternString("same")) == const_string_ref(std::string("same")));
    EXPECT_FALSE(const_string_ref("same") == const_string_ref("sam"));
}

// Standard sets of names are saved in their iteration order, which their hash
// decides: it stays the byte hash earlier saves were written with.
TEST(InternString, StandardSetsHashNamesAsEarlierSavesDid)
{
    // The "\xff" case matters because char may be signed: the byte can read as -1 or 255, and both
    // hashes must treat it alike.
    for (const char* text : {"", "abc", "Screen.VSync", "\xff"}) {
        EXPECT_EQ(std::hash<mapped_const_string_ref>{}(InternString(text)), ByteStringHashRH(text)) << text;
        EXPECT_EQ(std::hash<const_string_ref>{}(const_string_ref(text)), ByteStringHashRH(text)) << text;
    }
    // A fixed number, because the loop above would still pass if ByteStringHashRH and the standard
    // hashes changed together.
    EXPECT_EQ(std::hash<mapped_const_string_ref>{}(InternString("Screen.VSync")), 0x41879f23700934e0ull);
}

} // namespace
} // namespace zov
