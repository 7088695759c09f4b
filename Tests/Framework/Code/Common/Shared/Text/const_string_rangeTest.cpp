/*
 * Checks a view of characters with an explicit length: searching forwards and backwards and
 * cutting out parts. Positions are 64-bit, and npos, with all bits set, reports that nothing was
 * found. Because the length rules, a NUL may stand inside a range.
 */
#include "const_string_range.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zov {
namespace {

constexpr uint64_t npos = const_string_range::npos;

TEST(const_string_range, DefaultRangeIsTheSharedEmptyText)
{
    const const_string_range range;
    // Compares addresses: a default range points at a shared empty text, not at null.
    EXPECT_EQ(range.data(), kSharedEmptyText);
    EXPECT_EQ(range.size(), 0u);
    EXPECT_EQ(npos, ~uint64_t(0));
}

TEST(const_string_range, Find)
{
    const const_string_range range("a/b/cab", 7);
    struct Case
    {
        const char* text;
        uint64_t count;
        uint64_t pos;
        uint64_t expected;
    };
    // Positions count from the start of the range, so "ab" is found at 5 in "a/b/cab". A start of
    // npos must not slip through the bounds test, although npos + 1 wraps to 0.
    const Case cases[] = {
        {"ab", 2, 0, 5}, {"/", 1, 0, 1},   {"/", 1, 2, 3},       {"a", 1, 6, npos},
        {"b", 1, 6, 6},  {"cab", 3, 4, 4}, {"cabx", 4, 4, npos}, // pos + count past the length
        {"", 0, 3, 0},                                           // empty text: 0 while pos is not past the end
        {"", 0, 7, 0},   {"", 0, 8, npos}, {"a", 1, npos, npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range.find(c.text, c.count, c.pos), c.expected) << c.text << " at " << c.pos;
    }
}

TEST(const_string_range, SearchesFromTheBack)
{
    const const_string_range range("dir/sub.d/file.ext", 18);
    EXPECT_EQ(range.rfind('/'), 9u);
    // The start position is included in the search, as the next line shows with the slash at 3.
    EXPECT_EQ(range.rfind('/', 8), 3u);
    EXPECT_EQ(range.rfind('/', 3), 3u);
    EXPECT_EQ(range.rfind('q'), npos);
    EXPECT_EQ(const_string_range().rfind('a'), npos);
    EXPECT_EQ(range.find_last_of("/."), 14u);
    EXPECT_EQ(range.find_last_of("/.", 13), 9u);
    EXPECT_EQ(range.find_last_of("qwz"), npos);
    EXPECT_EQ(range.find_last_not_of("etx"), 14u);
    EXPECT_EQ(range.find_last_not_of("dir", 2), npos);

    // A NUL inside the range is a member of every set.
    const const_string_range withNul("ab\0c", 4);
    EXPECT_EQ(withNul.find_last_of("xyz"), 2u);
    // From the back, "c" at 3 and the NUL at 2 are both skipped, leaving "b" at 1.
    EXPECT_EQ(withNul.find_last_not_of("c"), 1u);
}

TEST(const_string_range, SubstrClampsAndRejectsPositionsPastTheEnd)
{
    const std::string text = "prefix.name";
    const const_string_range range(text);
    EXPECT_EQ(std::string(range.substr(7)), "name");
    EXPECT_EQ(std::string(range.substr(0, 6)), "prefix");
    EXPECT_EQ(std::string(range.substr(7, 100)), "name");
    // A position equal to the length 11 is allowed and gives an empty range; 12 throws.
    EXPECT_EQ(range.substr(11).size(), 0u);
    try {
        (void)range.substr(12);
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "string_range::substr");
    }
}

} // namespace
} // namespace zov
