#pragma once

#include <functional>

namespace zov {

class FrameClock;

// The time the main loop paces itself by, in seconds from any fixed start.
// The program's reads the performance counter and sleeps the thread; a
// test's is a fake that only counts.
class ILoopTime
{
public:
    virtual ~ILoopTime() = default;
    virtual double Now() = 0;
    virtual void Sleep(double seconds) = 0;
};

// When the main loop runs a frame and how long it idles between frames.
//
// A paced frame runs once more than the clock's minimum frame time has passed
// since the last one started, so the clock's cap holds whether or not the
// buffer swap blocks; between frames the loop sleeps until a margin before
// the next one is due instead of polling a core away. Capture runs a frame of
// the capture's frame time on every pass; fixed step runs a frame of one
// update step on every pass and never reads the time, so a seeded run plays
// the same however fast the machine is. The caller decides whether to idle.
//
// Holds references to the clock and the time, which must outlive it. Main
// thread only.
class FramePacer
{
public:
    enum class Mode
    {
        Paced,
        Capture,
        FixedStep,
    };

    FramePacer(FrameClock& clock, ILoopTime& time);

    // Calls frame(frameTime) when a frame is due in this mode; true when it did.
    bool RunFrameIfDue(Mode mode, const std::function<void(double frameTime)>& frame);
    // Sleeps until the next paced frame is nearly due; no sleep when it is.
    void IdleUntilFrameNearlyDue();

    // The frame time of a fixed-step frame: one update step, or the capture's
    // frame time when the update rate is unlimited.
    static double FixedFrameTime(const FrameClock& clock);
    // The frame time of a capture frame: a little over a 60 Hz frame.
    static constexpr double kCaptureFrameTime = 0.016683351;
    // The idle sleep wakes this much before the next frame is due, so that a
    // late wake-up rarely delays the frame; the loop polls through the rest.
    static constexpr double kWakeMarginSeconds = 0.00025;

private:
    FrameClock& m_clock;
    ILoopTime& m_time;
    double m_reference; // the time the last frame started
};

} // namespace zov
