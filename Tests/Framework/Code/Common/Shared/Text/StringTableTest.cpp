/*
 * Checks how string tables hand out indices and how they are stored as bytes. A dynamic table maps
 * each text to an index and can write itself; either kind of table can read the bytes back through
 * a ByteReader, which carries the failure state. Reading a cut-off image is no exception: the
 * table keeps what it got, and the caller has to ask the reader whether it failed. Writing a table
 * that does not fit the 16-bit fields throws instead.
 */
#include "StringTable.h"
#include "StringTableDynamic.h"

#include "ArchiveBytes.h"
#include "Assert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// Several callers pass a temporary vector, so the reader must work on a shared copy and not point
// into the argument.
ByteReader ReaderOver(const std::vector<uint8_t>& bytes)
{
    return ByteReader(test::SharedCopy(bytes), bytes.size());
}

std::vector<uint8_t> Contents(const ByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

TEST(StringTableDynamic, AddHandsOutOneIndexPerText)
{
    StringTableDynamic table;
    EXPECT_EQ(table.Add("a"), 0u);
    EXPECT_EQ(table.Add("b"), 1u);
    EXPECT_EQ(table.Add("a"), 0u);
    EXPECT_EQ(table.Add(""), 2u);
    EXPECT_EQ(table.Add(""), 2u);
    EXPECT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.Get(1), "b");
}

TEST(StringTable, WritesCountThenLengthPrefixedTexts)
{
    StringTableDynamic table;
    table.Add("ab");
    table.Add("");
    table.Add("xyz");
    ByteBuffer buffer(0);
    table.Write(buffer);
    // Count and lengths are 16-bit with the low byte first: 3, 0 is the count, 2, 0 the length of
    // "ab", and 0, 0 the empty text, which has no bytes of its own.
    const std::vector<uint8_t> expected = {3, 0, 2, 0, 'a', 'b', 0, 0, 3, 0, 'x', 'y', 'z'};
    EXPECT_EQ(Contents(buffer), expected);

    ByteReader reader = ReaderOver(expected);
    StringTable copy;
    copy.Read(reader);
    EXPECT_FALSE(reader.Failed());
    ASSERT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.Get(0), "ab");
    EXPECT_EQ(copy.Get(1), "");
    EXPECT_EQ(copy.Get(2), "xyz");
    EXPECT_EQ(copy.Get(3), "") << "index equal to the count";
    EXPECT_EQ(copy.Get(99999), "");
}

TEST(StringTable, ShortReadsKeepWhatWasReadAndFailTheReader)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> expected;
    };
    // The count sizes the table before the texts are read, so a count of 3 gives three slots even
    // when only "q" arrives whole. A text cut short leaves its slot empty; without a complete
    // count there are no slots.
    const Case cases[] = {
        {"count 3, one whole text", {3, 0, 1, 0, 'q'}, {"q", "", ""}},
        {"count 3, second text cut short", {3, 0, 1, 0, 'q', 5, 0, 'a', 'b'}, {"q", "", ""}},
        {"fewer than 2 bytes", {7}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        ByteReader reader = ReaderOver(c.bytes);
        StringTable table;
        table.Read(reader);
        EXPECT_TRUE(reader.Failed()) << c.what;
        ASSERT_EQ(table.GetCount(), c.expected.size()) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(table.Get(i), c.expected[i]) << c.what << " text " << i;
        }
    }
}

TEST(StringTable, ReadReplacesTheTextsAndSlotsAfterAFailureKeepTheirs)
{
    StringTableDynamic table;
    table.Add("old0");
    table.Add("old1");
    table.Add("old2");
    table.Add("old3");
    // Count 3: text 0 is read, text 1 is cut short, text 2 keeps its old value, text 3 is dropped.
    ByteReader reader = ReaderOver({3, 0, 1, 0, 'n', 9, 0});
    table.Read(reader);
    EXPECT_TRUE(reader.Failed());
    ASSERT_EQ(table.GetCount(), 3u);
    EXPECT_EQ(table.Get(0), "n");
    // The length 9 was read but no bytes follow, so this slot is emptied and does not keep "old1".
    EXPECT_EQ(table.Get(1), "");
    EXPECT_EQ(table.Get(2), "old2");
}

TEST(StringTableDynamic, ReadRebuildsTheIndex)
{
    ByteReader reader = ReaderOver({3, 0, 1, 0, 'a', 1, 0, 'b', 1, 0, 'a'});
    StringTableDynamic table;
    table.Read(reader);
    ASSERT_FALSE(reader.Failed());
    // The first text is found at 0 without being appended again; of two equal
    // texts the later index wins.
    EXPECT_EQ(table.Add("b"), 1u);
    EXPECT_EQ(table.Add("a"), 2u);
    EXPECT_EQ(table.Add("c"), 3u);
    EXPECT_EQ(table.GetCount(), 4u);

    // Index 0 must count as a hit: a lookup that took 0 for "not found" would append "z" again and
    // return 1.
    ByteReader single = ReaderOver({1, 0, 1, 0, 'z'});
    StringTableDynamic first;
    first.Read(single);
    EXPECT_EQ(first.Add("z"), 0u);
    EXPECT_EQ(first.GetCount(), 1u);
}

TEST(StringTableDynamic, SwapExchangesTextsAndIndices)
{
    StringTableDynamic left;
    left.Add("l0");
    StringTableDynamic right;
    right.Add("r0");
    right.Add("r1");
    swap(left, right);
    EXPECT_EQ(left.GetCount(), 2u);
    // The lookup has to move together with the texts; with a stale one, "r1" would be appended as
    // index 2.
    EXPECT_EQ(left.Add("r1"), 1u);
    EXPECT_EQ(right.Add("l0"), 0u);
    EXPECT_EQ(right.Add("r1"), 1u);
}

TEST(StringTable, TablesOutsideTheFormatAreNotWritten)
{
    StringTableDynamic longText;
    longText.Add(std::string(65536, 'x'));
    ByteBuffer buffer(0);
    EXPECT_THROW(longText.Write(buffer), AssertReleaseError);

    StringTableDynamic many;
    // The loop includes 65535, which makes 65536 different texts, one more than a 16-bit count can
    // express.
    for (int i = 0; i <= 65535; ++i) {
        many.Add(std::to_string(i));
    }
    EXPECT_THROW(many.Write(buffer), AssertReleaseError);

    StringTableDynamic edge;
    // The longest text whose length still fits the 16-bit field.
    edge.Add(std::string(65535, 'y'));
    ByteBuffer fits(0);
    edge.Write(fits);
    ByteReader reader(fits.MakeShared().GetShared(), fits.Size());
    StringTable back;
    back.Read(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(back.Get(0).size(), 65535u);
}

} // namespace
} // namespace zov
