/*
 * Checks the actions that bring actors or child objects into the mission: when they may be used,
 * how many frames a use takes and what it leaves behind. Most tests give an action to the
 * mission's enemy and perform it frame by frame, reading the done flag to see whether the use goes
 * on. Newcomers wait in the world's pending additions until they are flushed, while the spawn
 * counts record them under their parent at once. Timers, phases and cooldowns live on between
 * uses, so several tests check that a finished or interrupted use leaves them ready for the next
 * one.
 */
#include "ActionSpawnActor.h"
#include "ActionSpawnChildObjects.h"
#include "ActionSpawnGroup.h"
#include "ActionSpawnReinforcements.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "Assert.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "ModifierDefinition.h"
#include "ReleaseErrorText.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;

// Enters the sat_ definitions unless the tables still hold them from an earlier test. The action
// classes are registered ahead of the action table, whose entries refer to them by name.
void LoadSpawnActionTestDefinitions()
{
    test::LoadActionTestDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        pugi::xml_document modifiers;
        modifiers.load_string(R"(<ModifierDefinitions>
            <Modifier><Name>sat_arriving</Name><RoundsActive>5</RoundsActive></Modifier>
        </ModifierDefinitions>)");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "sat_modifiers.xml");
        pugi::xml_document actors;
        // PerParent is far below Total, so a single spawner hits its own limit after two pups
        // while the mission as a whole could still take seven.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>sat_pup</Name><Faction>enemy</Faction><HitPoints>2</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn>
                <MaxSpawnCount Total="9" PerParent="2"/></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "sat_actors.xml");
        pugi::xml_document ai;
        // sat_call is the only ability, which is why the AI order test expects ability index 0.
        ai.load_string(R"(<AIDefinitions>
            <AI><Name>sat_caller</Name><Abilities>
                <Ability Action="sat_call"><BaseWeight Constant="1" Linear="2"/></Ability>
            </Abilities></AI>
        </AIDefinitions>)");
        LoadDefinitionEntries(AIDefinition::GetTable(), ai.document_element(), "sat_ai.xml");
        pugi::xml_document actions;
        // sat_call_pack names no group and sat_empty no actor. The first serves only to time an
        // activation, the second to show that a missing name makes the action unusable.
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>sat_pup_now</Name><Class>SpawnActor</Class><HoldCamera>0</HoldCamera>
                <Property Spawn="sat_pup"/></Action>
            <Action><Name>sat_pup_late</Name><Class>SpawnActor</Class><HoldCamera>0</HoldCamera>
                <Property Spawn="sat_pup" SpawnWait="1.5"/></Action>
            <Action><Name>sat_pup_one_number</Name><Class>SpawnActor</Class><HoldCamera>0</HoldCamera>
                <Property Spawn="sat_pup" SpawnWithAirMovement="3"/></Action>
            <Action><Name>sat_pup_marked</Name><Class>SpawnActor</Class><HoldCamera>0</HoldCamera>
                <Property Spawn="sat_pup" SpawnModifier="sat_arriving"/></Action>
            <Action><Name>sat_nobody</Name><Class>SpawnActor</Class><HoldCamera>0</HoldCamera>
                <Property Spawn="sat_no_such_actor"/></Action>
            <Action><Name>sat_empty</Name><Class>SpawnActor</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>sat_call</Name><Class>SpawnReinforcements</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>sat_call_pack</Name><Class>SpawnGroup</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>sat_drones</Name><Class>SpawnChildObjects</Class><HoldCamera>0</HoldCamera>
                <Cooldown>2</Cooldown></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "sat_actions.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ActionSpawnTest : public ::testing::Test
{
protected:
    // Members are initialised before this body, so the mission already exists when the definitions
    // go in. They only have to be there by the first Give.
    ActionSpawnTest() { LoadSpawnActionTestDefinitions(); }

    ActionTestMission& Mission() { return *m_mission; }
    Actor& Spawner() { return Mission().Enemy(); }

    // The returned action belongs to the current mission's spawner. After m_mission.emplace() the
    // reference is dead and the action has to be given again.
    template <class T>
    T& Give(const char* name)
    {
        return Mission().GiveAs<T>(Spawner(), name);
    }

    // Performs the action once on the spawner; true when it reported done.
    bool PerformFrame(Action& action, float step)
    {
        // The flag is preset to true and an action clears it while it still has work to do, so
        // true afterwards means that the use is over.
        ActionContext context = Mission().ContextFor(Spawner());
        context.done = true;
        action.Perform(FrameOfStep(step), context);
        return context.done;
    }

    // The spawner's children of the definition as the world counts them.
    size_t SpawnedBy(const Actor& spawner, const char* definition)
    {
        // The counts are nested, parent id first and interned definition name second. A parent
        // that has spawned nothing has no entry at all, so a miss at either level means zero.
        const auto& byParent = m_mission->World().m_spawnCounts.GetByParent();
        const auto parent = byParent.find(spawner.m_id);
        if (parent == byParent.end()) {
            return 0;
        }
        const auto spawned = parent->second.find(InternString(definition));
        return spawned == parent->second.end() ? 0 : spawned->second.size();
    }

    // Optional so that a test can destroy the mission and build a fresh one in place between
    // cases.
    std::optional<ActionTestMission> m_mission{std::in_place};
};

