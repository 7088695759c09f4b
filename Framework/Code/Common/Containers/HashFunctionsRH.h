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

// The high and low halves of the full 128-bit product, folded together: one
// multiplication that mixes every bit of both factors into the result.
inline uint64_t FoldedProductRH(uint64_t a, uint64_t b)
{
    __extension__ typedef unsigned __int128 Wide;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

inline uint64_t LoadWordRH(const char* data)
{
    uint64_t word;
    std::memcpy(&word, data, sizeof(word));
    return word;
}

inline uint64_t LoadHalfWordRH(const char* data)
{
    uint32_t half;
    std::memcpy(&half, data, sizeof(half));
    return half;
}

// The containers' text hash, eight bytes a read. Texts of up to sixteen bytes
// (nearly every name) take two reads that may overlap and two multiplications;
// longer ones fold sixteen bytes per multiplication. Its values live only in
// memory: nothing may store them or depend on the order they give a table.
inline uint64_t StringHashRH(const char* data, uint64_t length)
{
    constexpr uint64_t kSeed = 0x9E3779B97F4A7C15ull;
    constexpr uint64_t kOdd = 0xBF58476D1CE4E5B9ull;
    uint64_t seed = kSeed;
    uint64_t first = 0;
    uint64_t last = 0;
    if (length <= 16) {
        if (length >= 4) {
            // 4..7 bytes: the first and last four, twice; 8..16: the four
            // quarters, the middle ones overlapping for shorter texts.
            const uint64_t inner = (length >> 3) << 2;
            first = (LoadHalfWordRH(data) << 32) | LoadHalfWordRH(data + inner);
            last = (LoadHalfWordRH(data + length - 4) << 32) | LoadHalfWordRH(data + length - 4 - inner);
        } else if (length > 0) {
            const auto byte = [data](uint64_t i) { return static_cast<uint64_t>(static_cast<uint8_t>(data[i])); };
            first = (byte(0) << 16) | (byte(length >> 1) << 8) | byte(length - 1);
        }
    } else {
        const char* block = data;
        for (uint64_t left = length; left > 16; left -= 16, block += 16) {
            seed = FoldedProductRH(LoadWordRH(block) ^ kOdd, LoadWordRH(block + 8) ^ seed);
        }
        first = LoadWordRH(data + length - 16);
        last = LoadWordRH(data + length - 8);
    }
    const uint64_t mixed = FoldedProductRH(kOdd ^ length, FoldedProductRH(first ^ kOdd, last ^ seed));
    // Folded to 32 bits: the tables reduce a 32-bit hash with two multiplications
    // instead of four, and 2^32 values are plenty for names.
    return (mixed ^ (mixed >> 32)) & 0xffffffffu;
}

// The same hash over a NUL-terminated text.
inline uint64_t StringHashRH(const char* text)
{
    return StringHashRH(text, std::strlen(text));
}

inline constexpr uint64_t kByteStringHashRHSalt = 0x9e3779b9u;

// One character of the byte hash. The character and the salt are summed apart
// from h, and the barrier keeps the compiler from folding them back into the
// chain through h: four dependent steps per character instead of five.
inline uint64_t ByteStringHashStepRH(uint64_t h, char character)
{
    uint64_t c =
        static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(character))) + kByteStringHashRHSalt;
#if defined(__GNUC__)
    asm("" : "+r"(c));
#endif
    return h ^ (((h << 6) + c) + (h >> 2));
}

// The older text hash, one character at a time: Boost's hash_combine applied
// character by character, each character taken as a signed byte (bytes
// 0x80..0xFF add negative values). Kept, unchanged, only for the tables whose
// iteration order reaches a file or a seeded outcome (see ByteHashRH); slower
// than StringHashRH, so nothing else should use it.
inline uint64_t ByteStringHashRH(const char* data, uint64_t length)
{
    uint64_t h = 0;
    for (uint64_t i = 0; i < length; ++i) {
        h = ByteStringHashStepRH(h, data[i]);
    }
    return h;
}

// The same hash over a NUL-terminated text.
inline uint64_t ByteStringHashRH(const char* text)
{
    uint64_t h = 0;
    for (; *text != '\0'; ++text) {
        h = ByteStringHashStepRH(h, *text);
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

// True when the two byte ranges are equal. Names of up to sixteen bytes (nearly
// all of them) are compared in at most two pairs of loads that may overlap, with
// no call: a table hit on a text key then costs the hash and this alone.
inline bool BytesEqualRH(const char* a, uint64_t aLength, const char* b, uint64_t bLength)
{
    if (aLength != bLength) {
        return false;
    }
    const uint64_t n = aLength;
    if (n >= 8) {
        if (n > 16) {
            return std::memcmp(a, b, n) == 0;
        }
        return ((LoadWordRH(a) ^ LoadWordRH(b)) | (LoadWordRH(a + n - 8) ^ LoadWordRH(b + n - 8))) == 0;
    }
    if (n >= 4) {
        return ((LoadHalfWordRH(a) ^ LoadHalfWordRH(b)) | (LoadHalfWordRH(a + n - 4) ^ LoadHalfWordRH(b + n - 4))) ==
               0;
    }
    // 1..3 bytes: the first, middle and last cover them all.
    return n == 0 || (a[0] == b[0] && a[n >> 1] == b[n >> 1] && a[n - 1] == b[n - 1]);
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

// The byte hash as a container hash for text keys (std::string, NUL-terminated
// texts, ranges). Only for tables whose iteration order is written to a file or
// decides a seeded outcome, which must stay as earlier builds had them.
struct ByteHashRH
{
    uint64_t operator()(std::string_view range) const { return ByteStringHashRH(range.data(), range.size()); }
    uint64_t operator()(const char* text) const { return ByteStringHashRH(text); }
    uint64_t operator()(const std::string& text) const { return ByteStringHashRH(text.data(), text.size()); }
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

// Owned texts compare by length and bytes, inline (see BytesEqualRH).
template <>
struct EqualRH<std::string>
{
    bool operator()(const std::string& stored, const std::string& key) const
    {
        return BytesEqualRH(stored.data(), stored.size(), key.data(), key.size());
    }
    bool operator()(const std::string& stored, std::string_view key) const
    {
        return BytesEqualRH(stored.data(), stored.size(), key.data(), key.size());
    }
    bool operator()(const std::string& stored, const char* key) const { return stored == key; }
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
