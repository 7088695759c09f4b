/*
 * Drives a ScrollArea through simulated key, wheel and drag input and checks where its
 * spring-driven scrolling comes to rest. The fixture builds a column of probe rows, feeds input
 * through one shared UserInput, and then runs fixed-length updates. Handling input changes only
 * the focus, target or velocity, while the position moves during Update, so most cases send input
 * first and then settle. The cases turn on who steers the list: the focus by default, or the
 * pointer after a wheel or drag.
 */
#include "ScrollArea.h"

#include "FocusNavigator.h"
#include "FrameTime.h"
#include "PointerState.h"
#include "TestPointerConstants.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zov {
namespace {

// The step is fixed so that the spring gives repeatable numbers; the 0.785 damping ratio checked
// below holds for this step length.
constexpr float kScrollStep = 1.0f / 60.0f;

// Counts the input it is offered; never consumes it.
class ScrollProbeItem : public MenuItem
{
public:
    using MenuItem::MenuItem;
    // Returning false leaves the input unconsumed, so one row cannot stop the rows after it from
    // being offered the same step.
    bool HandleInput(UserInput& input) override
    {
        ++inputs;
        const PointerState& pointer = input.GetPointerState();
        clicked = clicked || pointer.IsHover() || pointer.WasPressed() || pointer.WasReleased();
        return false;
    }
    int inputs = 0;
    bool clicked = false; // saw the pointer over it or a button change
};

// A 100 x 100 area at the origin holding a column of 40-high rows, so five
// rows make 200 of content: the list scrolls by up to 100.
class ScrollAreaTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no pointer step runs without
    // the constants.
    void SetUp() override { ASSERT_TRUE(test::InstallPointerConstants()); }

    // Replaces m_area but appends to m_rows. A test that builds a second list must clear m_rows
    // first, or its indices still point at rows of the previous area.
    void MakeList(int rows)
    {
        m_area = std::make_shared<ScrollArea>(fpRect(0.0f, 0.0f, 100.0f, 100.0f));
        m_area->UpdateLayout();
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_shared<ScrollProbeItem>(fpRect(0.0f, 40.0f * static_cast<float>(i), 100.0f, 40.0f));
            m_rows.push_back(row);
            m_area->AddChild(row);
        }
        // One update with the rows in place, so that focus and clip flags can be checked straight
        // after this call.
        m_area->Update(Step());
    }

    static FrameTime Step()
    {
        FrameTime time;
        time.m_step = kScrollStep;
        return time;
    }

    // The default of 180 updates is three seconds of scrolling, enough for the spring to come to
    // rest on its target.
    void Settle(int updates = 180)
    {
        for (int i = 0; i < updates; ++i) {
            m_area->Update(Step());
        }
    }

    // Sends one key step without updating the area, so the focus changes at once but the scroll
    // position waits for the next Settle.
    void PressAction(const char* action)
    {
        m_input.Press(action, true);
        m_area->HandleInput(m_input);
        m_input.EndStep();
    }

    enum class PointerButton
    {
        Up,
        Press,
        Hold
    };

    // One step of pointer input at a position, handed to the area.
    bool PointerStep(fpVector2 position, PointerButton button, float wheel = 0.0f)
    {
        // The axes and the button must be set before PointerState::Update reads them, and EndStep
        // comes last because it ends the step the area has just handled.
        m_input.SetAxis(kInputAxisMouseX, position.x);
        m_input.SetAxis(kInputAxisMouseY, position.y);
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        m_input.SetAxis(kInputAxisMouseWheel, wheel);
        if (button == PointerButton::Press) {
            m_input.Press("mouse_left", true);
        } else if (button == PointerButton::Hold) {
            // Hold marks the button as down without a new press, which lets a drag carry on from
            // the earlier Press step.
            m_input.SetDown("mouse_left", true);
        }
        m_input.GetPointerState().AdvanceTime(kScrollStep);
        m_input.GetPointerState().Update(m_input);
        const bool handled = m_area->HandleInput(m_input);
        m_input.EndStep();
        return handled;
    }

    int FocusedIndex() { return m_area->GetNavigator().GetFocusedIndex(); }

    std::shared_ptr<ScrollArea> m_area;
    std::vector<std::shared_ptr<ScrollProbeItem>> m_rows;
    UserInput m_input;
};

