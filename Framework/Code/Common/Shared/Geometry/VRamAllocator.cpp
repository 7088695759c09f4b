/*
 * Manages one linear range purely by offsets, without touching the memory behind them. Free spans
 * sit in two maps, by offset for merging and by size for choosing, and InsertFree and EraseFree
 * update both together. Allocate takes a span out, returns its tail if large enough and records
 * what it kept; Free looks up that record and merges the span with its free neighbours. The
 * helpers do not lock, so the public calls hold the mutex around them.
 */
#include "VRamAllocator.h"

#include "IDebugDraw.h"
#include "fpRect.h"

#include <iterator>
#include <string>

namespace zov {

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueRed = 0xFF0000FFu;
constexpr uint32_t kOpaqueGreen = 0xFF00FF00u;
constexpr int32_t kTextAnchor = 8;
constexpr float kBarWidth = 320.0f;
constexpr float kBarHeight = 40.0f;

} // namespace

VRamAllocator::VRamAllocator(int32_t id) : m_id(id) {}

void VRamAllocator::Init(uint64_t base, uint64_t size)
{
    InsertFree(base, size);
    m_base = base;
    m_total = size;
    m_freeBytes = size;
}

void VRamAllocator::Clear()
{
    m_freeByOffset.clear();
    m_freeBySize.clear();
    m_allocations.clear();
}

// Uses a remainder, not a bit mask, so alignments need not be powers of two: offset 1000 with
// alignment 48 leaves 40 and needs 8 more bytes.
uint64_t VRamAllocator::AlignPadding(uint64_t offset, uint64_t alignment)
{
    if (alignment == 0) {
        return 0;
    }
    const uint64_t remainder = offset % alignment;
    return remainder != 0 ? alignment - remainder : 0;
}

void VRamAllocator::InsertFree(uint64_t offset, uint64_t size)
{
    // One span per offset: a second span at the same offset (Init over an old
    // region) is refused, as the offset order admits no duplicates.
    if (m_freeByOffset.emplace(offset, size).second) {
        m_freeBySize.emplace(size, offset); // after any equal sizes
    }
}

void VRamAllocator::EraseFree(std::map<uint64_t, uint64_t>::iterator byOffset)
{
    // Several spans can share a size, so the offset picks the right entry. The by-offset entry
    // goes last because its iterator supplies both keys.
    auto [first, last] = m_freeBySize.equal_range(byOffset->second);
    for (auto it = first; it != last; ++it) {
        if (it->second == byOffset->first) {
            m_freeBySize.erase(it);
            break;
        }
    }
    m_freeByOffset.erase(byOffset);
}

std::multimap<uint64_t, uint64_t>::iterator VRamAllocator::ChooseSpan(uint64_t size, uint64_t alignment)
{
    if (m_freeBytes < size) {
        return m_freeBySize.end();
    }
    // Best fit that has room for any padding; the sum cannot wrap since size <= m_freeBytes.
    if (alignment <= UINT64_MAX - size) {
        auto it = m_freeBySize.lower_bound(size + alignment);
        if (it != m_freeBySize.end()) {
            return it;
        }
    }
    // Second pass for spans too small for the worst-case padding but well placed. For 100 bytes at
    // alignment 64, a span of 120 at offset 1024 needs no padding and fits. Comparing with the
    // padding first keeps the unsigned subtraction from wrapping.
    for (auto it = m_freeBySize.lower_bound(size); it != m_freeBySize.end(); ++it) {
        const uint64_t padding = AlignPadding(it->second, alignment);
        if (it->first >= padding && it->first - padding >= size) {
            return it;
        }
    }
    return m_freeBySize.end();
}

