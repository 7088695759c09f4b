/*
 * Tests a growing byte buffer with a read position, and a reader over an existing shared array.
 * Data is appended at the end and read from the position; a read that does not fit sets a failure
 * state that blocks later reads until Clear. The block can be private or shared with other owners,
 * and much of the file checks that appending does not alter bytes which another owner can see.
 * ReadShortString is tested on top of the reader.
 */
#include "ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zov {
namespace {

SharedByteArray MakeArray(const std::vector<uint8_t>& bytes)
{
    SharedByteArray array(new uint8_t[bytes.size()]);
    // The data pointer of an empty vector may be null, which memcpy must not be given even for
    // zero bytes.
    if (!bytes.empty()) {
        std::memcpy(array.get(), bytes.data(), bytes.size());
    }
    return array;
}

std::vector<uint8_t> Contents(const ByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Appends the values 0, 1, 2 and so on, wrapping after 255, so a byte's value tells its index.
void Fill(ByteBuffer& buffer, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t byte = static_cast<uint8_t>(i);
        buffer.Append(&byte, 1);
    }
}

TEST(ByteBuffer, AppendGrowsToTheLargerOfNeedAndHalfAgain)
{
    struct Case
    {
        uint64_t capacity;
        uint64_t append;
        uint64_t expected;
    };
    const Case cases[] = {
        {10, 1, 15},               // 3 * (10 / 2)
        {1, 1, 2},                 // 3 * (1 / 2) is 0: exactly the need
        {10, 100, 110}, {7, 1, 9}, // halving truncates: 3 * 3, not 10
        {0, 5, 5},
    };
    for (const Case& c : cases) {
        ByteBuffer buffer(c.capacity);
        // Fill exactly to capacity, so that the append below has to grow. The new capacity is the
        // larger of size plus appended bytes and 3 * (capacity / 2): 10 + 1 gives 15, 10 + 100
        // gives 110.
        Fill(buffer, c.capacity);
        ASSERT_EQ(buffer.Capacity(), c.capacity);
        const std::vector<uint8_t> extra(c.append, 0xAB);
        buffer.Append(extra.data(), extra.size());
        EXPECT_EQ(buffer.Capacity(), c.expected) << "capacity " << c.capacity << " + " << c.append;
        EXPECT_EQ(buffer.Size(), c.capacity + c.append);
        EXPECT_EQ(buffer.Data()[buffer.Size() - 1], 0xAB);
        if (c.capacity > 1) {
            EXPECT_EQ(buffer.Data()[1], 1) << "contents kept across growth";
        }
    }
}

TEST(ByteBuffer, ReserveNeverShrinksAndClearKeepsTheBlock)
{
    ByteBuffer buffer(16);
    buffer.Reserve(8);
    EXPECT_EQ(buffer.Capacity(), 16u);
    buffer.Reserve(40);
    EXPECT_EQ(buffer.Capacity(), 40u);
    Fill(buffer, 4);
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Capacity(), 40u);
}

TEST(ByteBuffer, ReaderSharesTheArrayWithoutCopying)
{
    const SharedByteArray array = MakeArray({1, 2, 3, 4});
    {
        ByteReader reader(array, 4);
        EXPECT_EQ(reader.Data(), array.get());
        // One owner is the local array, the other the reader; the count drops back to 1 when the
        // reader goes out of scope.
        EXPECT_EQ(array.use_count(), 2);
        EXPECT_EQ(reader.Size(), 4u);
        EXPECT_EQ(reader.Capacity(), 4u);
        EXPECT_TRUE(reader.IsShared());
        uint32_t value = 0;
        reader.Read(value);
        // The bytes are copied as they lie in memory, so the expected value assumes a
        // little-endian machine.
        EXPECT_EQ(value, 0x04030201u);
        EXPECT_FALSE(reader.Failed());
    }
    EXPECT_EQ(array.use_count(), 1);
}

TEST(ByteBuffer, MakeSharedLetsTheBlockOutliveTheBuffer)
{
    SharedByteArray kept;
    {
        ByteBuffer buffer(8);
        const uint8_t bytes[] = {9, 8, 7};
        buffer.Append(bytes, 3);
        const uint8_t* block = buffer.Data();
        // MakeShared returns the buffer itself and keeps the block at its address.
        EXPECT_EQ(&buffer.MakeShared(), &buffer);
        EXPECT_EQ(buffer.GetShared().get(), block);
        kept = buffer.GetShared();
    }
    EXPECT_EQ(kept[0], 9);
    EXPECT_EQ(kept[2], 7);
}

TEST(ByteBuffer, AppendNeverWritesIntoABlockOtherOwnersSee)
{
    // A shared block with room left: writing in place would change what the
    // other owner reads.
    ByteBuffer buffer(16);
    Fill(buffer, 4);
    const SharedByteArray other = buffer.MakeShared().GetShared();
    // Clear resets the size but not the sharing. The block has 16 bytes of room, so only the
    // second owner forces the append onto a new block.
    buffer.Clear();
    const uint8_t bytes[] = {0xEE, 0xEE};
    buffer.Append(bytes, 2);
    EXPECT_EQ(other[0], 0);
    EXPECT_EQ(other[1], 1);
    EXPECT_NE(buffer.Data(), other.get());
    EXPECT_FALSE(buffer.IsShared());
    EXPECT_EQ(buffer.Capacity(), 16u);
    EXPECT_EQ(Contents(buffer), (std::vector<uint8_t>{0xEE, 0xEE}));
}