TEST_F(ScrollAreaTest, KeyboardMoveScrollsALowerChildToTheBottomEdge)
{
    MakeList(5);
    ASSERT_EQ(FocusedIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        PressAction("menu_down");
        Settle(5);
    }
    ASSERT_EQ(FocusedIndex(), 3);
    Settle();

    // Row 3 spans 120..160 unscrolled: its bottom now meets the area's bottom.
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition().y, 60.0f);
    // The edges count as outside. Scrolled by 60, row 0 lies at -60..-20 and row 4 at 100..140, so
    // row 4 only touches the bottom edge and is still clipped.
    EXPECT_FLOAT_EQ(m_rows[3]->GetAbsoluteRect().y + m_rows[3]->GetAbsoluteRect().h, 100.0f);
    EXPECT_TRUE(m_rows[0]->IsClipped());
    EXPECT_FALSE(m_rows[1]->IsClipped()); // 40..80 shifted to -20..20: partly inside
    EXPECT_FALSE(m_rows[3]->IsClipped());
    EXPECT_TRUE(m_rows[4]->IsClipped());
}

TEST_F(ScrollAreaTest, WheelStopsFollowingTheFocusUntilTheNextKeyboardMove)
{
    MakeList(5);
    PointerStep({50.0f, 50.0f}, PointerButton::Up, -1.0f);
    EXPECT_TRUE(m_area->IsScrolledByHand());
    Settle();
    // Clamped to the end of the list although row 0 keeps the focus.
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition().y, 100.0f);
    EXPECT_EQ(FocusedIndex(), 0);
    // Scrolled by 100, the focused row 0 lies at -100..-60. Hand scrolling may therefore move the
    // focused row fully out of view.
    EXPECT_TRUE(m_rows[0]->IsClipped());

    // The key moves the focus to row 1, which lies at -60..-20 by now, and hands the scrolling
    // back to the focus.
    PressAction("menu_down");
    EXPECT_FALSE(m_area->IsScrolledByHand());
    Settle();
    // Row 1 (40..80) was above the area: its top meets the area's top.
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition().y, 40.0f);
}

TEST_F(ScrollAreaTest, WheelOutsideTheAreaDoesNothing)
{
    MakeList(5);
    // x = 150 is beyond the right edge at 100, while y alone would be inside.
    PointerStep({150.0f, 50.0f}, PointerButton::Up, -1.0f);
    EXPECT_FALSE(m_area->IsScrolledByHand());
    EXPECT_EQ(m_area->GetScrollTarget().y, 0.0f);
}

TEST_F(ScrollAreaTest, SpringDampsByFactorOf0785AtSixtyHertz)
{
    MakeList(5);
    PointerStep({50.0f, 50.0f}, PointerButton::Up, -1.0f);
    // The wheel gave velocity 150 and target 100.
    ASSERT_FLOAT_EQ(m_area->GetScrollVelocity().y, 150.0f);
    m_area->Update(Step());
    // The position starts at 0, so the spring pulls over the full distance of 100. Dividing the
    // measured velocity by this value leaves just the damping factor.
    const float undamped = 150.0f + kScrollStep * ScrollArea::kStiffness * 100.0f;
    EXPECT_NEAR(m_area->GetScrollVelocity().y / undamped, 0.785f, 5e-4f);
    // The position advances by the new, already damped velocity, not by the one from before the
    // update.
    EXPECT_NEAR(m_area->GetScrollPosition().y, m_area->GetScrollVelocity().y * kScrollStep, 1e-4f);
}

TEST_F(ScrollAreaTest, ShortListHasNoScrollRangeAndSettlesBack)
{
    // Two rows give 80 of content in a height of 100, so both bounds are 0 instead of the maximum
    // going negative.
    MakeList(2);
    fpVector2 min;
    fpVector2 max;
    m_area->GetScrollBounds(min, max);
    EXPECT_EQ(min, fpVector2(0.0f, 0.0f));
    EXPECT_EQ(max, fpVector2(0.0f, 0.0f));

    PointerStep({50.0f, 50.0f}, PointerButton::Up, -1.0f);
    m_area->Update(Step());
    EXPECT_NE(m_area->GetScrollPosition().y, 0.0f); // the wheel disturbed the velocity
    Settle();
    EXPECT_EQ(m_area->GetScrollPosition(), fpVector2(0.0f, 0.0f));
}

