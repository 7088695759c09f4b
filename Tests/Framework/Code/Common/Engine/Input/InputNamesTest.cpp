/*
 * Checks the lookup tables and small value types that turn raw device input into named buttons,
 * axes, triggers and device types. Most tests walk a table of cases, feed each row to a free
 * function and compare the result with a literal id or word, so renumbering an id or changing a
 * spelling fails here. The last two tests cover the shaping of analogue readings by dead zone and
 * exponent, and a comparison parsed from text. The tests share no state and can run in any order.
 */
#include "AnalogueResponse.h"
#include "InputDeviceType.h"
#include "InputNames.h"
#include "ThresholdCondition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>
#include <string>

namespace zov {
namespace {

TEST(InputNames, ButtonAndAxisLookupsAreExactAndBounded)
{
    struct ButtonCase
    {
        const char* name;
        InputButton id;
    };
    // The ids are written as plain numbers, which pins the numbering itself. The last three rows
    // differ from a real name by case, by a trailing space or by being empty, and must all miss.
    const ButtonCase buttons[] = {
        {"Key.Up", 0},
        {"Key.A", 4},
        {"Key.Z", 29},
        {"Key.0", 30},
        {"Key.9", 39},
        {"Key.Equals", 49},
        {"Key.PageDown", 58},
        {"Key.NumpadEquals", 75},
        {"Key.F1", 76},
        {"Key.F15", 90},
        {"Key.LeftAlt", 100},
        {"Mouse.Left", 101},
        {"Mouse.Extra2", 105},
        {"Gamepad.A", 106},
        {"Gamepad.DpadRight", 120},
        {"Gamepad.LeftStickUp", 121},
        {"Gamepad.RightTrigger", 130},
        {"Dummy.MouseDrag", 133},
        {"key.equals", kInputButtonNone},
        {"Key.Equals ", kInputButtonNone},
        {"", kInputButtonNone},
    };
    for (const ButtonCase& c : buttons) {
        EXPECT_EQ(GetInputButtonId(c.name), c.id) << c.name;
        // A failed lookup has no way back: the none id maps to an empty name, not to the
        // misspelled text that led to it.
        if (c.id != kInputButtonNone) {
            EXPECT_EQ(GetInputButtonName(c.id), c.name);
        }
    }
    EXPECT_EQ(GetInputButtonName(kInputButtonNone), "");
    EXPECT_EQ(GetInputButtonName(-1), "");

    // Every id 0-133 has a distinct name that maps back to it.
    std::set<std::string> names;
    for (InputButton id = 0; id < kInputButtonCount; ++id) {
        const std::string& name = GetInputButtonName(id);
        EXPECT_FALSE(name.empty()) << id;
        EXPECT_EQ(GetInputButtonId(name), id);
        names.insert(name);
        // The gamepad buttons must stay one contiguous block, 106 to 130, because the prefix has
        // to match exactly there and nowhere else.
        EXPECT_EQ(name.starts_with(kGamepadInputPrefix), id >= 106 && id <= 130) << name;
    }
    EXPECT_EQ(names.size(), size_t(kInputButtonCount));

    EXPECT_EQ(GetAnalogueAxisId("Mouse.X"), 0);
    EXPECT_EQ(GetAnalogueAxisId("Gamepad.AnalogueLeftY"), 5);
    EXPECT_EQ(GetAnalogueAxisId("Gamepad.TriggerRight"), 9);
    EXPECT_EQ(GetAnalogueAxisId("Gamepad.TriggerMiddle"), kInputAxisNone);
    EXPECT_EQ(GetAnalogueAxisName(3), "Mouse.Wheel");
    // The right trigger is axis 9, so 10 is the first id past the named axes.
    EXPECT_EQ(GetAnalogueAxisName(10), "");
    EXPECT_EQ(GetAnalogueAxisName(-3), "");
}

TEST(InputNames, StickDirectionsFollowTheSignOfTheReading)
{
    struct Case
    {
        InputAxis axis;
        float value;
        InputButton button;
    };
    // Zero counts as positive: axis 4 at 0.0 gives 124, the same as at 0.5. The mouse axes 0 and 3
    // and the ids 10 and -1 have no direction button.
    const Case cases[] = {
        {4, -0.5f, 123},
        {4, 0.5f, 124},
        {4, 0.0f, 124},
        {5, -1.0f, 121},
        {5, 1.0f, 122},
        {6, -0.1f, 127},
        {6, 0.1f, 128},
        {7, -0.1f, 125},
        {7, 0.0f, 126},
        {8, -1.0f, 129},
        {9, 0.7f, 130},
        {0, 1.0f, kInputButtonNone},
        {3, -1.0f, kInputButtonNone},
        {10, 1.0f, kInputButtonNone},
        {-1, 1.0f, kInputButtonNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetStickDirectionButton(c.axis, c.value), c.button) << c.axis << " " << c.value;
    }
}

TEST(InputNames, TriggerWordsAndDeviceTypes)
{
    EXPECT_EQ(ParseInputTrigger("down"), 1u);
    EXPECT_EQ(ParseInputTrigger("pressed"), 2u);
    EXPECT_EQ(ParseInputTrigger("released"), 4u);
    EXPECT_EQ(ParseInputTrigger("repeat"), 8u);
    // The four words are separate bits, so "all" is their sum: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(ParseInputTrigger("all"), 15u);
    // Matching is case sensitive, and a word that is not recognised falls back to the value of
    // "down".
    EXPECT_EQ(ParseInputTrigger("ALL"), 1u);
    EXPECT_EQ(ParseInputTrigger(""), 1u);

    struct Case
    {
        const char* word;
        int32_t type;
        const char* printed;
    };
    // Type 5 has a word to parse but prints as its number. Words that are not recognised give type
    // 0.
    const Case cases[] = {
        {"mouse_and_keyboard", 1, "MOUSE_AND_KEYBOARD"},
        {"gamepad_generic", 2, "GAMEPAD_GENERIC"},
        {"gamepad_nds", 3, "GAMEPAD_NDS"},
        {"gamepad_wii", 4, "GAMEPAD_WII"},
        {"gamepad_nx_joycon", 5, "5"},
        {"gamepad_snes", 6, "GAMEPAD_SNES"},
        {"gamepad_xbox", 7, "GAMEPAD_XBOX"},
        {"gamepad_playstation", 8, "GAMEPAD_PLAYSTATION"},
        {"gamepad_playstation_vita", 9, "GAMEPAD_PLAYSTATION_VITA"},
        {"touchscreen", 10, "TOUCHSCREEN"},
        {"Touchscreen", 0, "UNKNOWN"},
        {"gamepad", 0, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        const InputDeviceType type = ParseInputDeviceType(c.word);
        EXPECT_EQ(type, c.type) << c.word;
        std::ostringstream printed;
        printed << type;
        EXPECT_EQ(printed.str(), c.printed);
        EXPECT_EQ(IsGamepadDeviceType(type), c.type >= 2 && c.type <= 9) << c.word;
        EXPECT_EQ(IsPointerDeviceType(type), c.type == 1 || c.type == 10) << c.word;
    }
    std::ostringstream outside;
    outside << InputDeviceType(42);
    EXPECT_EQ(outside.str(), "42");
    EXPECT_EQ(GetDefaultInputDeviceType(), InputDeviceMouseAndKeyboard);
}

TEST(AnalogueResponse, DeadZoneAndExponentShapeTheMagnitude)
{
    struct Case
    {
        float deadZone;
        float exponent;
        float input;
        float expected;
    };
    // The reading is rescaled so that the dead zone's edge becomes 0 and full deflection 1: 0.5 /
    // 0.75 = 0.667. Exponent 0 leaves that as it is, while exponent 1 multiplies it by itself
    // once, giving 0.444.
    const float t = (0.75f - 0.25f) / 0.75f;
    // Readings above 1 count as 1. A dead zone of 1 or more leaves no range to rescale, so the
    // result is 0 even for an input of 5.
    const Case cases[] = {
        {0.25f, 1.0f, 0.75f, t * t}, {0.25f, 1.0f, 0.2f, 0.0f}, {0.25f, 1.0f, 1.0f, 1.0f}, {0.25f, 1.0f, 1.5f, 1.0f},
        {0.25f, 0.0f, 0.75f, t},     {0.0f, 0.0f, 0.4f, 0.4f},  {1.0f, 0.0f, 1.0f, 0.0f},  {1.0f, 2.0f, 5.0f, 0.0f},
        {2.0f, 0.0f, 0.5f, 0.0f},    {0.5f, 2.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        const AnalogueResponse response{c.deadZone, c.exponent};
        EXPECT_NEAR(response.Apply(c.input), c.expected, 1e-6f) << c.deadZone << " " << c.exponent << " " << c.input;
    }
    const AnalogueResponse response{0.25f, 1.0f};
    EXPECT_TRUE(response.IsInsideDeadZone(0.2f));
    // The edge itself is outside the dead zone, although the rescaled reading there is still 0.
    EXPECT_FALSE(response.IsInsideDeadZone(0.25f));
    EXPECT_FALSE(AnalogueResponse().IsInsideDeadZone(0.0f));
}

TEST(ThresholdCondition, ParsesFormatsAndTests)
{
    ThresholdCondition condition;
    ASSERT_TRUE(condition.Parse(">", "0.5"));
    EXPECT_EQ(condition.Format(), " > 0.5");
    EXPECT_TRUE(condition.Test(0.6f));
    EXPECT_FALSE(condition.Test(0.5f));

    ASSERT_TRUE(condition.Parse("<", "2"));
    EXPECT_EQ(condition.Format(), " < 2");
    EXPECT_TRUE(condition.Test(1.0f));
    EXPECT_FALSE(condition.Test(2.0f));

    // Refused parses leave the condition as it was.
    for (const auto& [op, number] :
         {std::pair{"=", "1"}, std::pair{"<=", "1"}, std::pair{"<", "x"}, std::pair{"<", ""}, std::pair{"<", "1x"}}) {
        // The first two pairs fail on the operator, the other three on the number. "1x" shows that
        // the whole text must be numeric, not just its start.
        EXPECT_FALSE(condition.Parse(op, number)) << op << number;
    }
    EXPECT_EQ(condition.Format(), " < 2");

    condition.m_comparison = 7;
    // With the limit still at 2, -100 would pass "<" and 100 would pass ">", so the two checks
    // together show that an unknown comparison falls back to neither.
    EXPECT_FALSE(condition.Test(-100.0f));
    EXPECT_FALSE(condition.Test(100.0f));
}

} // namespace
} // namespace zov
