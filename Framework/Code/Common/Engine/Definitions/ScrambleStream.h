#pragma once

#include <cstdint>

namespace zov {

// XORs each byte with the low 8 bits of the next value of a multiply-with-carry
// generator started at (z, w): the same bytes as Random(z, w).XorLowBytes, several
// times faster on large buffers. Only z reaches the low 8 bits, so w plays no part.
void XorScrambleStream(uint8_t* bytes, uint64_t length, uint32_t z, uint32_t w);

} // namespace zov
