/*
 * Exercises one action button widget: its cooldown number, uses counter, scaling, clicks, effects
 * and picture. The fixture sets up a prompt environment, a world and a particle manager for each
 * test, and MakeIcon builds a fresh button on them. Tests then either call the button's setters
 * and read its labels, panels and rects back, or send pointer input through PointAt and Step.
 * Clicks are judged by the select callback and by the action delay left in the shared world. The
 * picture tests work on the global action table, which outlives a single test.
 */
#include "Action.h"
#include "ActionDefinition.h"
#include "ActionIcon.h"
#include "Button.h"
#include "DefinitionText.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameUIComponents.h"
#include "GameWidgets.h"
#include "Label.h"
#include "MenuItemDesc.h"
#include "MenuItemFactory.h"
#include "ParticleManager.h"
#include "Persistent.h"
#include "PointerState.h"
#include "PromptTestEnvironment.h"
#include "Sprite.h"
#include "TestWorld.h"
#include "SpriteManager.h"
#include "UserInput.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

namespace zov {
namespace {

// Two definitions that differ in whether their icon path leads to a picture. Both name
// IconTestAction, so that class has to be registered before either action is created.
constexpr const char* kIconActions = R"(<ActionDefinitions>
    <Action><Name>icon_walk</Name><Class>IconTestAction</Class><Icon>Icons/Actions/walk</Icon></Action>
    <Action><Name>icon_unknown</Name><Class>IconTestAction</Class><Icon>Icons/Actions/no_such_picture</Icon></Action>
</ActionDefinitions>)";

// Adds nothing to Action. It gives the definitions above a class to instantiate, and its name lets
// the check over the sample actions skip them.
class IconTestAction : public Action
{
public:
    using Action::Action;
};

// One action button of the sample art over a world whose action delay the clicks start.
class ActionIconTest : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so the tests share the loaded tables and see whatever an
    // earlier test added to them.
    static void SetUpTestSuite() { test::LoadTestWorldDefinitions(); }

    ActionIconTest()
    {
        MenuItemFactory::RegisterDefaults();
        RegisterGameWidgets();
    }

    // The zero-length update runs the button's own update once without letting time pass, before a
    // test reads rects or colours.
    std::shared_ptr<ActionIcon> MakeIcon()
    {
        const std::shared_ptr<SpriteManager> set = m_environment.Assets().GetSpriteSet("UI/ui");
        auto icon = std::make_shared<ActionIcon>(&m_components, nullptr, MenuItemDesc::Empty(),
                                                 SpriteRef(set->CreateSprite("action_wrapper")), &m_particles);
        icon->Update(FrameTime{0.0f, 0.0, false});
        return icon;
    }

    // One frame of 0.05 s. The pointer state has to be refreshed from the axes before the icon
    // handles the input, and EndStep comes last, when both have read this step's presses.
    static void Step(ActionIcon& icon, UserInput& input)
    {
        input.SetDeviceType(InputDeviceMouseAndKeyboard);
        input.GetPointerState().Update(input);
        icon.HandleInput(input);
        icon.Update(FrameTime{0.05f, 0.0, false});
        input.EndStep();
    }

    // Sets the hover axis along with the position. A test that spans two steps calls this before
    // each of them.
    static void PointAt(UserInput& input, const fpVector2& at)
    {
        input.SetAxis(kInputAxisMouseHover, 1.0f);
        input.SetAxis(kInputAxisMouseX, at.x);
        input.SetAxis(kInputAxisMouseY, at.y);
    }

    static fpVector2 Centre(const fpRect& rect) { return fpVector2(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f); }

    // Members are built in this order and destroyed in reverse. The environment comes first
    // because the components and the particle manager are made from it, and the context comes
    // before the world that points to it.
    test::PromptTestEnvironment m_environment{"ActionIconTest",
                                              {},
                                              true,
                                              test::PromptTestEnvironment::kDefaultMenus,
                                              test::PromptTestEnvironment::HudParts()};
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    // Carries the pointer to m_world into the icon, which is how a click can reach the world's
    // action delay.
    GameUIComponents m_components{*m_environment.Components(), &m_world, nullptr, nullptr};
    ParticleManager m_particles{m_environment.Assets(), "Effects/ui.pe"};
};

