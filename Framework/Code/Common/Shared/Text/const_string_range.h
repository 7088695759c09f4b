#pragma once

#include "SharedEmptyText.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace zov {

// A non-owning pointer and length; the characters need no terminator and must
// outlive the range. The empty range points to the shared empty text.
// Positions are unsigned 64-bit; npos means "no position".
class const_string_range
{
public:
    static constexpr uint64_t npos = ~uint64_t(0);

    constexpr const_string_range() noexcept = default;
    constexpr const_string_range(const char* data, uint64_t length) noexcept : m_data(data), m_length(length) {}
    explicit const_string_range(std::string_view text) noexcept : m_data(text.data()), m_length(text.size()) {}
    // Valid while the string lives unchanged.
    const_string_range(const std::string& text) noexcept : m_data(text.data()), m_length(text.size()) {}

    const char* data() const noexcept { return m_data; }
    uint64_t size() const noexcept { return m_length; }
    uint64_t length() const noexcept { return m_length; }
    bool empty() const noexcept { return m_length == 0; }
    const char* begin() const noexcept { return m_data; }
    const char* end() const noexcept { return m_data + m_length; }
    char operator[](uint64_t pos) const noexcept { return m_data[pos]; }

    // Lets a range search tables of NUL-terminated texts (HashSetRH<const char*>).
    operator std::string_view() const noexcept { return {m_data, m_length}; }

    // First position at or after pos where the count bytes of text occur; npos
    // when pos + count exceeds the length. A count of 0 gives 0 whenever pos
    // is not past the end.
    uint64_t find(const char* text, uint64_t count, uint64_t pos = 0) const noexcept;

    // Last position at or before min(pos, length - 1) holding the character;
    // npos for an empty range or when there is none.
    uint64_t rfind(char character, uint64_t pos = npos) const noexcept;

    // Last position at or before min(pos, length - 1) whose character is in
    // (or not in) the NUL-terminated set. A NUL character in the range counts
    // as a member of every set.
    uint64_t find_last_of(const char* set, uint64_t pos = npos) const noexcept;
    uint64_t find_last_not_of(const char* set, uint64_t pos = npos) const noexcept;

    // The range from pos of at most count characters. Throws std::out_of_range
    // "string_range::substr" when pos is past the length.
    const_string_range substr(uint64_t pos, uint64_t count = npos) const;

private:
    const char* m_data = kSharedEmptyText;
    uint64_t m_length = 0;
};

// Writes exactly the range's bytes.
void StreamWriteCString(std::ostream& stream, const_string_range text);
std::ostream& operator<<(std::ostream& stream, const_string_range text);

} // namespace zov
