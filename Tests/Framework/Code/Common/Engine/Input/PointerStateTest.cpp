/*
 * Feeds a pointer with scripted mouse steps and checks the gestures it derives: tap, double tap,
 * holding, dragging and activity. Each simulated step writes axes and button bits into a
 * UserInput, advances the pointer's clock, lets the pointer read the input and then ends the
 * input's step. Expected results therefore depend on step counts and distances, mostly placed just
 * on either side of a limit. The limits come from constants installed before each test, so
 * changing those constants can shift the expectations here.
 */
#include "PointerState.h"

#include "TestPointerConstants.h"
#include "UserInput.h"
#include "mapped_const_string_ref.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// Durations in these tests are counted in steps of this length, so 30 steps are half a second.
constexpr float kPointerStep = 1.0f / 60.0f;
constexpr const char* kButton = "mouse_left";

// Drives a pointer of its own the way the input handler drives the
// snapshot's: time, then the update, then the end of the step.
class PointerStateTest : public ::testing::Test
{
protected:
    // Every test of this program reads the same constants (TestPointerConstants.h).
    void SetUp() override { ASSERT_TRUE(test::InstallPointerConstants()); }

    // What the button does during one step. Press and Hold differ because only the first carries
    // the pressed bit, which starts a new click.
    enum class Button
    {
        Up,
        Press,
        Hold,
        Release
    };

    // Runs one whole step with the pointer hovering. Update has to read the input before EndStep,
    // which drops the trigger bits set here.
    void Step(fpVector2 position, Button button, float wheel = 0.0f)
    {
        m_input.SetAxis(kInputAxisMouseX, position.x);
        m_input.SetAxis(kInputAxisMouseY, position.y);
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        m_input.SetAxis(kInputAxisMouseWheel, wheel);
        switch (button) {
        // Nothing needs to be written for a button that is up, since the previous EndStep already
        // dropped its bits.
        case Button::Up:
            break;
        case Button::Press:
            m_input.Press(kButton, true);
            break;
        case Button::Hold:
            // The down bit lasts one step only, so a held button has to be reported again each
            // time.
            m_input.SetDown(kButton, true);
            break;
        case Button::Release:
            m_input.SetReleased(kButton);
            break;
        }
        // Time comes first so that Update judges the gesture with this step included: the third
        // step after a press sees a down time of 3/60 s.
        m_pointer.AdvanceTime(kPointerStep);
        m_pointer.Update(m_input);
        m_input.EndStep();
    }

    // Press at from, hold for holdSteps steps, release at to.
    void Click(fpVector2 from, fpVector2 to, int holdSteps)
    {
        // The release falls holdSteps + 1 steps after the press, and the move to the release point
        // happens within that last step.
        Step(from, Button::Press);
        for (int i = 0; i < holdSteps; ++i) {
            Step(from, Button::Hold);
        }
        Step(to, Button::Release);
    }

    UserInput m_input;
    PointerState m_pointer;
};

TEST_F(PointerStateTest, TapNeedsAShortCloseRelease)
{
    struct Case
    {
        fpVector2 release;
        int holdSteps;
        bool tap;
    };
    // The first three rows vary the distance with a short press, the last two vary the time
    // without moving. Those two place the time limit between 0.483 s and 0.517 s.
    const Case cases[] = {
        {{109, 100}, 3, true},   {{110, 100}, 3, false}, // 10 units: the distance must stay below the limit
        {{106, 108}, 3, false},                          // 10 units diagonally
        {{100, 100}, 28, true},                          // held 29 steps, 0.483 s
        {{100, 100}, 30, false},                         // held 31 steps, 0.517 s
    };
    for (const Case& c : cases) {
        PointerState pointer;
        // A fresh pointer for each row keeps the tap of one row from turning the next press into a
        // double tap.
        m_pointer = pointer;
        Click({100, 100}, c.release, c.holdSteps);
        EXPECT_EQ(m_pointer.IsTap(), c.tap) << c.release.x << ", " << c.release.y << " after " << c.holdSteps;
        EXPECT_TRUE(m_pointer.WasReleased());
        EXPECT_FALSE(m_pointer.IsDown());
        Step(c.release, Button::Up);
        EXPECT_FALSE(m_pointer.IsTap()) << "a tap lasts one step";
    }
}

TEST_F(PointerStateTest, SecondPressSoonAndNearATapIsADoubleTap)
{
    Click({300, 300}, {300, 300}, 2);
    ASSERT_TRUE(m_pointer.IsTap());
    EXPECT_EQ(m_pointer.GetLastTapPosition(), fpVector2(300, 300));
    Step({300, 300}, Button::Up);

    // This is two steps after the tap's release and 5 units away from it.
    Step({305, 300}, Button::Press);
    EXPECT_TRUE(m_pointer.IsDoubleTap());
    EXPECT_TRUE(m_pointer.WasPressed());
    Step({305, 300}, Button::Release);
    EXPECT_FALSE(m_pointer.IsDoubleTap());
    EXPECT_TRUE(m_pointer.IsTap()) << "the second release is a tap of its own";

    // Too far from the last tap, then too late after it.
    Step({320, 300}, Button::Press);
    // Only one step has passed since the release at (305, 300), so the distance of 15 units alone
    // rules out a double tap.
    EXPECT_FALSE(m_pointer.IsDoubleTap());
    Step({320, 300}, Button::Release);
    ASSERT_TRUE(m_pointer.IsTap());
    for (int i = 0; i < 24; ++i) { // 0.4 s
        Step({320, 300}, Button::Up);
    }
    // Same spot as the last tap, but 25 steps or 0.417 s after it, so here time alone decides.
    Step({320, 300}, Button::Press);
    EXPECT_FALSE(m_pointer.IsDoubleTap());
}

