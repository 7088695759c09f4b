/*
 * Turns the three rates into periods, then spends frame time in update steps. A frame calls
 * BeginFrame once, TakeStep until it returns false, and then GetInterpolationAlpha for what is
 * left. That rest stays in m_accumulator for the next frame.
 */
#include "FrameClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zov {

namespace {

constexpr double kHighestFrameRate = 1000.0;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kUnknownRefreshRate = 60.0;

} // namespace

FrameClock::FrameClock(double maxFramesPerSecond, double minFramesPerSecond, double updatesPerSecond)
{
    // The maximum rate is raised to at least the minimum plus 1, so a capped frame time can still
    // exceed the minimum frame time. Maximum 30 with minimum 60 gives 1/61 s against a cap of 1/60
    // s.
    m_minimumFrameTime =
        maxFramesPerSecond == 0.0
            ? 1.0 / kHighestFrameRate
            : 1.0 / std::min(std::max(minFramesPerSecond + 1.0, maxFramesPerSecond), kHighestFrameRate);
    m_maximumFrameTime = minFramesPerSecond == 0.0 ? kInfinity : 1.0 / minFramesPerSecond;
    m_updateStep = updatesPerSecond == 0.0 ? kInfinity : 1.0 / updatesPerSecond;
}

double FrameClock::CapToRefreshRate(double maxFramesPerSecond, double refreshRate)
{
    const double refresh = refreshRate > 0.0 ? refreshRate : kUnknownRefreshRate;
    return maxFramesPerSecond > 0.0 ? std::min(maxFramesPerSecond, refresh) : refresh;
}

double FrameClock::CapFrameTime(double elapsed) const
{
    return std::min(m_maximumFrameTime, elapsed);
}

double FrameClock::GetIdleTime(double elapsed, double margin) const
{
    const double idle = m_minimumFrameTime - std::max(elapsed, 0.0) - margin;
    // Also 0 for a NaN.
    return idle > 0.0 ? idle : 0.0;
}

void FrameClock::BeginFrame(double frameTime)
{
    // With 60 updates per second, 0.035 s on an empty accumulator gives two steps and an alpha of
    // 0.1.
    m_accumulator += frameTime;
    m_frameStep = std::isinf(m_updateStep) ? m_accumulator : m_updateStep;
}

bool FrameClock::TakeStep()
{
    // A step of 0 (an infinite update step on an empty accumulator) never runs:
    // the loop below would not end.
    if (m_frameStep <= 0.0 || m_accumulator < m_frameStep) {
        return false;
    }
    m_accumulator -= m_frameStep;
    return true;
}

double FrameClock::GetInterpolationAlpha() const
{
    return std::isinf(m_updateStep) ? 1.0 : m_accumulator / m_updateStep;
}

} // namespace zov
