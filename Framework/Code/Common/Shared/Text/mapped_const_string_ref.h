#pragma once

#include "HashFunctionsRH.h"
#include "SharedEmptyText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>

namespace zov {

class const_string_range;
class mapped_const_string_ref;

// Interning: the handle of a text, stored in the intern table on first use.
// An empty text gives the shared empty handle without touching the table.
// Any thread may call these; they fail only by running out of memory.
mapped_const_string_ref InternString(const char* text);
mapped_const_string_ref InternString(const std::string& text);
mapped_const_string_ref InternString(const const_string_range& range);
// The bytes need no terminator. An interned name is NUL-terminated text, so
// the range is taken up to its first NUL byte.
mapped_const_string_ref InternString(const char* data, uint64_t length);

// Sets handle to the interned text equal to literal; when there is none yet,
// enters the literal's own address without copying. The literal must live for
// the whole run (static initialisers of constant handles use this form).
void InternLiteral(mapped_const_string_ref& handle, const char* literal);

// An interned name: one pointer to NUL-terminated text owned by the intern
// table, which never moves or frees it while the program runs. Equal texts
// share one pointer, so handles compare by address. The default handle points
// to the shared empty text. Copying, comparing and reading a handle need no
// lock.
class mapped_const_string_ref
{
public:
    constexpr mapped_const_string_ref() noexcept = default;

    const char* c_str() const noexcept { return m_text; }
    const char* data() const noexcept { return m_text; }
    bool empty() const noexcept { return m_text[0] == '\0'; }
    uint64_t length() const noexcept { return std::strlen(m_text); }

    friend bool operator==(mapped_const_string_ref lhs, mapped_const_string_ref rhs) noexcept
    {
        return lhs.m_text == rhs.m_text;
    }

private:
    explicit constexpr mapped_const_string_ref(const char* interned) noexcept : m_text(interned) {}

    friend mapped_const_string_ref InternString(const char* text);
    friend mapped_const_string_ref InternString(const char* data, uint64_t length);
    friend void InternLiteral(mapped_const_string_ref& handle, const char* literal);

    const char* m_text = kSharedEmptyText;
};

// Writes the characters up to the terminator (names in messages).
void StreamWriteCString(std::ostream& stream, mapped_const_string_ref text);
std::ostream& operator<<(std::ostream& stream, mapped_const_string_ref text);

// As a key a handle hashes its characters and compares by pointer.
template <>
struct HashRH<mapped_const_string_ref>
{
    uint64_t operator()(mapped_const_string_ref key) const { return StringHashRH(key.c_str()); }
};

} // namespace zov

// The byte hash: standard sets of names are saved in their iteration order (the
// campaign's name sets), so this hash must give the order earlier builds wrote.
template <>
struct std::hash<zov::mapped_const_string_ref>
{
    size_t operator()(zov::mapped_const_string_ref key) const noexcept { return zov::ByteStringHashRH(key.c_str()); }
};
