/*
 * Checks prompt rows without GL: which glyphs an action text yields, how they are laid out, when
 * they are rebuilt and how many quads they add to a null batch. An Indicator is made from an
 * action text and the environment's bindings, but its row is built by OnInputEvent, so the tests
 * send one from a chosen device before they look at glyphs. Later tests go through
 * IndicatorMenuItem, which takes the same settings from a sprite name.
 */
#include "FrameTime.h"
#include "Indicator.h"
#include "IndicatorMenuItem.h"
#include "InputContext.h"
#include "LogCapture.h"
#include "MenuItemDesc.h"
#include "NullTextureBatch.h"
#include "PromptTestEnvironment.h"
#include "RenderContext.h"
#include "SystemEvents.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zov {
namespace {

// What one glyph of a row shows.
std::string DescribeGlyph(const Indicator::KeyGlyph& glyph)
{
    // A sprite is looked at before text. The brackets keep a key drawn as text, such as "[E]",
    // apart from a sprite's name, and "empty" stands for a glyph with neither.
    if (glyph.m_sprite) {
        return glyph.m_sprite->GetName();
    }
    if (glyph.m_text) {
        return "[" + glyph.m_text->GetText() + "]";
    }
    return "empty";
}

std::vector<std::string> DescribeRow(const Indicator& indicator)
{
    std::vector<std::string> row;
    for (const Indicator::KeyGlyph& glyph : indicator.GetGlyphs()) {
        row.push_back(DescribeGlyph(glyph));
    }
    return row;
}

UserInput InputFrom(InputDeviceType device)
{
    UserInput input;
    input.SetDeviceType(device);
    return input;
}

// The sample's bindings, in the order the tests rely on: keyboard and pad mixed.
const test::PromptTestEnvironment::Bindings kBindings = {{"menu_accept", "Key.Return"},
                                                         {"menu_accept", "Gamepad.A"},
                                                         {"menu_accept", "Key.Space"},
                                                         {"menu_accept", "Gamepad.X"},
                                                         {"menu_left", "Gamepad.DpadLeft"},
                                                         {"menu_left", "Key.Left"},
                                                         {"menu_right", "Gamepad.DpadRight"},
                                                         {"menu_right", "Key.Right"},
                                                         {"menu_up", "Gamepad.DpadUp"},
                                                         {"menu_down", "Gamepad.LeftStickDown"},
                                                         {"activate", "Key.E"},
                                                         {"activate", "Gamepad.A"},
                                                         {"menu_info", "Key.I"},
                                                         {"menu_info", "Gamepad.Y"},
                                                         {"skip", "Key.Q"},
                                                         {"bracket", "Key.LeftBracket"}};

// One action text on one device and the row it must give. The name also goes into the
// environment's name and the test's name, so it has to be unique in the table.
struct RowCase
{
    const char* name;
    // Passed to the environment: with false the row must do without pictures and plus signs, as in
    // TogetherWithoutSet.
    bool glyphSets;
    InputDeviceType device;
    const char* action;
    // Counts from 0 among the bindings of the device's own kind. For "menu_accept" on a pad, 1
    // means Gamepad.X, although that is the fourth binding in the list.
    int32_t bindingIndex;
    std::vector<std::string> row;
    // In the table a row joined by "+" expects its last input, so "activate + menu_info" on the
    // keyboard gives Key.I. It is empty for two bound alternatives, for an unbound action and for
    // an empty text.
    const char* boundInput;
};

class IndicatorRows : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(IndicatorRows, BuildTheGlyphsOfTheBindings)
{
    const RowCase& c = GetParam();
    test::PromptTestEnvironment environment(std::string("IndicatorRows-") + c.name, kBindings, c.glyphSets);
    Indicator indicator(environment.Components(), c.action, "", 1, c.bindingIndex);
    indicator.OnInputEvent(InputFrom(c.device));
    EXPECT_EQ(DescribeRow(indicator), c.row);
    EXPECT_EQ(indicator.GetBoundInput(), c.boundInput);
}

// What DescribeGlyph returns for the sign between two glyphs pressed together: it is a glyph of
// its own and takes a place in the row.
const std::string kPlus = "plus";

const RowCase kRowCases[] = {
    // Alternatives with a combined picture are one glyph; without one, two and no plus.
    RowCase{"CombinedPicture",
            true,
            InputDeviceGamepadGeneric,
            "menu_left / menu_right",
            0,
            {"Gamepad.DpadLeft / Gamepad.DpadRight"},
            ""},
    RowCase{"TwoPictures",
            true,
            InputDeviceGamepadXbox,
            "menu_up / menu_down",
            0,
            {"Gamepad.DpadUp", "Gamepad.LeftStickDown"},
            ""},
    // Pressed together: glyph, plus, glyph; without a glyph set two key frames.
    RowCase{"Together",
            true,
            InputDeviceGamepadPlaystation,
            "activate + menu_info",
            0,
            {"Gamepad.A", kPlus, "Gamepad.Y"},
            "Gamepad.Y"},
    RowCase{"TogetherWithoutSet",
            false,
            InputDeviceMouseAndKeyboard,
            "activate + menu_info",
            0,
            {"[E]", "[I]"},
            "Key.I"},
    // The second binding of the device's own kind, not the second overall.
    RowCase{"SecondPadBinding", true, InputDeviceGamepadGeneric, "menu_accept", 1, {"Gamepad.X"}, "Gamepad.X"},
    RowCase{"SecondKeyBinding", true, InputDeviceMouseAndKeyboard, "menu_accept", 1, {"Key.Space"}, "Key.Space"},
    RowCase{"Picture", true, InputDeviceMouseAndKeyboard, "menu_accept", 0, {"Key.Return"}, "Key.Return"},
    // Nothing bound: the unassigned key; nothing asked: nothing.
    RowCase{"Unassigned", true, InputDeviceMouseAndKeyboard, "no_such_action", 0, {"[Unassigned]"}, ""},
    RowCase{"Empty", true, InputDeviceMouseAndKeyboard, "", 0, {}, ""}};

// The case's name becomes the test's suffix. GoogleTest accepts only letters, digits and
// underscores there, so a name with spaces or dashes would not do.
INSTANTIATE_TEST_SUITE_P(Indicator, IndicatorRows, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

class IndicatorTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture for each test, so each one starts from an environment built
    // afresh out of kBindings.
    test::PromptTestEnvironment m_environment{"IndicatorTest", kBindings};
};

TEST_F(IndicatorTest, AlignmentSevenLaysTheRowRightToLeft)
{
    Indicator indicator(m_environment.Components(), "activate + menu_info", "", 7, 0);
    indicator.OnInputEvent(InputFrom(InputDeviceGamepadGeneric));
    const std::vector<Indicator::KeyGlyph>& glyphs = indicator.GetGlyphs();
    // Button A, the plus and button Y. The test must stop on any other count, as the indices below
    // would run past the end.
    ASSERT_EQ(glyphs.size(), 3u);
    // Offsets name the centres of glyphs. With widths of 30, 10 and 20, say, the row is 60 wide,
    // the first glyph sits at 45, the plus at 25 and the last at 10.
    float width = 0.0f;
    for (const Indicator::KeyGlyph& glyph : glyphs) {
        width += glyph.m_size.x;
    }
    // The row spans 0 to its width right of the position; the last glyph is nearest.
    EXPECT_FLOAT_EQ(glyphs[0].m_offset.x, width - glyphs[0].m_size.x / 2.0f);
    EXPECT_FLOAT_EQ(glyphs[2].m_offset.x, glyphs[2].m_size.x / 2.0f);
    EXPECT_GT(glyphs[0].m_offset.x, glyphs[1].m_offset.x);
    EXPECT_GT(glyphs[1].m_offset.x, glyphs[2].m_offset.x);

    indicator.SetPosition(fpVector2(100.0f, 50.0f));
    const fpRect bounds = indicator.GetBounds();
    // Only the order within the row is reversed: the bounds still begin at the position's x and
    // extend to the right.
    EXPECT_FLOAT_EQ(bounds.x, 100.0f);
    EXPECT_FLOAT_EQ(bounds.w, width);
}

TEST_F(IndicatorTest, DrawsItsTextFormOnlyOncePlacedAndBuilt)
{
    Indicator indicator(m_environment.Components(), "activate", "Use", 3, 0);
    NullTextureBatch batch(1000);
    RenderContext context;
    context.quads = &batch;
    indicator.SetPosition(fpVector2(200.0f, 100.0f));
    indicator.RenderWithText(context);
    EXPECT_EQ(batch.GetCount(), 0u) << "dirty until the first input step";

    Indicator unplaced(m_environment.Components(), "activate", "Use", 3, 0);
    unplaced.OnInputEvent(InputFrom(InputDeviceMouseAndKeyboard));
    unplaced.RenderWithText(context);
    EXPECT_EQ(batch.GetCount(), 0u) << "never moved from (0, 0)";
    unplaced.Render(batch);
    EXPECT_GT(batch.GetCount(), 0u) << "the glyphs alone draw anywhere";

    indicator.OnInputEvent(InputFrom(InputDeviceMouseAndKeyboard));
    // The batch counts on from the quads that unplaced.Render has just added, so the label form is
    // measured as a difference.
    const size_t before = batch.GetCount();
    indicator.RenderWithText(context);
    // The key frame's nine pieces, the key's letter and the label's three.
    EXPECT_EQ(batch.GetCount() - before, 9u + 1u + 3u);
    // Alignment 3: the label follows the row on its right, centred on it.
    const fpRect glyphs = indicator.GetBounds();
    const fpRect label = indicator.GetTextPosition();
    EXPECT_GT(label.x, glyphs.x + glyphs.w);
    EXPECT_NEAR(label.y + label.h / 2.0f, glyphs.y + glyphs.h / 2.0f, 0.01f);
}

TEST_F(IndicatorTest, BindingsChangedRebuildsEveryIndicatorAtItsNextStep)
{
    // The instance exists before the indicators are made and is destroyed at the end while both
    // still live, so their destructors run without it.
    SystemEvents::CreateInstance();
    Indicator first(m_environment.Components(), "skip", "", 1, 0);
    Indicator second(m_environment.Components(), "skip + activate", "", 1, 0);
    const UserInput keyboard = InputFrom(InputDeviceMouseAndKeyboard);
    first.OnInputEvent(keyboard);
    second.OnInputEvent(keyboard);
    EXPECT_EQ(first.GetBoundInput(), "Key.Q");

    m_environment.Controls().Unbind("skip", "Key.Q");
    m_environment.Controls().Bind("skip", "Key.Escape");
    // The signal marks both indicators dirty; the OnInputEvent calls that follow rebuild the rows
    // from the new bindings.
    SystemEvents::GetInstance()->BindingsChanged.Emit();
    EXPECT_TRUE(first.IsDirty());
    EXPECT_TRUE(second.IsDirty());
    first.OnInputEvent(keyboard);
    second.OnInputEvent(keyboard);
    EXPECT_EQ(DescribeRow(first), std::vector<std::string>({"Key.Escape"}));
    // A row can mix forms: Key.Escape has a picture in the keyboard's set, while Key.E falls back
    // to its name in a key frame.
    EXPECT_EQ(DescribeRow(second), std::vector<std::string>({"Key.Escape", kPlus, "[E]"}));
    SystemEvents::DestroyInstance();
}

TEST_F(IndicatorTest, KeyNamesNeverBecomeMarkup)
{
    // Key names come from the keyboard layout and the player's bindings file.
    m_environment.Input().SetKeyDisplayNames(
        {{"Key.E", "{color 255,0,0,255}E"}, {"Key.I", "{indicator skip}"}, {"Key.Q", "ok\xff\xfe"}});
    Indicator indicator(m_environment.Components(), "activate + menu_info + skip", "", 1, 0);
    indicator.OnInputEvent(InputFrom(InputDeviceMouseAndKeyboard));
    const std::vector<Indicator::KeyGlyph>& glyphs = indicator.GetGlyphs();
    // Three keys at indices 0, 2 and 4, with a plus at 1 and 3.
    ASSERT_EQ(glyphs.size(), 5u);
    // The tag is 19 characters long and the E makes 20. Had it been read as markup, only the E
    // would be left, in colour.
    EXPECT_EQ(glyphs[0].m_text->GetGlyphCount(), 20) << "every character shown, the brace too";
    EXPECT_FALSE(glyphs[0].m_text->GetGlyphs().front().hasColor);
    // All 16 characters of "{indicator skip}" are shown, and the null indicator checked next
    // proves that no nested prompt was made.
    EXPECT_EQ(glyphs[2].m_text->GetGlyphCount(), 16);
    EXPECT_EQ(glyphs[2].m_text->GetGlyphs().front().indicator, nullptr);
    EXPECT_EQ(glyphs[4].m_text->GetGlyphCount(), 2) << "an invalid tail is cut, not thrown";
}

TEST_F(IndicatorTest, FontsChangedDropsTheLabelUntilTheOwnerSetsIt)
{
    Indicator indicator(m_environment.Components(), "activate", "Use", 3, 0);
    indicator.OnInputEvent(InputFrom(InputDeviceMouseAndKeyboard));
    // The label has to exist here, or its absence after the signal would prove nothing.
    ASSERT_TRUE(indicator.GetLabelLayout());
    LocalizationHandler::GetInstance()->FontsChanged.Emit();
    EXPECT_TRUE(indicator.IsDirty());
    EXPECT_FALSE(indicator.GetLabelLayout());
    EXPECT_EQ(indicator.GetTextBounds(), fpRect());
    // The text is the same as before, yet it must produce a new layout; skipping the work for
    // unchanged text would leave the label missing.
    indicator.SetText("Use");
    EXPECT_TRUE(indicator.GetLabelLayout());
}

// The widget reads its prompt from the sprite's name.
std::unique_ptr<IndicatorMenuItem> MakeItem(MenuComponents* components, const std::string& spriteName)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse(spriteName, desc);
    // The item gets an empty SpriteRef, so its prompt's settings can come only from the name
    // parsed into desc.
    return std::make_unique<IndicatorMenuItem>(components, nullptr, desc, SpriteRef());
}

