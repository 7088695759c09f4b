/*
 * Tests the debug pages and the settings page built on them, by moving a simulated pointer over
 * their items and looking at callbacks, item state and drawn shapes. Items are added or built by
 * the page and looked up again by id. Step feeds one frame of pointer input to a surface, Click
 * joins a press and a release, and Draw renders into a recorder. The settings tests register three
 * keys in a store that is created before each test and destroyed after it, so values do not leak
 * from one test to another.
 */
#include "DebugMenu.h"
#include "SettingsDebugMenu.h"

#include "FrameTime.h"
#include "InputNames.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "RenderContext.h"
#include "ScopedEnvironmentVariable.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TestPointerConstants.h"
#include "TextInputPage.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace zov {
namespace debug_menu_test {

// Red is in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque red.
constexpr uint32_t kRedOutline = 0xFF0000FFu;
constexpr uint32_t kGreyOutline = 0xFF404040u;

// Keeps every outline and fill a page draws.
class RecordingPrimitives : public NullPrimitiveBatch
{
public:
    struct Shape
    {
        fpRect rect;
        uint32_t color;
    };
    // Drops the shapes of the previous batch, so the vectors hold what was added since the last
    // Begin. A test can thus draw twice and read index 0 each time.
    void Begin(BlendMode mode, IColorEffect* effect, const Matrix4& transform) override
    {
        NullPrimitiveBatch::Begin(mode, effect, transform);
        outlines.clear();
        fills.clear();
    }
    void AddRectOutline(const fpRect& rect, uint32_t color) override { outlines.push_back({rect, color}); }
    void AddFilledRect(const fpRect& rect, uint32_t color) override { fills.push_back({rect, color}); }