TEST_F(ScrollAreaTest, ChildOutsideTheAreaIsClippedButTakesInput)
{
    MakeList(5);
    EXPECT_TRUE(m_rows[3]->IsClipped());
    EXPECT_TRUE(m_rows[4]->IsClipped());
    // The pointer is over row 1 (40..80) only, yet each row must be offered the input, including
    // the clipped rows 3 and 4.
    PointerStep({50.0f, 50.0f}, PointerButton::Up);
    for (const auto& row : m_rows) {
        EXPECT_GE(row->inputs, 1);
    }
}

// Drags: press, a move past the slide distance (20) that latches the drag,
// then a 20-unit move up that scrolls the list down by 20.
struct ScrollDragCase
{
    const char* name;
    fpVector2 press;
    bool pointerScrollingOff;
    bool scrolls;
};

TEST_F(ScrollAreaTest, DragScrollsOnlyWhenItStartsInsideAndPointerScrollingIsOn)
{
    const ScrollDragCase cases[] = {
        {"inside", {50.0f, 80.0f}, false, true},
        {"starts outside", {150.0f, 80.0f}, false, false},
        {"pointer scrolling off", {50.0f, 80.0f}, true, false},
    };
    for (const ScrollDragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, m_rows[1] would stay a row of the first case's area and the clicked check
        // would look at the wrong list.
        m_rows.clear();
        MakeList(5);
        m_area->m_pointerScrollingOff = c.pointerScrollingOff;
        PointerStep(c.press, PointerButton::Press);
        // Moves 30 from the press at y = 80, past the slide distance. For the press at x = 150
        // this step enters the area, which must not start a drag.
        PointerStep({50.0f, 50.0f}, PointerButton::Hold);
        // The rows may see the press before the drag latches, so the flags are cleared to judge
        // the last step alone.
        for (auto& row : m_rows) {
            row->clicked = false;
        }
        PointerStep({50.0f, 30.0f}, PointerButton::Hold);
        EXPECT_EQ(m_area->IsScrolledByHand(), c.scrolls);
        EXPECT_FLOAT_EQ(m_area->GetScrollTarget().y, c.scrolls ? 20.0f : 0.0f);
        if (c.scrolls) {
            EXPECT_FALSE(m_rows[1]->clicked) << "a scrolling drag hides the pointer's buttons from the rows";
        }
        Settle();
        EXPECT_FLOAT_EQ(m_area->GetScrollPosition().y, c.scrolls ? 20.0f : 0.0f);
    }
}

TEST_F(ScrollAreaTest, PointerScrollingOffIgnoresTheWheelButFollowsTheFocus)
{
    MakeList(5);
    m_area->m_pointerScrollingOff = true;
    PointerStep({50.0f, 50.0f}, PointerButton::Up, -1.0f);
    EXPECT_EQ(m_area->GetScrollTarget().y, 0.0f);
    EXPECT_EQ(m_area->GetScrollVelocity().y, 0.0f);
    // Row 4 spans 160..200, so following the focus needs the full scroll of 100 even with pointer
    // scrolling off.
    m_area->GetNavigator().SetFocus(m_rows[4].get());
    Settle();
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition().y, 100.0f);
}

TEST_F(ScrollAreaTest, ResetScrollJumpsToTheFocusWithoutAnimation)
{
    MakeList(5);
    PointerStep({50.0f, 50.0f}, PointerButton::Up, -1.0f);
    m_area->GetNavigator().SetFocus(m_rows[2].get());
    // The wheel left a velocity and the hand-scrolled state behind. No update follows, so the
    // reset itself must clear both and place the list.
    m_area->ResetScroll();
    EXPECT_FALSE(m_area->IsScrolledByHand());
    // Row 2 (80..120) ends below the area: 20 brings its bottom to the edge.
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition().y, 20.0f);
    EXPECT_EQ(m_area->GetScrollVelocity(), fpVector2(0.0f, 0.0f));
}

} // namespace
} // namespace zov
