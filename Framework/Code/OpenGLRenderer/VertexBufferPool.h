#pragma once

#include <cstddef>
#include <cstdint>

// The per-frame pool of GL array buffers that batch flushes draw from. Free
// buffers sit in power-of-two size classes (class k holds capacities up to
// 2^(k + 7) bytes, classes 0 to 17, so up to 16 MiB); released buffers wait a
// number of frames before reuse so that no store the GL may still read is
// re-specified. Main thread only, no locks.
//
// A buffer handed out by AcquireVertexBuffer belongs to the caller until it
// is passed to ReleaseVertexBuffer; the pool owns it again from then on.

namespace zov {

class VertexBuffer;

constexpr int kVertexBufferSizeClasses = 18;

// The size class of a byte count: max(floor(log2(next power of two)), 7) - 7.
// Counts above 16 MiB give classes beyond the pool's lists.
int GetVertexBufferSizeClass(uint64_t bytes);

// Creates framesToWait in-use lists (at least one; one before any call).
void InitVertexBufferPool(int framesToWait);
// The most recently returned buffer of the size's class, or a new one of the
// size raised to a power of two. Its capacity may still be below size (an
// earlier upload re-specified it); VertexBuffer::Upload grows it. Requests
// above the largest class get a buffer of their own, deleted when recycled.
VertexBuffer* AcquireVertexBuffer(unsigned size);
void ReleaseVertexBuffer(VertexBuffer* buffer);
// Once per frame before rendering: returns the oldest waiting buffers to the
// free lists and rotates the waiting lists.
void RecycleVertexBuffers();
// Deletes every buffer the pool holds; the GL context must still exist.
void DestroyVertexBufferPool();

struct VertexBufferPoolStats
{
    size_t total = 0;    // buffers in all lists
    size_t waiting = 0;  // buffers in the in-use lists
    uint64_t memory = 0; // sum of all their capacities, bytes
};
VertexBufferPoolStats GetVertexBufferPoolStats();

// The debug toggle "vbpool" (category "perf"): while set, RecycleVertexBuffers
// shows the statistics through the current view's debug drawing. Off unless a
// debug menu binds and sets it.
bool& GetVertexBufferPoolStatsFlag();

} // namespace zov
