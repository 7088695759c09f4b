/*
 * Runs scripted Set and Update calls on BlockingRequests and checks m_current after each one. In
 * these scripts a changed level starts a countdown of two, and the second Update after the last
 * change brings m_current to the highest level asked for. A script shares one object, so a step's
 * expected value depends on the steps before it.
 */
#include "BlockingRequests.h"

#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

// One step of a sequence: a Set (slot, level) or, with slot -1, an Update; then the
// expected Current.
struct Step
{
    int32_t slot;
    int32_t level;
    int32_t current;
};

constexpr int32_t kUpdate = -1;

void RunSteps(BlockingRequests& requests, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (step.slot == kUpdate) {
            requests.Update();
        } else {
            requests.Set(step.slot, step.level);
        }
        EXPECT_EQ(requests.m_current, step.current) << "step " << i;
    }
}

TEST(BlockingRequests, ARequestTakesEffectTwoUpdatesAfterTheLastChange)
{
    BlockingRequests requests;
    RunSteps(requests, {{0, 2, 0}, {kUpdate, 0, 0}, {kUpdate, 0, 2}, {kUpdate, 0, 2}});
}

TEST(BlockingRequests, AWithdrawnRequestLowersOnlyTwoUpdatesAfterTheLastChange)
{
    BlockingRequests requests;
    requests.m_current = 1;
    // The request for 2 is withdrawn after one update, so the value goes from 1 to 0 without
    // passing through 2.
    RunSteps(requests, {{0, 2, 1}, {kUpdate, 0, 1}, {0, 0, 1}, {kUpdate, 0, 1}, {kUpdate, 0, 0}});
}

TEST(BlockingRequests, CurrentIsTheHighestSlotAndAnUnchangedLevelDoesNothing)
{
    BlockingRequests requests;
    RunSteps(requests, {{1, 1, 0}, {2, 2, 0}, {kUpdate, 0, 0}, {kUpdate, 0, 2}, {2, 2, 2}, {kUpdate, 0, 2}});
    EXPECT_EQ(requests.m_countdown, 0);
    // A negative level counts as no request: slot 1 still asks for 1, so two updates later the
    // value drops from 2 to 1.
    RunSteps(requests, {{2, -4, 2}, {kUpdate, 0, 2}, {kUpdate, 0, 1}});

    requests.Set(1, 0);
    requests.Reset();
    EXPECT_EQ(requests.m_current, 0);
    EXPECT_EQ(requests.m_levels[1], 0);
    EXPECT_EQ(requests.m_countdown, 2); // a reset lets the running countdown go on
}

} // namespace
} // namespace zov
