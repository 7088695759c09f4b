#include "FramePacer.h"

#include "FrameClock.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

// A clock that moves only when told: by each sleep (plus the wake-up's
// lateness), by each frame's cost and by each pass's event polling.
class FakeLoopTime final : public ILoopTime
{
public:
    double Now() override
    {
        ++reads;
        return now;
    }
    void Sleep(double seconds) override
    {
        ++sleeps;
        slept += seconds;
        now += seconds + wakeLateness;
    }

    double now = 1000.0;
    double wakeLateness = 0.0;
    int reads = 0;
    int sleeps = 0;
    double slept = 0.0;
};

// Seconds one pass of the loop takes to poll the window's events.
constexpr double kPollCost = 0.00002;

// The program's loop on the fake time for the given seconds: poll, a frame
// when one is due, idle. Returns the frames run.
int RunLoop(FramePacer& pacer, FakeLoopTime& time, double seconds, double frameCost)
{
    int frames = 0;
    const double end = time.now + seconds;
    while (time.now < end) {
        time.now += kPollCost;
        pacer.RunFrameIfDue(FramePacer::Mode::Paced, [&](double) {
            ++frames;
            time.now += frameCost;
        });
        pacer.IdleUntilFrameNearlyDue();
    }
    return frames;
}

TEST(FramePacer, PacedFramesKeepToTheRefreshRateWhenTheSwapDoesNotBlock)
{
    struct Case
    {
        double setting;   // System.MaxFramesPerSecond
        double refresh;   // the display's, 0 unknown
        double frameCost; // seconds a frame takes, swap included (no VSync: little)
        double lateness;  // how late each sleep wakes
        int minFrames;    // in one second
        int maxFrames;
    };
    const Case cases[] = {
        // The still screen on a virtual display: the cap, not the machine, sets the pace.
        {120, 0, 0.001, 0.0, 58, 60},
        {120, 60, 0.0001, 0.0001, 58, 60},
        {0, 60, 0.0, 0.0, 58, 60},
        {120, 144, 0.002, 0.0001, 115, 120},
        {30, 144, 0.002, 0.0, 29, 30},
        // Frames slower than the cap run back to back, never sleeping.
        {120, 60, 0.025, 0.0, 39, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.setting << " fps on " << c.refresh << " Hz, frames of " << c.frameCost);
        FrameClock clock(FrameClock::CapToRefreshRate(c.setting, c.refresh), 10, 60);
        FakeLoopTime time;
        time.wakeLateness = c.lateness;
        FramePacer pacer(clock, time);
        const int frames = RunLoop(pacer, time, 1.0, c.frameCost);
        EXPECT_GE(frames, c.minFrames);
        EXPECT_LE(frames, c.maxFrames);
        // Between frames the loop sleeps instead of spinning: awake only for
        // the frames and the polling of the wake-up margin.
        const double awake = 1.0 - time.slept - time.sleeps * c.lateness;
        EXPECT_LE(awake, frames * (c.frameCost + FramePacer::kWakeMarginSeconds + 2 * kPollCost) + 0.001);
    }
}

TEST(FramePacer, FixedStepRunsAFrameEveryPassWithoutTheClock)
{
    FrameClock clock(FrameClock::CapToRefreshRate(120, 60), 10, 60);
    FakeLoopTime time;
    FramePacer pacer(clock, time);
    const int readsAtStart = time.reads;
    int frames = 0;
    for (int pass = 0; pass < 500; ++pass) {
        EXPECT_TRUE(pacer.RunFrameIfDue(FramePacer::Mode::FixedStep, [&](double frameTime) {
            ++frames;
            EXPECT_DOUBLE_EQ(frameTime, 1.0 / 60);
        }));
    }
    // 500 frames in no time at all: a seeded run never waits for the wall clock.
    EXPECT_EQ(frames, 500);
    EXPECT_EQ(time.reads, readsAtStart);
    EXPECT_EQ(time.sleeps, 0);

    FrameClock unlimited(60, 10, 0);
    EXPECT_DOUBLE_EQ(FramePacer::FixedFrameTime(unlimited), FramePacer::kCaptureFrameTime);
}

TEST(FramePacer, CaptureRunsAFrameOfTheCaptureTimeEveryPass)
{
    FrameClock clock(60, 10, 60);
    FakeLoopTime time;
    FramePacer pacer(clock, time);
    for (int pass = 0; pass < 10; ++pass) {
        EXPECT_TRUE(pacer.RunFrameIfDue(FramePacer::Mode::Capture, [](double frameTime) {
            EXPECT_DOUBLE_EQ(frameTime, FramePacer::kCaptureFrameTime);
        }));
    }
}

TEST(FramePacer, AClockThatGoesBackStartsCountingAgain)
{
    FrameClock clock(60, 10, 60);
    FakeLoopTime time;
    FramePacer pacer(clock, time);
    const auto noFrame = [](double) { FAIL() << "no frame is due"; };
    time.now -= 5.0;
    EXPECT_FALSE(pacer.RunFrameIfDue(FramePacer::Mode::Paced, noFrame));
    // Counted from the step back, not from the old reference five seconds ahead.
    time.now += 0.010;
    EXPECT_FALSE(pacer.RunFrameIfDue(FramePacer::Mode::Paced, noFrame));
    time.now += 0.010;
    double ran = 0.0;
    EXPECT_TRUE(pacer.RunFrameIfDue(FramePacer::Mode::Paced, [&](double frameTime) { ran = frameTime; }));
    EXPECT_NEAR(ran, 0.020, 1e-9);
}

} // namespace
} // namespace zov
