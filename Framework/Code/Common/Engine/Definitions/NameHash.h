#pragma once

#include <cstdint>
#include <cstring>

namespace zov {

// A quick hash of a definition text, a word at a time with a final mix. Kept apart
// from the containers' text hash, which goes a character at a time and is fixed
// by stored data; nothing stores this one.
inline uint64_t HashDefinitionText(const char* data, uint64_t length)
{
    constexpr uint64_t kMultiplier = 0xFF51AFD7ED558CCDull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
    for (; length >= 8; data += 8, length -= 8) {
        uint64_t word;
        std::memcpy(&word, data, 8);
        h = (h ^ word) * kMultiplier;
        h ^= h >> 32;
    }
    if (length != 0) {
        uint64_t word = 0;
        std::memcpy(&word, data, length);
        h = (h ^ word) * kMultiplier;
    }
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

} // namespace zov
