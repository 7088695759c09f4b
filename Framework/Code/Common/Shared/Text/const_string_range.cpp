/*
 * Searches and slices text held as a pointer and a length, so no step looks for a terminator in
 * the range itself. The forward search compares bytes; the three backward searches share one loop
 * shape and differ only in their test. A slice points into the same characters as its source, and
 * the stream operator goes through StreamWriteCString.
 */
#include "const_string_range.h"

#include <cstring>
#include <ostream>
#include <stdexcept>

namespace zov {

namespace {

// strchr finds the set's terminator for a NUL character, so NUL belongs to every set.
bool NulOrCharInSet(const char* set, char character)
{
    return std::strchr(set, character) != nullptr;
}

} // namespace

uint64_t const_string_range::find(const char* text, uint64_t count, uint64_t pos) const noexcept
{
    // Testing pos first keeps m_length - pos from wrapping, and pos + count, which could overflow,
    // is never formed.
    if (pos > m_length || count > m_length - pos) {
        return npos;
    }
    if (count == 0) {
        return 0;
    }
    // Last start that still fits: length 5 and count 2 give 3, so memcmp stays inside the range.
    const uint64_t last = m_length - count;
    for (uint64_t at = pos; at <= last; ++at) {
        if (m_data[at] == text[0] && std::memcmp(m_data + at, text, count) == 0) {
            return at;
        }
    }
    return npos;
}

uint64_t const_string_range::rfind(char character, uint64_t pos) const noexcept
{
    if (m_length == 0) {
        return npos;
    }
    // The pos < m_length test comes first because npos + 1 would wrap to 0. With length 5 and pos
    // 2, at starts at 3 and the body sees 2, 1, 0.
    for (uint64_t at = pos < m_length ? pos + 1 : m_length; at-- > 0;) {
        if (m_data[at] == character) {
            return at;
        }
    }
    return npos;
}

uint64_t const_string_range::find_last_of(const char* set, uint64_t pos) const noexcept
{
    if (m_length == 0) {
        return npos;
    }
    for (uint64_t at = pos < m_length ? pos + 1 : m_length; at-- > 0;) {
        if (NulOrCharInSet(set, m_data[at])) {
            return at;
        }
    }
    return npos;
}

uint64_t const_string_range::find_last_not_of(const char* set, uint64_t pos) const noexcept
{
    if (m_length == 0) {
        return npos;
    }
    for (uint64_t at = pos < m_length ? pos + 1 : m_length; at-- > 0;) {
        if (!NulOrCharInSet(set, m_data[at])) {
            return at;
        }
    }
    return npos;
}

const_string_range const_string_range::substr(uint64_t pos, uint64_t count) const
{
    if (pos > m_length) {
        throw std::out_of_range("string_range::substr");
    }
    const uint64_t available = m_length - pos;
    return const_string_range(m_data + pos, count < available ? count : available);
}

void StreamWriteCString(std::ostream& stream, const_string_range text)
{
    // Unformatted output: NUL bytes are written too, and the stream's width and fill do not apply.
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::ostream& operator<<(std::ostream& stream, const_string_range text)
{
    StreamWriteCString(stream, text);
    return stream;
}

} // namespace zov
