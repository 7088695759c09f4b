/*
 * Builds the bracket from the sample art, either through the widget factory or directly, and
 * checks its placement, its glyph, its dimming and its handling of input. The child name carries
 * the action whose key the glyph shows, and the sign of the sprite's vertical scale picks the side
 * of the anchor. Place takes an anchor and a scale and moves the bracket panel and the glyph
 * together, while the widget keeps its own size. A bracket needs an input step and an update after
 * it is made, which MakeBracket does before handing it out.
 */
#include "BracketIndicator.h"
#include "FrameTime.h"
#include "GameWidgets.h"
#include "Indicator.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "PromptTestEnvironment.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

class BracketIndicatorTest : public ::testing::Test
{
protected:
    // The factory can only make a BracketIndicator once the game widgets are registered, so this
    // has to come before a test calls Create.
    BracketIndicatorTest()
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
    }

    // The sample bracket as a row names it; direction is its sprite's vertical scale.
    std::shared_ptr<BracketIndicator> MakeBracket(const std::string& childName, float direction)
    {
        MenuItemDesc desc;
        MenuItemDesc::Parse(childName, desc);
        SpritePtr sprite = m_environment.Assets().GetSpriteSet("UI/ui")->CreateSprite("bracketindicator_default");
        // The sign is the direction: 1 puts the bracket to the right of its anchor, -1 to the
        // left.
        sprite->scale.y = direction;
        auto bracket =
            std::make_shared<BracketIndicator>(m_environment.Components(), nullptr, desc, SpriteRef(std::move(sprite)));
        // The action is bound to a keyboard key, so the bracket is told that mouse and keyboard
        // are in use. The update of zero length then lets it take that in without any time
        // passing.
        UserInput input;
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        bracket->HandleInput(input);
        bracket->Update(FrameTime{0.0f, 0.0, false});
        return bracket;
    }

    test::PromptTestEnvironment m_environment{"BracketIndicatorTest",
                                              {{"next_action", "Key.E"}},
                                              true,
                                              test::PromptTestEnvironment::kDefaultMenus,
                                              test::PromptTestEnvironment::HudParts()};
};

// The part after the double underscore is a property: "action" with the value "next_action", which
// the indicator reports as its action text.
constexpr const char* kRowChild = "bracketindicator_default__action$next_action";

TEST_F(BracketIndicatorTest, TheFactoryMakesItWithTheGlyphOfItsActionProperty)
{
    auto row = std::make_shared<MenuItem>(fpRect(0.0f, 0.0f, 400.0f, 100.0f));
    MenuItemDesc desc;
    MenuItemDesc::Parse(kRowChild, desc);
    auto made = MenuItemFactory::Create(
        m_environment.Components(), row.get(), desc,
        SpriteRef(m_environment.Assets().GetSpriteSet("UI/ui")->CreateSprite("bracketindicator_default")));
    // The cast gives null if the factory fell back to another widget type, so the assert below
    // also proves the registration.
    auto* bracket = dynamic_cast<BracketIndicator*>(made.get());
    ASSERT_NE(bracket, nullptr);
    EXPECT_NE(bracket->GetBracketPanel(), nullptr);
    EXPECT_EQ(bracket->GetIndicator()->GetActionText(), "next_action");
}

