/*
 * Tests the action bar itself: which buttons it shows and in what order, how keys select and press
 * them, and what the end-turn entry offers. The fixture supplies a fake actor in a small mission
 * and records callbacks in m_hud.calls, so a test can compare the exact sequence of selects,
 * presses and cancels. Tests change the actor's state directly and then call Update, after which
 * the bar's entries reflect it. Those that go through several cases call Reset in between, because
 * the actor, the bar and the recorded calls are shared within a test.
 */
#include "ActionsUI.h"

#include "ActionDefinition.h"
#include "ActionGuard.h"
#include "ActionIcon.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "BracketIndicator.h"
#include "FrameTime.h"
#include "HudActionBarFixture.h"
#include "IndicatorBar.h"
#include "ScopedConfirmGuard.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zov {
namespace {

using Names = std::vector<std::string>;

// The fake actor's bar in the player's turn: attack, guard and the 3-use flare (walk is
// a base action and gets no button; melee shows only next to an enemy).
class ActionsUITest : public ::testing::Test
{
protected:
    WorldState& World() { return m_hud.Mission().World(); }
    Actor& Crew() { return m_hud.Crew(); }
    ActionsUI& Bar() { return m_hud.Bar(); }

    // Back to the idle bar: nothing selected, no calls recorded.
    void Reset()
    {
        // Melee is among the given actions although it has no button yet; clearing the contacts
        // below makes attack show in its place. The calls are cleared last, so nothing recorded
        // during these steps reaches the test.
        m_hud.GiveActions({"walk", "attack", "guard", "melee", "hud_flare"});
        Crew().m_meleeContacts.clear();
        Bar().Refresh(true);
        m_hud.Update(0.0f);
        m_hud.calls.clear();
    }

