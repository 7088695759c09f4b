/*
 * Hands out fixed-size memory slots cut from larger chunks and takes them back through a list
 * threaded through the free slots themselves. Allocate pops the head of that list and turns to
 * AddChunk when the list is empty; Free pushes onto it. Chunks carry no count of their own free
 * slots, so ReleaseFreeMemory walks the list to find out which chunks are wholly free. AddChunk
 * and FreeChunks do not lock: their callers hold the mutex, except for the destructor.
 */
#include "ObjectPool.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace zov {

namespace {

// A free slot holds the link to the next free slot in its first bytes.
void*& NextFree(void* slot)
{
    return *static_cast<void**>(slot);
}

uint64_t StrideFor(uint64_t slotSize)
{
    constexpr uint64_t kAlign = alignof(std::max_align_t);
    // A slot must at least hold the free-list link. With an alignment of 16, a slot size of 20
    // gives (20 + 15) / 16 * 16 = 32, and a size of 1 is first raised to 8 and then rounded to 16.
    const uint64_t size = std::max<uint64_t>(slotSize, sizeof(void*));
    if (size > std::numeric_limits<uint64_t>::max() - (kAlign - 1)) {
        return 0; // no chunk can ever be allocated
    }
    return (size + kAlign - 1) / kAlign * kAlign;
}

} // namespace

// A request for zero initial slots becomes one, since doubling zero would never give a chunk any
// slots. m_nextSlots reads m_initialSlots, so the latter must stay declared first in the class.
ObjectPool::ObjectPool(uint64_t slotSize, uint64_t initialSlots)
    : m_slotSize(slotSize)
    , m_stride(StrideFor(slotSize))
    , m_initialSlots(std::max<uint64_t>(initialSlots, 1))
    , m_nextSlots(m_initialSlots)
{
}

ObjectPool::~ObjectPool()
{
    FreeChunks();
}

void* ObjectPool::Allocate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A successful AddChunk leaves at least one slot on the list, so the head read below is not
    // null.
    if (m_freeList == nullptr && !AddChunk()) {
        return nullptr;
    }
    void* slot = m_freeList;
    m_freeList = NextFree(slot);
    ++m_liveCount;
    return slot;
}

void ObjectPool::Free(void* slot)
{
    if (slot == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The link overwrites the first bytes of the slot, so the object in it must already be
    // destroyed.
    NextFree(slot) = m_freeList;
    m_freeList = slot;
    --m_liveCount;
}

bool ObjectPool::AddChunk()
{
    // The order of the tests matters: the zero check protects the division, and the division
    // proves that the product on the next line cannot wrap. The last test matters where size_t is
    // narrower than 64 bits.
    if (m_stride == 0 || m_nextSlots > std::numeric_limits<uint64_t>::max() / m_stride ||
        m_nextSlots * m_stride > std::numeric_limits<std::size_t>::max()) {
        return false;
    }
    const uint64_t bytes = m_nextSlots * m_stride;
    auto* memory = static_cast<unsigned char*>(::operator new(static_cast<std::size_t>(bytes), std::nothrow));
    if (memory == nullptr) {
        return false;
    }
    // The chunk is recorded before its slots reach the free list, so a failure here can return the
    // memory with the pool unchanged.
    try {
        m_chunks.push_back({memory, m_nextSlots});
    } catch (const std::bad_alloc&) {
        ::operator delete(memory);
        return false;
    }
    // Thread the slots in address order in front of the (empty) free list.
    for (uint64_t i = m_nextSlots; i-- > 0;) {
        // Pushing from the last slot to the first leaves the lowest address at the head. Three
        // slots with a stride of 32 are pushed at offsets 64, 32, 0 and handed out as 0, 32, 64.
        void* slot = memory + i * m_stride;
        NextFree(slot) = m_freeList;
        m_freeList = slot;
    }
    // Growth advances only after success, so a failed request is retried at the same size. The
    // count stops doubling once that would overflow.
    m_nextSlots = m_nextSlots > std::numeric_limits<uint64_t>::max() / 2 ? m_nextSlots : m_nextSlots * 2;
    return true;
}

void ObjectPool::ReleaseFreeMemory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nextSlots = m_initialSlots;
    if (m_chunks.empty() || m_freeList == nullptr) {
        return;
    }
    // Count the free slots of each chunk, found by address.
    std::vector<std::pair<unsigned char*, size_t>> byAddress;
    byAddress.reserve(m_chunks.size());
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        byAddress.emplace_back(m_chunks[i].memory, i);
    }
    std::sort(byAddress.begin(), byAddress.end());
    const auto chunkOf = [&](void* slot) {
        auto* address = static_cast<unsigned char*>(slot);
        // The chunk count is larger than any chunk index, so a slot at the very start of a chunk
        // still sorts after that chunk's entry. With chunks at 1000 and 5000, slot 5000 is
        // searched as {5000, 2}, lands past {5000, 1}, and the entry before it is the right chunk.
        auto after = std::upper_bound(byAddress.begin(), byAddress.end(), std::make_pair(address, m_chunks.size()));
        return std::prev(after)->second;
    };
    std::vector<uint64_t> freeSlots(m_chunks.size(), 0);
    for (void* slot = m_freeList; slot != nullptr; slot = NextFree(slot)) {
        ++freeSlots[chunkOf(slot)];
    }
    std::vector<bool> release(m_chunks.size(), false);
    bool any = false;
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        release[i] = freeSlots[i] == m_chunks[i].slots;
        any = any || release[i];
    }
    if (!any) {
        return;
    }
    std::vector<Chunk> kept;
    // Reserved before anything is unlinked or deleted, so the push_back calls below cannot run out
    // of memory halfway.
    kept.reserve(m_chunks.size());
    // Drop the released chunks' slots from the free list, keeping its order.
    void** link = &m_freeList;
    // link is the place that points to the slot under test: m_freeList or the first bytes of the
    // last kept slot. Unlinking must finish before any chunk is deleted, because the links lie
    // inside the chunks.
    while (*link != nullptr) {
        if (release[chunkOf(*link)]) {
            *link = NextFree(*link);
        } else {
            link = &NextFree(*link);
        }
    }
    for (size_t i = 0; i < m_chunks.size(); ++i) {
        if (release[i]) {
            ::operator delete(m_chunks[i].memory);
        } else {
            kept.push_back(m_chunks[i]);
        }
    }
    m_chunks = std::move(kept);
}

void ObjectPool::PurgeMemory()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FreeChunks();
    m_nextSlots = m_initialSlots;
}

// The list head is cleared too, since it would otherwise point into freed chunks.
void ObjectPool::FreeChunks()
{
    for (const Chunk& chunk : m_chunks) {
        ::operator delete(chunk.memory);
    }
    m_chunks.clear();
    m_freeList = nullptr;
}

bool ObjectPool::IsEmpty() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_liveCount == 0;
}

uint64_t ObjectPool::LiveCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_liveCount;
}

uint64_t ObjectPool::ChunkCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chunks.size();
}

// Lists the chunks oldest first, an order that ReleaseFreeMemory preserves.
std::vector<uint64_t> ObjectPool::ChunkSlotCounts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint64_t> counts;
    for (const Chunk& chunk : m_chunks) {
        counts.push_back(chunk.slots);
    }
    return counts;
}

uint64_t ObjectPool::NextChunkSlots() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nextSlots;
}

} // namespace zov
