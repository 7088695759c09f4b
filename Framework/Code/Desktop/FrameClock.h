#pragma once

namespace zov {

// The timing rules of the main loop: when a frame runs, how many fixed
// update steps it runs and how far the render is between two steps.
//
// A frame runs once more than the minimum frame time has passed since the
// last one (so the maximum frame rate is a cap, at most 1000). Its elapsed
// time is capped by the maximum frame time (1 / minimum frame rate): after a
// stall the game slows down instead of running a long burst of steps. The
// elapsed time feeds an accumulator that is spent in fixed steps of
// 1 / update rate; what is left over is the interpolation alpha. An update
// rate of 0 makes the step infinite: each frame then runs one update with all
// the accumulated time.
//
// A plain value, used by the main loop on the main thread.
class FrameClock
{
public:
    // The three rates of the settings System.MaxFramesPerSecond,
    // System.MinFramesPerSecond and System.UpdatesPerSecond.
    FrameClock(double maxFramesPerSecond, double minFramesPerSecond, double updatesPerSecond);

    double GetMinimumFrameTime() const { return m_minimumFrameTime; }
    // Infinite when the minimum frame rate is 0.
    double GetMaximumFrameTime() const { return m_maximumFrameTime; }
    // Infinite when the update rate is 0.
    double GetUpdateStep() const { return m_updateStep; }

    // The elapsed seconds since the last frame, capped by the maximum frame time.
    double CapFrameTime(double elapsed) const;
    // Whether a frame of that (capped) time runs.
    bool IsFrameDue(double frameTime) const { return frameTime > m_minimumFrameTime; }
    // How long the loop may sleep, elapsed seconds after the last frame, and
    // still wake margin seconds before the next frame is due: 0 when that
    // frame is due or nearly so. A negative elapsed time (the counter went
    // back) counts as none.
    double GetIdleTime(double elapsed, double margin) const;

    // A frame that runs: adds its time to the accumulator and fixes the
    // frame's step length (the accumulator itself when the step is infinite).
    void BeginFrame(double frameTime);
    // True, taking one step's time from the accumulator, while a step is due.
    bool TakeStep();
    // The step length of this frame's steps, seconds.
    double GetStep() const { return m_frameStep; }
    double GetAccumulator() const { return m_accumulator; }
    // The fraction of a step accumulated but not yet run; 1 with an infinite step.
    double GetInterpolationAlpha() const;

    // The frame-rate cap the loop runs at: the setting's cap (0 for none),
    // never above the display's refresh rate, so a loop without a blocking
    // swap (VSync off, a virtual display) draws no frame nobody sees. A
    // refresh rate of 0 (unknown) counts as 60.
    static double CapToRefreshRate(double maxFramesPerSecond, double refreshRate);

private:
    double m_minimumFrameTime;
    double m_maximumFrameTime;
    double m_updateStep;
    double m_accumulator = 0.0;
    double m_frameStep = 0.0;
};

} // namespace zov