TEST_F(ActionSpawnTest, TheActorAppearsOnTheFrameAfterItsWaitHasRunOut)
{
    struct Case
    {
        const char* action;
        float step;
        // Perform frames before the one that spawns.
        int framesBefore;
    };
    // Even without a wait the first frame only gets the use going, so sat_pup_now spawns on its
    // second frame. For sat_pup_late three frames of 0.5 s use up the 1.5 s wait and the fourth
    // spawns.
    const Case cases[] = {
        {"sat_pup_now", 1.0f / 60.0f, 1},
        {"sat_pup_late", 0.5f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // A fresh mission per case, or the pup of the first case would spoil the zero counts
        // expected in the second.
        m_mission.emplace();
        auto& action = Give<ActionSpawnActor>(c.action);
        for (int frame = 0; frame < c.framesBefore; ++frame) {
            EXPECT_FALSE(PerformFrame(action, c.step)) << "frame " << frame;
            EXPECT_EQ(SpawnedBy(Spawner(), "sat_pup"), 0u) << "frame " << frame;
        }
        // Standing still and unmarked, the spawned actor ends the use in its own frame.
        EXPECT_TRUE(PerformFrame(action, c.step));
        EXPECT_EQ(SpawnedBy(Spawner(), "sat_pup"), 1u);
        // Phase and id are back at their starting values, so the same action object can be used
        // again.
        EXPECT_EQ(action.m_phase, ActionSpawnActor::kPhaseWaiting);
        EXPECT_EQ(action.m_spawnedId, 0u);
    }
}

TEST_F(ActionSpawnTest, AirMovementIsReadWhenTheActionsLoadAndABadNumberFailsTheFile)
{
    struct Case
    {
        const char* value;
        iVector2 expected;
    };
    // Fewer than two numbers mean no air movement, and numbers after the second are ignored: "3"
    // gives (0, 0) and "-4;3;9" gives (-4, 3).
    const Case good[] = {
        {"", {0, 0}}, {"3", {0, 0}}, {"0;0", {0, 0}}, {"2;-1", {2, -1}}, {"-4;3;9", {-4, 3}},
    };
    int index = 0;
    for (const Case& c : good) {
        SCOPED_TRACE(c.value);
        // Each value gets its own name, so Find cannot return the entry of an earlier case.
        const std::string name = "sat_air_" + std::to_string(index++);
        pugi::xml_document document;
        document.load_string(("<ActionDefinitions><Action><Name>" + name +
                              "</Name><Class>SpawnActor</Class><Property SpawnWithAirMovement=\"" + c.value +
                              "\"/></Action></ActionDefinitions>")
                                 .c_str());
        LoadDefinitionEntries(ActionDefinition::GetTable(), document.document_element(), "sat_air.xml");
        const ActionDefinition* definition = ActionDefinition::GetTable().Find(name);
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->m_spawnAirMovement, c.expected);
    }

    // Refused are a letter, a fraction, an empty first number and a space after the separator. The
    // last shows that the text is not trimmed.
    for (const char* bad : {"1;x", "1.5;2", ";4", "2; 3"}) {
        SCOPED_TRACE(bad);
        pugi::xml_document document;
        document.load_string((std::string("<ActionDefinitions><Action><Name>sat_air_bad</Name>"
                                          "<Class>SpawnActor</Class><Property SpawnWithAirMovement=\"") +
                              bad + "\"/></Action></ActionDefinitions>")
                                 .c_str());
        // The load is expected to raise an error; its text is caught here so that the test can go
        // on and look at it.
        const std::string error = test::ReleaseErrorText([&] {
            LoadDefinitionEntries(ActionDefinition::GetTable(), document.document_element(), "sat_air_bad.xml");
        });
        EXPECT_NE(error.find("SpawnWithAirMovement"), std::string::npos) << error;
        // The entry must not be left half read in the table under its name.
        EXPECT_EQ(ActionDefinition::GetTable().Find("sat_air_bad"), nullptr);
    }
}

