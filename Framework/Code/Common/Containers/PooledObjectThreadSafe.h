#pragma once

#include <cstddef>

namespace zov {

// Base of classes whose objects are created and destroyed in large numbers:
// their memory comes from the size-class pools of the process-wide
// PoolRegistry (one pool per object size, chunks of 32, 64, 128... slots)
// instead of the general heap. Any thread may create and delete them.
//
// A class deleted through a base pointer needs a virtual destructor, so that
// the sized delete sees the object's real size.
class PooledObjectThreadSafe
{
public:
    // Throws std::bad_alloc when the pool can get no memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;
};

} // namespace zov
