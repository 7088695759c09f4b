/*
 * Tests the layout, drawing and input of the indicator bar, a row of labelled buttons tied to
 * actions. Most tests build a bar from a sprite name and a rectangle, give it entries, and run a
 * step that handles input and then updates. They then inspect the button rectangles or draw into a
 * batch that records quads per texture instead of rendering. Since handling comes before updating,
 * a changed entry affects the buttons only after a step has passed, and several tests rely on that
 * order.
 */
#include "Assert.h"
#include "FrameTime.h"
#include "Indicator.h"
#include "IndicatorBar.h"
#include "IndicatorBarButton.h"
#include "MenuItemDesc.h"
#include "NullTextureBatch.h"
#include "PointerState.h"
#include "PromptTestEnvironment.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Counts the quads of each texture and keeps where each one went.
class TextureTally : public NullTextureBatch
{
public:
    TextureTally() : NullTextureBatch(4096) {}

    // The base call keeps the total that GetCount reports; the position comes from the translation
    // in row 3 of the transform. Quads without a texture are passed on but not tallied. Overriding
    // one overload hides the others of that name, hence the using-declarations in this class.
    void AddQuad(const QuadDescription& description) override
    {
        NullTextureBatch::AddQuad(description);
        if (description.texture != nullptr) {
            m_quads[description.texture->get()].push_back(
                fpVector2(description.transform.At(3, 0), description.transform.At(3, 1)));
        }
    }
    using NullTextureBatch::AddQuad;

    void Draw(const Texture& texture, const fpVector2& position, const uint32_t& color) override
    {
        NullTextureBatch::Draw(texture, position, color);
        m_quads[texture.texture.get()].push_back(position);
    }
    using NullTextureBatch::Draw;

    // Records the position as passed in, without applying pivot, angle or scale.
    void DrawScaled(const Texture& texture, const fpVector2& position, const uint32_t& color,
                    const uint32_t& secondColor, const fpVector2& pivot, float angle, float z, const fpVector2& scale,
                    uint32_t flags) override
    {
        NullTextureBatch::DrawScaled(texture, position, color, secondColor, pivot, angle, z, scale, flags);
        m_quads[texture.texture.get()].push_back(position);
    }

    // The positions of the quads of a texture, in drawing order.
    std::vector<fpVector2> Of(AssetHandler& assets, const char* name)
    {
        // Looks the texture up by name and compares the underlying physical texture, so the tally
        // matches however the quad was drawn. A texture that was never drawn yields an empty list,
        // because the map lookup creates one.
        const Texture texture = assets.GetTexture(const_string_range(std::string_view(name)));
        return m_quads[texture.texture.get()];
    }

private:
    std::map<const PhysicalTexture*, std::vector<fpVector2>> m_quads;
};

constexpr const char* kSeparator = "Textures/IndicatorBar/indicatorbar_separator";
constexpr const char* kBackground = "Textures/IndicatorBar/bg";
constexpr const char* kTopStrip = "Textures/IndicatorBar/bar_top";

// Action and key pairs handed to the test environment.
const test::PromptTestEnvironment::Bindings kBarBindings = {{"menu_accept", "Key.Return"},
                                                            {"menu_cancel", "Key.Escape"},
                                                            {"menu_info", "Key.I"},
                                                            {"skip", "Key.Q"}};

class IndicatorBarTest : public ::testing::Test
{
protected:
    // The sprite name can carry options after a double underscore, such as "__fill$minimal", which
    // the parser puts into the description. The rectangle is set here, but the buttons get their
    // places only in the first step.
    std::shared_ptr<IndicatorBar> MakeBar(const std::string& spriteName, const fpRect& rect)
    {
        MenuItemDesc desc;
        MenuItemDesc::Parse(spriteName, desc);
        auto bar = std::make_shared<IndicatorBar>(m_environment.Components(), nullptr, desc, SpriteRef());
        bar->SetPosition(rect);
        return bar;
    }

