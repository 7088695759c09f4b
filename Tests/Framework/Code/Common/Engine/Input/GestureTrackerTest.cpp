/*
 * Feeds made-up touch reports to a GestureTracker and checks the taps, holds, swipes, drags,
 * pinches and pans it derives from them. The tests advance the clock through Update, report
 * fingers through TouchesBegan, TouchesMoved and TouchesEnded, and then read the results back.
 * Where a result lasts for a single step, it has to be read after the report that causes it and
 * before the next Update. Time passes only through Update, so no test waits for a real clock.
 */
#include "GestureTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

// A power of two, so the clock sums exactly and the time limits compare cleanly.
constexpr float kGestureStep = 0.0625f;

using Points = std::vector<fpVector2>;

// One step as a touch platform would run it: the clock first, then the reports.
class GestureTrackerTest : public ::testing::Test
{
protected:
    void Step() { m_tracker.Update(kGestureStep); }

    // gtest builds a new fixture for each test, so no finger, gesture or clock time carries over
    // from one test to the next.
    GestureTracker m_tracker;
};

TEST_F(GestureTrackerTest, QuickShortTouchIsTapAndSwipeInTheSameStep)
{
    Step();
    m_tracker.TouchesBegan({{100, 100}});
    EXPECT_TRUE(m_tracker.WasPointerPressed());
    EXPECT_TRUE(m_tracker.IsPointerDown());
    Step();
    // A movement of 4 units stays within the tap limit, which the case table further down places
    // between 6 and 6.5 units.
    m_tracker.TouchesMoved({{104, 100}});
    Step();
    Step(); // 0.1875 s since the touch began
    m_tracker.TouchesEnded({{104, 100}});

    EXPECT_TRUE(m_tracker.HasTap());
    EXPECT_EQ(m_tracker.GetTapPosition(), fpVector2(104, 100));
    EXPECT_TRUE(m_tracker.HasSwipe());
    EXPECT_EQ(m_tracker.GetSwipeStart(), fpVector2(100, 100));
    EXPECT_EQ(m_tracker.GetSwipeVector(), fpVector2(4, 0));
    EXPECT_TRUE(m_tracker.WasPointerReleased());
    EXPECT_EQ(m_tracker.GetPointerReleasedPosition(), fpVector2(104, 100));
    EXPECT_TRUE(m_tracker.GetTouchPoints().empty());

    // Tap results live for one step: the next Update clears them and the tracker is idle again.
    Step();
    EXPECT_FALSE(m_tracker.HasTap());
    EXPECT_FALSE(m_tracker.IsPointerDown());
    EXPECT_FALSE(m_tracker.WasPointerPressed()) << "no finger is down any more";
    EXPECT_TRUE(m_tracker.IsIdle());
}

// Both reports arrive without an Update between them, so the touch has no duration and still
// counts as a tap. The press must not surface in the following step, when the finger is already
// gone.
TEST_F(GestureTrackerTest, TouchBeganAndEndedBetweenTwoUpdatesLeavesNoPressBehind)
{
    Step();
    m_tracker.TouchesBegan({{5, 5}});
    m_tracker.TouchesEnded({{5, 5}});
    EXPECT_TRUE(m_tracker.HasTap());
    Step();
    EXPECT_FALSE(m_tracker.IsPointerDown());
    EXPECT_FALSE(m_tracker.WasPointerPressed());
    EXPECT_TRUE(m_tracker.IsIdle());
}

