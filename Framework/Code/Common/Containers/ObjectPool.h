#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace zov {

// One size class of pooled memory: fixed-size slots carved from chunks. The
// first chunk holds initialSlots slots and every further chunk twice as many
// as the one before, without limit. Free slots form a singly linked list
// (last freed, first reused). Memory goes back to the system only through
// ReleaseFreeMemory (chunks with no live slot) and PurgeMemory.
//
// Slots are aligned for any fundamental type. Every member takes the pool's
// mutex, so any thread may allocate and free.
class ObjectPool
{
public:
    ObjectPool(uint64_t slotSize, uint64_t initialSlots);
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A free slot, adding a chunk when there is none; null when no memory
    // could be obtained (the live count is then unchanged).
    void* Allocate();

    // Returns a slot of this pool to the front of the free list. A null slot
    // is ignored without taking the lock.
    void Free(void* slot);

    // Returns every chunk none of whose slots is live to the system, and
    // starts chunk growth again from the first chunk's slot count.
    void ReleaseFreeMemory();

    // Returns every chunk to the system. Only for a pool without live slots.
    void PurgeMemory();

    bool IsEmpty() const;

    uint64_t SlotSize() const { return m_slotSize; }

    // Figures for diagnostics and tests.
    uint64_t LiveCount() const;
    uint64_t ChunkCount() const;
    std::vector<uint64_t> ChunkSlotCounts() const;
    uint64_t NextChunkSlots() const;

private:
    struct Chunk
    {
        unsigned char* memory;
        uint64_t slots;
    };

    bool AddChunk();
    void FreeChunks();

    const uint64_t m_slotSize;
    const uint64_t m_stride;
    const uint64_t m_initialSlots;
    mutable std::mutex m_mutex;
    uint64_t m_nextSlots;
    uint64_t m_liveCount = 0;
    void* m_freeList = nullptr;
    std::vector<Chunk> m_chunks;
};

} // namespace zov