    // One input step on the keyboard, then an update at the given game time.
    void Step(IndicatorBar& bar, UserInput& input, double time)
    {
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        input.GetPointerState().Update(input);
        bar.HandleInput(input);
        bar.Update(FrameTime{0.05f, time, false});
    }

    // A step without any presses, which also counts as letting go of a button held in the step
    // before.
    void Step(IndicatorBar& bar, double time)
    {
        UserInput input;
        Step(bar, input, time);
    }

    // The context points at the local tally only while the bar renders; the result is returned by
    // value.
    TextureTally Draw(IndicatorBar& bar)
    {
        TextureTally tally;
        RenderContext context;
        context.quads = &tally;
        bar.Render(context);
        return tally;
    }

    // Sets the text directly and leaves the label key empty, so the label does not depend on a
    // localized string.
    static IndicatorBarEntry Labelled(const char* action, const char* labelText)
    {
        IndicatorBarEntry entry(action, "", {}, 0);
        entry.labelText = labelText;
        return entry;
    }

    test::PromptTestEnvironment m_environment{"IndicatorBarTest", kBarBindings};
};

TEST_F(IndicatorBarTest, WithoutEntriesOnlyTheBackgroundAndTheEdgeSeparatorsDraw)
{
    // The bar spans x 100 to 1100 and y 600 to 660. Separators sit 2 units left of each edge, at
    // 98 and 1098, and the lower strip starts at 600 + 60 = 660. One background, two strips and
    // two separators make the five quads.
    auto bar = MakeBar("indicatorbar_bot", fpRect(100.0f, 600.0f, 1000.0f, 60.0f));
    Step(*bar, 0.0);
    TextureTally tally = Draw(*bar);
    EXPECT_EQ(tally.Of(m_environment.Assets(), kBackground).size(), 1u);
    // The edge strip on top and, away from the screen's bottom, below the bar.
    EXPECT_EQ(tally.Of(m_environment.Assets(), kTopStrip),
              std::vector<fpVector2>({fpVector2(100.0f, 600.0f), fpVector2(100.0f, 660.0f)}));
    EXPECT_EQ(tally.Of(m_environment.Assets(), kSeparator),
              std::vector<fpVector2>({fpVector2(98.0f, 600.0f), fpVector2(1098.0f, 600.0f)}));
    EXPECT_EQ(tally.GetCount(), 5u);

    // Across the whole screen at its bottom: no strip below, no separator on a screen edge.
    auto full = MakeBar("indicatorbar_full", fpRect(0.0f, 660.0f, 1280.0f, 60.0f));
    Step(*full, 0.0);
    tally = Draw(*full);
    EXPECT_EQ(tally.Of(m_environment.Assets(), kTopStrip).size(), 1u);
    EXPECT_TRUE(tally.Of(m_environment.Assets(), kSeparator).empty());
}