TEST_F(GestureTrackerTest, TouchThatMovesTooFarOrLastsTooLongIsNoTap)
{
    struct Case
    {
        float moved;
        int steps;
        bool tap;
    };
    // Each pair of rows straddles one limit. With 2 steps the time is short enough, so distance
    // decides: 6 units is a tap, 6.5 is not. Without movement time decides: 3 steps (0.1875 s) is
    // a tap, 4 steps (0.25 s) is not.
    const Case cases[] = {{6.0f, 2, true}, {6.5f, 2, false}, {0.0f, 3, true}, {0.0f, 4, false}};
    for (const Case& c : cases) {
        GestureTracker tracker;
        tracker.Update(kGestureStep);
        tracker.TouchesBegan({{0, 0}});
        tracker.TouchesMoved({{c.moved, 0}});
        tracker.TouchesMoved({{0, 0}}); // the largest distance counts, not the last one
        for (int i = 0; i < c.steps; ++i) {
            tracker.Update(kGestureStep);
        }
        tracker.TouchesEnded({{0, 0}});
        EXPECT_EQ(tracker.HasTap(), c.tap) << "moved " << c.moved << ", steps " << c.steps;
    }
}

TEST_F(GestureTrackerTest, StillTouchReportsHoldEveryStepUntilReleased)
{
    Step();
    m_tracker.TouchesBegan({{50, 60}});
    int holdSteps = 0;
    for (int i = 0; i < 6; ++i) { // 0.375 s
        Step();
        holdSteps += m_tracker.HasHold() ? 1 : 0;
        // The index starts at 0, so i = 3 is the fourth step, 0.25 s after the touch began, while
        // i = 2 is only at 0.1875 s. Steps 3, 4 and 5 make up the three holds expected below.
        if (i >= 3) {
            EXPECT_TRUE(m_tracker.HasHold()) << "step " << i;
            EXPECT_EQ(m_tracker.GetHoldPosition(), fpVector2(50, 60));
        }
    }
    EXPECT_EQ(holdSteps, 3) << "hold begins once more than 0.2 s have passed";
    EXPECT_FALSE(m_tracker.IsIdle());
    m_tracker.TouchesEnded({{50, 60}});
    EXPECT_FALSE(m_tracker.HasTap());
    Step();
    EXPECT_FALSE(m_tracker.HasHold());
}

TEST_F(GestureTrackerTest, OneFingerDragReportsDeltasFromItsStart)
{
    Step();
    m_tracker.TouchesBegan({{10, 10}});
    m_tracker.TouchesMoved({{10, 10}}); // starts tracking
    EXPECT_FALSE(m_tracker.HasDrag());
    Step();
    m_tracker.TouchesMoved({{30, 15}});
    EXPECT_TRUE(m_tracker.HasDrag());
    EXPECT_EQ(m_tracker.GetDragPosition(), fpVector2(30, 15));
    EXPECT_EQ(m_tracker.GetDragDelta(), fpVector2(20, 5));
    EXPECT_EQ(m_tracker.GetDragStart(), fpVector2(10, 10));
    EXPECT_EQ(m_tracker.GetPointerPosition(), fpVector2(30, 15));

    Step();
    EXPECT_TRUE(m_tracker.HasDrag()) << "the drag lasts while the finger is down";
    EXPECT_EQ(m_tracker.GetDragDelta(), fpVector2(0, 0));
    // The delta is measured from the last reported position, not from the start: 31 - 30 gives 1,
    // where the start at 10 would give 21.
    m_tracker.TouchesMoved({{31, 15}});
    EXPECT_EQ(m_tracker.GetDragDelta(), fpVector2(1, 0));

    m_tracker.TouchesEnded({{31, 15}});
    EXPECT_FALSE(m_tracker.HasDrag());
    EXPECT_FALSE(m_tracker.HasTap()) << "moved too far";
}

