#pragma once

#include "PooledObjectThreadSafe.h"

#include <cstddef>
#include <cstdint>

namespace zov {

// Adds pooled arrays: every distinct array allocation size gets a pool of its
// own, whose chunks start at one slot. Each slot begins with a small header
// recording its size, so delete[] finds the pool without being told the size.
//
// Slot layout: [padding 8][slot size, u64][array...]. The size sits in the 8
// bytes right before the array; the header is 16 bytes rather than 8 only
// because slots are 16-byte aligned and the array must stay aligned for any
// fundamental type (max_align_t is 16 here).
class PooledObjectArraysThreadSafe : public PooledObjectThreadSafe
{
public:
    // Bytes in front of the array: the slot size, padded so that the array
    // keeps the alignment of any fundamental type.
    static constexpr std::size_t kArrayHeaderSize = alignof(std::max_align_t) > sizeof(uint64_t)
                                                        ? alignof(std::max_align_t)
                                                        : sizeof(uint64_t);
    // Where the slot size lies, counted back from the array's first byte.
    static constexpr std::size_t kSlotSizeOffset = sizeof(uint64_t);

    // Throws std::bad_alloc when the pool can get no memory.
    static void* operator new[](std::size_t size);
    static void operator delete[](void* pointer) noexcept;
};

} // namespace zov
