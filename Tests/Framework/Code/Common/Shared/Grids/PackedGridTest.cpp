/*
 * Checks a grid that packs cells of 1, 2 or 4 bits into 32-bit words, with each row starting on a
 * new word. The layout is tested through the public word array, the rest mostly through Get and
 * Set and their checked forms. Further tests cover operations on the whole grid, copied and
 * adopted storage, and sizes that must be refused before the grid changes.
 */
#include "PackedGrid.h"

#include "Assert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace zov {
namespace {

// Where a cell lands: word index and bit shift, through the public word array.
template <int Bits>
void ExpectCellAt(int32_t width, int32_t x, int32_t y, int32_t word, uint32_t shift)
{
    // Just enough rows to hold the cell. Every word is compared, so a stray bit in another cell
    // fails as well as a misplaced one.
    PackedGrid<Bits> grid(width, y + 1);
    grid.Clear();
    grid.Set(x, y, PackedGrid<Bits>::kLargestValue);
    for (int32_t i = 0; i < grid.GetWordCount(); ++i) {
        const uint32_t expected = i == word ? PackedGrid<Bits>::kLargestValue << shift : 0u;
        EXPECT_EQ(grid.GetWords()[i], expected)
            << Bits << "-bit width " << width << " cell (" << x << ", " << y << ") word " << i;
    }
    EXPECT_EQ(grid.Get(x, y), PackedGrid<Bits>::kLargestValue);
}

TEST(PackedGrid, CellsPackIntoWordsRowByRow)
{
    // A word holds 32 one-bit, 16 two-bit or 4 four-bit cells, and a partly used word counts in
    // full: 33 one-bit cells need 2 words.
    EXPECT_EQ(PackedGrid1::WordsPerRow(33), 2);
    EXPECT_EQ(PackedGrid1::WordsPerRow(32), 1);
    EXPECT_EQ(PackedGrid2::WordsPerRow(17), 2);
    EXPECT_EQ(PackedGrid4::WordsPerRow(5), 2);
    EXPECT_EQ(PackedGrid4::WordsPerRow(4), 1);
    EXPECT_EQ(PackedGrid1::WordsPerRow(0), 0);

    ExpectCellAt<1>(33, 32, 0, 1, 0);
    ExpectCellAt<1>(33, 31, 0, 0, 31);
    // Rows of 33 cells take 2 words, so row 1 begins at word 2 and its cell 1 sits at bit 1.
    ExpectCellAt<1>(33, 1, 1, 2, 1); // rows start on a fresh word
    ExpectCellAt<2>(17, 16, 0, 1, 0);
    ExpectCellAt<2>(17, 15, 1, 2, 30);
    ExpectCellAt<4>(5, 4, 0, 1, 0);
    ExpectCellAt<4>(5, 3, 0, 0, 12); // only the low half of a 4-bit word holds cells

    EXPECT_EQ(PackedGrid1(40, 3).GetWordCount(), 6);
}

TEST(PackedGrid, SetKeepsNeighbouringCells)
{
    PackedGrid2 grid(16, 1);
    grid.FillOnes();
    // Going from 3 to 1 requires the old bits to be cleared first; merely adding the new ones
    // would leave 3.
    grid.Set(5, 0, 1);
    EXPECT_EQ(grid.Get(4, 0), 3u);
    EXPECT_EQ(grid.Get(5, 0), 1u);
    EXPECT_EQ(grid.Get(6, 0), 3u);
    // A value wider than the cell keeps to its own bits.
    grid.Set(5, 0, 0x7);
    EXPECT_EQ(grid.Get(4, 0), 3u);
    EXPECT_EQ(grid.Get(6, 0), 3u);
}

TEST(PackedGrid, CheckedAccessRejectsOutsideCellsAndTooLargeValues)
{
    PackedGrid1 bits(4, 4);
    bits.Clear();
    PackedGrid4 nibbles(4, 4);
    nibbles.Clear();

    // One above the largest value in each case: 1 for one bit and 15 for four. Such writes are
    // dropped, not cut down to fit, as the zero words below confirm.
    bits.SetChecked(1, 1, 2);
    nibbles.SetChecked(1, 1, 16);
    bits.SetChecked(2, 2, static_cast<uint32_t>(-1)); // a negative value from data
    for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
        bits.SetChecked(x, y, 1);
        // A one-bit cell cannot hold 7, so reading 7 proves that the fallback was returned.
        EXPECT_EQ(bits.GetChecked(x, y, 7u), 7u) << x << ", " << y;
    }
    for (int32_t i = 0; i < bits.GetWordCount(); ++i) {
        EXPECT_EQ(bits.GetWords()[i], 0u);
    }
    for (int32_t i = 0; i < nibbles.GetWordCount(); ++i) {
        EXPECT_EQ(nibbles.GetWords()[i], 0u);
    }

