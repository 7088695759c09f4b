#include "FramePacer.h"

#include "FrameClock.h"

#include <cmath>

namespace zov {

FramePacer::FramePacer(FrameClock& clock, ILoopTime& time) : m_clock(clock), m_time(time), m_reference(time.Now()) {}

bool FramePacer::RunFrameIfDue(Mode mode, const std::function<void(double frameTime)>& frame)
{
    if (mode == Mode::FixedStep) {
        frame(FixedFrameTime(m_clock));
        return true;
    }
    const double now = m_time.Now();
    const double frameTime = mode == Mode::Capture ? kCaptureFrameTime : m_clock.CapFrameTime(now - m_reference);
    if (m_clock.IsFrameDue(frameTime)) {
        m_reference = now;
        frame(frameTime);
        return true;
    }
    if (frameTime < 0.0) {
        // The counter went back: start counting again from here.
        m_reference = now;
    }
    return false;
}

void FramePacer::IdleUntilFrameNearlyDue()
{
    const double idle = m_clock.GetIdleTime(m_time.Now() - m_reference, kWakeMarginSeconds);
    if (idle > 0.0) {
        m_time.Sleep(idle);
    }
}

double FramePacer::FixedFrameTime(const FrameClock& clock)
{
    // Exactly one step: the accumulator goes from 0 to the step and back to 0.
    // Without a fixed rate the frame runs one update of the capture's frame time.
    const double step = clock.GetUpdateStep();
    return std::isinf(step) ? kCaptureFrameTime : step;
}

} // namespace zov
