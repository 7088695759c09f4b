#include "Crc32.h"

#include <zlib.h>

namespace zov {

uint32_t Crc32(const void* data, uint64_t length)
{
    if (length == 0) {
        return 0;
    }
    // zlib computes the same reflected 0xEDB88320 register, several bytes a step.
    return static_cast<uint32_t>(crc32_z(0, static_cast<const Bytef*>(data), static_cast<z_size_t>(length)));
}

} // namespace zov
