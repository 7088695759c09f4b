#include "FrameClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zov {
namespace {

TEST(FrameClock, DerivesFrameTimesFromTheRates)
{
    struct Case
    {
        double maxFps;
        double minFps;
        double ups;
        double minimumFrameTime;
        double maximumFrameTime; // <0: infinite
        double updateStep;       // <0: infinite
    };
    const Case cases[] = {
        // The cap is raised above the floor: 1/101, not 1/60.
        {60, 100, 50, 1.0 / 101, 1.0 / 100, 1.0 / 50},
        {120, 10, 60, 1.0 / 120, 1.0 / 10, 1.0 / 60},
        // No cap: 1000 frames a second at most, never more.
        {0, 10, 60, 1.0 / 1000, 1.0 / 10, 1.0 / 60},
        {5000, 10, 60, 1.0 / 1000, 1.0 / 10, 1.0 / 60},
        // No floor: no limit on a frame's time; no update rate: one update per frame.
        {120, 0, 0, 1.0 / 120, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.maxFps << " / " << c.minFps << " / " << c.ups);
        const FrameClock clock(c.maxFps, c.minFps, c.ups);
        EXPECT_DOUBLE_EQ(clock.GetMinimumFrameTime(), c.minimumFrameTime);
        if (c.maximumFrameTime < 0) {
            EXPECT_TRUE(std::isinf(clock.GetMaximumFrameTime()));
        } else {
            EXPECT_DOUBLE_EQ(clock.GetMaximumFrameTime(), c.maximumFrameTime);
        }
        if (c.updateStep < 0) {
            EXPECT_TRUE(std::isinf(clock.GetUpdateStep()));
        } else {
            EXPECT_DOUBLE_EQ(clock.GetUpdateStep(), c.updateStep);
        }
    }
}

// Runs one frame and returns the step lengths it ran.
std::vector<double> RunFrame(FrameClock& clock, double elapsed)
{
    std::vector<double> steps;
    const double frameTime = clock.CapFrameTime(elapsed);
    if (!clock.IsFrameDue(frameTime)) {
        return steps;
    }
    clock.BeginFrame(frameTime);
    while (clock.TakeStep()) {
        steps.push_back(clock.GetStep());
    }
    return steps;
}

TEST(FrameClock, SpendsTheAccumulatorInFixedStepsAndCarriesTheRest)
{
    FrameClock clock(120, 10, 50);
    const std::vector<double> steps = RunFrame(clock, 0.05);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_DOUBLE_EQ(steps[0], 0.02);
    EXPECT_NEAR(clock.GetAccumulator(), 0.01, 1e-12);
    EXPECT_NEAR(clock.GetInterpolationAlpha(), 0.5, 1e-9);

    // The carried time joins the next frame: 0.01 + 0.015 runs one step.
    EXPECT_EQ(RunFrame(clock, 0.015).size(), 1u);
    EXPECT_NEAR(clock.GetAccumulator(), 0.005, 1e-12);
}

TEST(FrameClock, CapsAStallAndSkipsFramesBelowTheMinimum)
{
    FrameClock clock(120, 10, 60);
    // A 2-second stall counts as 0.1 s: six steps, not 120.
    EXPECT_DOUBLE_EQ(clock.CapFrameTime(2.0), 0.1);
    EXPECT_EQ(RunFrame(clock, 2.0).size(), 6u);

    FrameClock quick(120, 10, 60);
    EXPECT_FALSE(quick.IsFrameDue(1.0 / 200));
    EXPECT_FALSE(quick.IsFrameDue(1.0 / 120)); // strictly more than the minimum
    EXPECT_TRUE(quick.IsFrameDue(1.0 / 100));
    EXPECT_TRUE(RunFrame(quick, 1.0 / 200).empty());
    EXPECT_DOUBLE_EQ(quick.GetAccumulator(), 0.0);
}

TEST(FrameClock, WithoutAnUpdateRateEachFrameRunsOneStepOfItsWholeTime)
{
    FrameClock clock(120, 10, 0);
    const std::vector<double> steps = RunFrame(clock, 0.03);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_DOUBLE_EQ(steps[0], 0.03);
    EXPECT_DOUBLE_EQ(clock.GetAccumulator(), 0.0);
    EXPECT_DOUBLE_EQ(clock.GetInterpolationAlpha(), 1.0);
}

TEST(FrameClock, IdlesUntilTheNextFrameIsNearlyDue)
{
    const FrameClock clock(100, 10, 60); // a frame is due after more than 10 ms
    const double nan = std::nan("");
    struct Case
    {
        double elapsed;
        double margin;
        double idle;
    };
    const Case cases[] = {
        {0.0, 0.001, 0.009},   // just after a frame: the rest less the margin
        {0.004, 0.001, 0.005}, //
        {0.004, 0.0, 0.006},   // no margin: up to the due time itself
        {0.0095, 0.001, 0.0},  // within the margin: the loop polls
        {0.01, 0.001, 0.0},    // due on the next iteration
        {0.5, 0.001, 0.0},     // late: never a sleep
        {-2.0, 0.001, 0.009},  // the counter went back: no longer than one frame
        {nan, 0.001, 0.0},     // nothing known: no sleep
        {0.0, 0.02, 0.0},      // a margin above the frame time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elapsed << " / " << c.margin);
        EXPECT_NEAR(clock.GetIdleTime(c.elapsed, c.margin), c.idle, 1e-12);
    }

    // Whatever the cap, a sleep never runs past the due time and ends at most
    // a margin before it.
    constexpr double kMargin = 0.0005;
    for (const double maxFps : {0.0, 30.0, 120.0, 5000.0}) {
        const FrameClock capped(maxFps, 10, 60);
        for (const double elapsed : {0.0, 0.0003, 0.002, 0.02}) {
            SCOPED_TRACE(::testing::Message() << maxFps << " fps, " << elapsed << " s");
            const double idle = capped.GetIdleTime(elapsed, kMargin);
            if (idle > 0.0) {
                EXPECT_FALSE(capped.IsFrameDue(elapsed + idle));
            }
            EXPECT_TRUE(capped.IsFrameDue(elapsed + idle + kMargin + 1e-9));
        }
    }
}

TEST(FrameClock, TheFrameRateNeverExceedsTheDisplaysRefreshRate)
{
    struct Case
    {
        double setting;
        double refresh;
        double cap;
    };
    const Case cases[] = {
        {120.0, 60.0, 60.0},  // a fast cap on a 60 Hz display
        {120.0, 0.0, 60.0},   // unknown refresh rate: 60
        {0.0, 144.0, 144.0},  // no cap of the setting's own
        {30.0, 144.0, 30.0},  // a lower cap holds
        {120.0, -1.0, 60.0},  // nonsense from the display counts as unknown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameClock::CapToRefreshRate(c.setting, c.refresh), c.cap) << c.setting << " " << c.refresh;
    }
}

TEST(FrameClock, NegativeRatesNeverLoopForEver)
{
    FrameClock clock(120, 10, -30);
    EXPECT_TRUE(RunFrame(clock, 0.05).empty());
}

} // namespace
} // namespace zov
