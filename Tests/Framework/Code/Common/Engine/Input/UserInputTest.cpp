/*
 * Checks the per-step record of named actions: trigger bits, an analogue amount, availability and
 * a repeat timer. Sources write into it during a step, queries read it, and EndStep drops what
 * belongs to that step, so a held key must be reported anew each time. The Peek queries leave the
 * bits alone, while queries such as WasPressed consume them for the rest of the step. Actions
 * reported through HoldAction follow their own rule: EndStep itself notices when the reports stop
 * and turns that into a release.
 */
#include "UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr float kUserInputStep = 1.0f / 60.0f;

TEST(UserInput, QueriesOfUntouchedActionsCreateNothing)
{
    UserInput input;
    // Starts at a nonzero value so that the check below proves a failed query writes 0 and does
    // not just leave the variable alone.
    uint32_t triggers = 99;
    EXPECT_FALSE(input.IsDown("fire"));
    EXPECT_FALSE(input.WasPressed("fire"));
    EXPECT_FALSE(input.GetTriggers("fire", triggers));
    EXPECT_EQ(triggers, 0u);
    EXPECT_FALSE(input.PeekTriggers("fire", triggers));
    EXPECT_FALSE(input.IsAnalogue("fire"));
    EXPECT_EQ(input.GetValue("fire"), 0.0f);
    EXPECT_TRUE(input.GetActions().empty());
    EXPECT_TRUE(input.IsIdle());

    // Making actions available does create their records.
    input.SetAvailableActions({"fire", "jump"});
    EXPECT_EQ(input.GetActions().size(), 2u);
    EXPECT_TRUE(input.IsAvailable("fire"));
    // A record alone does not count as activity; that takes a trigger bit or a value.
    EXPECT_TRUE(input.IsIdle());
    // The new list replaces the old one, so "fire" loses its availability by being left out.
    input.SetAvailableActions({"jump"});
    EXPECT_FALSE(input.IsAvailable("fire"));
    EXPECT_TRUE(input.IsAvailable("jump"));
}

TEST(UserInput, AConsumingQueryHidesEveryTriggerBitForTheRestOfTheStep)
{
    UserInput input;
    // The true marks the source as digital. Press also sets the down and repeat bits, so one call
    // serves all three kinds of query.
    input.Press("accept", true);
    input.RaiseValue("accept", 1.0f);
    EXPECT_TRUE(input.PeekDown("accept"));
    EXPECT_TRUE(input.PeekRepeat("accept"));

    // This one query hides the down and repeat bits too, so a second reader in the same step sees
    // no trigger at all.
    EXPECT_TRUE(input.WasPressed("accept"));
    EXPECT_FALSE(input.PeekDown("accept"));
    EXPECT_FALSE(input.IsRepeat("accept"));
    uint32_t triggers = 1;
    EXPECT_FALSE(input.PeekTriggers("accept", triggers));
    // Value and the digital bit outlive the consumption.
    EXPECT_EQ(input.GetValue("accept"), 1.0f);
    EXPECT_TRUE(input.IsDigital("accept"));
    EXPECT_FALSE(input.IsAnalogue("accept"));

    // Next step the key is still held: the poll renews the down bit.
    input.EndStep();
    input.SetDown("accept", true);
    EXPECT_TRUE(input.PeekDown("accept"));
    EXPECT_FALSE(input.PeekPressed("accept"));
    EXPECT_TRUE(input.GetTriggers("accept", triggers));
    // Exact equality also shows that the pressed and repeat bits of the first step did not carry
    // over.
    EXPECT_EQ(triggers, kInputDown);
}

TEST(UserInput, TheLargestAmountWinsAndNeverExceedsOne)
{
    UserInput input;
    input.RaiseValue("move", 0.3f);
    input.RaiseValue("move", 0.8f);
    // A smaller amount arriving later does not lower the value, so the order in which sources
    // report does not matter.
    input.RaiseValue("move", 0.5f);
    EXPECT_FLOAT_EQ(input.GetValue("move"), 0.8f);
    EXPECT_TRUE(input.IsAnalogue("move"));
    input.RaiseValue("move", 1.7f);
    EXPECT_EQ(input.GetValue("move"), 1.0f);
    EXPECT_FALSE(input.IsIdle());
    input.EndStep();
    EXPECT_EQ(input.GetValue("move"), 0.0f);
    EXPECT_TRUE(input.IsIdle());
}

// A key pressed on step 1 and polled as held on every step after, at 60 steps
// per second: repeat on step 1, once 0.4 s of holding have passed, then every 0.07 s.
TEST(UserInput, KeyRepeatTicksAtSixtyStepsPerSecond)
{
    UserInput input;
    std::vector<int> repeatSteps;
    for (int step = 1; step <= 30; ++step) {
        if (step == 1) {
            input.Press("scroll", true);
        } else {
            input.SetDown("scroll", true);
        }
        // The clock also advances in the step of the press, which is why 0.4 s are reached at step
        // 24 and not at step 25.
        input.AdvanceTime(kUserInputStep);
        if (input.PeekRepeat("scroll")) {
            repeatSteps.push_back(step);
        }
        input.EndStep();
    }
    // Step 24 is the one where 24/60 = 0.4 s have passed; 0.07 s later lies in step 29.
    EXPECT_EQ(repeatSteps, (std::vector<int>{1, 24, 29}));
}

