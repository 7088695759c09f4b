#include "IDebugDraw.h"

#include <atomic>

namespace zov {

namespace {

// Read from any thread (allocators draw when they fail), set by the main thread.
std::atomic<IDebugDraw*> g_currentDebugDraw{nullptr};

} // namespace

IDebugDraw::~IDebugDraw() = default;

IDebugDraw* GetCurrentDebugDraw()
{
    return g_currentDebugDraw.load(std::memory_order_acquire);
}

void SetCurrentDebugDraw(IDebugDraw* debugDraw)
{
    g_currentDebugDraw.store(debugDraw, std::memory_order_release);
}

} // namespace zov