TEST_F(IndicatorTest, MenuItemReadsActionLabelAlignmentAndScaleFromTheName)
{
    // Double underscores separate the fields and "$" splits key from value. "_OR_" turns into " /
    // " and "_AND_" into " + ", while the single underscores in menu_left stay. Without fields for
    // them, alignment is 1 and scale 1.0.
    auto both = MakeItem(m_environment.Components(), "indicator_a__action$menu_left_OR_menu_right_AND_activate");
    EXPECT_EQ(both->GetIndicator()->GetActionText(), "menu_left / menu_right + activate");
    EXPECT_EQ(both->GetIndicator()->GetAlignment(), 1);
    EXPECT_FLOAT_EQ(both->GetIndicator()->GetScale(), 1.0f);
    both->GetIndicator()->OnInputEvent(InputFrom(InputDeviceGamepadGeneric));
    EXPECT_EQ(DescribeRow(*both->GetIndicator()),
              std::vector<std::string>({"Gamepad.DpadLeft / Gamepad.DpadRight", kPlus, "Gamepad.A"}));

    // The scale is a percentage, so 50 gives 0.5, and the label alignment "e" maps to 3, which
    // puts the label right of the row.
    auto half = MakeItem(m_environment.Components(), "indicator_b__action$skip__scale$50__labelalign$e");
    EXPECT_FLOAT_EQ(half->GetIndicator()->GetScale(), 0.5f);
    EXPECT_EQ(half->GetIndicator()->GetAlignment(), 3);
    // A scale field with no value counts as no scale at all.
    auto empty = MakeItem(m_environment.Components(), "indicator_c__action$skip__scale$");
    EXPECT_FLOAT_EQ(empty->GetIndicator()->GetScale(), 1.0f);
    // An unknown alignment gives 0, not the 1 that a name without the field gets.
    auto stray = MakeItem(m_environment.Components(), "indicator_d__action$skip__labelalign$up");
    EXPECT_EQ(stray->GetIndicator()->GetAlignment(), 0);
}

