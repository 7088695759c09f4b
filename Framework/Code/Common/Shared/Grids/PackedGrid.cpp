/*
 * Manages the word storage behind the packed grid and the operations that treat the grid as a
 * plain run of words. Construction and copying lead to Resize or Assign, which compute the row
 * stride and check the word count before they touch a member. Width, height, stride and word
 * pointer must change together, because the cell accessors and GetWordCount rely on them agreeing.
 * A grid with no words holds a null pointer and a word count of 0.
 */
#include "PackedGrid.h"

#include "Assert.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zov {

template <int Bits>
PackedGrid<Bits>::PackedGrid(int32_t width, int32_t height)
{
    Resize(width, height);
}

// Starts from the empty default members, so the assignment has no old words to release.
template <int Bits>
PackedGrid<Bits>::PackedGrid(const PackedGrid& other)
{
    *this = other;
}

template <int Bits>
PackedGrid<Bits>& PackedGrid<Bits>::operator=(const PackedGrid& other)
{
    if (this != &other) {
        Assign(other.m_width, other.m_height, other.m_words.get(), true);
    }
    return *this;
}

template <int Bits>
PackedGrid<Bits>::PackedGrid(PackedGrid&& other) noexcept
    : m_width(other.m_width)
    , m_height(other.m_height)
    , m_wordsPerRow(other.m_wordsPerRow)
    , m_words(std::move(other.m_words))
{
    // The word count must drop to 0 along with the pointer, so that Clear or Invert on the
    // moved-from grid touches no memory.
    other.m_width = other.m_height = other.m_wordsPerRow = 0;
}

template <int Bits>
PackedGrid<Bits>& PackedGrid<Bits>::operator=(PackedGrid&& other) noexcept
{
    if (this != &other) {
        m_width = other.m_width;
        m_height = other.m_height;
        m_wordsPerRow = other.m_wordsPerRow;
        m_words = std::move(other.m_words);
        other.m_width = other.m_height = other.m_wordsPerRow = 0;
    }
    return *this;
}

// Rounds up to whole words: 33 one-bit cells give (33 + 31) / 32 = 2, and width 0 gives 0.
template <int Bits>
int32_t PackedGrid<Bits>::WordsPerRow(int32_t width)
{
    // In 64 bits so that widths near the int32 limit do not wrap.
    return static_cast<int32_t>((static_cast<int64_t>(width) + kCellsPerWord - 1) / kCellsPerWord);
}

namespace {

// The word count of a width x height grid, after checking that it is representable.
int32_t CheckedWordCount(int32_t width, int32_t height, int32_t wordsPerRow)
{
    ASSERT_RELEASE(width >= 0 && height >= 0, "Grid size " << width << " x " << height << " is negative");
    // The product needs 64 bits: 2048 words per row times 1048576 rows is 2^31, one more than the
    // limit below allows.
    const int64_t count = static_cast<int64_t>(wordsPerRow) * height;
    ASSERT_RELEASE(count <= std::numeric_limits<int32_t>::max(),
                   "Grid size " << width << " x " << height << " is too large");
    return static_cast<int32_t>(count);
}

} // namespace

template <int Bits>
void PackedGrid<Bits>::Resize(int32_t width, int32_t height)
{
    // A negative width skips the division and reaches the check, which reports it.
    const int32_t wordsPerRow = width >= 0 ? WordsPerRow(width) : 0;
    const int32_t count = CheckedWordCount(width, height, wordsPerRow);
    m_words.reset(count > 0 ? new uint32_t[static_cast<size_t>(count)] : nullptr);
    m_width = width;
    m_height = height;
    m_wordsPerRow = wordsPerRow;
}

template <int Bits>
void PackedGrid<Bits>::Assign(int32_t width, int32_t height, uint32_t* words, bool copy)
{
    if (copy) {
        // Copy first: words may be our own.
        const int32_t wordsPerRow = width >= 0 ? WordsPerRow(width) : 0;
        const int32_t count = CheckedWordCount(width, height, wordsPerRow);
        std::unique_ptr<uint32_t[]> fresh(count > 0 ? new uint32_t[static_cast<size_t>(count)] : nullptr);
        if (count > 0) {
            std::memcpy(fresh.get(), words, static_cast<size_t>(count) * sizeof(uint32_t));
        }
        m_words = std::move(fresh);
        m_width = width;
        m_height = height;
        m_wordsPerRow = wordsPerRow;
        return;
    }
    // Ownership is taken before the check, so the array is released even if the check leaves the
    // function early.
    std::unique_ptr<uint32_t[]> owned(words);
    const int32_t wordsPerRow = width >= 0 ? WordsPerRow(width) : 0;
    CheckedWordCount(width, height, wordsPerRow);
    m_words = std::move(owned);
    m_width = width;
    m_height = height;
    m_wordsPerRow = wordsPerRow;
}

template <int Bits>
void PackedGrid<Bits>::Clear()
{
    std::fill_n(m_words.get(), GetWordCount(), 0u);
}

template <int Bits>
void PackedGrid<Bits>::FillOnes()
{
    std::fill_n(m_words.get(), GetWordCount(), 0xFFFFFFFFu);
}

// Turns each cell value v into kLargestValue - v, so a 2-bit 1 becomes 2. Bits that belong to no
// cell flip as well.
template <int Bits>
void PackedGrid<Bits>::Invert()
{
    uint32_t* words = m_words.get();
    for (int32_t i = 0, n = GetWordCount(); i < n; ++i) {
        words[i] = ~words[i];
    }
}

// These match the extern template declarations in the header; another cell width needs an entry in
// both places and in the static_assert.
template class PackedGrid<1>;
template class PackedGrid<2>;
template class PackedGrid<4>;

} // namespace zov
