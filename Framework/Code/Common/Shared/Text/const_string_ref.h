#pragma once

#include "HashFunctionsRH.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>

namespace zov {

// A non-owning pointer to NUL-terminated text, compared by content: the
// argument type of lookups by name. The text must outlive the reference and
// must not be null.
class const_string_ref
{
public:
    constexpr const_string_ref() noexcept = default;
    const_string_ref(const char* text) noexcept : m_text(text) {}
    // Valid while the string lives unchanged.
    const_string_ref(const std::string& text) noexcept : m_text(text.c_str()) {}
    const_string_ref(mapped_const_string_ref text) noexcept : m_text(text.c_str()) {}

    const char* c_str() const noexcept { return m_text; }
    bool empty() const noexcept { return m_text[0] == '\0'; }
    uint64_t length() const noexcept { return std::strlen(m_text); }

    friend bool operator==(const_string_ref lhs, const_string_ref rhs) noexcept
    {
        return std::strcmp(lhs.m_text, rhs.m_text) == 0;
    }

private:
    const char* m_text = kSharedEmptyText;
};

// Writes the characters up to the terminator (names in messages).
void StreamWriteCString(std::ostream& stream, const_string_ref text);
std::ostream& operator<<(std::ostream& stream, const_string_ref text);

template <>
struct HashRH<const_string_ref>
{
    uint64_t operator()(const_string_ref key) const { return StringHashRH(key.c_str()); }
};

} // namespace zov

// The byte hash: standard sets of names are saved in their iteration order (the
// campaign's name sets), so this hash must give the order earlier builds wrote.
template <>
struct std::hash<zov::const_string_ref>
{
    size_t operator()(zov::const_string_ref key) const noexcept { return zov::ByteStringHashRH(key.c_str()); }
};
