/*
 * Checks how modifiers on an actor stack, count down, take effect and go away, inside a small
 * test-ship mission. A set of short modifier definitions is loaded into the shared tables, and
 * each test then gets a mission of its own with two factions in the turn order. The tests call the
 * modifier simulator directly with turn ticks, turn ends and finished actions, and read the
 * outcome from the actor's modifier map, its rebuilt stats, the sequence queue or the world's
 * entities. Several rules depend on whose turn it is and on the actions left, so those tests set
 * both before applying anything.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorSimulator.h"
#include "ActorTestShip.h"
#include "DefinitionLoader.h"
#include "Effect.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "ModifierDefinition.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace zov {
namespace {

// Puts the mst_ entries into the modifier table on top of the ship's own definitions. The
// generation kept in loadedIn lets later calls return early while the tables still hold the
// entries, and makes them load again once the tables have moved to another generation.
void LoadModifierTestDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        // Static storage keeps the parsed document alive after the call, so anything the table may
        // still refer to inside it stays valid.
        static pugi::xml_document modifiers;
        modifiers.load_string(R"(<ModifierDefinitions>
            <Modifier><Name>mst_pair</Name><MaxStack>2</MaxStack></Modifier>
            <Modifier><Name>mst_turn_end</Name><RoundsActive>2</RoundsActive><RemoveTime>turn_end</RemoveTime></Modifier>
            <Modifier><Name>mst_done</Name><RoundsActive>2</RoundsActive><RemoveTime>actor_done</RemoveTime></Modifier>
            <Modifier><Name>mst_after_action</Name><RoundsActive>0</RoundsActive>
                <RemoveOnActionDone>any</RemoveOnActionDone></Modifier>
            <Modifier><Name>mst_after_action_1</Name><RoundsActive>1</RoundsActive>
                <RemoveOnActionDone>any</RemoveOnActionDone></Modifier>
            <Modifier><Name>mst_on_move</Name>
                <OnMoveDoneProperties><Property AddRemainingActions="1"/></OnMoveDoneProperties></Modifier>
            <Modifier><Name>mst_hurt_silent</Name><WorldTextDefinition>modifier_positive</WorldTextDefinition>
                <OnActorDoneProperties><Property HitPoints="-2"/></OnActorDoneProperties></Modifier>
            <Modifier><Name>mst_hurt_shown</Name><LocalizedNameId>mst_hurt_text</LocalizedNameId>
                <WorldTextDefinition>modifier_positive</WorldTextDefinition>
                <OnActorDoneProperties><Property HitPoints="-2"/></OnActorDoneProperties></Modifier>
            <Modifier><Name>mst_no_move</Name><DisableMove>true</DisableMove></Modifier>
            <Modifier><Name>mst_no_action</Name><DisableAction>true</DisableAction></Modifier>
            <Modifier><Name>mst_glow</Name><Effects><OngoingEffect Bone="head">upgrade_glow</OngoingEffect></Effects>
                </Modifier>
            <Modifier><Name>mst_knockout</Name><DisableAction>true</DisableAction><RoundsActive>1</RoundsActive>
                <RemoveTime>actor_done</RemoveTime></Modifier>
            <Modifier><Name>mst_chain</Name><RoundsActive>1</RoundsActive><RemoveTime>actor_done</RemoveTime>
                <OnActorDoneProperties><Property ApplyModifier="mst_pair"/></OnActorDoneProperties></Modifier>
        </ModifierDefinitions>)");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "mst_modifiers.xml");
        // Recorded last, once both the ship's definitions and these entries are in, so that the
        // number stands for tables that hold the two sets together.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// The constructor runs before SetUp, so the definitions are in the tables by the time the mission
// is built. Googletest makes a new fixture object for each test, which is why modifiers, turn and
// actions do not carry over from one test to the next.
class ActorModifierSimulatorTest : public ::testing::Test
{
protected:
    ActorModifierSimulatorTest() { LoadModifierTestDefinitions(); }

    void SetUp() override
    {
        mission = std::make_unique<test::ActorTestShipMission>();
        enemy = mission->fixture.enemy;
        // SetTurn writes a position in this list: 0 is rangers, 1 is enemy. A change of order here
        // needs the same change there.
        test::Turns(World()).m_turnOrder = {"rangers", "enemy"};
        SetTurn("rangers");
    }

    WorldState& World() { return mission->World(); }
    ActorModifierSimulator& Modifiers() { return mission->simulator.GetActorSimulator().GetModifiers(); }

    void SetTurn(const std::string& faction)
    {
        test::Turns(World()).m_currentFactionIndex = faction == "rangers" ? 0 : 1;
    }

    // The map holds one list of instances per modifier name, so the stack height is the size of
    // that list. A name without an entry counts as 0, and so would an entry whose list is empty;
    // tests that care about the difference ask the map itself.
    size_t Count(const Actor& actor, const std::string& name) const
    {
        const auto entry = actor.m_modifiers.find(name);
        return entry == actor.m_modifiers.end() ? 0 : entry->second.size();
    }

    std::unique_ptr<test::ActorTestShipMission> mission;
    // Points to the actor of the mission's ship, so it is valid only as long as the mission lives.
    Actor* enemy = nullptr;
};

// With a MaxStack of 2 the third call returns null and leaves the two existing instances alone. An
// unknown name also gives null, from adding as well as from refreshing, and removing it does not
// disturb the others.
TEST_F(ActorModifierSimulatorTest, MaxStackRefusesTheThirdAndUnknownNamesAreIgnored)
{
    EXPECT_NE(Modifiers().AddModifier(*enemy, "mst_pair"), nullptr);
    EXPECT_NE(Modifiers().AddModifier(*enemy, "mst_pair"), nullptr);
    EXPECT_EQ(Modifiers().AddModifier(*enemy, "mst_pair"), nullptr);
    EXPECT_EQ(Count(*enemy, "mst_pair"), 2u);

    EXPECT_EQ(Modifiers().AddModifier(*enemy, "mst_nothing"), nullptr);
    EXPECT_EQ(Modifiers().Refresh(*enemy, "mst_nothing"), nullptr);
    // Looks for the key itself, because Count would also report 0 if the calls had left an empty
    // entry behind.
    EXPECT_EQ(enemy->m_modifiers.count("mst_nothing"), 0u);
    Modifiers().RemoveModifier(*enemy, "mst_nothing");
    EXPECT_EQ(Count(*enemy, "mst_pair"), 2u);
}

// The definition lasts 2 rounds and is counted at turn ends. Applied outside the owner's turn, the
// first end takes it from 2 to 1 and the second removes it, so it survives one. Applied in the
// owner's turn with no actions left, that turn's own end is not charged, so it survives two and
// goes at the third.
TEST_F(ActorModifierSimulatorTest, TurnEndModifierCountsTheOwnersTurnEnds)
{
    struct Case
    {
        const char* label;
        const char* turn;    // faction whose turn it is when the modifier is applied
        int32_t actionsLeft; // the owner's actions at that moment
        int32_t endsSurvived;
    };
    const Case cases[] = {
        {"outside its turn", "rangers", 1, 1},
        {"own turn, after its last action", "enemy", 0, 2},
        // Still acting but not performing: the turn's end still counts.
        {"own turn, actions left, idle", "enemy", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One enemy serves all the cases. Emptying the map keeps an earlier case from adding to
        // the stack, and the turn and the actions have to be in place before AddModifier, since
        // they decide how many ends the modifier survives.
        enemy->m_modifiers.clear();
        SetTurn(c.turn);
        enemy->m_actionsLeft = c.actionsLeft;
        ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_turn_end"), nullptr);
        for (int32_t i = 0; i < c.endsSurvived; ++i) {
            // A turn start and another faction's end never count it down.
            Modifiers().TickModifiers("enemy", ModifierTick::TurnStart);
            Modifiers().TickModifiers("rangers", ModifierTick::TurnEnd);
            Modifiers().TickModifiers("enemy", ModifierTick::TurnEnd);
            EXPECT_TRUE(Modifiers().HasModifier(*enemy, "mst_turn_end")) << "after turn end " << i + 1;
        }
        // This is the end after the last survived one. The modifier must go together with its map
        // entry, not just leave an empty list.
        Modifiers().TickModifiers("enemy", ModifierTick::TurnEnd);
        EXPECT_FALSE(Modifiers().HasModifier(*enemy, "mst_turn_end"));
        EXPECT_EQ(enemy->m_modifiers.count("mst_turn_end"), 0u);
    }
}

TEST_F(ActorModifierSimulatorTest, ActorDoneRemovesEveryStackedInstanceAtOnce)
{
    ActorModifierSimulator::Instance* older = Modifiers().AddModifier(*enemy, "mst_done");
    ASSERT_NE(older, nullptr);
    // Puts the two instances out of step: the older has one round left, while the newer starts
    // with the 2 of its definition. One actor-done tick uses up only the older one, yet the whole
    // entry is expected to go. The pointer is used before the second AddModifier, so the test does
    // not rely on it surviving that call.
    older->remaining = 1;
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_done"), nullptr);
    ASSERT_EQ(Count(*enemy, "mst_done"), 2u);

    Modifiers().OnTurnEnd(*enemy);
    EXPECT_EQ(enemy->m_modifiers.count("mst_done"), 0u);
}

// Both modifiers are counted when the actor is done. One tick takes mst_done from 2 to 1 and uses
// up the single round of mst_chain, whose property then leaves one mst_pair on the actor. The
// second tick comes from EndActorTurn instead of a direct call, which shows that ending a turn
// reaches the same countdown.
TEST_F(ActorModifierSimulatorTest, ActorDoneTickCountsDownAndAppliesTheNamedModifierAfterRemoval)
{
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_done"), nullptr);
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_chain"), nullptr);
    Modifiers().OnTurnEnd(*enemy);
    EXPECT_EQ(Modifiers().GetFirstInstance(*enemy, "mst_done")->remaining, 1);
    EXPECT_FALSE(Modifiers().HasModifier(*enemy, "mst_chain"));
    EXPECT_EQ(Count(*enemy, "mst_pair"), 1u);

    // Through the turn's end, as the turn rules end it.
    mission->simulator.GetActorSimulator().EndActorTurn(*enemy);
    EXPECT_FALSE(Modifiers().HasModifier(*enemy, "mst_done"));
}

// Finished actions remove a modifier only when the actor has no actions left and the modifier has
// no rounds left. With 0 rounds it goes at the first such call; with 1 round it outlasts that
// call.
TEST_F(ActorModifierSimulatorTest, RemoveOnActionDoneWaitsForTheLastActionAndItsTicks)
{
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_after_action"), nullptr);
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_after_action_1"), nullptr);

    enemy->m_actionsLeft = 1;
    Modifiers().OnActionsDone(*enemy, "shoot");
    EXPECT_TRUE(Modifiers().HasModifier(*enemy, "mst_after_action"));

    enemy->m_actionsLeft = 0;
    Modifiers().OnActionsDone(*enemy, "shoot");
    EXPECT_FALSE(Modifiers().HasModifier(*enemy, "mst_after_action"));
    EXPECT_TRUE(Modifiers().HasModifier(*enemy, "mst_after_action_1"));

    // The tick takes the remaining round from 1 to 0 but does not remove the modifier by itself.
    // Removal waits for the next finished action, for which m_actionsLeft is still 0 from above.
    Modifiers().TickModifiers("enemy", ModifierTick::TurnStart);
    EXPECT_TRUE(Modifiers().HasModifier(*enemy, "mst_after_action_1"));
    Modifiers().OnActionsDone(*enemy, "shoot");
    EXPECT_FALSE(Modifiers().HasModifier(*enemy, "mst_after_action_1"));
}

// The property adds one action. A movement that leaves 0 actions ends with 0 + 1 = 1, a shot that
// leaves 0 stays at 0, and a movement that leaves 1 stays at 1 instead of reaching 2.
TEST_F(ActorModifierSimulatorTest, MoveDoneEffectsNeedAMovementWithNoActionsLeft)
{
    struct Case
    {
        const char* type;
        int32_t actionsLeft;
        int32_t expectedActions;
    };
    const Case cases[] = {{"movement", 0, 1}, {"shoot", 0, 0}, {"movement", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " with " + std::to_string(c.actionsLeft));
        enemy->m_modifiers.clear();
        ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_on_move"), nullptr);
        enemy->m_actionsLeft = c.actionsLeft;
        Modifiers().OnActionsDone(*enemy, c.type);
        EXPECT_EQ(enemy->m_actionsLeft, c.expectedActions);
    }
}

// The two definitions differ only in LocalizedNameId. Without a text no step is queued and the hit
// points stay as they are, so the -2 has no effect at all; with a text the change travels in a
// queued SequenceActorEffect.
TEST_F(ActorModifierSimulatorTest, HitPointEffectsGoThroughAShownStepOnly)
{
    const int32_t hitPoints = enemy->m_hitPoints;
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_hurt_silent"), nullptr);
    Modifiers().OnTurnEnd(*enemy);
    EXPECT_EQ(PendingSequence<SequenceActorEffect>(World().m_sequenceQueue), nullptr);
    EXPECT_EQ(enemy->m_hitPoints, hitPoints);

    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_hurt_shown"), nullptr);
    Modifiers().OnTurnEnd(*enemy);
    const SequenceActorEffect* step = PendingSequence<SequenceActorEffect>(World().m_sequenceQueue);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_actorId, static_cast<int32_t>(enemy->m_id));
    EXPECT_EQ(step->m_hitPointChange, -2);
    EXPECT_EQ(step->m_worldText, "modifier_positive");
    EXPECT_FALSE(step->m_text.empty());
    // The step applies the change when it plays, not the tick.
    EXPECT_EQ(enemy->m_hitPoints, hitPoints);
}

// Disabling movement leaves actions alone, while disabling actions takes movement too. The third
// case is a modifier with neither flag, which shows that the stat rebuild does not take anything
// by itself.
TEST_F(ActorModifierSimulatorTest, DisableActionAlsoDisablesMovement)
{
    struct Case
    {
        const char* name;
        bool movement;
        bool actions;
    };
    const Case cases[] = {{"mst_no_move", true, false}, {"mst_no_action", true, true}, {"mst_pair", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the case before may have brought them down to 0 and the
        // comparisons below need a value that can be taken away.
        enemy->m_actionsLeft = 1;
        enemy->m_movementLeft = 3.0f;
        ASSERT_NE(Modifiers().AddModifier(*enemy, c.name), nullptr);
        EXPECT_EQ(Modifiers().IsMovementDisabled(*enemy), c.movement);
        EXPECT_EQ(Modifiers().AreActionsDisabled(*enemy), c.actions);
        // The stat rebuild takes what they disable away.
        EXPECT_EQ(enemy->m_movementLeft == 0.0f, c.movement);
        EXPECT_EQ(enemy->m_actionsLeft == 0, c.actions);
        // The walk distance is read through the actor's own definition, which carries the
        // modifier's effect; it must be above 0 again once the modifier is removed.
        EXPECT_EQ(enemy->GetActorDefinition().m_walkDistance == 0.0f, c.movement);

        Modifiers().RemoveModifier(*enemy, c.name);
        EXPECT_FALSE(Modifiers().IsMovementDisabled(*enemy));
        EXPECT_GT(enemy->GetActorDefinition().m_walkDistance, 0.0f);
    }
}

TEST_F(ActorModifierSimulatorTest, AreaReachesBeyondItsRadiusOnlyWhatSeesTheSource)
{
    test::ActorTestShip& ship = mission->fixture;
    // The return type is written out because a deduced one would drop the reference, and the test
    // needs the actor that stands in the world.
    const auto spawn = [&](const iVector2& cell, bool activated) -> Actor& {
        Actor& actor = ship.SpawnActor(mission->simulator, "ats_enemy", cell);
        actor.m_activated = activated;
        return actor;
    };
    Actor& source = spawn({4, 6}, true);
    Actor& onFloor = spawn({6, 6}, true);
    Actor& asleep = spawn({5, 6}, false);
    // The deck between them blocks the line, though it is as far as the one on the floor.
    Actor& upstairs = spawn({4, 2}, true);

    // The radius is 100 and the line range 300. The source takes its own modifier, and the
    // instances name it as their source. The sleeping actor is nearer than the one on the floor
    // but gets nothing, so being activated matters before distance does.
    Modifiers().ApplyAreaModifier(source, "mst_pair", true, 100.0f, 300.0f);
    for (const Actor* taken : {&source, &onFloor}) {
        const ActorModifierSimulator::Instance* instance = Modifiers().GetFirstInstance(*taken, "mst_pair");
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->source, source.m_id);
    }
    for (const Actor* skipped : {&asleep, &upstairs, ship.captain, ship.enemy}) {
        EXPECT_EQ(Count(*skipped, "mst_pair"), 0u);
    }
}

TEST_F(ActorModifierSimulatorTest, AreaBeyondItsRadiusSkipsWhatIsOutOfLineRange)
{
    // The square of the line range holds its corners, farther than the range itself:
    // the line test answers "out of range" there, which is no line either.
    test::ActorTestShip& ship = mission->fixture;
    Actor& source = ship.SpawnActor(mission->simulator, "ats_enemy", {5, 6});
    Actor& corner = ship.SpawnActor(mission->simulator, "ats_enemy", {7, 4});
    source.m_activated = true;
    corner.m_activated = true;
    const float distance = std::hypot(corner.m_physics.GetPosition().x - source.m_physics.GetPosition().x,
                                      corner.m_physics.GetPosition().y - source.m_physics.GetPosition().y);
    // Guards the premise: if the corner were within 250, the first call would reach it and the
    // test would say nothing about the range.
    ASSERT_GT(distance, 250.0f);

    Modifiers().ApplyAreaModifier(source, "mst_pair", true, 50.0f, 250.0f);
    EXPECT_EQ(Count(source, "mst_pair"), 1u);
    EXPECT_EQ(Count(corner, "mst_pair"), 0u);
    // The same two actors and the same radius, with only the line range raised above the measured
    // distance. That the corner is now taken shows that range, not a blocked line, kept it out
    // before.
    Modifiers().ApplyAreaModifier(source, "mst_pair", true, 50.0f, distance + 60.0f);
    EXPECT_EQ(Count(corner, "mst_pair"), 1u) << "within the range the clear line reaches it";
}

// Modifiers of both factions go when the game state changes to roaming. The test changes the state
// through the context, so it also covers the link from there to the modifier simulator.
TEST_F(ActorModifierSimulatorTest, RoamingTakesEveryActorsModifiers)
{
    ASSERT_NE(Modifiers().AddModifier(*enemy, "mst_pair"), nullptr);
    ASSERT_NE(Modifiers().AddModifier(*mission->fixture.captain, "mst_done"), nullptr);
    mission->fixture.Context().SetState(GameState::Roaming);
    EXPECT_TRUE(enemy->m_modifiers.empty());
    EXPECT_TRUE(mission->fixture.captain->m_modifiers.empty());
}

TEST_F(ActorModifierSimulatorTest, UpdateShowsAFreshInstanceOnce)
{
    ActorModifierSimulator::Instance* instance = Modifiers().AddModifier(*enemy, "mst_hurt_shown");
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->fresh);
    Modifiers().Update(FrameTime{});
    EXPECT_FALSE(instance->fresh);

    // A refresh re-arms the newest instance without showing it again.
    instance->remaining = 5;
    EXPECT_EQ(Modifiers().Refresh(*enemy, "mst_hurt_shown"), instance);
    EXPECT_EQ(instance->remaining, 0);
    EXPECT_FALSE(instance->fresh);
}

TEST_F(ActorModifierSimulatorTest, AModifierThatEndsTheTurnAtOnceLeavesConsistentStats)
{
    // Taking a crew member's last actions ends its turn inside the stat rebuild; the
    // actor-done tick then removes the modifier and rebuilds the stats once more.
    Actor& captain = *mission->fixture.captain;
    SetTurn("rangers");
    captain.m_actionsLeft = 1;
    captain.m_movementLeft = 2.0f;
    captain.m_turnEnded = false;

    // Null here does not mean the modifier was refused: it was applied, ended the turn and was
    // removed before the call returned, so there is no instance left to hand out.
    EXPECT_EQ(Modifiers().AddModifier(captain, "mst_knockout"), nullptr);
    EXPECT_FALSE(Modifiers().HasModifier(captain, "mst_knockout"));
    EXPECT_TRUE(captain.m_turnEnded);
    EXPECT_GT(captain.GetActorDefinition().m_walkDistance, 0.0f);
    EXPECT_GT(captain.GetActorDefinition().m_actionsPerTurn, 0);
}

TEST_F(ActorModifierSimulatorTest, OngoingEffectsFollowTheActorAndGoWithTheModifier)
{
    ActorModifierSimulator::Instance* instance = Modifiers().AddModifier(*enemy, "mst_glow");
    ASSERT_NE(instance, nullptr);
    Modifiers().Update(FrameTime{});
    ASSERT_EQ(instance->effectIds.size(), 1u);
    // The id is copied out because the instance goes away with its modifier, while the lookup at
    // the end still needs it.
    const uint32_t effectId = instance->effectIds[0];
    Entity* entity = World().FindEntity(effectId);
    ASSERT_NE(entity, nullptr);
    // Must hold before the cast below, which does not check the type itself.
    ASSERT_EQ(entity->GetType(), EntityType::Effect);
    const auto& effect = static_cast<const Effect&>(*entity);
    EXPECT_EQ(effect.m_target, enemy->m_id);
    EXPECT_STREQ(effect.m_bone.c_str(), "head");
    EXPECT_TRUE(effect.m_saved);
    EXPECT_TRUE(effect.m_keptWhenEnded);

    Modifiers().RemoveModifier(*enemy, "mst_glow");
    // Removals are carried out in a batch, so the lookup is meaningful only after the flush.
    mission->simulator.GetEntitySimulator().FlushRemovals();
    EXPECT_EQ(World().FindEntity(effectId), nullptr);
}

TEST_F(ActorModifierSimulatorTest, EffectIdsNamingOtherEntitiesRemoveNothing)
{
    // Ids read from a damaged save: the other actor and the ship must stay.
    ActorModifierSimulator::Instance* instance = Modifiers().AddModifier(*enemy, "mst_pair");
    ASSERT_NE(instance, nullptr);
    const uint32_t captainId = mission->fixture.captain->m_id;
    const uint32_t shipId = mission->fixture.ship->m_id;
    // Three ids of living entities that are not effects, the owner's included, and one meant to
    // match nothing. RemoveAll must pass over them all and still empty the actor's modifier map.
    instance->effectIds = {captainId, shipId, enemy->m_id, 987654u};
    Modifiers().RemoveAll(*enemy);
    mission->simulator.GetEntitySimulator().FlushRemovals();
    EXPECT_NE(World().FindEntity(captainId), nullptr);
    EXPECT_NE(World().FindEntity(shipId), nullptr);
    EXPECT_NE(World().FindEntity(enemy->m_id), nullptr);
    EXPECT_TRUE(enemy->m_modifiers.empty());
}

} // namespace
} // namespace zov
