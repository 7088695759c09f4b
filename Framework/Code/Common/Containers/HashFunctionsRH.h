#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// Hash functions and equalities of the Robin-Hood containers. A hash returns an
// unsigned 64-bit value; the container reduces it modulo its bucket count.
// String-keyed tables may also be searched by a std::string_view range: the
// range hashes like the text of the same bytes and equals a stored text only
// when that text has exactly the range's length and bytes.

namespace zov {

inline constexpr uint64_t kStringHashRHSalt = 0x9e3779b9u;

// One character of the string hash. The character and the salt are summed
// apart from h, and the barrier keeps the compiler from folding them back into
// the chain through h: four dependent steps per character instead of five.
inline uint64_t StringHashStepRH(uint64_t h, char character)
{
    uint64_t c = static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(character))) + kStringHashRHSalt;
#if defined(__GNUC__)
    asm("" : "+r"(c));
#endif
    return h ^ (((h << 6) + c) + (h >> 2));
}

// Boost's hash_combine applied character by character, each character taken as
// a signed byte (bytes 0x80..0xFF add negative values). Stored tables and saved
// orders depend on it, so it must not change.
inline uint64_t StringHashRH(const char* data, uint64_t length)
{
    uint64_t h = 0;
    for (uint64_t i = 0; i < length; ++i) {
        h = StringHashStepRH(h, data[i]);
    }
    return h;
}

// The same hash over a NUL-terminated text.
inline uint64_t StringHashRH(const char* text)
{
    uint64_t h = 0;
    for (; *text != '\0'; ++text) {
        h = StringHashStepRH(h, *text);
    }
    return h;
}

// True when the NUL-terminated text has exactly the range's length and bytes
// (a range with an embedded NUL never matches). Reads no further than the
// text's terminator.
inline bool TextEqualsRangeRH(const char* text, std::string_view range)
{
    return ::strnlen(text, range.size() + 1) == range.size() &&
           (range.empty() || std::memcmp(text, range.data(), range.size()) == 0);
}

template <class Key>
struct HashRH;

// Integer ids: the key's bits read as unsigned and widened to 64 bits.
template <class Key>
requires std::integral<Key>
struct HashRH<Key>
{
    uint64_t operator()(Key key) const { return static_cast<uint64_t>(static_cast<std::make_unsigned_t<Key>>(key)); }
};

// NUL-terminated texts, which the table does not own.
template <>
struct HashRH<const char*>
{
    uint64_t operator()(const char* text) const { return StringHashRH(text); }
    uint64_t operator()(std::string_view range) const { return StringHashRH(range.data(), range.size()); }
};

template <>
struct HashRH<std::string>
{
    uint64_t operator()(const std::string& text) const { return StringHashRH(text.data(), text.size()); }
    uint64_t operator()(std::string_view range) const { return StringHashRH(range.data(), range.size()); }
    uint64_t operator()(const char* text) const { return StringHashRH(text); }
};

// Equality by operator== (integer ids, strings, handles compared by pointer).
template <class Key>
struct EqualRH
{
    template <class Other>
    bool operator()(const Key& stored, const Other& key) const
    {
        return stored == key;
    }
};

// NUL-terminated texts compare by content.
template <>
struct EqualRH<const char*>
{
    // Interned names are one pointer per text, so the same pointer settles it at once.
    bool operator()(const char* stored, const char* key) const
    {
        return stored == key || std::strcmp(stored, key) == 0;
    }
    bool operator()(const char* stored, std::string_view range) const { return TextEqualsRangeRH(stored, range); }
};

} // namespace zov