// A lone "3" loads as (0, 0), so the newcomer has to stand exactly where its spawner does and have
// no path to follow.
TEST_F(ActionSpawnTest, OneNumberOfAirMovementSpawnsInPlaceWithoutAFlight)
{
    auto& action = Give<ActionSpawnActor>("sat_pup_one_number");
    EXPECT_FALSE(PerformFrame(action, 0.1f));
    // The list may already hold other additions, so the test compares against its size before the
    // spawning frame.
    const size_t before = Mission().World().m_pendingAdditions.size();
    EXPECT_TRUE(PerformFrame(action, 0.1f));
    ASSERT_EQ(Mission().World().m_pendingAdditions.size(), before + 1);
    const auto* spawned = dynamic_cast<const Actor*>(Mission().World().m_pendingAdditions.back());
    ASSERT_NE(spawned, nullptr);
    EXPECT_TRUE(spawned->m_path.IsEmpty());
    EXPECT_EQ(spawned->m_physics.GetPosition(), Spawner().m_physics.GetPosition());
}

TEST_F(ActionSpawnTest, TheSpawnModifierStaysWhileTheNewcomerMovesAndGoesWhenItStops)
{
    auto& action = Give<ActionSpawnActor>("sat_pup_marked");
    EXPECT_FALSE(PerformFrame(action, 0.1f));
    EXPECT_FALSE(PerformFrame(action, 0.1f)) << "a marked spawn waits for the newcomer";
    const uint32_t id = action.m_spawnedId;
    // Zero means no newcomer, so an id here proves that the spawn took place although the use is
    // not done.
    ASSERT_NE(id, 0u);
    Actor* spawned = nullptr;
    // The newcomer is not in the world proper yet, so it is looked up by id among the pending
    // additions.
    for (Entity* entity : Mission().World().m_pendingAdditions) {
        if (entity->m_id == id) {
            spawned = dynamic_cast<Actor*>(entity);
        }
    }
    ASSERT_NE(spawned, nullptr);
    Mission().Sim().GetEntitySimulator().FlushAdds();
    ActorModifierSimulator& modifiers = Mission().Sim().GetActorSimulator().GetModifiers();
    ASSERT_TRUE(modifiers.HasModifier(*spawned, "sat_arriving"));

    // Still walking in.
    spawned->m_path.m_nodes.emplace_back();
    // An empty node is enough, because a path that is not empty is what counts as still moving.
    EXPECT_FALSE(PerformFrame(action, 0.1f));
    EXPECT_TRUE(modifiers.HasModifier(*spawned, "sat_arriving"));

    // Emptying the path stands for the arrival; the next frame takes the modifier off and ends the
    // use.
    spawned->m_path.m_nodes.clear();
    EXPECT_TRUE(PerformFrame(action, 0.1f));
    EXPECT_FALSE(modifiers.HasModifier(*spawned, "sat_arriving"));
    EXPECT_EQ(action.m_phase, ActionSpawnActor::kPhaseWaiting);
}

