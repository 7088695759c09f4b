#include "PooledObjectArraysThreadSafe.h"

#include "ObjectPool.h"
#include "PoolRegistry.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace zov {

namespace {

constexpr uint64_t kFirstChunkSlots = 1;

} // namespace

void* PooledObjectArraysThreadSafe::operator new[](std::size_t size)
{
    if (size > std::numeric_limits<std::size_t>::max() - kArrayHeaderSize) {
        throw std::bad_alloc();
    }
    const uint64_t slotSize = size + kArrayHeaderSize;
    auto* slot = static_cast<unsigned char*>(GetPoolRegistry().GetPool(slotSize, kFirstChunkSlots)->Allocate());
    if (slot == nullptr) {
        throw std::bad_alloc();
    }
    std::memcpy(slot, &slotSize, sizeof slotSize);
    return slot + kArrayHeaderSize;
}

void PooledObjectArraysThreadSafe::operator delete[](void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    unsigned char* slot = static_cast<unsigned char*>(pointer) - kArrayHeaderSize;
    uint64_t slotSize = 0;
    std::memcpy(&slotSize, slot, sizeof slotSize);
    if (ObjectPool* pool = GetPoolRegistry().FindPool(slotSize)) {
        pool->Free(slot);
    }
}

} // namespace zov
