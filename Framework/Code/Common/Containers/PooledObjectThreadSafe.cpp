/*
 * Routes single-object new and delete to the pool of the object's exact size. delete must
 * therefore receive the size new was given, and a null from the pool becomes std::bad_alloc.
 */
#include "PooledObjectThreadSafe.h"

#include "ObjectPool.h"
#include "PoolRegistry.h"

#include <new>

namespace zov {

namespace {

constexpr uint64_t kFirstChunkSlots = 32;

} // namespace

void* PooledObjectThreadSafe::operator new(std::size_t size)
{
    void* slot = GetPoolRegistry().GetPool(size, kFirstChunkSlots)->Allocate();
    if (slot == nullptr) {
        throw std::bad_alloc();
    }
    return slot;
}

void PooledObjectThreadSafe::operator delete(void* pointer, std::size_t size) noexcept
{
    // The pool exists: the object was allocated from it.
    if (ObjectPool* pool = GetPoolRegistry().FindPool(size)) {
        pool->Free(pointer);
    }
}

} // namespace zov