TEST_F(PointerStateTest, FirstPressIsNeverADoubleTap)
{
    // The origin is the telling place: a last tap position that merely starts at zero would be
    // right under this press.
    Step({0, 0}, Button::Press);
    EXPECT_TRUE(m_pointer.WasPressed());
    EXPECT_FALSE(m_pointer.IsDoubleTap()) << "no tap happened before";
}

TEST_F(PointerStateTest, StillPressBecomesHoldingAndMovingFarBecomesDragging)
{
    Step({50, 50}, Button::Press);
    EXPECT_FALSE(m_pointer.IsHolding());
    Step({50, 50}, Button::Hold);
    EXPECT_FALSE(m_pointer.IsHolding());
    Step({50, 50}, Button::Hold);
    EXPECT_FALSE(m_pointer.IsHolding()) << "exactly 1/30 s is not more than 1/30 s";
    Step({55, 50}, Button::Hold);
    EXPECT_TRUE(m_pointer.IsHolding());
    EXPECT_FALSE(m_pointer.IsDragging());
    EXPECT_EQ(m_pointer.GetDelta(), fpVector2(5, 0));

    Step({70, 50}, Button::Hold); // 20 units: not past the slide distance
    EXPECT_FALSE(m_pointer.IsDragging());
    // Distance is measured from the press at x = 50, not from the previous step: 71 - 50 = 21 is
    // just past the limit, though the pointer moved only 1 unit.
    Step({71, 50}, Button::Hold);
    EXPECT_TRUE(m_pointer.IsDragging());
    EXPECT_FALSE(m_pointer.IsHolding());
    EXPECT_EQ(m_pointer.GetPressPosition(), fpVector2(50, 50));

    Step({50, 50}, Button::Hold);
    EXPECT_TRUE(m_pointer.IsDragging()) << "coming back does not end the drag";
    EXPECT_FALSE(m_pointer.IsHolding());
    Step({50, 50}, Button::Release);
    EXPECT_FALSE(m_pointer.IsDragging());
    EXPECT_FALSE(m_pointer.IsHolding());
    // The release comes seven steps, about 0.117 s, after the press and exactly on its position.
    EXPECT_TRUE(m_pointer.IsTap()) << "a drag that comes back quickly still ends close to its press";
}

TEST_F(PointerStateTest, ActiveWhenMovedWheeledOrClicked)
{
    Step({10, 10}, Button::Up);
    EXPECT_TRUE(m_pointer.IsActive()) << "moved from (0, 0)";
    Step({10, 10}, Button::Up);
    EXPECT_FALSE(m_pointer.IsActive());
    Step({10, 10}, Button::Up, -1.0f);
    EXPECT_TRUE(m_pointer.IsActive());
    EXPECT_FLOAT_EQ(m_pointer.GetWheel(), -1.0f);
    Step({10, 10}, Button::Up);
    EXPECT_FALSE(m_pointer.IsActive());
    EXPECT_FLOAT_EQ(m_pointer.GetWheel(), 0.0f);
    Step({10, 10}, Button::Press);
    EXPECT_TRUE(m_pointer.IsActive());
    EXPECT_TRUE(m_pointer.IsHover());

    m_input.SetAxis(kInputAxisMouseHover, 0.0f);
    m_input.SetAxis(kInputAxisMouseX, 40.0f);
    // Update is called directly because Step would set hover back to 1.
    m_pointer.Update(m_input);
    EXPECT_FALSE(m_pointer.IsHover());
    EXPECT_FALSE(m_pointer.IsActive()) << "a move without hover is not activity";
}

TEST_F(PointerStateTest, ConsumeAndClearDropFlagsButKeepPositionsAndTimers)
{
    Step({80, 90}, Button::Press);
    for (int i = 0; i < 3; ++i) {
        Step({120, 90}, Button::Hold);
    }
    ASSERT_TRUE(m_pointer.IsDragging());
    const float downTime = m_pointer.GetDownTime();

    // The three calls go from narrow to broad, and the checks after each one show what it leaves
    // standing. The down state survives the first two and falls only to ClearButtons.
    m_pointer.ConsumeClicks();
    EXPECT_FALSE(m_pointer.IsDragging());
    EXPECT_TRUE(m_pointer.IsDown());
    m_pointer.ClearTriggers();
    EXPECT_FALSE(m_pointer.IsHover());
    EXPECT_FALSE(m_pointer.IsActive());
    EXPECT_TRUE(m_pointer.IsDown());
    m_pointer.ClearButtons();
    EXPECT_FALSE(m_pointer.IsDown());
    EXPECT_EQ(m_pointer.GetPosition(), fpVector2(120, 90));
    EXPECT_EQ(m_pointer.GetPressPosition(), fpVector2(80, 90));
    EXPECT_FLOAT_EQ(m_pointer.GetDownTime(), downTime);

    // The release is still seen after the flags were cleared, and its distance is taken from the
    // kept press position: 121 - 80 = 41.
    Step({121, 90}, Button::Release);
    EXPECT_TRUE(m_pointer.WasReleased());
    EXPECT_FALSE(m_pointer.IsTap()) << "41 units from the press";
}

} // namespace
} // namespace zov