uint64_t VRamAllocator::Allocate(uint64_t size, uint64_t alignment)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (alignment == 0) {
        alignment = 1;
    }
    const auto chosen = ChooseSpan(size, alignment);
    if (chosen == m_freeBySize.end()) {
        // The mutex is already held and is not recursive, so the unlocked variant is needed here.
        DrawDebugLocked();
        return 0;
    }
    // Copied out first, because EraseFree invalidates the chosen iterator.
    const uint64_t spanOffset = chosen->second;
    const uint64_t spanSize = chosen->first;
    EraseFree(m_freeByOffset.find(spanOffset));

    const uint64_t padding = AlignPadding(spanOffset, alignment);
    const uint64_t result = spanOffset + padding;
    // For 100 bytes at alignment 64 from the span {1000, 1000}, padding is 24, the result 1024 and
    // the rest 876. The rest goes back as {1124, 876} and the record keeps {1000, 124}.
    const uint64_t rest = spanSize - size - padding;
    uint64_t taken = spanSize;
    if (rest >= kMinSplit) {
        InsertFree(result + size, rest);
        taken = size + padding;
    }
    m_allocations[result] = Allocation{spanOffset, taken};
    m_freeBytes -= taken;
    return result;
}

bool VRamAllocator::CanAllocate(uint64_t size, uint64_t alignment)
{
    // The answer holds only until the lock is released; another thread may take the span before a
    // following Allocate.
    std::lock_guard<std::mutex> lock(m_mutex);
    return ChooseSpan(size, alignment == 0 ? 1 : alignment) != m_freeBySize.end();
}

void VRamAllocator::Free(uint64_t offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto record = m_allocations.find(offset);
    if (record == m_allocations.end()) {
        return;
    }
    uint64_t start = record->second.start;
    uint64_t size = record->second.size;
    m_allocations.erase(record);
    // Only the returned bytes are added, padding included; the neighbours merged below are already
    // counted as free.
    m_freeBytes += size;

    // Absorbs free spans that begin exactly where this one ends: {1000, 124} followed by {1124,
    // 876} becomes {1000, 1000}.
    for (auto next = m_freeByOffset.lower_bound(start); next != m_freeByOffset.end() && next->first == start + size;
         next = m_freeByOffset.lower_bound(start)) {
        size += next->second;
        EraseFree(next);
    }
    // Then grows downwards while the preceding free span ends exactly at start.
    for (auto next = m_freeByOffset.lower_bound(start); next != m_freeByOffset.begin();
         next = m_freeByOffset.lower_bound(start)) {
        const auto before = std::prev(next);
        if (before->first + before->second != start) {
            break;
        }
        start = before->first;
        size += before->second;
        EraseFree(before);
    }
    InsertFree(start, size);
}

uint64_t VRamAllocator::GetLargestFreeSpan()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The raw size, before any padding, so an aligned request of this size may still fail.
    return m_freeBySize.empty() ? 0 : m_freeBySize.rbegin()->first;
}

void VRamAllocator::DrawDebug()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DrawDebugLocked();
}

void VRamAllocator::DrawDebugLocked()
{
    IDebugDraw* draw = GetCurrentDebugDraw();
    if (!draw) {
        return;
    }
    const float textX = float(m_id) * 110.0f + 80.0f;
    const auto message = [&](const std::string& text, float y) {
        draw->DrawMessage(text, fpRect(textX, y, 1000.0f, 1000.0f), kTextAnchor, kOpaqueWhite, 0.0f);
    };
    message("VRam " + std::to_string(m_id), 35.0f);
    message("total: " + std::to_string(m_total), 50.0f);
    message("free: " + std::to_string(m_freeBytes), 65.0f);
    message("spans: " + std::to_string(m_freeByOffset.size()), 80.0f);
    message("allocs: " + std::to_string(m_allocations.size()), 95.0f);

    if (m_total == 0) {
        return; // no bar for an empty region
    }
    const float barY = float(m_id) * 60.0f + 120.0f;
    const auto bar = [&](uint64_t start, uint64_t size, uint32_t color) {
        // Spans below the base (from an earlier Init) would wrap; they start the bar.
        const double offset = start >= m_base ? double(start - m_base) : 0.0;
        const float x = float(offset * kBarWidth / double(m_total));
        // One unit narrower than its share, so that adjacent spans stay distinguishable.
        const float w = float(double(size) * kBarWidth / double(m_total)) - 1.0f;
        draw->DrawFilledRect(fpRect(x, barY, w, kBarHeight), color, 0.0f);
    };
    for (const auto& [offset, allocation] : m_allocations) {
        bar(allocation.start, allocation.size, kOpaqueRed);
    }
    for (const auto& [offset, size] : m_freeByOffset) {
        bar(offset, size, kOpaqueGreen);
    }
}

} // namespace zov