    test::HudActionBarFixture m_hud{"ActionsUITest"};
};

TEST_F(ActionsUITest, ButtonsFollowTheDefinitionsReadOrderAndSwapAttackForMeleeNextToAnEnemy)
{
    EXPECT_EQ(m_hud.ButtonNames(), (Names{"attack", "guard", "hud_flare"}));
    // One contact is enough for the swap. Melee does not take over attack's place but stands after
    // guard, where the definitions put it.
    Crew().m_meleeContacts = {m_hud.Mission().Enemy().m_id};
    m_hud.Update();
    EXPECT_EQ(m_hud.ButtonNames(), (Names{"guard", "melee", "hud_flare"}));
    Crew().m_meleeContacts.clear();
    m_hud.Update();
    EXPECT_EQ(m_hud.ButtonNames(), (Names{"attack", "guard", "hud_flare"}));
    // The buttons stand right-aligned in one row, left to right in that order.
    const auto& entries = Bar().GetEntries();
    // Asserted, since the lines below index three entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_LT(entries[0].icon->GetAbsoluteRect().x, entries[1].icon->GetAbsoluteRect().x);
    EXPECT_LT(entries[1].icon->GetAbsoluteRect().x, entries[2].icon->GetAbsoluteRect().x);
    // Right-aligned means that the right edge of all entries together meets the right edge of the
    // bar.
    const fpRect bounds = Bar().GetEntriesBounds();
    EXPECT_FLOAT_EQ(bounds.x + bounds.w, Bar().GetAbsoluteRect().x + Bar().GetAbsoluteRect().w);
}

TEST_F(ActionsUITest, KeysSelectCycleAndPressTheButtons)
{
    struct Case
    {
        const char* name;
        std::vector<const char*> presses;
        Names give; // empty: the fake actor's actions
        std::string selected;
        Names calls;
        // Whether the last press was taken; the results of earlier presses in the row are not
        // checked.
        bool lastTaken;
    };
    const std::vector<Case> cases = {
        {"a number selects its button", {"select_action_3"}, {}, "hud_flare", {"select hud_flare"}, true},
        {"the same number again presses it",
         {"select_action_3", "select_action_3"},
         {},
         "hud_flare",
         {"select hud_flare", "press hud_flare"},
         true},
        {"next from nothing selects the first", {"next_action"}, {}, "attack", {"select attack"}, true},
        {"previous from nothing selects the last", {"prev_action"}, {}, "hud_flare", {"select hud_flare"}, true},
        {"previous wraps from the first to the last",
         {"next_action", "prev_action"},
         {},
         "hud_flare",
         {"select attack", "select hud_flare"},
         true},
        {"a number past the last button does nothing",
         {"select_action_3"},
         {"walk", "attack", "hud_flare"},
         "",
         {},
         false},
        {"activate presses the selection", {"select_action_3", "activate"}, {}, "hud_flare",
         {"select hud_flare", "press hud_flare"}, true},
        {"cancel ends the selection", {"select_action_3", "cancel"}, {}, "", {"select hud_flare", "cancel"}, true},
        {"activate without a selection is left to others", {"activate"}, {}, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Replaces the actions set by Reset. With walk, attack and hud_flare there are just two
        // buttons, so number 3 points past the end. The calls are cleared again so the change
        // itself is not counted.
        if (!c.give.empty()) {
            m_hud.GiveActions(c.give);
            m_hud.calls.clear();
        }
        bool taken = false;
        for (const char* press : c.presses) {
            taken = m_hud.Press(press);
        }
        EXPECT_EQ(taken, c.lastTaken);
        EXPECT_EQ(m_hud.SelectedName(), c.selected);
        // Compares the whole list, so an extra, missing or reordered callback fails the row.
        EXPECT_EQ(m_hud.calls, c.calls);
    }
}

TEST_F(ActionsUITest, ANumberPastTheLastButtonIsTakenFromTheStep)
{
    m_hud.GiveActions({"walk", "attack", "hud_flare"});
    UserInput input;
    input.Press("select_action_3", true);
    // The bar is called directly with a local input, so the press can be looked up afterwards: the
    // bar reports that it did nothing, yet has consumed the press.
    EXPECT_FALSE(Bar().HandleInput(input));
    EXPECT_FALSE(input.PeekPressed("select_action_3")) << "no other widget sees the press";
    EXPECT_EQ(m_hud.SelectedName(), "");
}

TEST_F(ActionsUITest, AnActionsOwnInputSelectsItAndSelectByNameFindsMelee)
{
    // "Guard" is the name of an input, while "guard" is the action it selects.
    EXPECT_TRUE(m_hud.Press("Guard"));
    EXPECT_EQ(m_hud.calls, (Names{"select guard"}));

    Reset();
    Crew().m_meleeContacts = {m_hud.Mission().Enemy().m_id};
    // The melee button has to exist before it can be selected by name, so the bar is updated after
    // the contact is set.
    m_hud.Update();
    EXPECT_TRUE(m_hud.UI().SelectActionByName("melee"));
    EXPECT_EQ(m_hud.SelectedName(), "melee");
    EXPECT_EQ(m_hud.calls, (Names{"select melee"}));
    EXPECT_FALSE(m_hud.UI().SelectActionByName("attack")) << "attack has no button next to an enemy";
}

TEST_F(ActionsUITest, TheInterfacesHighlightsReachTheBar)
{
    EXPECT_TRUE(m_hud.UI().HighlightActionButton("guard", "button_select"));
    EXPECT_FALSE(m_hud.UI().HighlightActionButton("walk", "button_select")) << "walk has no button";
    m_hud.UI().SetEndTurnHighlight(true);
    // The position stays the same while the highlight goes on and off, so it is read once.
    const size_t index = static_cast<size_t>(Bar().GetEndTurnEntryIndex());
    EXPECT_TRUE(m_hud.Indicators()->GetEntries()[index].highlighted);
    m_hud.UI().SetEndTurnHighlight(false);
    EXPECT_FALSE(m_hud.Indicators()->GetEntries()[index].highlighted);
}

// The hot key and the end-turn entry once called the select callback without testing it.
TEST_F(ActionsUITest, WithoutASelectCallbackHotKeysAndEndTurnSelectNothing)
{
    m_hud.UI().SetSelectActionCallback(nullptr);
    for (const char* press : {"Guard", "end_turn", "select_action_1", "next_action"}) {
        SCOPED_TRACE(press);
        m_hud.Press(press);
        // Performing guard would bring the actions left to 0, as the end-turn tests below rely on,
        // so an unchanged 2 shows that no press got through to it.
        EXPECT_EQ(Crew().m_actionsLeft, 2);
        EXPECT_TRUE(m_hud.calls.empty());
    }
}

TEST_F(ActionsUITest, AQuickEndTurnTapSelectsGuardAndConfirmsItWithTheSetting)
{
    struct Case
    {
        const char* name;
        bool confirmSetting;
        bool release;
        bool performedAtOnce;
    };
    // The middle row is the one that must not perform: confirmation is on and no release arrives,
    // so the guard is selected but still waiting after three steps.
    const Case cases[] = {
        {"tapped with confirmation on", true, true, true},
        {"held with confirmation on: waits out its moment", true, false, false},
        {"without confirmation the guard needs no tap", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one row, so each row starts from the setting that was there before the test.
        const test::ScopedConfirmGuard setting(c.confirmSetting);
        Reset();
        ASSERT_EQ(Bar().GetEndTurnMode(), ActionsUI::kEndTurnGuard);
        UserInput down;
        down.Press("end_turn", true);
        m_hud.Step(down);
        // In all three rows the press step selects guard once; what follows depends on the setting
        // and the release.
        EXPECT_EQ(m_hud.calls, (Names{"select guard"}));
        UserInput up;
        if (c.release) {
            up.SetReleased("end_turn");
        }
        m_hud.Step(up);
        // An empty step after the release, so a confirmed guard has been carried out by the time
        // the actions are counted.
        UserInput none;
        m_hud.Step(none);
        EXPECT_EQ(Crew().m_actionsLeft == 0, c.performedAtOnce);
    }
}

TEST_F(ActionsUITest, TheEndTurnEntryOffersGuardTheMoveOrTheSelectionsVerb)
{
    IndicatorBar* bar = m_hud.Indicators();
    ASSERT_NE(bar, nullptr);
    const size_t index = static_cast<size_t>(Bar().GetEndTurnEntryIndex());
    EXPECT_EQ(bar->GetEntries()[index].action, "end_turn");
    // With nothing selected the entry stands for guard and reacts to end_turn.
    EXPECT_EQ(bar->GetEntries()[index].labelKey, "action_guard");

    m_hud.Press("select_action_1");
    // A selected action turns the same entry, at the same index, into its activate button.
    EXPECT_EQ(Bar().GetEndTurnMode(), ActionsUI::kEndTurnVerb);
    EXPECT_EQ(bar->GetEntries()[index].action, "activate");

    Reset();
    auto* walk = dynamic_cast<ActionWalk*>(m_hud.ActionNamed("walk").get());
    ASSERT_NE(walk, nullptr);
    // Puts the bar into move mode by hand: walk is the current action, it has a target, and the
    // tactics cursor is at that target.
    Crew().m_currentAction = m_hud.ActionNamed("walk");
    test::WorldRecordAccess::SetWalkTarget(*walk, 7);
    World().m_tacticsCamera.m_cursor.m_atTarget = true;
    m_hud.Update();
    EXPECT_EQ(Bar().GetEndTurnMode(), ActionsUI::kEndTurnConfirmMove);
    EXPECT_EQ(bar->GetEntries()[index].labelKey, "action_verb_move");
    EXPECT_FALSE(bar->GetEntries()[index].disabled);
}

TEST_F(ActionsUITest, UsesLeftClampAtZeroAndAUsedUpButtonShowsNoCooldown)
{
    struct Case
    {
        int32_t used;
        int32_t cooldown;
        int32_t usesShown;
        int32_t cooldownShown;
    };
    // The flare has 3 uses; more used than that (a limit lowered by data) reads x0.
    const Case cases[] = {{0, 0, 3, -1}, {2, 2, 1, 2}, {3, 2, 0, -1}, {5, 1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        Reset();
        const ActionHandle flare = m_hud.ActionNamed("hud_flare");
        // m_uses counts the uses already made, not those left, and is keyed by the action's id
        // like the cooldowns.
        Crew().m_uses[flare->m_id] = c.used;
        Crew().m_cooldowns[flare->m_id] = c.cooldown;
        m_hud.Update();
        // The flare is the last button in definition order, so it is the last entry.
        const ActionIcon& icon = *Bar().GetEntries().back().icon;
        EXPECT_EQ(icon.GetUsesLeft(), c.usesShown);
        // -1: never set to a positive number.
        EXPECT_EQ(icon.GetCooldownShown() > 0 ? icon.GetCooldownShown() : -1, c.cooldownShown);
    }
}

TEST_F(ActionsUITest, PausingHidesBarAndBracketAndKeepsTheButtons)
{
    // A selection is made first, so there is a bracket and an open panel for the pause to hide.
    m_hud.Press("select_action_3");
    ASSERT_NE(Bar().GetBracket(), nullptr);
    EXPECT_FALSE(Bar().IsBarHidden());
    ASSERT_TRUE(m_hud.UI().RequestPauseMenu());
    // The request is followed by an update of the interface before pausing is checked; the next
    // m_hud.Update then lets the bar react to it.
    m_hud.UI().Update(FrameTime{});
    ASSERT_TRUE(m_hud.UI().IsPausing());
    m_hud.Update();
    EXPECT_TRUE(Bar().IsBarHidden());
    EXPECT_TRUE(Bar().GetBracket()->IsHidden());
    // The entries stay in place behind the hidden bar, so they need not be built again after the
    // pause.
    EXPECT_EQ(m_hud.ButtonNames(), (Names{"attack", "guard", "hud_flare"}));
    EXPECT_TRUE(m_hud.Panel()->IsHidden());
}

TEST_F(ActionsUITest, AForcedRefreshKeepsTheHighlightOfAnActorThatHasActed)
{
    m_hud.Press("select_action_3");
    ASSERT_EQ(m_hud.SelectedName(), "hud_flare");
    // The two halves run the same forced refresh and differ only in this flag: while it is set the
    // selection survives, and once it is cleared the refresh drops it.
    Crew().m_committed = true;
    m_hud.UI().RefreshActionBar(true);
    m_hud.Update();
    EXPECT_EQ(m_hud.SelectedName(), "hud_flare");
    Crew().m_committed = false;
    m_hud.UI().RefreshActionBar(true);
    m_hud.Update();
    EXPECT_EQ(m_hud.SelectedName(), "");
}

} // namespace
} // namespace zov