TEST_F(IndicatorBarTest, StretchedButtonsShareEdgesAndHidingKeepsThePlaces)
{
    auto bar = MakeBar("indicatorbar_bot", fpRect(100.0f, 600.0f, 1000.0f, 60.0f));
    bar->SetEntries(IndicatorBar::MakeCancelEntry({}), Labelled("menu_accept", "Go"), Labelled("menu_info", "Info"));
    Step(*bar, 0.0);
    // Reads the buttons anew on every call, so the same helper shows the layout after each change.
    const auto rects = [&bar] {
        std::vector<fpRect> out;
        for (const auto& button : bar->GetButtons()) {
            out.push_back(button->GetAbsoluteRect());
        }
        return out;
    };
    // The cancel button takes a fixed 70 units; the other two share the remaining 930, 465 each,
    // so the last one starts at 170 + 465 = 635.
    const std::vector<fpRect> laidOut = {fpRect(100.0f, 600.0f, 70.0f, 60.0f), fpRect(170.0f, 600.0f, 465.0f, 60.0f),
                                         fpRect(635.0f, 600.0f, 465.0f, 60.0f)};
    EXPECT_EQ(rects(), laidOut);
    // Neighbours share one separator: four edges for three buttons.
    EXPECT_EQ(Draw(*bar).Of(m_environment.Assets(), kSeparator),
              std::vector<fpVector2>({fpVector2(98.0f, 600.0f), fpVector2(168.0f, 600.0f), fpVector2(633.0f, 600.0f),
                                      fpVector2(1098.0f, 600.0f)}));

    // Hiding leaves a gap: the rectangles and the overall bounds stay as they were, and the button
    // still exists but reports itself hidden.
    bar->SetEntryHidden(1, true);
    Step(*bar, 0.1);
    EXPECT_EQ(rects(), laidOut);
    EXPECT_TRUE(bar->GetButtons()[1]->IsHidden());
    EXPECT_EQ(bar->GetButtonsBounds(), fpRect(100.0f, 600.0f, 1000.0f, 60.0f));

    bar->SetEntryHidden(1, false);
    // Excluding, by contrast, removes the button and gives its room away: the one left beside the
    // cancel button grows from 465 to 930.
    bar->SetEntryExcluded(1, true);
    Step(*bar, 0.2);
    EXPECT_EQ(rects(),
              std::vector<fpRect>({fpRect(100.0f, 600.0f, 70.0f, 60.0f), fpRect(170.0f, 600.0f, 930.0f, 60.0f)}));
}

TEST_F(IndicatorBarTest, MinimalFillBacksEachShownButtonWithoutSeparators)
{
    auto bar = MakeBar("indicatorbar_bot__fill$minimal", fpRect(100.0f, 600.0f, 1000.0f, 60.0f));
    bar->SetEntries(IndicatorBar::MakeCancelEntry({}), Labelled("menu_accept", "Go"), Labelled("menu_info", "Info"));
    // Leaves the cancel button from 100 to 170 and the accept button from 170 to 635. Each end
    // gets a corner, so 170 appears twice, once as the end of the first and once as the start of
    // the second.
    bar->SetEntryHidden(2, true);
    Step(*bar, 0.0);
    TextureTally tally = Draw(*bar);
    EXPECT_TRUE(tally.Of(m_environment.Assets(), kBackground).empty());
    EXPECT_TRUE(tally.Of(m_environment.Assets(), kSeparator).empty());
    // A corner at each end of the two shown buttons, the second mirrored at the right edge.
    EXPECT_EQ(tally.Of(m_environment.Assets(), "Textures/IndicatorBar/bar_bg_corner"),
              std::vector<fpVector2>({fpVector2(100.0f, 600.0f), fpVector2(170.0f, 600.0f), fpVector2(170.0f, 600.0f),
                                      fpVector2(635.0f, 600.0f)}));
    EXPECT_EQ(tally.Of(m_environment.Assets(), "Textures/IndicatorBar/bar_bg_fill").size(), 2u);
}

TEST_F(IndicatorBarTest, CentredLabelsTooWideShrinkByOneFactor)
{
    // Of the 400 units the cancel button takes 70, which leaves 330 for two labels of very
    // different length.
    auto bar = MakeBar("indicatorbar_bot__buttonfill$center", fpRect(0.0f, 600.0f, 400.0f, 60.0f));
    bar->SetEntries(IndicatorBar::MakeCancelEntry({}), Labelled("menu_accept", "Accept the whole offer"),
                    Labelled("menu_info", "Info"));
    Step(*bar, 0.0);
    const auto& buttons = bar->GetButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[1]->GetAbsoluteRect().x, 70.0f);
    // The two labelled buttons come out equally wide despite their texts, and the last one ends on
    // the bar's right edge, so nothing runs over.
    EXPECT_FLOAT_EQ(buttons[1]->GetAbsoluteRect().w, buttons[2]->GetAbsoluteRect().w);
    EXPECT_FLOAT_EQ(buttons[2]->GetAbsoluteRect().x + buttons[2]->GetAbsoluteRect().w, 400.0f);
}

