#include "ScrambleStream.h"

namespace zov {

namespace {

// The z half of Random's generator: z' = 18000 * (z mod 2^16) + z / 2^16. A value's
// low byte is z's low byte, since w is shifted up by 16 bits.
constexpr uint32_t kMultiplier = 18000u;
// For 0 < z < p the step is exactly z' = 18000 * z mod p, so a stream can be
// started n steps ahead with one modular power instead of n steps.
constexpr uint64_t kModulus = uint64_t{kMultiplier} * 65536u - 1u;

constexpr uint32_t Step(uint32_t z)
{
    return kMultiplier * (z & 0xFFFFu) + (z >> 16);
}

uint32_t Ahead(uint32_t z, uint64_t steps)
{
    uint64_t result = z;
    uint64_t power = kMultiplier;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u) {
            result = result * power % kModulus;
        }
        power = power * power % kModulus;
    }
    return static_cast<uint32_t>(result);
}

// Independent streams, each over its own slice: their steps overlap in the
// processor where one stream would wait on every multiply.
constexpr uint64_t kStreams = 8;
constexpr uint64_t kSmallest = 1024;

} // namespace

void XorScrambleStream(uint8_t* bytes, uint64_t length, uint32_t z, [[maybe_unused]] uint32_t w)
{
    uint64_t i = 0;
    // Outside (0, p) the jump does not hold: step until inside. 0 and multiples of p
    // never get there and take the plain loop to the end.
    while (i < length && (z == 0 || z >= kModulus)) {
        z = Step(z);
        bytes[i++] ^= static_cast<uint8_t>(z);
    }
    if (length - i >= kSmallest) {
        const uint64_t slice = (length - i) / kStreams;
        uint32_t state[kStreams];
        uint8_t* start[kStreams];
        state[0] = z;
        start[0] = bytes + i;
        const uint32_t jump = Ahead(1, slice);
        for (uint64_t s = 1; s < kStreams; ++s) {
            state[s] = static_cast<uint32_t>(uint64_t{state[s - 1]} * jump % kModulus);
            start[s] = start[s - 1] + slice;
        }
        for (uint64_t k = 0; k < slice; ++k) {
            for (uint64_t s = 0; s < kStreams; ++s) {
                state[s] = Step(state[s]);
                start[s][k] ^= static_cast<uint8_t>(state[s]);
            }
        }
        z = state[kStreams - 1];
        i += slice * kStreams;
    }
    for (; i < length; ++i) {
        z = Step(z);
        bytes[i] ^= static_cast<uint8_t>(z);
    }
}

} // namespace zov
