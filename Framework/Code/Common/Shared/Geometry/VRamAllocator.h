#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <unordered_map>

namespace zov {

// Hands out aligned byte ranges (spans) of one linear region, such as a block
// of video memory, by offset: best fit with room for alignment, splitting off
// remainders of 128 bytes or more, and coalescing neighbours on Free.
//
// Allocate returns 0 when nothing fits, so a region that starts at offset 0
// cannot tell its first allocation from a failure: give it a base above 0.
// An alignment of 0 counts as 1.
//
// Threads: Allocate, CanAllocate, Free, GetLargestFreeSpan and DrawDebug lock
// the allocator's mutex; Init and Clear do not and must not overlap any other call.
class VRamAllocator
{
public:
    // A remainder smaller than this stays with the allocation.
    static constexpr uint64_t kMinSplit = 128;

    explicit VRamAllocator(int32_t id);

    // Adds the free span {base, size} (earlier spans stay) and resets the totals.
    void Init(uint64_t base, uint64_t size);
    // Forgets every free span and every allocation.
    void Clear();

    // Bytes that raise offset to a multiple of alignment.
    static uint64_t AlignPadding(uint64_t offset, uint64_t alignment);

    // The aligned offset of a new span of size bytes, or 0 when nothing fits
    // (after drawing the debug view).
    uint64_t Allocate(uint64_t size, uint64_t alignment);
    bool CanAllocate(uint64_t size, uint64_t alignment);
    // Returns the span handed out at offset; an offset that is not handed out
    // (never, or freed already) is ignored.
    void Free(uint64_t offset);
    uint64_t GetLargestFreeSpan();

    // Draws the totals and a bar of the region on the current debug drawing,
    // for one frame; does nothing without one.
    void DrawDebug();

    // Totals, for callers that watch the region; not locked (read between calls).
    uint64_t GetFreeBytes() const { return m_freeBytes; }
    size_t GetFreeSpanCount() const { return m_freeByOffset.size(); }
    size_t GetAllocationCount() const { return m_allocations.size(); }

private:
    struct Allocation
    {
        uint64_t start; // of the span taken, before padding
        uint64_t size;  // bytes taken, padding included
    };

    // The span to take for the request, or end() of m_freeBySize.
    std::multimap<uint64_t, uint64_t>::iterator ChooseSpan(uint64_t size, uint64_t alignment);
    void InsertFree(uint64_t offset, uint64_t size);
    void EraseFree(std::map<uint64_t, uint64_t>::iterator byOffset);
    void DrawDebugLocked();

    // Free spans in two orders: offset -> size (offsets unique) and size ->
    // offset (equal sizes in insertion order). Always the same spans.
    std::map<uint64_t, uint64_t> m_freeByOffset;
    std::multimap<uint64_t, uint64_t> m_freeBySize;
    std::unordered_map<uint64_t, Allocation> m_allocations;
    uint64_t m_base = 0;
    uint64_t m_total = 0;
    uint64_t m_freeBytes = 0;
    std::mutex m_mutex;
    int32_t m_id = 0;
};

} // namespace zov