TEST_F(ActionIconTest, TheSampleWrapperHasEveryPiece)
{
    auto icon = MakeIcon();
    ASSERT_NE(icon->GetActionPart(), nullptr);
    ASSERT_NE(icon->GetButton(), nullptr);
    EXPECT_NE(icon->GetPicturePanel(), nullptr);
    // The labels, the consumable panel and the button are asserted because the lines below
    // dereference them; a missing one ends the test here.
    ASSERT_NE(icon->GetCooldownLabel(), nullptr);
    ASSERT_NE(icon->GetConsumableLabel(), nullptr);
    ASSERT_NE(icon->GetConsumablePanel(), nullptr);
    // The uses counter waits for a value; the button reports clicks even while disabled.
    EXPECT_TRUE(icon->GetConsumableLabel()->IsHidden());
    EXPECT_TRUE(icon->GetConsumablePanel()->IsHidden());
    EXPECT_TRUE(icon->GetButton()->m_clickWhileDisabled);
    EXPECT_TRUE(icon->GetButton()->m_pressSound.empty());
}

// Each row is applied in turn to one button.
TEST_F(ActionIconTest, CooldownNumberShowsOnlyWhilePositive)
{
    struct Case
    {
        int32_t cooldown;
        const char* text;
        bool hidden;
    };
    // Positive and non-positive values alternate, so the label has to hide and come back twice on
    // the same button. A value of -2 hides it just as 0 does.
    const Case cases[] = {{3, "3", false}, {0, "", true}, {2, "2", false}, {-2, "", true}, {1, "1", false}};
    auto icon = MakeIcon();
    Label& label = *icon->GetCooldownLabel();
    for (const Case& c : cases) {
        icon->SetCooldown(c.cooldown);
        EXPECT_EQ(label.GetDisplayText(), c.text) << c.cooldown;
        EXPECT_EQ(label.IsHidden(), c.hidden) << c.cooldown;
        // The stored number is kept as given, even while the label is hidden: -2 reads back as -2.
        EXPECT_EQ(icon->GetCooldownShown(), c.cooldown);
    }
}

TEST_F(ActionIconTest, ACooldownStartingClearsTheSelectedLookAndToggle)
{
    auto icon = MakeIcon();
    // The selected look is read as focus on the inner button, while the toggle is a state of the
    // icon itself.
    icon->SetSelected(true);
    icon->SetToggled(true);
    EXPECT_TRUE(icon->GetButton()->IsFocused());
    icon->SetCooldown(0);
    EXPECT_TRUE(icon->IsToggled()) << "no cooldown leaves the look alone";
    icon->SetCooldown(2);
    EXPECT_FALSE(icon->GetButton()->IsFocused());
    EXPECT_FALSE(icon->IsToggled());

    // The cooldown of 2 is still set here, so this part goes through deselection and not through
    // another change of cooldown.
    icon->SetSelected(true);
    icon->SetToggled(true);
    icon->SetSelected(false);
    EXPECT_FALSE(icon->IsToggled()) << "deselecting ends the toggle too";
}

TEST_F(ActionIconTest, UsesCounterTakesThePictureColourWhenUsedUp)
{
    auto icon = MakeIcon();
    // -1 means that no uses value has been set yet, as opposed to 0 for used up.
    EXPECT_EQ(icon->GetUsesLeft(), -1);
    // A used-up action is disabled: its picture greys out, and so does the x0.
    icon->SetDisabled(true);
    icon->Update(FrameTime{0.05f, 0.0, false});
    const Color4 grey = icon->GetPicturePanel()->GetColor();
    // Without a clearly darker picture the x0 row would compare against something close to white
    // and could not tell the two colours apart.
    ASSERT_LT(grey.r, 0.9f) << "the frozen frame greys the picture";

    struct Case
    {
        int32_t uses;
        const char* text;
        Color4 colour;
    };
    // The button stays disabled for all rows, so white at 2 and 1 shows that the counter's colour
    // depends on the number and not on the disabled state. Going 2, 0, 1 also checks that white
    // returns after grey.
    const Case cases[] = {{2, "x2", Color4::White()}, {0, "x0", grey}, {1, "x1", Color4::White()}};
    for (const Case& c : cases) {
        icon->SetUses(c.uses);
        EXPECT_EQ(icon->GetConsumableLabel()->GetDisplayText(), c.text);
        EXPECT_FALSE(icon->GetConsumableLabel()->IsHidden());
        EXPECT_FALSE(icon->GetConsumablePanel()->IsHidden());
        const Color4& colour = icon->GetConsumableLabel()->GetSprite()->color;
        EXPECT_FLOAT_EQ(colour.r, c.colour.r) << c.text;
        EXPECT_FLOAT_EQ(colour.g, c.colour.g) << c.text;
        EXPECT_FLOAT_EQ(colour.a, c.colour.a) << c.text;
    }
}