// Placement beside an anchor at (300, 200), on either side and at two scales.
TEST_F(BracketIndicatorTest, PlacedBesideTheAnchorWithTheGlyphSevenUnitsClearOfTheBracket)
{
    // The bracket's back stands 32 units from the anchor at 0.7 of the scale: 300 + 22.4 = 322.4
    // at scale 1 and 300 + 44.8 = 344.8 at scale 2. On the left the width of 100 comes off too:
    // 300 - 22.4 - 100 = 177.6. The gap of 7 to the glyph does not grow with the scale, so at
    // scale 2 the glyph is at 344.8 + 16.8 + 7 = 368.6.
    struct Case
    {
        float direction;
        float scale;
        float x;
        float glyphX;
        int32_t alignment;
    };
    // The glyph stands 7 units clear of the bracket, whose 12 units are drawn at 0.7 of
    // the scale.
    const Case cases[] = {
        {1.0f, 1.0f, 322.4f, 322.4f + 8.4f + 7.0f, 7},
        {1.0f, 2.0f, 344.8f, 344.8f + 16.8f + 7.0f, 7},
        // 100 further left, the glyph row ending 7 units before the mirrored bracket.
        {-1.0f, 1.0f, 177.6f, 177.6f + 100.0f - 8.4f - 7.0f, 3},
    };
    const fpVector2 anchor(300.0f, 200.0f);
    for (const Case& c : cases) {
        auto bracket = MakeBracket(kRowChild, c.direction);
        EXPECT_EQ(bracket->GetDirection(), c.direction);
        // Size is read before Place, so the checks below show that the scale changes the drawn
        // parts and not the widget's rectangle.
        const float height = bracket->GetLocalRect().h;
        const float width = bracket->GetLocalRect().w;
        bracket->Place(anchor, c.scale);
        const fpRect& rect = bracket->GetAbsoluteRect();
        EXPECT_NEAR(rect.x, c.x, 1e-3f) << c.direction << " " << c.scale;
        EXPECT_NEAR(rect.y, anchor.y - 0.5f * height, 1e-3f);
        EXPECT_FLOAT_EQ(rect.w, width);
        const float t = 0.7f * c.scale;
        // The direction comes from the vertical scale but ends up as the sign of the panel's
        // horizontal scale, so a left bracket at scale 1 has -0.7 here.
        EXPECT_FLOAT_EQ(bracket->GetBracketPanel()->GetSprite()->scale.x, c.direction * t);
        const Indicator& glyph = *bracket->GetIndicator();
        EXPECT_FLOAT_EQ(glyph.GetScale(), t);
        EXPECT_EQ(glyph.GetAlignment(), c.alignment);
        EXPECT_NEAR(glyph.GetPosition().x, c.glyphX, 1e-3f) << c.direction << " " << c.scale;
        EXPECT_NEAR(glyph.GetPosition().y, anchor.y, 1e-3f);
        // The glyphs run away from the bracket's edge: rightwards, or ending at the position.
        ASSERT_FALSE(glyph.GetGlyphs().empty());
        const fpRect bounds = bracket->GetIndicatorBounds();
        // Right of the anchor the position is the glyph row's left limit; on the left it is the
        // right limit, so the row grows away from the bracket on both sides.
        if (c.direction > 0.0f) {
            EXPECT_GE(bounds.x, glyph.GetPosition().x - 1e-3f);
        } else {
            EXPECT_LE(bounds.x + bounds.w, glyph.GetPosition().x + 1e-3f);
        }
    }
}

TEST_F(BracketIndicatorTest, WithoutAnActionPropertyNoGlyphIsDrawn)
{
    // The bare name has no action property. Place must still work, with an empty glyph list and
    // bounds of zero width.
    auto bracket = MakeBracket("bracketindicator_default", 1.0f);
    bracket->Place(fpVector2(300.0f, 200.0f), 1.0f);
    EXPECT_EQ(bracket->GetIndicator()->GetActionText(), "");
    EXPECT_TRUE(bracket->GetIndicator()->GetGlyphs().empty());
    EXPECT_FLOAT_EQ(bracket->GetIndicatorBounds().w, 0.0f);
}

TEST_F(BracketIndicatorTest, DimmingFadesTheBracketAndItsGlyph)
{
    auto bracket = MakeBracket(kRowChild, 1.0f);
    // Dimming, undimming and dimming again shows that the alpha is set from the state and does not
    // build up: a second dimming gives 0.4 again, not 0.16.
    for (bool dimmed : {true, false, true}) {
        bracket->SetDimmed(dimmed);
        bracket->Update(FrameTime{0.05f, 0.0, false});
        const float alpha = dimmed ? 0.4f : 1.0f;
        EXPECT_TRUE(bracket->IsDimmed() == dimmed);
        EXPECT_FLOAT_EQ(bracket->GetSprite()->color.a, alpha);
        // The tolerance is one step of an 8-bit colour channel.
        EXPECT_NEAR(bracket->GetIndicator()->GetColor().a, alpha, 1.0f / 255.0f) << dimmed;
    }
}

TEST_F(BracketIndicatorTest, InputIsNeverConsumed)
{
    auto bracket = MakeBracket(kRowChild, 1.0f);
    bracket->Place(fpVector2(300.0f, 200.0f), 1.0f);
    const fpRect& rect = bracket->GetAbsoluteRect();
    UserInput input;
    // The pointer hovers 4 units inside the widget's corner with the button and the bracket's own
    // action both pressed, the input most likely to be taken.
    input.SetAxis(kInputAxisMouseHover, 1.0f);
    input.SetAxis(kInputAxisMouseX, rect.x + 4.0f);
    input.SetAxis(kInputAxisMouseY, rect.y + 4.0f);
    input.Press("mouse_left", true);
    input.Press("next_action", true);
    // Runs after the axes and presses are set, so that the pointer state is updated from them
    // before the bracket sees the input.
    input.GetPointerState().Update(input);
    EXPECT_FALSE(bracket->HandleInput(input));
}

} // namespace
} // namespace zov
