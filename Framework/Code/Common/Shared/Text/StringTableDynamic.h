#pragma once

#include "StringTable.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace zov {

// A string table built while writing: Add hands out the index of each text the
// first time it is added and the same index afterwards.
class StringTableDynamic : public StringTable
{
public:
    // The index text already has, or for a new text the current count after
    // appending it.
    uint32_t Add(const std::string& text);

    // Reads the texts, then indexes them; of two equal texts the later index wins.
    void Read(ByteReader& reader) override;

    void Swap(StringTableDynamic& other) noexcept;

private:
    std::unordered_map<std::string, uint32_t> m_indices;
};

inline void swap(StringTableDynamic& a, StringTableDynamic& b) noexcept
{
    a.Swap(b);
}

} // namespace zov