TEST_F(ActionIconTest, ScaleGrowsThePartInPlaceAndKeepsTheRecordedOffsets)
{
    auto icon = MakeIcon();
    // Copied by value, because the loop below changes the live rects and compares them with these
    // unscaled ones.
    const fpRect action = icon->GetActionPart()->GetAbsoluteRect();
    const fpRect cooldown = icon->GetCooldownLabel()->GetLocalRect();
    const fpRect uses = icon->GetConsumableLabel()->GetLocalRect();
    // An offset of 0 would stay 0 at any scale and make the comparison of label.x meaningless.
    ASSERT_GT(cooldown.x, 0.0f);

    // Each result is measured against the unscaled size, so scales must not multiply up: 0.5 after
    // 2 has to give half the original width, not the original width.
    for (float scale : {2.0f, 0.5f, 1.0f}) {
        icon->SetScale(scale);
        const fpRect& grown = icon->GetActionPart()->GetAbsoluteRect();
        EXPECT_FLOAT_EQ(grown.x, action.x) << scale;
        EXPECT_FLOAT_EQ(grown.y, action.y) << scale;
        EXPECT_FLOAT_EQ(grown.w, action.w * scale) << scale;
        EXPECT_FLOAT_EQ(icon->GetAbsoluteRect().w, action.w * scale) << scale;
        EXPECT_FLOAT_EQ(icon->GetActionPart()->GetSprite()->scale.x, scale);
        const fpRect& label = icon->GetCooldownLabel()->GetLocalRect();
        EXPECT_FLOAT_EQ(label.x, cooldown.x * scale) << scale;
        EXPECT_FLOAT_EQ(label.h, cooldown.h * scale) << scale;
        EXPECT_FLOAT_EQ(icon->GetConsumableLabel()->GetLocalRect().y, uses.y * scale) << scale;
        // Effects run at three quarters of the icon's scale: 2 gives 1.5 and 0.5 gives 0.375.
        EXPECT_FLOAT_EQ(icon->GetEffectScale(), 0.75f * scale);
    }
}

// Press and release over the button, or elsewhere, on an enabled and a disabled button.
TEST_F(ActionIconTest, AClickSelectsAndHoldsTheWorldBackEvenWhileDisabled)
{
    struct Case
    {
        bool disabled;
        bool inside;
        bool tap;
        int selects;
    };
    // The expected count follows the inside column alone; being disabled or tapping within one
    // step makes no difference.
    const Case cases[] = {{false, true, false, 1},
                          {true, true, false, 1},
                          {false, false, false, 0},
                          {false, true, true, 1},
                          {true, false, true, 0}};
    for (const Case& c : cases) {
        auto icon = MakeIcon();
        int selects = 0;
        icon->SetSelectCallback([&selects] { ++selects; });
        icon->SetDisabled(c.disabled);
        // The icon is new for each row but the world is shared, so the delay of the previous row
        // has to be cleared by hand.
        m_world.m_actionDelay = 0.0f;
        const fpRect& button = icon->GetButton()->GetAbsoluteRect();
        // The outside point lies 40 units beyond the button's right edge, level with its top.
        const fpVector2 at = c.inside ? Centre(button) : fpVector2(button.x + button.w + 40.0f, button.y);

        UserInput input;
        PointAt(input, at);
        input.Press("mouse_left", true);
        // A tap puts press and release into the same step; otherwise the release arrives one step
        // later, with the pointer set again for it.
        if (c.tap) {
            input.SetReleased("mouse_left");
            Step(*icon, input);
        } else {
            Step(*icon, input);
            PointAt(input, at);
            input.SetReleased("mouse_left");
            Step(*icon, input);
        }
        EXPECT_EQ(selects, c.selects) << c.disabled << c.inside << c.tap;
        // A counted click leaves a delay of 1, a missed one leaves the 0 set above.
        EXPECT_FLOAT_EQ(m_world.m_actionDelay, c.selects > 0 ? 1.0f : 0.0f) << c.disabled << c.inside << c.tap;
    }
}