TEST_F(ActionSpawnTest, AvailabilityFollowsTheSpawnNameAndTheSpawnersRemainingCount)
{
    // With an action left to spend, the refusals below come from the spawn rules and not from a
    // spent turn.
    Spawner().m_actionsLeft = 1;
    ActorContext context(&Mission().Sim(), &Mission().World(), Spawner());

    auto& empty = Give<ActionSpawnActor>("sat_empty");
    EXPECT_FALSE(empty.CanUse(context));
    // The refusal gives no reason to show to the player.
    EXPECT_TRUE(empty.m_feedbackText.empty());

    // A name the actor table lacks stays usable; the use then brings nobody.
    auto& nobody = Give<ActionSpawnActor>("sat_nobody");
    EXPECT_TRUE(nobody.CanUse(context));
    EXPECT_FALSE(PerformFrame(nobody, 0.1f));
    EXPECT_TRUE(PerformFrame(nobody, 0.1f));
    // A use that brings nobody must not be counted against the spawner.
    EXPECT_TRUE(Mission().World().m_spawnCounts.GetByParent().empty());

    // PerParent 2: the third of this spawner's pups is refused; another spawner may go on.
    auto& pups = Give<ActionSpawnActor>("sat_pup_now");
    // One use takes two frames, the starting one and the spawning one, so two uses fill the limit
    // of 2.
    for (int use = 0; use < 2; ++use) {
        ASSERT_TRUE(pups.CanUse(context)) << "use " << use;
        EXPECT_FALSE(PerformFrame(pups, 0.1f));
        EXPECT_TRUE(PerformFrame(pups, 0.1f));
    }
    EXPECT_EQ(SpawnedBy(Spawner(), "sat_pup"), 2u);
    EXPECT_FALSE(pups.CanUse(context));
    // The limit is kept per parent: the other enemy still has its full 2, although two of the
    // Total of 9 are gone.
    EXPECT_EQ(pups.GetRemainingSpawnCount(Mission().World(), *Mission().Mission().enemies[1]), 2);
}

TEST_F(ActionSpawnTest, AnUnusedReinforcementCallWeighsItsTurnsAndAUseStartsTheCountAgain)
{
    // Loaded here because this test needs an actor with an AI of its own, which the shared enemy
    // definitions do not promise.
    pugi::xml_document actors;
    actors.load_string(R"(<ActorDefinitions>
        <Actor><Name>sat_caller</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
            <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>1</ActionsPerTurn><AI>sat_caller</AI></Actor>
    </ActorDefinitions>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "sat_caller.xml");
    Actor& caller = Mission().Mission().SpawnActor(Mission().Sim().GetEntitySimulator(), "sat_caller", {9, 2}, false);
    auto& call = Mission().GiveAs<ActionSpawnReinforcements>(caller, "sat_call");
    // The action's name is part of the counter's name, so two such actions on one actor keep
    // separate counts.
    EXPECT_EQ(call.GetCounterName(), "TurnsSinceUse_sat_call");

    // Builds the AI orders anew and returns the input of the first weight term. That is the bare
    // turn count: three turns give 3.0, not a figure already worked through the Constant and
    // Linear of the ability.
    const auto baseInput = [&] {
        ActorContext context(&Mission().Sim(), &Mission().World(), caller);
        std::vector<AIOrder> orders;
        call.AddAIOrders(context, 0, orders);
        EXPECT_EQ(orders.size(), 1u);
        EXPECT_EQ(orders.at(0).kind, kAIOrderAbility);
        EXPECT_EQ(orders.at(0).abilityIndex, 0);
        EXPECT_EQ(orders.at(0).tile, caller.GetTile());
        return orders.at(0).terms.at(0).x;
    };
    EXPECT_EQ(baseInput(), 0.0f);
    for (int turn = 0; turn < 3; ++turn) {
        Mission().Sim().GetActorSimulator().GetActions().OnNewTurn("enemy");
    }
    EXPECT_EQ(call.GetTurnsSinceUse(caller), 3);
    EXPECT_EQ(baseInput(), 3.0f);

    // A turn while the action is disabled is not counted.
    caller.m_disabledActions.insert("sat_call");
    // The count stays at 3 rather than going back to zero, so disabling the action only pauses it.
    Mission().Sim().GetActorSimulator().GetActions().OnNewTurn("enemy");
    EXPECT_EQ(call.GetTurnsSinceUse(caller), 3);
    caller.m_disabledActions.clear();

    // PerformFrame always acts on the mission's enemy, so the caller's frames are run by hand with
    // its own context.
    ActionContext context = Mission().ContextFor(caller);
    call.Perform(FrameOfStep(0.5f), context);
    EXPECT_FALSE(context.done);
    EXPECT_EQ(call.GetTurnsSinceUse(caller), 3) << "counted again only once the call goes out";
    for (int frame = 0; frame < 2; ++frame) {
        // Set again before each frame, since the frame before left it false; only the last frame's
        // answer is checked.
        context.done = true;
        call.Perform(FrameOfStep(0.5f), context);
    }
    EXPECT_TRUE(context.done);
    EXPECT_EQ(call.m_animTimer, 0.0f);
    // Once the call has gone out the count starts over, so the next order carries an input of 0.
    EXPECT_EQ(baseInput(), 0.0f);
}