TEST_F(IndicatorTest, MenuItemWithABadScaleKeepsItsSizeAndNamesItself)
{
    test::LogCapture log;
    // No number at all, a number with a trailing sign, and an exponent without digits. Each is
    // refused whole: reading just the leading 50 or 5 would change the size.
    for (const char* scale : {"big", "50%", "5e"}) {
        auto item = MakeItem(m_environment.Components(), std::string("indicator_odd__action$skip__scale$") + scale);
        ASSERT_NE(item->GetIndicator(), nullptr) << scale;
        EXPECT_FLOAT_EQ(item->GetIndicator()->GetScale(), 1.0f) << scale;
    }
    // One line for each bad name and none besides. The count must hold before the first line is
    // read below.
    ASSERT_EQ(log.m_lines.size(), 3u);
    EXPECT_NE(log.m_lines[0].find("indicator_odd"), std::string::npos) << log.m_lines[0];
}

TEST_F(IndicatorTest, MenuItemWithoutASpriteNeverPlacesItsPrompt)
{
    // MakeItem passes no sprite, so the item has nothing to take a place from. It still goes
    // through input and an update, so the empty batch below is not just that of an item never
    // stepped.
    auto item = MakeItem(m_environment.Components(), "indicator_a__action$skip");
    UserInput input = InputFrom(InputDeviceMouseAndKeyboard);
    EXPECT_FALSE(item->HandleInput(input));
    item->Update(FrameTime{0.1f, 0.1, false});
    // (0, 0) is also where RenderWithText treats a prompt as not yet placed and draws nothing.
    EXPECT_EQ(item->GetIndicator()->GetPosition(), fpVector2(0.0f, 0.0f));
    NullTextureBatch batch(100);
    RenderContext context;
    context.quads = &batch;
    item->Render(context);
    EXPECT_EQ(batch.GetCount(), 0u);
}

} // namespace
} // namespace zov
