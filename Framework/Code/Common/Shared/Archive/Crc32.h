#pragma once

#include <cstdint>

namespace zov {

// The CRC-32 of ISO/IEC 3309 and ITU-T V.42 (the zlib and PNG checksum) of
// length bytes at data. Each call starts afresh; 0 bytes give 0.
uint32_t Crc32(const void* data, uint64_t length);

} // namespace zov