    nibbles.SetChecked(3, 3, 15);
    EXPECT_EQ(nibbles.GetChecked(3, 3, 0), 15u);
}

TEST(PackedGrid, WholeGridOperations)
{
    PackedGrid2 twoBit(7, 3);
    twoBit.FillOnes();
    // 40 cells leave 24 unused bits in the second word of each row, so the operations are checked
    // on rows that do not end at a word boundary.
    PackedGrid1 oneBit(40, 2);
    oneBit.Clear();
    oneBit.Invert();
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            EXPECT_EQ(twoBit.Get(x, y), 3u);
        }
    }
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            EXPECT_EQ(oneBit.Get(x, y), 1u);
        }
    }
    oneBit.Invert();
    EXPECT_EQ(oneBit.Get(39, 1), 0u);
}

TEST(PackedGrid, AssignCopiesOrAdoptsWordsAndCopiesAreDeep)
{
    uint32_t source[4] = {1, 2, 3, 4};
    PackedGrid1 copied;
    copied.Assign(40, 2, source, true);
    // Changing the source afterwards shows that the grid keeps its own copy.
    source[0] = 0;
    EXPECT_EQ(copied.GetWords()[0], 1u);
    EXPECT_EQ(copied.GetWidth(), 40);
    EXPECT_EQ(copied.GetHeight(), 2);

    PackedGrid1 adopted;
    // Bit 31 of the first word is cell 31 and bit 0 of the second is cell 32. With false the grid
    // takes over this very array, so the test does not delete it.
    uint32_t* words = new uint32_t[2]{0x80000000u, 1u};
    adopted.Assign(33, 1, words, false);
    EXPECT_EQ(adopted.GetWords(), words);
    EXPECT_EQ(adopted.Get(31, 0), 1u);
    EXPECT_EQ(adopted.Get(32, 0), 1u);

    PackedGrid1 copy(adopted);
    // Clearing the cell in the copy must not reach the adopted words, which shared storage would
    // allow.
    copy.Set(31, 0, 0);
    EXPECT_EQ(adopted.Get(31, 0), 1u);
    const PackedGrid1& self = copy; // through a reference, so the compiler lets it be
    copy = self;                    // self-assignment keeps the words
    EXPECT_EQ(copy.Get(32, 0), 1u);
}

TEST(PackedGrid, SizesFromDataAreCheckedBeforeUse)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The row formula does not wrap near the int32 limit.
    EXPECT_EQ(PackedGrid1::WordsPerRow(kMax), 67108864);
    EXPECT_EQ(PackedGrid4::WordsPerRow(kMax), 536870912);

    PackedGrid1 grid(8, 2);
    grid.Clear();
    grid.Set(3, 1, 1);
    struct Case
    {
        int32_t width;
        int32_t height;
    };
    // In the last pair each side is valid, but 2^26 words times 64 rows is 2^32, which would wrap
    // to 0 in 32 bits.
    const Case rejected[] = {{-1, 4}, {4, -1}, {kMax, kMax}, {kMax, 64}};
    for (const Case& c : rejected) {
        EXPECT_THROW(grid.Resize(c.width, c.height), AssertReleaseError) << c.width << " x " << c.height;
        EXPECT_THROW(PackedGrid4(c.width, c.height), AssertReleaseError) << c.width << " x " << c.height;
    }
    // A rejected resize leaves the grid as it was.
    EXPECT_EQ(grid.GetWidth(), 8);
    EXPECT_EQ(grid.GetHeight(), 2);
    // The size has to be checked before the old storage is given up, or this cell would be lost.
    EXPECT_EQ(grid.Get(3, 1), 1u);

    PackedGrid1 empty(0, 0);
    EXPECT_EQ(empty.GetWordCount(), 0);
    empty.Clear();
    empty.Invert();
    // No cell exists, so even (0, 0) lies outside and the fallback comes back.
    EXPECT_EQ(empty.GetChecked(0, 0, 5u), 5u);
}

} // namespace
} // namespace zov