TEST_F(ActionIconTest, EffectsFollowThePictureAndEndOnTheirOwn)
{
    auto icon = MakeIcon();
    // With true as second argument the same effect may run twice at once; with false a repeat is
    // refused while the first is still running. The unknown name returns true yet adds nothing, so
    // the count is 2 + 1 = 3.
    EXPECT_TRUE(icon->PlayEffect("button_select", true));
    EXPECT_TRUE(icon->PlayEffect("button_select", true)) << "repeated selections overlap";
    EXPECT_TRUE(icon->PlayEffect("button_cooldown_complete", false));
    EXPECT_FALSE(icon->PlayEffect("button_cooldown_complete", false));
    EXPECT_TRUE(icon->PlayEffect("no_such_effect", false));
    EXPECT_EQ(icon->GetEffects().GetCount(), 3u);

    const fpRect& panel = icon->GetPicturePanel()->GetAbsoluteRect();
    // The anchor is the picture's centre rounded to whole units: a panel at 10 with width 25 has
    // its centre at 22.5 and anchors at 23.
    EXPECT_FLOAT_EQ(icon->GetEffectAnchor().x, std::round(panel.x + panel.w * 0.5f));
    EXPECT_FLOAT_EQ(icon->GetEffectAnchor().y, std::round(panel.y + panel.h * 0.5f));

    // Stops after 40 updates, 2 seconds of effect time, so an effect that never ends fails the
    // check below instead of hanging the test.
    for (int i = 0; i < 40 && icon->GetEffects().GetCount() > 0; ++i) {
        icon->Update(FrameTime{0.05f, 0.0, false});
    }
    EXPECT_EQ(icon->GetEffects().GetCount(), 0u);
}

TEST_F(ActionIconTest, ThePictureIsTheTextureTheActionsIconNames)
{
    // The table outlives this test, so a repeated run in the same process must not load the two
    // definitions again.
    if (!ActionDefinition::GetTable().FindShared("icon_walk")) {
        test::LoadDefinitionText(ActionDefinition::GetTable(), "icon_actions.xml", kIconActions);
    }
    RegisterActionClass<IconTestAction>("IconTestAction");
    auto icon = MakeIcon();
    EXPECT_FALSE(icon->GetPicture().texture);
    icon->SetAction(CreateActionByName("icon_walk"));
    ASSERT_TRUE(icon->GetPicture().texture);
    EXPECT_EQ(std::string(icon->GetPicture().name.begin(), icon->GetPicture().name.end()), "Icons/Actions/walk");
    // The button still holds the walk picture here, so an icon path without a picture has to clear
    // it and not leave the old one showing.
    icon->SetAction(CreateActionByName("icon_unknown"));
    EXPECT_FALSE(icon->GetPicture().texture);
}

// The sample campaign's actions, loaded with the test world: a misspelt icon would
// leave its button without a picture.
TEST_F(ActionIconTest, EverySampleActionNamesAPictureThatExists)
{
    const auto& table = ActionDefinition::GetTable();
    size_t checked = 0;
    for (size_t i = 0; i < table.GetCount(); ++i) {
        const ActionDefinition& action = table.GetAt(i);
        // Entries without an icon have nothing to look up, and the IconTestAction ones, which
        // another test may have added, include a path that is meant to fail.
        if (action.m_icon.empty() || std::string_view(action.m_class.c_str()) == "IconTestAction") {
            continue;
        }
        ++checked;
        const Texture picture =
            m_environment.Assets().GetTexture(const_string_range(std::string_view(action.m_icon.c_str())));
        EXPECT_TRUE(picture.texture) << action.GetName() << ": " << action.m_icon;
    }
    // Guards against an empty or mostly skipped table, with which the loop would pass without
    // checking much.
    EXPECT_GT(checked, 10u);
}

} // namespace
} // namespace zov
