#pragma once

#include "ByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zov::fuzz {

// The fuzzer's bytes in a buffer the readers can own and share, with one zero byte
// after them for readers that want a terminator.
inline SharedByteArray CopyInput(const uint8_t* data, size_t size)
{
    SharedByteArray bytes(new uint8_t[size + 1]);
    if (size != 0) {
        std::memcpy(bytes.get(), data, size);
    }
    bytes[size] = 0;
    return bytes;
}

} // namespace zov::fuzz