TEST_F(GestureTrackerTest, TwoFingersMovingApartPinchAndPan)
{
    Step();
    m_tracker.TouchesBegan({{100, 100}, {200, 100}});
    EXPECT_FALSE(m_tracker.IsPointerDown()) << "two fingers are no pointer";
    m_tracker.TouchesMoved({{100, 100}, {200, 100}});
    EXPECT_TRUE(m_tracker.HasPinch());
    EXPECT_FLOAT_EQ(m_tracker.GetPinchDistance(), 100.0f);
    EXPECT_FLOAT_EQ(m_tracker.GetPinchStartDistance(), 100.0f);
    EXPECT_EQ(m_tracker.GetPinchCentreDelta(), fpVector2(0, 0)) << "the first report starts at its own centre";
    EXPECT_EQ(m_tracker.GetPanCentroid(), fpVector2(150, 100));

    float lastDistance = 100.0f;
    for (int i = 1; i <= 3; ++i) {
        Step();
        // The fingers move 10 units further out in each round, so their distance runs 120, 140,
        // 160 while the centre stays at (150, 110).
        const float spread = 10.0f * float(i);
        // Reported in the other order: the fingers are matched by nearness.
        m_tracker.TouchesMoved({{200 + spread, 110}, {100 - spread, 110}});
        ASSERT_TRUE(m_tracker.HasPinch());
        EXPECT_GT(m_tracker.GetPinchDistance(), lastDistance);
        lastDistance = m_tracker.GetPinchDistance();
        EXPECT_FLOAT_EQ(m_tracker.GetPinchStartDistance(), 100.0f);
        EXPECT_TRUE(m_tracker.HasPan());
        EXPECT_EQ(m_tracker.GetPanCentroid(), fpVector2(150, 110));
        EXPECT_EQ(m_tracker.GetPanStartCentroid(), fpVector2(150, 100));
        // The centre moves only in the first round, from (150, 100) to (150, 110); later rounds
        // spread the fingers evenly around it.
        EXPECT_EQ(m_tracker.GetPanDelta(), i == 1 ? fpVector2(0, 10) : fpVector2(0, 0));
        EXPECT_EQ(m_tracker.GetPinchCentreDelta(), i == 1 ? fpVector2(0, 10) : fpVector2(0, 0));
    }
    EXPECT_FLOAT_EQ(lastDistance, 160.0f);
    EXPECT_EQ(m_tracker.GetTouchPoints().size(), 2u);
    // Index 0 is still the finger that began at x = 100, although the reports now list it second.
    EXPECT_EQ(m_tracker.GetTouchPoints()[0].position, fpVector2(100 - 30, 110));

    m_tracker.TouchesEnded({{230, 110}, {70, 110}});
    EXPECT_FALSE(m_tracker.HasPinch());
    EXPECT_FALSE(m_tracker.HasPan());
    EXPECT_TRUE(m_tracker.GetTouchPoints().empty());
    Step();
    EXPECT_TRUE(m_tracker.IsIdle());
}

TEST_F(GestureTrackerTest, TouchPointsNotMovedForTwoSecondsAreForgotten)
{
    m_tracker.TouchesBegan({{1, 1}, {2, 2}});
    ASSERT_EQ(m_tracker.GetTouchPoints().size(), 2u);
    EXPECT_TRUE(m_tracker.GetTouchPoints()[0].fresh);
    m_tracker.Update(1.5f);
    EXPECT_FALSE(m_tracker.GetTouchPoints()[0].fresh);
    m_tracker.TouchesMoved({{2, 3}}); // the nearest point follows the report and is young again
    // The untouched point is now 2.25 s old and is dropped. The other was moved 0.75 s ago and
    // stays; it took the report because (2, 2) is 1 unit from (2, 3) and (1, 1) is about 2.2.
    m_tracker.Update(0.75f);
    ASSERT_EQ(m_tracker.GetTouchPoints().size(), 1u);
    EXPECT_EQ(m_tracker.GetTouchPoints()[0].position, fpVector2(2, 3));
}

// Checked on both axes, with a negative coordinate: (-2 + 6) / 2 = 2 and (4 + 0) / 2 = 2.
TEST(GestureTracker, MidpointLiesHalfway)
{
    EXPECT_EQ(GestureTracker::Midpoint({-2, 4}, {6, 0}), fpVector2(2, 2));
}

} // namespace
} // namespace zov