TEST_F(ActionSpawnTest, AUseCutOffDuringItsActivationLeavesTheNextUseAWholeActivation)
{
    Action* calls[] = {&Give<ActionSpawnReinforcements>("sat_call"), &Give<ActionSpawnGroup>("sat_call_pack")};
    for (Action* call : calls) {
        const char* name = call->GetDefinition().GetName().c_str();
        EXPECT_FALSE(PerformFrame(*call, 0.5f)) << name;
        ActionContext context = Mission().ContextFor(Spawner());
        // Has to clear the running activation timer. A leftover would let the first 2.0 s frame
        // below run it out and report done at once, where that frame should only start a new
        // activation.
        call->OnEnd(context); // the turn or the actor ended mid-activation

        // The next use plays its activation again rather than going off at once.
        EXPECT_FALSE(PerformFrame(*call, 2.0f)) << name;
        EXPECT_TRUE(PerformFrame(*call, 2.0f)) << name;
    }
}

TEST_F(ActionSpawnTest, AChildObjectActionCoolsDownOnlyOnceItsChildrenAreGone)
{
    auto& drones = Give<ActionSpawnChildObjects>("sat_drones");
    WorldState& world = Mission().World();
    ActorActionSimulator& actions = Mission().Sim().GetActorSimulator().GetActions();
    Spawner().m_actionsLeft = 1;
    ActorContext context(&Mission().Sim(), &world, Spawner());
    const auto cooldown = [&] { return Spawner().m_cooldowns[drones.m_id]; };

    // First round: held at Cooldown + 1 and counted down to Cooldown by the turn start.
    test::Turns(world).m_round = 1;
    // The hold puts the cooldown at 2 + 1 = 3 and the same turn start counts it down to 2.
    actions.OnNewTurn("enemy");
    EXPECT_EQ(cooldown(), 2);
    EXPECT_FALSE(drones.CanUse(context));

    // With a child alive it keeps being held; the action is refused.
    world.m_childObjects[9999] = WorldState::ChildObjectLink{Spawner().m_id, InternString("sat_bone")};
    // Cleared by hand, so the refusal below can only come from the living child. The link alone
    // marks it as alive; no object with id 9999 is spawned.
    Spawner().m_cooldowns[drones.m_id] = 0;
    // A later round, so that the first-round hold is not what raises the cooldown again.
    test::Turns(world).m_round = 4;
    EXPECT_FALSE(drones.CanUse(context));
    actions.OnNewTurn("enemy");
    EXPECT_EQ(cooldown(), 2);

    // Gone: two more turn starts and it is ready.
    world.m_childObjects.clear();
    // With the link gone the cooldown is no longer renewed and runs 2, 1, 0 over two turn starts.
    actions.OnNewTurn("enemy");
    EXPECT_EQ(cooldown(), 1);
    actions.OnNewTurn("enemy");
    EXPECT_EQ(cooldown(), 0);
    EXPECT_TRUE(drones.CanUse(context));

    ActionContext perform = Mission().ContextFor(Spawner());
    // Unlike the calls with an activation, this use is over in its first frame.
    drones.Perform(FrameOfStep(0.1f), perform);
    EXPECT_TRUE(perform.done);
}

} // namespace
} // namespace zov