    std::vector<Shape> outlines;
    std::vector<Shape> fills;
};

// One 1920 x 1080 screen, the pointer constants, a settings store and a
// bundle of no services: the pages draw no text without a font.
class DebugMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::InstallPointerConstants());
        SetScreenCount(1);
        GetMutableScreenLayout(0).visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        // Comes before any page or key registration, as both the tests and the settings page work
        // on this one instance.
        SettingsHandler::CreateInstance();
    }
    void TearDown() override
    {
        // Shut down while the settings still exist, since accepting a text in the dialog writes to
        // them. This runs for every test, also for those that never opened the dialog.
        ShutdownTextInputDialog();
        SettingsHandler::DestroyInstance();
    }

    // One step of the pointer at p: press, release, hold or just move.
    enum class Button
    {
        kNone,
        kPress,
        kHold,
        kRelease,
    };
    // Returns whether the surface consumed the input. kNone leaves the button alone and moves the
    // pointer; kHold marks it as down without a new press, which is what a drag needs.
    bool Step(AbstractSurface& surface, const fpVector2& p, Button button)
    {
        m_input.SetAxis(kInputAxisMouseHover, 1.0f);
        m_input.SetAxis(kInputAxisMouseX, p.x);
        m_input.SetAxis(kInputAxisMouseY, p.y);
        if (button == Button::kPress) {
            m_input.Press("mouse_left", true);
        } else if (button == Button::kHold) {
            m_input.SetDown("mouse_left", true);
        } else if (button == Button::kRelease) {
            m_input.SetReleased("mouse_left");
        }
        // Has to follow the axes and the button and precede HandleInput, or the surface would see
        // the pointer of the step before.
        m_input.GetPointerState().Update(m_input);
        const bool consumed = surface.HandleInput(m_input);
        // Closes the frame, so a press or release counts for one step.
        m_input.EndStep();
        return consumed;
    }
    void Click(AbstractSurface& surface, const fpRect& rect)
    {
        // Taken once, before the press, so the release hits the same point even if the press
        // changes the item.
        const fpVector2 centre(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
        Step(surface, centre, Button::kPress);
        Step(surface, centre, Button::kRelease);
    }
    void Draw(AbstractSurface& surface)
    {
        RenderContext context;
        context.quads = &m_quads;
        context.primitives = &m_primitives;
        surface.Render(context);
    }

    SystemComponents m_components{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    UserInput m_input;
    RecordingPrimitives m_primitives;
    NullTextureBatch m_quads{2047};
};

TEST_F(DebugMenuTest, SecondClickOnSelectedRowConfirmsOnlyWithinTheLimit)
{
    struct Case
    {
        // Seconds between the two presses. The limit lies between the two values tried: 0.15
        // confirms and 0.25 does not.
        double gap;
        int confirms;
    };
    for (const Case& c : {Case{0.15, 1}, Case{0.25, 0}}) {
        DebugMenu menu(m_components);
        int selects = 0;
        int confirms = 0;
        // Rows are 20 high from y = 100, so a pointer at y = 130 is in row 1: (130 - 100) / 20 =
        // 1.5, rounded down.
        const uint32_t id = menu.AddSelector(
            fpRect(100.0f, 100.0f, 200.0f, 100.0f), {"a", "b", "c"}, [&](int32_t, const std::string&) { ++selects; },
            [&](int32_t row, const std::string& entry) {
                ++confirms;
                EXPECT_EQ(1, row);
                EXPECT_EQ("b", entry);
            },
            20.0f);
        FrameTime time;
        time.m_totalTime = 10.0;
        // The page learns the time through Update, so the test sets the gap exactly and does not
        // depend on the real clock.
        menu.Update(time);
        EXPECT_TRUE(Step(menu, fpVector2(150.0f, 130.0f), Button::kPress)); // row 1
        Step(menu, fpVector2(150.0f, 130.0f), Button::kRelease);
        time.m_totalTime += c.gap;
        menu.Update(time);
        Step(menu, fpVector2(150.0f, 130.0f), Button::kPress);
        // The second press lands on the row that is selected already, so it must not report a
        // selection again, whether or not it confirms.
        EXPECT_EQ(1, selects) << c.gap;
        EXPECT_EQ(c.confirms, confirms) << c.gap;
        // The row stays selected in both cases; a late second press does not clear it.
        EXPECT_EQ(1, menu.GetItem<DebugMenu::SelectorMenuItem>(id)->selectedRow);
    }
}

TEST_F(DebugMenuTest, ToggleFlipsOnlyOnReleaseInside)
{
    DebugMenu menu(m_components);
    std::vector<bool> reported;
    const fpRect rect(10.0f, 10.0f, 100.0f, 40.0f);
    const uint32_t id = menu.AddToggle(rect, "t", false, [&](bool on) { reported.push_back(on); });
    auto* toggle = menu.GetItem<DebugMenu::ToggleButtonMenuItem>(id);

    EXPECT_TRUE(Step(menu, fpVector2(50.0f, 20.0f), Button::kPress));
    // x = 500 is far outside the toggle, which ends at 110. The release is still consumed, because
    // the press began on the toggle, and it clears the pressed state without flipping.
    EXPECT_TRUE(Step(menu, fpVector2(500.0f, 20.0f), Button::kRelease));
    EXPECT_FALSE(toggle->on);
    EXPECT_FALSE(toggle->pressed);

    Click(menu, rect);
    EXPECT_TRUE(toggle->on);
    EXPECT_EQ(std::vector<bool>{true}, reported);
    // With no press in progress, a pointer outside the items is not consumed and stays available
    // to others.
    EXPECT_FALSE(Step(menu, fpVector2(500.0f, 20.0f), Button::kNone));
}

TEST_F(DebugMenuTest, DisabledButtonIgnoresPointerAndDrawsGrey)
{
    DebugMenu menu(m_components);
    int clicks = 0;
    const fpRect rect(10.0f, 10.0f, 100.0f, 40.0f);
    const uint32_t id = menu.AddButton(rect, "b", [&] { ++clicks; });
    auto* button = menu.GetItem<DebugMenu::ButtonMenuItem>(id);

    Draw(menu);
    ASSERT_EQ(1u, m_primitives.outlines.size());
    EXPECT_EQ(kRedOutline, m_primitives.outlines[0].color);

    // Pressed and disabled together, to show that grey wins whatever the pressed state is.
    button->pressed = true;
    button->enabled = false;
    Draw(menu);
    EXPECT_EQ(kGreyOutline, m_primitives.outlines[0].color);

    // Reset by hand, so that the last check shows what the click did and not what was left from
    // the drawing test.
    button->pressed = false;
    Click(menu, rect);
    EXPECT_EQ(0, clicks);
    EXPECT_FALSE(button->pressed);
}

TEST_F(DebugMenuTest, ValueSliderFollowsDragOnItsTrackClamped)
{
    DebugMenu menu(m_components);
    float value = 0.5f;
    // The slider writes straight to the variable, which therefore has to outlive the menu's use of
    // it.
    menu.AddValueSlider(fpRect(100.0f, 100.0f, 200.0f, 20.0f), "v", 0.0f, 10.0f, &value);
    // Past the slide distance, so the pointer drags.
    Step(menu, fpVector2(100.0f, 110.0f), Button::kPress);
    Step(menu, fpVector2(150.0f, 110.0f), Button::kHold);
    // Position on the track as a share of the range: (150 - 100) / 200 * 10 = 2.5.
    EXPECT_FLOAT_EQ(2.5f, value);
    // Two units past the right end at x = 300. The slider still follows, and the result is clamped
    // to the maximum, 10.
    Step(menu, fpVector2(302.0f, 111.0f), Button::kHold);
    EXPECT_FLOAT_EQ(10.0f, value);
    // The track covers y from 100 to 120. At y = 130 the value must stay at 10, where x = 200 on
    // the track would give 5.
    Step(menu, fpVector2(200.0f, 130.0f), Button::kHold); // off the track
    EXPECT_FLOAT_EQ(10.0f, value);
}

TEST(DebugMenuHasTag, ReadsTheBracketedList)
{
    struct Case
    {
        const char* name;
        const char* tag;
        bool expected;
    };
    // A tag has to match a whole entry between the commas, so "bi" is not found in "big". A space
    // after a comma is skipped, and text outside the brackets does not count, as in "ui/bigicon".
    const Case cases[] = {
        {"ui/icon[add, big]", "big", true},
        {"ui/icon[add, big]", "add", true},
        {"ui/icon[add, big]", "bi", false},
        {"ui/bigicon", "big", false},
        {"[]", "", false},
        {"ab[x]", "", false},
        {"ab[x,]", "", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, HasTag(c.name, c.tag)) << c.name << " / " << c.tag;
    }
}

// The store's keys: a public flag, a public float and an internal text.
class SettingsDebugMenuTest : public DebugMenuTest
{
protected:
    void SetUp() override
    {
        // The base creates the settings instance, so it has to run before the keys are registered.
        DebugMenuTest::SetUp();
        SettingsHandler& settings = *SettingsHandler::GetInstance();
        settings.Register("A.Flag", "A flag.", Variant(int32_t(0)), SettingsTemporary, SettingsPublic);
        settings.Register("B.Speed", "A speed.", Variant(1.5f), SettingsTemporary, SettingsPublic);
        settings.Register("C.Name", "A name.", Variant(std::string("x")), SettingsTemporary, SettingsInternal);
    }

    // Looks the item up as the base type, so it works for any kind of item. The reference points
    // into the menu's item and must not outlive it.
    const fpRect& RectOf(SettingsDebugMenu& menu, uint32_t id) { return menu.GetItem<DebugMenu::MenuItem>(id)->rect; }
};

TEST_F(SettingsDebugMenuTest, PrevAndNextWrapAround)
{
    // The start index is clamped, not wrapped: 7 becomes 2, the last of three keys, where wrapping
    // would give 7 % 3 = 1.
    SettingsDebugMenu menu(m_components, 7);
    EXPECT_EQ(2, menu.GetCurrentIndex());
    EXPECT_EQ("C.Name", menu.GetItem<DebugMenu::LabelMenuItem>(menu.GetKeyLabelId())->text);
    // The key at index 2 is internal, so its value cannot be edited through the button; the public
    // key at index 0 enables it again.
    EXPECT_FALSE(menu.GetItem<DebugMenu::ButtonMenuItem>(menu.GetValueButtonId())->enabled);

    Click(menu, RectOf(menu, menu.GetNextButtonId()));
    EXPECT_EQ(0, menu.GetCurrentIndex());
    EXPECT_EQ("A flag.", menu.GetItem<DebugMenu::LabelMenuItem>(menu.GetDescriptionLabelId())->text);
    EXPECT_TRUE(menu.GetItem<DebugMenu::ButtonMenuItem>(menu.GetValueButtonId())->enabled);
    Click(menu, RectOf(menu, menu.GetPrevButtonId()));
    EXPECT_EQ(2, menu.GetCurrentIndex());
}

// A typed value used to be stored as text whatever the declared type, and
// saved so: it must keep the declared type, and a text that does not parse
// must change nothing.
TEST_F(SettingsDebugMenuTest, TypedValueKeepsTheDeclaredType)
{
    struct Case
    {
        const char* key;
        const char* typed;
        // False means that the text was rejected, and the expected value is then the default.
        bool stored;
        Variant expected;
    };
    const Case cases[] = {
        {"A.Flag", "1", true, Variant(int32_t(1))},    {"A.Flag", "true", true, Variant(int32_t(1))},
        {"A.Flag", "yes", false, Variant(int32_t(0))}, {"B.Speed", "2.25", true, Variant(2.25f)},
        {"B.Speed", "fast", false, Variant(1.5f)},     {"C.Name", "any text", true, Variant(std::string("any text"))},
    };
    SettingsHandler& settings = *SettingsHandler::GetInstance();
    for (const Case& c : cases) {
        // Puts each key back to its default, so a rejected text is checked against a known value
        // and not against the result of the case before.
        settings.ResetToDefaults(SettingsTemporary);
        EXPECT_EQ(c.stored, SettingsDebugMenu::StoreTypedValue(c.key, c.typed)) << c.key << " " << c.typed;
        const Variant& value = *settings.GetValue(c.key);
        // The index tells which type the variant holds. Comparing the text alone would not notice
        // a float that had been stored as a string.
        EXPECT_EQ(c.expected.GetValue().index(), value.GetValue().index()) << c.key << " " << c.typed;
        EXPECT_EQ(c.expected.ToString(), value.ToString()) << c.key << " " << c.typed;
    }
    // A key that was never registered is refused.
    EXPECT_FALSE(SettingsDebugMenu::StoreTypedValue("No.Such", "1"));
}

TEST_F(SettingsDebugMenuTest, ValueButtonEditsThroughThePageAndResetRestoresTheTypedDefault)
{
    // Both variables are set before the dialog is initialised and stay in force until the end of
    // the test body.
    test::ScopedEnvironmentVariable headless("ZOV_HEADLESS", std::string("0"));
    test::ScopedEnvironmentVariable display("DISPLAY", std::string(":0"));
    InitTextInputDialog(m_components);
    SettingsHandler& settings = *SettingsHandler::GetInstance();

    SettingsDebugMenu menu(m_components, 1);
    Click(menu, RectOf(menu, menu.GetValueButtonId()));
    ASSERT_TRUE(IsTextInputDialogOpen());
    EXPECT_EQ("1.5", GetTextInputPage()->GetText());
    // Three backspaces remove the three characters of "1.5", then "3" is typed and the return
    // accepts it, all within one call below.
    m_input.AppendText("\b\b\b3\r");
    EXPECT_TRUE(HandleTextInputDialog(m_input));
    EXPECT_FALSE(IsTextInputDialogOpen());
    EXPECT_TRUE(std::holds_alternative<float>(settings.GetValue("B.Speed")->GetValue()));
    EXPECT_FLOAT_EQ(3.0f, settings.GetFloat("B.Speed"));
    // The button's text has to follow the stored value, here without a further step by the test.
    EXPECT_EQ("3", menu.GetItem<DebugMenu::ButtonMenuItem>(menu.GetValueButtonId())->text);

    Click(menu, RectOf(menu, menu.GetResetButtonId()));
    // The type is checked again, as a reset must bring back the float 1.5 and not its text.
    EXPECT_TRUE(std::holds_alternative<float>(settings.GetValue("B.Speed")->GetValue()));
    EXPECT_FLOAT_EQ(1.5f, settings.GetFloat("B.Speed"));
    EXPECT_EQ("1.5", menu.GetItem<DebugMenu::ButtonMenuItem>(menu.GetValueButtonId())->text);
}

TEST_F(SettingsDebugMenuTest, CloseButtonFiresClosedOnce)
{
    SettingsDebugMenu menu(m_components, 0);
    int closed = 0;
    auto tag = menu.Closed.Connect([&] { ++closed; });
    Click(menu, RectOf(menu, menu.GetCloseButtonId()));
    // A click is two steps, a press and a release, and the signal must fire for one of them, not
    // for both.
    EXPECT_EQ(1, closed);
}

} // namespace debug_menu_test
} // namespace zov
