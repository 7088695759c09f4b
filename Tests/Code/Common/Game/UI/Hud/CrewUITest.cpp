#include "CrewUI.h"

#include "Actor.h"
#include "Bar.h"
#include "BracketIndicator.h"
#include "Button.h"
#include "CrewIcon.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "HudCrewFixture.h"
#include "NullTextureBatch.h"
#include "PointerTap.h"
#include "RenderContext.h"
#include "Sequence.h"
#include "TacticsUI.h"
#include "UserInput.h"
#include "UserInterfaceAccess.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

fpVector2 CentreOf(const MenuItem& item)
{
    const fpRect& r = item.GetAbsoluteRect();
    return fpVector2(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

// The icon's look, as the player reads it.
struct CrewLook
{
    bool frame;
    bool deadFrame;
    bool deadOverlay;
};

CrewLook LookOf(const CrewIcon& icon)
{
    return {!icon.GetFrame()->IsHidden(), !icon.GetDeadFrame()->IsHidden(), !icon.GetDeadOverlay()->IsHidden()};
}

TEST(CrewUI, TheSampleArtGivesTheStripAndAnIconWithEveryPart)
{
    test::HudCrewFixture fixture("CrewUIArt");
    fixture.AddMember("hud_crew_ada");
    fixture.Step(kFrame);
    ASSERT_EQ(fixture.Strip().GetIcons().size(), 1u);
    const CrewIcon& icon = *fixture.Strip().GetIcons()[0];
    EXPECT_NE(icon.GetHealthBar(), nullptr);
    EXPECT_NE(icon.GetSelectButton(), nullptr);
    EXPECT_NE(icon.GetModifiersPanel(), nullptr);
    EXPECT_NE(icon.GetFrame(), nullptr);
    EXPECT_NE(icon.GetDeadFrame(), nullptr);
    EXPECT_NE(icon.GetDeadOverlay(), nullptr);
    EXPECT_NE(fixture.Strip().GetBracket(), nullptr);
    // The portrait is the persona's icon, which nothing had loaded before (as in a mission
    // loaded from its save).
    EXPECT_TRUE(icon.GetPortrait().texture);
}

// A member left behind (or gone) shows the dead look at half brightness; one deployed at
// full health shows the living look.
TEST(CrewUI, AMemberWithoutAnActorShowsTheDeadLookAtHalfBrightness)
{
    test::HudCrewFixture fixture("CrewUIDead");
    Actor* ada = fixture.AddMember("hud_crew_ada");
    fixture.AddMember("hud_crew_bo", false);
    test::HudCrewFixture::GiveModifier(*ada, "hud_mod_stun");
    fixture.Step(kFrame);
    const std::vector<CrewIcon*>& icons = fixture.Strip().GetIcons();
    ASSERT_EQ(icons.size(), 2u);

    const CrewIcon& alive = *icons[0];
    EXPECT_FLOAT_EQ(alive.GetHealthBar()->GetValue(), 1.0f);
    EXPECT_EQ(alive.GetModifierIcons().size(), 1u);
    EXPECT_EQ(alive.GetBrightness(), 255);
    const CrewLook living = LookOf(alive);
    EXPECT_TRUE(living.frame && !living.deadFrame && !living.deadOverlay);

    const CrewIcon& behind = *icons[1];
    EXPECT_FLOAT_EQ(behind.GetHealthBar()->GetValue(), 0.0f);
    EXPECT_TRUE(behind.GetModifierIcons().empty());
    EXPECT_EQ(behind.GetBrightness(), 127);
    EXPECT_EQ(behind.GetTint(), 0x7f7f7f7fu);
    EXPECT_FALSE(behind.IsSelected());
    const CrewLook dead = LookOf(behind);
    EXPECT_TRUE(!dead.frame && dead.deadFrame && dead.deadOverlay);

    // The actor dies and leaves the mission: the same icon turns to the dead look.
    test::Roster(fixture.World()).m_crew.clear();
    fixture.Step(kFrame);
    const CrewLook gone = LookOf(*icons[0]);
    EXPECT_TRUE(!gone.frame && gone.deadFrame && gone.deadOverlay);
    EXPECT_TRUE(icons[0]->GetModifierIcons().empty());
}

// health / maximum, with a maximum of 0 read as an empty bar instead of a division by
// zero that would show the living and the dead frame at once.
TEST(CrewUI, HealthSetsTheBarAndTheLookAndAZeroMaximumIsAnEmptyBar)
{
    test::HudCrewFixture fixture("CrewUIHealth");
    fixture.AddMember("hud_crew_ada");
    fixture.Step(kFrame);
    CrewIcon& icon = *fixture.Strip().GetIcons()[0];
    struct Case
    {
        int32_t current;
        int32_t maximum;
        float fraction;
    };
    const Case cases[] = {{10, 10, 1.0f}, {5, 10, 0.5f}, {0, 10, 0.0f}, {3, 0, 0.0f}, {0, 0, 0.0f}, {-2, 10, -0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " of " + std::to_string(c.maximum));
        icon.SetHealth(c.current, c.maximum, true);
        EXPECT_FLOAT_EQ(icon.GetHealthFraction(), c.fraction);
        EXPECT_FALSE(std::isnan(icon.GetHealthBar()->GetValue()));
        EXPECT_FLOAT_EQ(icon.GetHealthBar()->GetValue(), std::max(c.fraction, 0.0f));
        const CrewLook look = LookOf(icon);
        const bool dead = c.fraction <= 0.0f;
        EXPECT_EQ(look.frame, !dead);
        EXPECT_EQ(look.deadFrame, dead);
        EXPECT_EQ(look.deadOverlay, dead);
    }

    // The same through the strip: an actor whose definition has no hit points.
    test::HudCrewFixture zero("CrewUIHealthZero");
    Actor* actor = zero.AddMember("hud_crew_zero");
    actor->m_hitPoints = 4;
    zero.Step(kFrame);
    EXPECT_FLOAT_EQ(zero.Strip().GetIcons()[0]->GetHealthBar()->GetValue(), 0.0f);
}

TEST(CrewUI, AHealthChangeEasesTheBarOverOneSecond)
{
    test::HudCrewFixture fixture("CrewUIEase");
    Actor* ada = fixture.AddMember("hud_crew_ada");
    fixture.Step(kFrame);
    const Bar& bar = *fixture.Strip().GetIcons()[0]->GetHealthBar();
    EXPECT_FLOAT_EQ(bar.GetValue(), 1.0f);

    ada->m_hitPoints = 5;
    const float expected[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.5f};
    for (const float value : expected) {
        fixture.Step(0.25f);
        EXPECT_NEAR(bar.GetValue(), value, 1e-4f);
    }
    // Healing eases up the same way.
    ada->m_hitPoints = 10;
    fixture.Step(0.5f);
    EXPECT_NEAR(bar.GetValue(), 0.75f, 1e-4f);
}

TEST(CrewUI, TwoModifiersTakeTurnsEveryOneAndAHalfSecondsAndOneStays)
{
    test::HudCrewFixture fixture("CrewUIModifiers");
    Actor* ada = fixture.AddMember("hud_crew_ada");
    Actor* bo = fixture.AddMember("hud_crew_bo");
    test::HudCrewFixture::GiveModifier(*ada, "hud_mod_stun");
    test::HudCrewFixture::GiveModifier(*ada, "hud_mod_blind");
    test::HudCrewFixture::GiveModifier(*ada, "hud_mod_plain"); // no icon: not shown
    test::HudCrewFixture::GiveModifier(*bo, "hud_mod_stun");
    fixture.Step(kFrame);
    const CrewIcon& two = *fixture.Strip().GetIcons()[0];
    const CrewIcon& one = *fixture.Strip().GetIcons()[1];
    ASSERT_EQ(two.GetModifierIcons().size(), 2u);
    ASSERT_EQ(one.GetModifierIcons().size(), 1u);

    struct Moment
    {
        float step;
        int32_t index;
    };
    const Moment moments[] = {{1.4f, 0}, {0.2f, 1}, {1.3f, 1}, {0.2f, 0}, {1.5f, 1}};
    for (const Moment& moment : moments) {
        fixture.Step(moment.step);
        EXPECT_EQ(two.GetModifierIndex(), moment.index);
        EXPECT_EQ(one.GetModifierIndex(), 0);
        EXPECT_EQ(one.GetModifierTime(), 0.0f);
    }

    // One modifier ends while the second one shows: the icon goes back to the first.
    ada->m_modifiers.erase("hud_mod_stun");
    fixture.Step(kFrame);
    EXPECT_EQ(two.GetModifierIcons().size(), 1u);
    EXPECT_EQ(two.GetModifierIndex(), 0);
}

// The bracket beside the strip: dimmed unless the player has more than one member left
// to act in its own turn.
TEST(CrewUI, TheBracketIsDimmedUnlessTwoMembersCanActInThePlayersTurn)
{
    struct Case
    {
        const char* name;
        float fades[3];
        int32_t faction;
        bool dimmed;
    };
    const Case cases[] = {
        {"one of three active", {0.0f, 0.5f, 0.5f}, 0, true},
        {"two of three active", {0.0f, 0.0f, 0.5f}, 0, false},
        {"two active in the enemy's turn", {0.0f, 0.0f, 0.5f}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HudCrewFixture fixture("CrewUIBracket");
        Actor* actors[] = {fixture.AddMember("hud_crew_ada"), fixture.AddMember("hud_crew_bo"),
                           fixture.AddMember("hud_crew_cy")};
        for (size_t i = 0; i < 3; ++i) {
            actors[i]->m_darkening = c.fades[i];
        }
        test::Turns(fixture.World()).m_currentFactionIndex = c.faction;
        // The bracket follows the layout of the frame before.
        fixture.Step(kFrame);
        fixture.Step(kFrame);
        const BracketIndicator* bracket = fixture.Strip().GetBracket();
        ASSERT_NE(bracket, nullptr);
        EXPECT_FALSE(bracket->IsHidden());
        EXPECT_EQ(bracket->IsDimmed(), c.dimmed);
        // Only the player's turn shows who is done.
        const uint8_t second = fixture.Strip().GetIcons()[2]->GetBrightness();
        EXPECT_EQ(second, c.faction == 0 ? 127 : 255);
    }
}

// The bracket stands right of the last icon and hides where it would reach the action
// area beside the strip.
TEST(CrewUI, TheBracketHidesWhereItWouldReachTheActionArea)
{
    for (const int members : {0, 2, 4}) {
        SCOPED_TRACE(members);
        test::HudCrewFixture fixture("CrewUIBracketRoom");
        const char* names[] = {"hud_crew_ada", "hud_crew_bo", "hud_crew_cy", "hud_crew_dee"};
        for (int i = 0; i < members; ++i) {
            fixture.AddMember(names[i]);
        }
        fixture.Step(kFrame);
        fixture.Step(kFrame);
        const CrewUI& strip = fixture.Strip();
        EXPECT_EQ(strip.GetBracket()->IsHidden(), members != 2);
        if (members == 0) {
            EXPECT_EQ(strip.GetIconsBounds().w, 0.0f);
            continue;
        }
        // Bottom-aligned, left to right from the strip's corner.
        const fpRect bounds = strip.GetIconsBounds();
        const fpRect& area = strip.GetAbsoluteRect();
        EXPECT_FLOAT_EQ(bounds.x, area.x);
        EXPECT_FLOAT_EQ(bounds.y + bounds.h, area.y + area.h);
        EXPECT_FLOAT_EQ(bounds.w, members * strip.GetIcons()[0]->GetAbsoluteRect().w);
    }
}

TEST(CrewUI, TheSelectEffectPlaysWhenAMemberBecomesCurrentOnly)
{
    test::HudCrewFixture fixture("CrewUISelect");
    fixture.AddMember("hud_crew_ada");
    fixture.AddMember("hud_crew_bo");
    test::Turns(fixture.World()).m_currentActorIndex = 0;
    fixture.Step(kFrame);
    CrewIcon& ada = *fixture.Strip().GetIcons()[0];
    CrewIcon& bo = *fixture.Strip().GetIcons()[1];
    EXPECT_TRUE(ada.IsSelected());
    EXPECT_TRUE(ada.GetSelectButton()->m_toggled);
    EXPECT_FALSE(bo.IsSelected());
    EXPECT_EQ(ada.GetEffects().GetCount(), 1u);

    // Still current: no new flash.
    fixture.Step(kFrame);
    EXPECT_EQ(ada.GetEffects().GetCount(), 1u);

    test::Turns(fixture.World()).m_currentActorIndex = 1;
    fixture.Step(kFrame);
    EXPECT_FALSE(ada.IsSelected());
    EXPECT_FALSE(ada.GetSelectButton()->m_toggled);
    EXPECT_EQ(bo.GetEffects().GetCount(), 1u);

    // Back to the first after the other: it flashes again (the old flash may be live).
    for (int i = 0; i < 60; ++i) {
        fixture.Step(kFrame);
    }
    EXPECT_EQ(ada.GetEffects().GetCount(), 0u);
    test::Turns(fixture.World()).m_currentActorIndex = 0;
    fixture.Step(kFrame);
    EXPECT_EQ(ada.GetEffects().GetCount(), 1u);
}

// Roaming: the icons stay, but the strip neither updates, draws nor takes input; back in
// tactics it builds them again, showing the health at once.
TEST(CrewUI, InRoamingTheStripRestsAndRebuildsOnTheReturnToTactics)
{
    test::HudCrewFixture fixture("CrewUIRoaming");
    Actor* ada = fixture.AddMember("hud_crew_ada");
    std::vector<uint32_t> selected;
    fixture.Strip().SetSelectCallback([&](uint32_t id) { selected.push_back(id); });
    fixture.Step(kFrame);
    CrewIcon* before = fixture.Strip().GetIcons()[0];
    // Held weakly: a rebuilt icon may be allocated where the old one was.
    const std::weak_ptr<MenuItem> beforeHeld = before->shared_from_this();
    const fpVector2 tap = CentreOf(*before);

    fixture.Mission().Context().SetState(GameState::Roaming);
    ada->m_hitPoints = 4;
    fixture.Step(1.0f);
    ASSERT_EQ(fixture.Strip().GetIcons().size(), 1u);
    EXPECT_EQ(fixture.Strip().GetIcons()[0], before);
    EXPECT_FLOAT_EQ(before->GetHealthFraction(), 1.0f);

    UserInput input;
    test::TapAt(input, tap);
    input.GetPointerState().Update(input);
    EXPECT_FALSE(fixture.Strip().HandleInput(input));
    EXPECT_TRUE(selected.empty());

    NullTextureBatch batch(4096);
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    RenderContext context;
    context.quads = &batch;
    fixture.Strip().Render(context);
    EXPECT_EQ(batch.GetCount() + batch.GetFlushedQuadCount(), 0u);

    fixture.Mission().Context().SetState(GameState::Tactics);
    fixture.Step(kFrame);
    ASSERT_EQ(fixture.Strip().GetIcons().size(), 1u);
    const CrewIcon& after = *fixture.Strip().GetIcons()[0];
    EXPECT_TRUE(beforeHeld.expired());
    EXPECT_NE(&after, beforeHeld.lock().get());
    EXPECT_FLOAT_EQ(after.GetHealthBar()->GetValue(), 0.4f);
    fixture.Strip().Render(context);
    EXPECT_GT(batch.GetCount() + batch.GetFlushedQuadCount(), 0u);
}

// A click on an icon goes to the mission through the root's select-actor callback, with
// the actor of that crew slot; nothing while the mission holds the player back.
TEST(CrewUI, AClickSelectsTheMembersActorThroughTheRoot)
{
    test::HudCrewFixture fixture("CrewUIClick");
    fixture.AddMember("hud_crew_ada");
    Actor* bo = fixture.AddMember("hud_crew_bo");
    fixture.AddMember("hud_crew_cy", false);
    test::UserInterfaceAccess ui(fixture.Environment().Components(), fixture.World());
    ui.Init(nullptr, nullptr);
    std::vector<uint32_t> asked;
    ui.SetSelectActorCallback([&](uint32_t id) {
        asked.push_back(id);
        return true;
    });
    // The root builds its bar at the first frame; the HUD fades in over a few.
    for (int i = 0; i < 30; ++i) {
        ui.Update(FrameTime{kFrame, 0.0, false});
    }
    TacticsUI* bar = ui.GetTacticsBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetCrewStrip(), nullptr);
    const std::vector<CrewIcon*>& icons = bar->GetCrewStrip()->GetIcons();
    ASSERT_EQ(icons.size(), 3u);

    struct Case
    {
        const char* name;
        size_t slot;
        std::function<void(WorldState&)> hold; // what holds the mission; empty for nothing
        bool selects;
    };
    const std::vector<Case> cases = {
        {"the second member", 1, {}, true},
        {"a member left behind", 2, {}, false},
        {"an unhandled message", 1,
         [](WorldState& w) { w.m_sequenceQueue.m_sequences.push_back(std::make_shared<Sequence>()); }, false},
        {"a frozen world", 1, [](WorldState& w) { w.m_blockingRequests.m_current = 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        fixture.World().m_sequenceQueue.m_sequences.clear();
        fixture.World().m_blockingRequests.m_current = 0;
        if (c.hold) {
            c.hold(fixture.World());
        }
        UserInput input;
        test::TapAt(input, CentreOf(*icons[c.slot]->GetSelectButton()));
        input.GetPointerState().Update(input);
        ui.HandleInput(input);
        // Over the strip the click never reaches the world.
        EXPECT_FALSE(input.GetPointerState().IsTap());
        if (c.selects) {
            EXPECT_EQ(asked, std::vector<uint32_t>{bo->m_id});
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

} // namespace
} // namespace zov
