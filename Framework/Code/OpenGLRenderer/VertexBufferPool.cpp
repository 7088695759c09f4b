/*
 * Cycles vertex buffers between callers, a queue of waiting lists and free lists sorted by size. A
 * released buffer enters the last waiting list, moves one list forward with each
 * RecycleVertexBuffers call and lands in a free list, where AcquireVertexBuffer finds it again.
 * All of it works on one static PoolState, so the frame loop must keep recycling or released
 * buffers pile up unused.
 */
#include "VertexBufferPool.h"

#include "IDebugDraw.h"
#include "PackedColor.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "VertexBuffer.h"
#include "fpRect.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zov {

namespace {

using BufferList = std::vector<VertexBuffer*>;

struct PoolState
{
    std::array<BufferList, kVertexBufferSizeClasses> freeLists;
    // Oldest first; the last list receives the current frame's releases.
    std::vector<BufferList> inUse = std::vector<BufferList>(1);
    bool showStats = false;

    // Static teardown may run after the GL context is gone: buffers that
    // DestroyVertexBufferPool did not delete are freed without GL calls.
    ~PoolState()
    {
        auto abandon = [](BufferList& list) {
            for (VertexBuffer* buffer : list) {
                buffer->Abandon();
                delete buffer;
            }
        };
        for (BufferList& list : inUse) {
            abandon(list);
        }
        for (BufferList& list : freeLists) {
            abandon(list);
        }
    }
};

// Constructed on first use with one waiting list, so acquiring and releasing work even before
// InitVertexBufferPool.
PoolState& Pool()
{
    static PoolState pool;
    return pool;
}

// Copies the highest set bit of n - 1 into every lower bit, then adds one. For 300, 299 fills up
// to 511 and gives 512; starting from n - 1 keeps an exact power such as 512 unchanged.
uint64_t NextPowerOfTwo(uint64_t n)
{
    if (n == 0) {
        return 0;
    }
    uint64_t p = n - 1;
    p |= p >> 1;
    p |= p >> 2;
    p |= p >> 4;
    p |= p >> 8;
    p |= p >> 16;
    p |= p >> 32;
    return p + 1;
}

int FloorLog2Wide(uint64_t n)
{
    // Starting at -1 makes zero give -1, while 512 takes ten shifts and gives 9.
    int k = -1;
    while (n != 0) {
        n >>= 1;
        ++k;
    }
    return k;
}

void DrawStats()
{
    IDebugDraw* draw = GetCurrentDebugDraw();
    if (draw == nullptr || GetScreenCount() == 0) {
        return;
    }
    const VertexBufferPoolStats stats = GetVertexBufferPoolStats();
    const fpRect& visible = GetLastScreenLayout().visibleRect;
    const std::string lines[] = {"Total: " + std::to_string(stats.total), "Waiting: " + std::to_string(stats.waiting),
                                 "Memory: " + std::to_string(stats.memory)};
    float y = visible.y + 100.0f;
    for (const std::string& line : lines) {
        draw->DrawMessage(line, fpRect(visible.x + 160.0f, y, 1000.0f, 1000.0f), 8, GetWhiteColor(), 0.0f);
        y += 20.0f;
    }
}

} // namespace

int GetVertexBufferSizeClass(uint64_t bytes)
{
    // 300 bytes round up to 512, whose logarithm 9 gives class 2. Anything up to 128 bytes, zero
    // included, is raised to 7 and shares class 0.
    return std::max(FloorLog2Wide(NextPowerOfTwo(bytes)), 7) - 7;
}

void InitVertexBufferPool(int framesToWait)
{
    PoolState& pool = Pool();
    // Buffers still waiting join the first list so none is lost.
    BufferList pending;
    for (BufferList& list : pool.inUse) {
        pending.insert(pending.end(), list.begin(), list.end());
    }
    pool.inUse.assign(static_cast<size_t>(std::max(framesToWait, 1)), BufferList());
    // In the front list they are recycled by the very next RecycleVertexBuffers call, however many
    // lists there are now.
    pool.inUse.front() = std::move(pending);
}

VertexBuffer* AcquireVertexBuffer(unsigned size)
{
    const int sizeClass = GetVertexBufferSizeClass(size);
    if (sizeClass < kVertexBufferSizeClasses) {
        BufferList& list = Pool().freeLists[static_cast<size_t>(sizeClass)];
        if (!list.empty()) {
            VertexBuffer* buffer = list.back();
            list.pop_back();
            return buffer;
        }
    }
    return new VertexBuffer(static_cast<size_t>(NextPowerOfTwo(size)));
}

void ReleaseVertexBuffer(VertexBuffer* buffer)
{
    if (buffer != nullptr) {
        Pool().inUse.back().push_back(buffer);
    }
}

void RecycleVertexBuffers()
{
    PoolState& pool = Pool();
    // Drawn before the lists move, so the waiting count still includes the buffers about to be
    // freed.
    if (pool.showStats) {
        DrawStats();
    }
    BufferList& oldest = pool.inUse.front();
    for (VertexBuffer* buffer : oldest) {
        // Classed by present capacity, since an upload may have changed it after the buffer was
        // acquired: one grown to 600 bytes goes to class 3, not back to class 2.
        const int sizeClass = GetVertexBufferSizeClass(buffer->GetCapacity());
        if (sizeClass < kVertexBufferSizeClasses) {
            pool.freeLists[static_cast<size_t>(sizeClass)].push_back(buffer);
        } else {
            delete buffer; // beyond the largest class: not worth keeping
        }
    }
    oldest.clear();
    // The swaps carry the emptied front list to the back and move the others one place forward.
    // With three lists, a released buffer is freed by the third call after its release.
    for (size_t k = 1; k < pool.inUse.size(); ++k) {
        std::swap(pool.inUse[k], pool.inUse[k - 1]);
    }
}

void DestroyVertexBufferPool()
{
    PoolState& pool = Pool();
    for (BufferList& list : pool.inUse) {
        for (VertexBuffer* buffer : list) {
            delete buffer;
        }
        // Clearing matters as much as deleting: the PoolState destructor walks the same lists and
        // would otherwise touch freed buffers.
        list.clear();
    }
    for (BufferList& list : pool.freeLists) {
        for (VertexBuffer* buffer : list) {
            delete buffer;
        }
        list.clear();
    }
}

VertexBufferPoolStats GetVertexBufferPoolStats()
{
    const PoolState& pool = Pool();
    VertexBufferPoolStats stats;
    auto add = [&stats](const BufferList& list) {
        stats.total += list.size();
        for (const VertexBuffer* buffer : list) {
            stats.memory += buffer->GetCapacity();
        }
    };
    for (const BufferList& list : pool.inUse) {
        add(list);
        stats.waiting += list.size();
    }
    for (const BufferList& list : pool.freeLists) {
        add(list);
    }
    return stats;
}

bool& GetVertexBufferPoolStatsFlag()
{
    return Pool().showStats;
}

} // namespace zov
