/*
 * Feeds single key presses to an ActionsUI standing over a small mission and checks what comes of
 * them. A press goes through the bar, and a choice it makes leaves by the interface's callback,
 * which notes the actor's id and passes the action on to the mission. Confirming a planned walk
 * takes another way: it shows as a flag on the walk itself, and no id is noted.
 */
#include "ActionsUI.h"

#include "ActionGuard.h"
#include "ActionTestMission.h"
#include "ActionWalk.h"
#include "Actor.h"
#include "ActorActionSimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "TestMission.h"
#include "UserInput.h"
#include "UserInterface.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;

// The end-turn key reaches the mission's action rules through the interface's select
// callback, as the HUD wires it.
class ActionsUITest : public ::testing::Test
{
public:
    void SetUp() override
    {
        RegisterActionClasses();
        // With this order index 0 is the player's turn and index 1 the enemy's, so the cases below
        // change turns by writing the index alone.
        test::Turns(World()).m_turnOrder = {test::TestMission::kPlayerFaction, test::TestMission::kEnemyFaction};
        test::Turns(World()).m_currentFactionIndex = 0;
        m_guard = &m_mission.GiveAs<ActionGuard>(Crew(), "guard");
        // The id is noted before the mission's rules see the action, so m_selected records what
        // the bar asked for, whatever the rules then do.
        m_ui.SetSelectActionCallback([this](uint32_t id, const ActionHandle& action) {
            m_selected.push_back(id);
            m_mission.Actions().OnUISelect(id, action);
        });
        m_mission.Actions().Update(FrameTime{});
    }

    WorldState& World() { return m_mission.World(); }
    Actor& Crew() { return m_mission.Crew(); }

    // One step in which the action is pressed; whether the bar took it.
    bool Press(const char* action)
    {
        // A new input for each call, so no key stays pressed from one call to the next.
        UserInput input;
        input.Press(action, true);
        const bool taken = m_bar.HandleInput(input);
        input.EndStep();
        return taken;
    }

    // Declared first because the interface and the bar are built from its world; being destroyed
    // in reverse order, they also go before it.
    ActionTestMission m_mission;
    UserInterface m_ui{nullptr, m_mission.World()};
    ActionsUI m_bar{m_ui, m_mission.World()};
    ActionGuard* m_guard = nullptr;
    std::vector<uint32_t> m_selected;
};

TEST_F(ActionsUITest, EndTurnSelectsTheGuardWhichSpendsTheActorsTurn)
{
    // Checked first, so a guard that can't be used fails here with its own feedback text and not
    // as an ignored key.
    ASSERT_TRUE(ActionsUI::HasUsableGuard(Crew())) << m_guard->m_feedbackText;
    ASSERT_TRUE(Press("end_turn"));
    EXPECT_EQ(m_selected, std::vector<uint32_t>{Crew().m_id});
    EXPECT_EQ(Crew().m_currentAction.get(), m_guard);
    // The guard performs itself once its confirmation moment is over.
    for (int i = 0; i < 30 && (Crew().m_actionsLeft > 0 || Crew().m_movementLeft > 0.0f); ++i) {
        // Empty input, so the guard must finish without a second press. The loop allows 30 steps
        // of 1/60 s, half a second, and stops early once actions and movement are both spent.
        UserInput none;
        m_mission.Actions().HandleInput(Crew(), none);
        m_mission.Actions().UpdateActor(Crew(), test::FrameOfStep(1.0f / 60.0f));
    }
    EXPECT_EQ(Crew().m_actionsLeft, 0);
    EXPECT_EQ(Crew().m_movementLeft, 0.0f);
}

TEST_F(ActionsUITest, EndTurnIsRefusedWhileTheBarOffersSomethingElse)
{
    struct Case
    {
        const char* name;
        // TEST_F bodies belong to a class derived from the fixture, and these lambdas reach
        // members through a reference to the base, which is why the fixture's members are public.
        std::function<void(ActionsUITest&)> arrange;
    };
    const std::vector<Case> cases = {
        {"the enemy's turn", [](ActionsUITest& t) { test::Turns(t.World()).m_currentFactionIndex = 1; }},
        {"roaming", [](ActionsUITest& t) { t.m_mission.Context().SetState(GameState::Roaming); }},
        {"performing", [](ActionsUITest& t) { t.Crew().m_actionState = Actor::kActionPerforming; }},
        {"a suppressed guard", [](ActionsUITest& t) { t.m_guard->m_suppressed = true; }},
        {"another action selected",
         [](ActionsUITest& t) {
             // The action just given is the last in the list, so back() selects it.
             t.m_mission.Give(t.Crew(), "aat_shot");
             t.Crew().m_currentAction = t.Crew().m_actions.back();
         }},
        {"a walk with a use target planned",
         [](ActionsUITest& t) {
             ActionWalk& walk = t.m_mission.GiveAs<ActionWalk>(t.Crew(), "walk");
             walk.m_interactTargetId = 7;
             t.Crew().m_currentAction = t.Crew().m_actions.back();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before arrange changes them. Only the selection is put back afterwards; the shot
        // and the walk stay among the actor's actions.
        const ActionHandle current = Crew().m_currentAction;
        const GameState state = m_mission.Context().GetState();
        c.arrange(*this);
        EXPECT_FALSE(Press("end_turn"));
        // Never cleared between cases, so a selection made in one would fail the later ones too.
        EXPECT_TRUE(m_selected.empty());
        // Back to the idle player's turn for the next case.
        test::Turns(World()).m_currentFactionIndex = 0;
        m_mission.Context().SetState(state);
        Crew().m_actionState = Actor::kActionNone;
        Crew().m_currentAction = current;
        m_guard->m_suppressed = false;
    }
}

// With a walk planned the entry offers the move, and "activate" confirms it, but only
// what the cursor reports confirmable.
TEST_F(ActionsUITest, ActivateConfirmsAPlannedWalk)
{
    ActionWalk& walk = m_mission.GiveAs<ActionWalk>(Crew(), "walk");
    Crew().m_currentAction = Crew().m_actions.back();
    struct Case
    {
        const char* name;
        uint32_t target;
        bool atTarget;
        int32_t faction;
        bool confirmed;
    };
    // The first case meets every condition; each of the others changes one value of it: target 0,
    // cursor off, or faction 1.
    const Case cases[] = {
        {"a use target the cursor confirms", 7, true, 0, true},
        {"nothing planned", 0, true, 0, false},
        {"the cursor off a valid target", 7, false, 0, false},
        {"the enemy's turn", 7, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        walk.m_interactTargetId = c.target;
        // One walk serves all the cases, so the flag the first one sets would otherwise still be
        // true in the three that expect false.
        walk.m_confirmRequested = false;
        World().m_tacticsCursor.m_atTarget = c.atTarget;
        test::Turns(World()).m_currentFactionIndex = c.faction;
        EXPECT_EQ(Press("activate"), c.confirmed);
        EXPECT_EQ(walk.m_confirmRequested, c.confirmed);
        EXPECT_TRUE(m_selected.empty()) << "activate never selects the guard";
    }
}

} // namespace
} // namespace zov
