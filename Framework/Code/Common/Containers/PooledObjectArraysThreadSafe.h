#pragma once

#include "PooledObjectThreadSafe.h"

#include <cstddef>

namespace zov {

// Adds pooled arrays: every distinct array allocation size gets a pool of its
// own, whose chunks start at one slot. Each slot begins with a small header
// recording its size, so delete[] finds the pool without being told the size.
class PooledObjectArraysThreadSafe : public PooledObjectThreadSafe
{
public:
    // Bytes in front of the array: the slot size, padded so that the array
    // keeps the alignment of any fundamental type.
    static constexpr std::size_t kArrayHeaderSize = alignof(std::max_align_t);

    // Throws std::bad_alloc when the pool can get no memory.
    static void* operator new[](std::size_t size);
    static void operator delete[](void* pointer) noexcept;
};

} // namespace zov
