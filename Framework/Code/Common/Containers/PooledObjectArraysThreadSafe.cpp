/*
 * Serves array new and delete from the size-class pools. new[] requests the array plus a header
 * and records that total in the header; delete[] reads it back to find the same pool.
 */
#include "PooledObjectArraysThreadSafe.h"

#include "ObjectPool.h"
#include "PoolRegistry.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace zov {

namespace {

constexpr uint64_t kArrayFirstChunkSlots = 1;

static_assert(PooledObjectArraysThreadSafe::kArrayHeaderSize % alignof(std::max_align_t) == 0);
static_assert(PooledObjectArraysThreadSafe::kArrayHeaderSize >= PooledObjectArraysThreadSafe::kSlotSizeOffset);

} // namespace

void* PooledObjectArraysThreadSafe::operator new[](std::size_t size)
{
    // Without this check the addition below could wrap to a tiny slot size.
    if (size > std::numeric_limits<std::size_t>::max() - kArrayHeaderSize) {
        throw std::bad_alloc();
    }
    const uint64_t slotSize = size + kArrayHeaderSize;
    auto* slot = static_cast<unsigned char*>(GetPoolRegistry().GetPool(slotSize, kArrayFirstChunkSlots)->Allocate());
    if (slot == nullptr) {
        throw std::bad_alloc();
    }
    unsigned char* array = slot + kArrayHeaderSize;
    // For a 100-byte request and a 16-byte header, slotSize is 116, stored in bytes 8 to 15 of the
    // slot, and the array starts at byte 16.
    std::memcpy(array - kSlotSizeOffset, &slotSize, sizeof slotSize);
    return array;
}

void PooledObjectArraysThreadSafe::operator delete[](void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    auto* array = static_cast<unsigned char*>(pointer);
    uint64_t slotSize = 0;
    std::memcpy(&slotSize, array - kSlotSizeOffset, sizeof slotSize);
    // The pool must get back the slot's start, not the array's.
    unsigned char* slot = array - kArrayHeaderSize;
    if (ObjectPool* pool = GetPoolRegistry().FindPool(slotSize)) {
        pool->Free(slot);
    }
}

} // namespace zov