TEST_F(IndicatorBarTest, AHighlightPulsesAfterHalfASecondAndAPressRestartsTheWait)
{
    auto bar = MakeBar("indicatorbar_bot", fpRect(0.0f, 600.0f, 600.0f, 60.0f));
    bar->SetEntry(Labelled("menu_accept", "Go"));
    bar->SetEntryHighlighted(0, true);
    // The first step at 1.0 sets the pulse start to 1.0 + 0.5 = 1.5, so there is no glow at 1.45
    // and some at 1.6.
    Step(*bar, 1.0);
    // A reference into the bar's own list: it holds across the steps below only while the bar
    // keeps this button, so the entries must not be replaced in between.
    const IndicatorBarButton& button = *bar->GetButtons()[0];
    EXPECT_EQ(button.GetPulseStart(), 1.5);
    Step(*bar, 1.45);
    EXPECT_EQ(button.GetGlow(), 0.0f);
    Step(*bar, 1.6);
    EXPECT_GT(button.GetGlow(), 0.0f);

    // The pointer holds the button down, then lets go: the pulse waits again.
    UserInput press;
    // The point (300, 630) is the middle of the bar, which its only button fills, and the hover
    // axis marks the pointer as present.
    press.SetAxis(kInputAxisMouseHover, 1.0f);
    press.SetAxis(kInputAxisMouseX, 300.0f);
    press.SetAxis(kInputAxisMouseY, 630.0f);
    press.Press("mouse_left", true);
    Step(*bar, press, 2.0);
    EXPECT_EQ(button.GetPulseStart(), 0.0);
    // No press in this step, so the button is released and the wait begins again: 2.1 + 0.5 = 2.6.
    // While it was held, the start time was 0.
    Step(*bar, 2.1);
    EXPECT_EQ(button.GetPulseStart(), 2.6);
}

TEST_F(IndicatorBarTest, ALongLabelShrinksTheGlyphRowToItsButton)
{
    auto bar = MakeBar("indicatorbar_bot", fpRect(0.0f, 600.0f, 300.0f, 60.0f));
    bar->SetEntry(Labelled("menu_accept", "Accept every single one of the offered terms at once"));
    Step(*bar, 0.0);
    // Drawn once before measuring; the tally itself is not needed.
    Draw(*bar);
    const Indicator* row = bar->GetButtons()[0]->GetIndicator();
    ASSERT_NE(row, nullptr);
    EXPECT_LT(row->GetScale(), 1.0f);
    const fpRect shown = row->GetBoundsWithText();
    // Glyph and text together have to stay inside the button, which runs from 0 to 300.
    EXPECT_GE(shown.x, 0.0f);
    EXPECT_LE(shown.x + shown.w, 300.0f);
}

TEST_F(IndicatorBarTest, ActionsPressAndPeekAndDisabledEntriesIgnoreThem)
{
    auto bar = MakeBar("indicatorbar_bot", fpRect(0.0f, 600.0f, 600.0f, 60.0f));
    int accepted = 0;
    int peeked = 0;
    // By default an entry takes the press it reacts to, so nobody after the bar sees it.
    IndicatorBarEntry accept(
        "menu_accept", "", [&accepted] { ++accepted; }, 0);
    accept.labelText = "Go";
    IndicatorBarEntry peek(
        "menu_info", "", [&peeked] { ++peeked; }, 0);
    peek.labelText = "Info";
    // With peekInput set, the callback runs all the same but the press stays in the input for
    // others.
    peek.peekInput = true;
    bar->SetEntries(accept, peek);
    Step(*bar, 0.0);

    UserInput input;
    input.Press("menu_accept", true);
    Step(*bar, input, 0.1);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(input.PeekPressed("menu_accept")) << "taken";
    UserInput info;
    info.Press("menu_info", true);
    Step(*bar, info, 0.15);
    EXPECT_EQ(peeked, 1);
    EXPECT_TRUE(info.PeekPressed("menu_info")) << "only peeked";

    // A step handles input before it updates, so without the empty step that follows, the press
    // would still meet an enabled button.
    bar->SetEntryDisabled(0, true);
    Step(*bar, 0.2); // entry changes reach the buttons at the next update
    UserInput again;
    again.Press("menu_accept", true);
    Step(*bar, again, 0.25);
    EXPECT_EQ(accepted, 1);
}