TEST(UserInput, AStepLongerThanTheIntervalReportsOneTickAtMost)
{
    UserInput input;
    input.Press("scroll", true);
    // Ends the step of the press without advancing time, so its own repeat bit is gone and holding
    // starts from 0 s.
    input.EndStep();
    int ticks = 0;
    for (int step = 0; step < 4; ++step) {
        input.SetDown("scroll", true);
        // A step of 0.25 s spans three intervals of 0.07 s, yet it reports a single tick. The
        // totals are 0.25, 0.5, 0.75 and 1.0 s, and all but the first lie past 0.4 s.
        input.AdvanceTime(0.25f);
        ticks += input.PeekRepeat("scroll") ? 1 : 0;
        input.EndStep();
    }
    // 1 s of holding: the first tick after 0.4 s, then one per step.
    EXPECT_EQ(ticks, 3);
}

TEST(UserInput, ReleasedActionsDoNotTickAndReleaseShowsForOneStep)
{
    UserInput input;
    input.Press("scroll", true);
    input.EndStep();
    input.SetReleased("scroll");
    // A full second would be well past the repeat delay if the key still counted as held.
    input.AdvanceTime(1.0f);
    EXPECT_TRUE(input.PeekReleased("scroll"));
    EXPECT_FALSE(input.PeekRepeat("scroll"));
    EXPECT_FALSE(input.IsIdle());
    input.EndStep();
    EXPECT_FALSE(input.PeekReleased("scroll"));
    EXPECT_TRUE(input.IsIdle());
}

TEST(UserInput, HeldSourcesPressOnceAndReleaseWhenTheyStopReporting)
{
    UserInput input;
    input.SetAvailableActions({"aim"});

    input.HoldAction("aim", false);
    input.RaiseValue("aim", 0.6f);
    EXPECT_TRUE(input.PeekPressed("aim"));
    EXPECT_TRUE(input.PeekDown("aim"));
    input.EndStep();
    EXPECT_FALSE(input.PeekDown("aim"));
    // The amount of a held action survives this EndStep, unlike that of an action which only had
    // RaiseValue called on it.
    EXPECT_FLOAT_EQ(input.GetValue("aim"), 0.6f);

    input.HoldAction("aim", false);
    // The action was also reported in the step before, so this report continues the hold and does
    // not start a new press.
    EXPECT_FALSE(input.PeekPressed("aim"));
    EXPECT_TRUE(input.PeekDown("aim"));
    input.EndStep();

    // No report this step: released once, value kept until the next end of step.
    input.EndStep();
    // The release bit is raised by the EndStep that closes the silent step, so readers see it one
    // step after the last report.
    EXPECT_TRUE(input.PeekReleased("aim"));
    EXPECT_FALSE(input.PeekDown("aim"));
    EXPECT_FLOAT_EQ(input.GetValue("aim"), 0.6f);
    EXPECT_TRUE(input.IsAvailable("aim"));
    // This second EndStep without a report drops the release bit and the value together.
    // Availability is separate and stays.
    input.EndStep();
    EXPECT_FALSE(input.PeekReleased("aim"));
    EXPECT_EQ(input.GetValue("aim"), 0.0f);
    EXPECT_TRUE(input.IsAvailable("aim"));

    // A new hold presses again.
    input.HoldAction("aim", true);
    EXPECT_TRUE(input.PeekPressed("aim"));
    EXPECT_TRUE(input.IsDigital("aim"));
}

TEST(UserInput, ClearTriggersAndActiveLists)
{
    UserInput input;
    // Each of the three becomes active in its own way: by a press, by a down bit alone, or by a
    // value alone. "d" is merely available and must not be listed.
    input.Press("a", true);
    input.SetDown("b", false);
    input.RaiseValue("c", 0.5f);
    input.SetAvailableActions({"d"});

    std::vector<std::string> active;
    input.CollectActive(active);
    // Sorted so that the comparison does not depend on the order in which the names are collected.
    std::sort(active.begin(), active.end());
    EXPECT_EQ(active, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(input.NothingPressed());

    input.ClearTriggers();
    // Only trigger bits count here, so the value left on "c" does not matter, although it still
    // keeps the input from being idle.
    EXPECT_TRUE(input.NothingPressed());
    EXPECT_FALSE(input.PeekDown("b"));
    // The value still makes "c" active.
    EXPECT_FALSE(input.IsIdle());
    active.clear();
    input.CollectActive(active);
    EXPECT_EQ(active, (std::vector<std::string>{"c"}));
}

TEST(UserInput, AxesOutsideTheTableAreIgnored)
{
    UserInput input;
    input.SetAxis(kInputAxisTriggerRight, 0.5f);
    // Writes to the none axis and to a negative id are dropped, and reading them back gives 0
    // rather than the 3 passed in.
    input.SetAxis(kInputAxisNone, 3.0f);
    input.SetAxis(-1, 3.0f);
    EXPECT_EQ(input.GetAxis(kInputAxisTriggerRight), 0.5f);
    EXPECT_EQ(input.GetAxis(kInputAxisNone), 0.0f);
    EXPECT_EQ(input.GetAxis(-1), 0.0f);
    EXPECT_EQ(input.GetDeviceType(), InputDeviceMouseAndKeyboard);
}

} // namespace
} // namespace zov
