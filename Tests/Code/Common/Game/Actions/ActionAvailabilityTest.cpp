/*
 * Checks when an action may be used and which ids new actions get. A table drives the first test:
 * each row alters a fresh mission, its crew actor or the action given to it, then compares the
 * answer of CanUse and the feedback key left on the action. The other tests go through AddAction
 * and read the counter in the world state, which is stored signed but handed out as an unsigned
 * id. Every row and test builds its own mission, so none has to undo its changes.
 */
#include "Action.h"

#include "ActionTestMission.h"
#include "Actor.h"
#include "GameContext.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace zov {
namespace {

using test::ActionTestAction;
using test::ActionTestMission;

constexpr const char* kUsedUp = "action_disabled_used_up_feedback";
constexpr const char* kCooldown = "action_disabled_cooldown_feedback";
// Several rules share this key, so a row expecting it shows that the action is refused, not which
// rule did it; the rows therefore differ from a usable one in as little as possible.
constexpr const char* kGeneric = "action_disabled_generic_feedback";

struct AvailabilityCase
{
    const char* what;
    const char* action;
    // Runs after the action has been given to the actor, so m_id is already known and can key the
    // use and cooldown counters.
    std::function<void(ActionTestMission&, Actor&, ActionTestAction&)> setUp;
    // Empty when usable; else the (unlocalized) feedback key.
    const char* feedback;
};

TEST(ActionAvailability, FirstFailingRuleDecidesAndSetsItsText)
{
    const AvailabilityCase cases[] = {
        {"nothing in the way", "aat_shot", [](auto&, auto&, auto&) {}, ""},
        {"UsesPerMission 0 is never used up", "aat_shot",
         [](auto&, Actor& a, ActionTestAction& x) { a.m_uses[x.m_id] = 99; }, ""},
        {"used up", "aat_once", [](auto&, Actor& a, ActionTestAction& x) { a.m_uses[x.m_id] = 1; }, kUsedUp},
        {"used up wins over cooldown", "aat_once",
         [](auto&, Actor& a, ActionTestAction& x) {
             // Both rules refuse here, so the key that comes back tells which of them is asked
             // first.
             a.m_uses[x.m_id] = 1;
             a.m_cooldowns[x.m_id] = 2;
         },
         kUsedUp},
        {"on cooldown", "aat_shot", [](auto&, Actor& a, ActionTestAction& x) { a.m_cooldowns[x.m_id] = 1; }, kCooldown},
        {"a cooldown counter at 0 is over", "aat_shot",
         [](auto&, Actor& a, ActionTestAction& x) { a.m_cooldowns[x.m_id] = 0; }, ""},
        {"another action's cooldown", "aat_shot",
         [](auto&, Actor& a, ActionTestAction& x) { a.m_cooldowns[x.m_id + 1000] = 3; }, ""},
        {"no actions left", "aat_shot", [](auto&, Actor& a, auto&) { a.m_actionsLeft = 0; }, kGeneric},
        {"free with no actions left", "aat_free", [](auto&, Actor& a, auto&) { a.m_actionsLeft = 0; }, ""},
        {"free, no actions left, committed to a repeat", "aat_free",
         [](auto&, Actor& a, auto&) {
             // The row above passes with the same zero, so the commitment alone turns this one
             // into a refusal.
             a.m_actionsLeft = 0;
             a.m_committed = true;
         },
         kGeneric},
        {"GameState none", "aat_nowhere", [](auto&, auto&, auto&) {}, kGeneric},
        {"tactics only, in roaming", "aat_shot",
         [](ActionTestMission& m, auto&, auto&) { m.Context().SetState(GameState::Roaming); }, kGeneric},
        {"roaming ignores actions left", "aat_anywhere",
         [](ActionTestMission& m, Actor& a, auto&) {
             m.Context().SetState(GameState::Roaming);
             a.m_actionsLeft = 0;
         },
         ""},
        {"stationary after moving", "aat_still", [](auto&, Actor& a, auto&) { a.m_moved = true; }, kGeneric},
        {"stationary before moving", "aat_still", [](auto&, auto&, auto&) {}, ""},
        {"suppressed", "aat_shot", [](auto&, auto&, ActionTestAction& x) { x.m_suppressed = true; }, kGeneric},
        {"disabled by name", "aat_shot", [](auto&, Actor& a, auto&) { a.m_disabledActions.insert("aat_shot"); },
         kGeneric},
        {"type outside the filter", "aat_typed", [](auto&, Actor& a, auto&) { a.m_actionTypeFilter.insert("heal"); },
         kGeneric},
        {"type inside the filter", "aat_typed", [](auto&, Actor& a, auto&) { a.m_actionTypeFilter.insert("attack"); },
         ""},
        {"no type passes any filter", "aat_shot", [](auto&, Actor& a, auto&) { a.m_actionTypeFilter.insert("heal"); },
         ""},
        {"exhausted", "aat_free",
         [](auto&, Actor& a, auto&) {
             // Zero actions left does not stop aat_free by itself, as an earlier row shows; the
             // movement has to be gone too.
             a.m_actionsLeft = 0;
             a.m_movementLeft = 0.0f;
         },
         kGeneric},
    };
    for (const AvailabilityCase& c : cases) {
        SCOPED_TRACE(c.what);
        ActionTestMission mission;
        Actor& actor = mission.Crew();
        ActionTestAction& action = mission.Give(actor, c.action);
        c.setUp(mission, actor, action);
        // Usable rows expect an empty text, so CanUse has to clear this itself, and a refusal has
        // to replace it.
        action.m_feedbackText = "stale";
        ActorContext context(&mission.Sim(), &mission.World(), actor);
        const bool expected = c.feedback[0] == '\0';
        EXPECT_EQ(action.CanUse(context), expected);
        // A pass empties the text; a refusal always leaves its reason.
        EXPECT_EQ(action.m_feedbackText, c.feedback);
    }
}

TEST(ActionAvailability, UnknownClassesAddNothingAndUseNoId)
{
    ActionTestMission mission;
    Actor& actor = mission.Crew();
    // The counter holds the last id given out: both failed additions leave it at 7, and the next
    // action that is really created gets 8.
    test::ActionIds(mission.World()).m_nextActionId = 7;
    mission.Actions().AddAction(actor, "aat_unknown_class");
    mission.Actions().AddAction(actor, "aat_no_such_action");
    EXPECT_TRUE(actor.m_actions.empty());
    EXPECT_EQ(test::ActionIds(mission.World()).m_nextActionId, 7);
    mission.Actions().AddAction(actor, "aat_shot");
    ASSERT_EQ(actor.m_actions.size(), 1u);
    EXPECT_EQ(actor.m_actions[0]->m_id, 8u);
}

TEST(ActionAvailability, IdCounterNeverHandsOutZeroNorAnIdTheCountersStillHold)
{
    // Counters from a loaded actor keep old ids; after the top the count wraps to 1,
    // never through a signed overflow.
    ActionTestMission mission;
    Actor& actor = mission.Crew();
    // A key in either map reserves its id, whatever the count stored under it; a new action given
    // id 1 or 2 would inherit that cooldown or use.
    actor.m_cooldowns[1] = 1;
    actor.m_uses[2] = 1;
    // The first action gets 0xFFFFFFFF. The next step wraps to 0, which is skipped, then 1 and 2
    // are passed over as still held, leaving 3; the third action gets 4.
    test::ActionIds(mission.World()).m_nextActionId = -2; // 0xFFFFFFFE as the unsigned counter
    for (int i = 0; i < 3; ++i) {
        mission.Actions().AddAction(actor, "aat_shot");
    }
    ASSERT_EQ(actor.m_actions.size(), 3u);
    EXPECT_EQ(actor.m_actions[0]->m_id, 0xFFFFFFFFu);
    EXPECT_EQ(actor.m_actions[1]->m_id, 3u);
    EXPECT_EQ(actor.m_actions[2]->m_id, 4u);
    EXPECT_EQ(test::ActionIds(mission.World()).m_nextActionId, 4);
}

} // namespace
} // namespace zov