TEST(ByteBuffer, AppendToAFullSharedReaderCopiesIntoAPrivateBlock)
{
    const SharedByteArray array = MakeArray({1, 2, 3, 4});
    ByteReader reader(array, 4);
    const uint8_t byte = 5;
    reader.Append(&byte, 1);
    EXPECT_FALSE(reader.IsShared());
    EXPECT_EQ(array.use_count(), 1);
    // Five bytes are needed and 3 * (4 / 2) is 6, so the usual growth rule applies to the private
    // copy too.
    EXPECT_EQ(reader.Capacity(), 6u);
    EXPECT_EQ(Contents(reader), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(array[3], 4);
}

TEST(ByteBuffer, SoleOwnerOfASharedBlockWritesInPlace)
{
    ByteBuffer buffer(16);
    Fill(buffer, 4);
    const uint8_t* block = buffer.Data();
    // The returned buffer is ignored and no second owner is created, so writing in place harms
    // nobody.
    buffer.MakeShared();
    const uint8_t byte = 0x55;
    buffer.Append(&byte, 1);
    EXPECT_EQ(buffer.Data(), block);
    EXPECT_TRUE(buffer.IsShared());
    EXPECT_EQ(buffer.Size(), 5u);
}

TEST(ByteBuffer, AFailedReadChangesNothingAndSticks)
{
    const SharedByteArray array = MakeArray({1, 2, 3, 4, 5});
    ByteReader reader(array, 5);
    uint16_t first = 0;
    reader.Read(first);
    ASSERT_EQ(reader.Pos(), 2u);

    // Three bytes remain and four are wanted. The variable must keep its old value and the
    // position must stay at 2.
    uint32_t value = 0xCAFEBABE;
    reader.Read(value);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(value, 0xCAFEBABEu);
    EXPECT_EQ(reader.Pos(), 2u);

    uint8_t small = 0x77;
    reader.Read(small);
    EXPECT_EQ(small, 0x77) << "3 bytes remain, but the reader has failed";
    EXPECT_EQ(reader.Pos(), 2u);

    uint8_t block[2] = {0, 0};
    reader.ReadBytes(block, 2);
    EXPECT_EQ(block[0], 0);
    EXPECT_EQ(reader.Pos(), 2u);
}

TEST(ByteBuffer, ReadBytesCopiesWhatFits)
{
    const SharedByteArray array = MakeArray({1, 2, 3, 4, 5});
    ByteReader reader(array, 5);
    uint8_t block[5] = {};
    reader.ReadBytes(block, 5);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(block[4], 5);
    EXPECT_EQ(reader.Remaining(), 0u);
    reader.ReadBytes(block, 0);
    EXPECT_FALSE(reader.Failed()) << "an empty read fits at the end";
    reader.ReadBytes(block, 1);
    EXPECT_TRUE(reader.Failed());
}

TEST(ByteBuffer, ClearAfterAFailureMakesTheBufferUsableAgain)
{
    ByteBuffer buffer(4);
    uint32_t value = 0;
    // The buffer has room for 4 bytes but holds none, and reading is limited by size, not
    // capacity.
    buffer.Read(value);
    ASSERT_TRUE(buffer.Failed());
    buffer.Clear();
    EXPECT_FALSE(buffer.Failed());
    const uint32_t written = 0x11223344;
    buffer.Append(&written, 4);
    buffer.Read(value);
    EXPECT_FALSE(buffer.Failed());
    EXPECT_EQ(value, written);
}

TEST(ByteBuffer, SetPosSeeksWithinTheData)
{
    const SharedByteArray array = MakeArray({1, 2, 3});
    ByteReader reader(array, 3);
    reader.SetPos(2);
    uint8_t byte = 0;
    reader.Read(byte);
    EXPECT_EQ(byte, 3);
    // The position just past the last byte is valid; one further throws.
    reader.SetPos(3);
    EXPECT_THROW(reader.SetPos(4), std::runtime_error);
}

TEST(ByteBuffer, MoveTransfersTheBlock)
{
    ByteBuffer source(8);
    Fill(source, 3);
    const uint8_t* block = source.Data();
    ByteBuffer moved(std::move(source));
    EXPECT_EQ(moved.Data(), block);
    EXPECT_EQ(moved.Size(), 3u);
    ByteBuffer assigned(1);
    // The target gives up its own one-byte block and takes over the block together with its
    // capacity of 8.
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Data(), block);
    EXPECT_EQ(assigned.Capacity(), 8u);
}

TEST(ReadShortString, Cases)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string expected;
        bool failed;
    };
    // The length takes two bytes, low byte first, followed by the characters. When it exceeds the
    // data, the text is already sized to 5 and the failed read leaves it filled with zeros.
    // Without a readable length the text becomes empty.
    const Case cases[] = {
        {"whole text", {3, 0, 'a', 'b', 'c', 'x'}, "abc", false},
        {"empty text", {0, 0}, "", false},
        {"length past the end", {5, 0, 'a', 'b', 'c'}, std::string(5, '\0'), true},
        {"no room for the length", {7}, "", true},
        {"nothing at all", {}, "", true},
    };
    for (const Case& c : cases) {
        ByteReader reader(MakeArray(c.bytes), c.bytes.size());
        // A non-empty start shows that the old text is replaced in each case, including the
        // failing ones.
        std::string text = "previous";
        ReadShortString(reader, text);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(reader.Failed(), c.failed) << c.name;
    }

    ByteReader failed(MakeArray({2, 0, 'h', 'i'}), 4);
    // The bytes themselves are well formed, so only the earlier failure can empty the text.
    failed.SetFailed(true);
    std::string text = "previous";
    ReadShortString(failed, text);
    EXPECT_EQ(text, "") << "an earlier failure empties the text";
}

} // namespace
} // namespace zov
