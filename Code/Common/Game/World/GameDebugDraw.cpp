#include "GameDebugDraw.h"

#include "Assert.h"
#include "IDebugDraw.h"

#include <atomic>

namespace zov {

namespace {

// Overlays may be queued from worker threads while the main thread installs.
std::atomic<IDebugDraw*> s_gameDebugDraw{nullptr};

} // namespace

IDebugDraw& GetGameDebugDraw()
{
    IDebugDraw* draw = s_gameDebugDraw.load(std::memory_order_acquire);
    ASSERT_RELEASE(draw != nullptr, "The game's debug drawing does not exist");
    return *draw;
}

IDebugDraw* FindGameDebugDraw()
{
    return s_gameDebugDraw.load(std::memory_order_acquire);
}

void SetGameDebugDraw(IDebugDraw* draw)
{
    s_gameDebugDraw.store(draw, std::memory_order_release);
}

} // namespace zov
