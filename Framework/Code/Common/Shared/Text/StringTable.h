#pragma once

#include "ByteBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

// An ordered list of texts that a stored format refers to by 16-bit index.
//
// Stored form (little-endian): a 16-bit count, then each text as a 16-bit byte
// length and its bytes. The format holds at most 65535 texts of at most 65535
// bytes each; Write raises a release assertion for a larger table.
class StringTable
{
public:
    static constexpr size_t kMaxCount = 0xFFFF;
    static constexpr size_t kMaxTextLength = 0xFFFF;

    virtual ~StringTable();

    // The text at index, or the shared empty text when index >= GetCount().
    const std::string& Get(size_t index) const;
    size_t GetCount() const { return m_texts.size(); }

    void Write(ByteBuffer& buffer) const;
    // Replaces the texts with those read from reader. On a short read the
    // reader is left failed (the caller checks it), the texts read so far are
    // kept, the text being read is empty and the slots after it keep what they
    // held (new slots are empty). Never throws.
    virtual void Read(ByteReader& reader);

protected:
    std::vector<std::string> m_texts;
};

} // namespace zov
