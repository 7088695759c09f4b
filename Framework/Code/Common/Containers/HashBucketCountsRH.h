#pragma once

#include <cstdint>

namespace zov {

// Bucket counts the Robin-Hood containers grow through. All are primes, so the
// modulo spreads integer ids that arrive in runs.
inline constexpr uint64_t kHashBucketCountsRH[] = {
    7,        11,       17,       29,        37,        53,        67,        79,         97,         131,
    193,      257,      389,      521,       769,       1031,      1543,      2053,       3079,       6151,
    12289,    24593,    49157,    98317,     196613,    393241,    786433,    1572869,    3145739,    6291469,
    12582917, 25165843, 50331653, 100663319, 201326611, 402653189, 805306457, 1610612741, 3221225473, 4294967291,
};

inline constexpr uint64_t kLargestHashBucketCountRH = 4294967291u;

// The first count at least as large as requested; the largest count when none is.
constexpr uint64_t HashBucketCountAtLeastRH(uint64_t requested)
{
    for (uint64_t count : kHashBucketCountsRH) {
        if (count >= requested) {
            return count;
        }
    }
    return kLargestHashBucketCountRH;
}

// The first count larger than current; 0 when there is none.
constexpr uint64_t HashBucketCountAboveRH(uint64_t current)
{
    for (uint64_t count : kHashBucketCountsRH) {
        if (count > current) {
            return count;
        }
    }
    return 0;
}

// hash % divisor without a division instruction (Lemire, Kaser and Kurz,
// "Faster remainder by direct computation"): exact for every 64-bit hash and
// divisor. The multiplier comes from MakeFastModMultiplierRH(divisor).
// A compiler extension, meant: the fast modulo needs a 128-bit product.
__extension__ typedef unsigned __int128 FastModMultiplierRH;

constexpr FastModMultiplierRH MakeFastModMultiplierRH(uint64_t divisor)
{
    return ~FastModMultiplierRH(0) / divisor + 1;
}

inline uint64_t FastModRH(uint64_t hash, FastModMultiplierRH multiplier, uint64_t divisor)
{
    const FastModMultiplierRH lowBits = multiplier * hash;
    const FastModMultiplierRH bottom = ((lowBits & ~uint64_t(0)) * divisor) >> 64;
    const FastModMultiplierRH top = (lowBits >> 64) * divisor;
    return static_cast<uint64_t>((bottom + top) >> 64);
}

// The same for a 32-bit hash and divisor, with a 64-bit multiplier from
// MakeFastMod32MultiplierRH(divisor); cheaper when both fit.
constexpr uint64_t MakeFastMod32MultiplierRH(uint32_t divisor)
{
    return ~uint64_t(0) / divisor + 1;
}

inline uint32_t FastMod32RH(uint32_t hash, uint64_t multiplier, uint32_t divisor)
{
    const uint64_t lowBits = multiplier * hash;
    return static_cast<uint32_t>((static_cast<FastModMultiplierRH>(lowBits) * divisor) >> 64);
}

} // namespace zov