TEST_F(IndicatorBarTest, EntriesKeepTheirOwnLabelKeyAndABadIndexChangesNothing)
{
    auto bar = MakeBar("indicatorbar_bot", fpRect(0.0f, 600.0f, 600.0f, 60.0f));
    {
        // The string is built at run time and destroyed at the end of the block, before the first
        // step, so the label only comes out right if the entry holds its own copy of the key.
        const std::string key = std::string("unass") + "igned"; // gone before the bar reads it
        bar->SetEntry(IndicatorBarEntry("menu_accept", key, {}, 0));
    }
    Step(*bar, 0.0);
    ASSERT_NE(bar->GetButtons()[0]->GetIndicator(), nullptr);
    EXPECT_EQ(bar->GetButtons()[0]->GetIndicator()->GetLabelText(), "Unassigned");

    // Bad indices are reported as programmer errors, which could abort the test run. The previous
    // setting is kept and put back so that later tests are not affected.
    const bool aborts = SetProgrammerErrorsAbort(false);
    // The bar has one entry, so 0 is the only valid index; both 1 and 7 must leave the list and
    // its flags as they were.
    bar->SetEntryHidden(1, true);
    bar->ReplaceEntry(7, IndicatorBar::MakeCancelEntry({}));
    SetProgrammerErrorsAbort(aborts);
    ASSERT_EQ(bar->GetEntries().size(), 1u);
    EXPECT_FALSE(bar->GetEntries()[0].hidden);
}

class IndicatorBarWithoutSmallButtonsTest : public ::testing::Test
{
protected:
    // Replaces the default menu definition with one that switches the small indicator buttons off.
    test::PromptTestEnvironment m_environment{"IndicatorBarWithoutSmallButtonsTest", kBarBindings, true,
                                              "<MenuDefinitions><MenuDefinition><Name>default</Name>"
                                              "<ShowSmallIndicatorButtons>false</ShowSmallIndicatorButtons>"
                                              "</MenuDefinition></MenuDefinitions>"};
};

TEST_F(IndicatorBarWithoutSmallButtonsTest, TheCancelEntryIsExcludedForGood)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse("indicatorbar_bot", desc);
    IndicatorBar bar(m_environment.Components(), nullptr, desc, SpriteRef());
    bar.SetPosition(fpRect(0.0f, 600.0f, 600.0f, 60.0f));
    IndicatorBarEntry accept("menu_accept", "", {}, 0);
    accept.labelText = "Go";
    // The cancel entry is still passed in and keeps index 0 in the entry list, so entry and button
    // indices no longer match: button 0 belongs to entry 1.
    bar.SetEntries(IndicatorBar::MakeCancelEntry({}), accept);
    bar.Update(FrameTime{0.05f, 0.0, false});
    ASSERT_EQ(bar.GetButtons().size(), 1u);
    EXPECT_TRUE(bar.GetEntries()[0].excluded);
    // With no 70 units reserved for the cancel button, the accept button gets the full width of
    // 600.
    EXPECT_EQ(bar.GetButtons()[0]->GetAbsoluteRect(), fpRect(0.0f, 600.0f, 600.0f, 60.0f));
}

} // namespace
} // namespace zov
