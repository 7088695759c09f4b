#pragma once

#include <cstdint>
#include <memory>

namespace zov {

// A width x height rectangle of small unsigned values packed into 32-bit words,
// row after row. Each row starts on a fresh word: cell (x, y) lives in word
// x / CellsPerWord + y * WordsPerRow, at bit (x mod CellsPerWord) * Bits.
//
// Instances exist for 1, 2 and 4 bits per cell. The 4-bit grid keeps four cells
// in the low half of each word; the high half holds no cell.
//
// Sizes usually come from data, so Resize and Assign reject (with a release
// assertion) negative sizes and grids whose word count does not fit in int32;
// a rejected call leaves the grid as it was.
//
// The grid owns its words; copies are deep. Get and Set do no checks: the cell
// must lie inside the grid. A grid belongs to one thread at a time.
template <int Bits>
class PackedGrid
{
    static_assert(Bits == 1 || Bits == 2 || Bits == 4, "1, 2 or 4 bits per cell");

public:
    static constexpr int32_t kCellsPerWord = Bits == 4 ? 4 : 32 / Bits;
    static constexpr uint32_t kLargestValue = (1u << Bits) - 1u;

    PackedGrid() = default;
    PackedGrid(int32_t width, int32_t height);
    PackedGrid(const PackedGrid& other);
    PackedGrid& operator=(const PackedGrid& other);
    PackedGrid(PackedGrid&& other) noexcept;
    PackedGrid& operator=(PackedGrid&& other) noexcept;
    ~PackedGrid() = default;

    // Words needed for one row of the given width (width >= 0).
    static int32_t WordsPerRow(int32_t width);

    // New words for the new size; their contents are undefined until Clear or Set.
    void Resize(int32_t width, int32_t height);
    // copy: Resize, then copy GetWordCount() words from words.
    // !copy: take ownership of words, which must come from new uint32_t[] and
    // hold WordsPerRow(width) * height words; they are freed even when the
    // sizes are rejected.
    void Assign(int32_t width, int32_t height, uint32_t* words, bool copy);

    void Clear();
    // Every cell at its largest value.
    void FillOnes();
    void Invert();

    // Stores value (its low Bits bits) in the cell.
    void Set(int32_t x, int32_t y, uint32_t value);
    // Does nothing for a cell outside the grid or a value above kLargestValue
    // (a negative int converts to a value far above it).
    void SetChecked(int32_t x, int32_t y, uint32_t value);
    uint32_t Get(int32_t x, int32_t y) const;
    uint32_t GetChecked(int32_t x, int32_t y, uint32_t fallback) const;

    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetWordCount() const { return m_wordsPerRow * m_height; }
    const uint32_t* GetWords() const { return m_words.get(); }
    uint32_t* GetWords() { return m_words.get(); }

private:
    // Index of the cell's word and the cell's bit shift in it.
    size_t WordIndex(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(x / kCellsPerWord) + static_cast<size_t>(y) * static_cast<size_t>(m_wordsPerRow);
    }
    static uint32_t Shift(int32_t x) { return static_cast<uint32_t>(x % kCellsPerWord) * Bits; }

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_wordsPerRow = 0;
    std::unique_ptr<uint32_t[]> m_words;
};

using PackedGrid1 = PackedGrid<1>;
using PackedGrid2 = PackedGrid<2>;
using PackedGrid4 = PackedGrid<4>;

template <int Bits>
inline void PackedGrid<Bits>::Set(int32_t x, int32_t y, uint32_t value)
{
    uint32_t& word = m_words[WordIndex(x, y)];
    const uint32_t shift = Shift(x);
    word = (word & ~(kLargestValue << shift)) | ((value & kLargestValue) << shift);
}

template <int Bits>
inline uint32_t PackedGrid<Bits>::Get(int32_t x, int32_t y) const
{
    return (m_words[WordIndex(x, y)] >> Shift(x)) & kLargestValue;
}

template <int Bits>
inline void PackedGrid<Bits>::SetChecked(int32_t x, int32_t y, uint32_t value)
{
    if (IsInside(x, y) && value <= kLargestValue) {
        Set(x, y, value);
    }
}

template <int Bits>
inline uint32_t PackedGrid<Bits>::GetChecked(int32_t x, int32_t y, uint32_t fallback) const
{
    return IsInside(x, y) ? Get(x, y) : fallback;
}

extern template class PackedGrid<1>;
extern template class PackedGrid<2>;
extern template class PackedGrid<4>;

} // namespace zov
