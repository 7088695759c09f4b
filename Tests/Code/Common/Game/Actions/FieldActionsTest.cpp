/*
 * Drives five kinds of action (set modifier, taunt, self-destruct, activate turret, add object)
 * directly on a test mission instead of playing turns. The fixture fills the definition tables,
 * then a test spawns actors by definition name, fetches their actions by name and either performs
 * single frames or collects the AI orders an action offers. What an action did is read back from
 * shared state: modifiers and hit points on actors, the world's sequence queue and its pending
 * additions. The fa_ definitions must be loaded before an fa_ actor is spawned, and an action
 * reference must be fetched again after a modifier has been added.
 */
#include "ActionActivateTurret.h"
#include "ActionAddObject.h"
#include "ActionSelfDestruct.h"
#include "ActionSetModifier.h"
#include "ActionTaunt.h"

#include "AIDefinition.h"
#include "AIOrder.h"
#include "ActionDefinition.h"
#include "ActionTestMission.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "ActorModifierSimulator.h"
#include "ActorMovementSimulator.h"
#include "Constants.h"
#include "DefinitionLoader.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "LocalizationHandler.h"
#include "ModifierDefinition.h"
#include "SequenceKinds.h"
#include "TestWorld.h"
#include "WorldState.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::ActionTestMission;
using test::FrameOfStep;
using test::TestWorld;

// The field actions with the properties the tests steer, their modifiers, an AI that
// lists them as abilities, and the objects and actors the add-object action places.
void LoadFieldActionDefinitions()
{
    test::LoadActionTestDefinitions();
    // Keeps the table generation recorded at the end of the block, so later fixtures in the same
    // process skip the parsing for as long as StillLoaded accepts that value.
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        RegisterActionClasses();
        pugi::xml_document modifiers;
        modifiers.load_string(R"(<ModifierDefinitions>
            <Modifier><Name>fa_brace</Name><RoundsActive>2</RoundsActive></Modifier>
            <Modifier><Name>fa_rally</Name><RoundsActive>2</RoundsActive></Modifier>
        </ModifierDefinitions>)");
        LoadDefinitionEntries(ModifierDefinition::GetTable(), modifiers.document_element(), "fa_modifiers.xml");
        // The taunt rule looks the modifier up by this name.
        if (ModifierDefinition::GetTable().Find("taunt") == nullptr) {
            // Loaded from a document of its own because another set of definitions may already
            // have put "taunt" in the table. In that case the existing entry is kept, and the
            // taunt tests run with its rounds and stack limit instead of these.
            pugi::xml_document taunt;
            taunt.load_string(R"(<ModifierDefinitions><Modifier><Name>taunt</Name><RoundsActive>2</RoundsActive>
                <MaxStack>1</MaxStack></Modifier></ModifierDefinitions>)");
            LoadDefinitionEntries(ModifierDefinition::GetTable(), taunt.document_element(), "fa_taunt.xml");
        }
        pugi::xml_document actions;
        // The pairs differ in just the property under test. fa_plain is fa_brace without a
        // modifier, fa_wake_near is fa_wake with a distance limit, and fa_drop_both names an
        // object as well as the actor that fa_drop_actor names alone. Changing one of a pair
        // usually means changing the other.
        actions.load_string(R"(<ActionDefinitions>
            <Action><Name>fa_brace</Name><Class>SetModifier</Class><HoldCamera>0</HoldCamera>
                <Property Modifier="fa_brace"/></Action>
            <Action><Name>fa_plain</Name><Class>SetModifier</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>fa_rally</Name><Class>SetModifier</Class><HoldCamera>0</HoldCamera>
                <Property AreaModifier="fa_rally" AreaModifierRange="0" AreaModifierLosRange="600"
                          AreaModifierFriends="true" TakeDamage="3"/></Action>
            <Action><Name>fa_taunt</Name><Class>Taunt</Class><HoldCamera>0</HoldCamera>
                <Property Range="2000"/></Action>
            <Action><Name>fa_boom</Name><Class>SelfDestruct</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>fa_wake</Name><Class>ActivateTurret</Class><HoldCamera>0</HoldCamera></Action>
            <Action><Name>fa_wake_near</Name><Class>ActivateTurret</Class><HoldCamera>0</HoldCamera>
                <Property MaxEnemyDistance="300"/></Action>
            <Action><Name>fa_drop_both</Name><Class>AddObject</Class><HoldCamera>0</HoldCamera>
                <Property GameObject="fa_crate" Actor="tm_gunner"/></Action>
            <Action><Name>fa_drop_actor</Name><Class>AddObject</Class><HoldCamera>0</HoldCamera>
                <Property Actor="tm_gunner"/></Action>
        </ActionDefinitions>)");
        LoadDefinitionEntries(ActionDefinition::GetTable(), actions.document_element(), "fa_actions.xml");
        pugi::xml_document ai;
        // The position in this list is the ability index the tests pass to Orders: fa_boom is 0
        // with weight 3, fa_wake is 1 with weight 2. Reordering the entries would break those
        // indexes and the score of 3 the self-destruct test expects.
        ai.load_string(R"(<AIDefinitions><AI><Name>fa_ai</Name>
            <Abilities><Ability Action="fa_boom"><BaseWeight Constant="3"/></Ability>
                <Ability Action="fa_wake"><BaseWeight Constant="2"/></Ability></Abilities></AI></AIDefinitions>)");
        LoadDefinitionEntries(AIDefinition::GetTable(), ai.document_element(), "fa_ai.xml");
        pugi::xml_document actors;
        // Action lists here decide what Find can return for an actor. fa_bomber carries both wake
        // actions besides fa_boom, so it can stand in as the turret in the distance test, while
        // fa_turret starts with its alert blocked for the test that wakes it.
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>fa_hero</Name><Faction>rangers</Faction><HitPoints>8</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <Actions><Action>fa_brace</Action><Action>fa_plain</Action><Action>fa_rally</Action>
                    <Action>fa_taunt</Action><Action>fa_drop_both</Action><Action>fa_drop_actor</Action></Actions>
                </Actor>
            <Actor><Name>fa_bomber</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><AI>fa_ai</AI>
                <Actions><Action>fa_boom</Action><Action>fa_wake</Action><Action>fa_wake_near</Action></Actions>
                </Actor>
            <Actor><Name>fa_turret</Name><Faction>enemy</Faction><HitPoints>4</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><BlockAlert>true</BlockAlert>
                <Actions><Action>fa_wake</Action></Actions>
                <Interactable Type="use" Function="turret"/></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "fa_actors.xml");
        pugi::xml_document objects;
        objects.load_string(R"(<GameObjectDefinitions>
            <GameObject><Name>fa_crate</Name><CollisionBox>-40;-40;80;40</CollisionBox></GameObject>
        </GameObjectDefinitions>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "fa_objects.xml");
        // Recorded last, so if a load above throws, the static keeps its old value and the next
        // fixture tries the whole block again.
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// Holds one mission per test, so actors, modifiers and queued steps from one test do not reach the
// next. Only the definition tables outlive it.
class FieldActionsTest : public ::testing::Test
{
protected:
    FieldActionsTest()
    {
        LoadFieldActionDefinitions();
        // The mission member is built before this constructor body runs, so its enemies already
        // exist here. They get the same activated flag that SpawnActor sets on actors added later.
        for (Actor* actor : Mission().Mission().enemies) {
            actor->m_activated = true;
        }
    }

    ActionTestMission& Mission() { return *m_mission; }
    WorldState& World() { return Mission().World(); }
    Simulator& Sim() { return Mission().Sim(); }

    // The actor's action of that definition name, as the class its definition names.
    // Looked up afresh each time: a stat refresh (a modifier added) remakes the list.
    template <class T>
    T& Find(Actor& actor, const char* name)
    {
        // Names are compared by content, not by pointer. Both ways to fail throw: a missing name
        // gives the logic_error below, and an action of another class gives std::bad_cast from the
        // reference cast, so a test never goes on with a null action.
        for (const ActionHandle& action : actor.m_actions) {
            if (std::string_view(action->GetDefinition().GetName().c_str()) == name) {
                return dynamic_cast<T&>(*action);
            }
        }
        throw std::logic_error(std::string("no action ") + name);
    }

    // Performs the action once, as the action rules would, and tells whether it finished.
    bool PerformOnce(Action& action, Actor& actor)
    {
        // Neither CanUse nor OnSelect is called here, so a test that depends on the selected state
        // must call OnSelect first. The context is new on each call and its done flag is read
        // after a single frame of 1/60 second; an action that needs longer returns false and has
        // to be performed again.
        ActionContext context = Mission().ContextFor(actor);
        action.Perform(FrameOfStep(1.0f / 60.0f), context);
        return context.done;
    }

    // Sets the actor down on the cell of the 12 x 6 ship, on the walk graph when there is one.
    void Place(Actor& actor, const iVector2& cell)
    {
        const fpVector2 position = actor.GetTilePosition(TestWorld::ShipTile(cell));
        Sim().GetActorSimulator().GetMovement().PlaceActor(actor, position);
    }

    Actor& SpawnActor(const char* name, const iVector2& cell)
    {
        Actor& actor = Mission().Mission().SpawnActor(Sim().GetEntitySimulator(), name, cell, false);
        actor.m_activated = true;
        return actor;
    }

    std::vector<AIOrder> Orders(Action& action, Actor& actor, int32_t abilityIndex)
    {
        // Built anew for each call, so orders reflect where the actors stand now. An empty result
        // means the action offers nothing; abilityIndex is the place in the AI's ability list.
        ActorContext context(&Sim(), &World(), actor);
        std::vector<AIOrder> orders;
        action.AddAIOrders(context, abilityIndex, orders);
        return orders;
    }

    // std::in_place constructs the mission together with the fixture; a plain empty optional would
    // make each accessor dereference nothing.
    std::optional<ActionTestMission> m_mission{std::in_place};
};

TEST_F(FieldActionsTest, ASetModifierAlreadyActiveIsGreyedOutWithItsTextAndAnEmptyOneAlwaysServes)
{
    Actor& crew = SpawnActor("fa_hero", {3, 4});
    crew.m_actionsLeft = 2;
    ActorContext context(&Sim(), &World(), crew);
    EXPECT_TRUE(Find<ActionSetModifier>(crew, "fa_brace").CanUse(context));

    EXPECT_TRUE(PerformOnce(Find<ActionSetModifier>(crew, "fa_brace"), crew));
    EXPECT_TRUE(ActorModifierSimulator::HasModifier(crew, "fa_brace"));
    // Fetched again because performing fa_brace added a modifier, which remakes the action list
    // and leaves earlier references dangling.
    auto& brace = Find<ActionSetModifier>(crew, "fa_brace");
    auto& plain = Find<ActionSetModifier>(crew, "fa_plain");
    EXPECT_FALSE(brace.CanUse(context));
    EXPECT_EQ(brace.m_feedbackText, LocalizationHandler::GetTextOrKey("action_disabled_already_active_feedback"));
    EXPECT_TRUE(plain.CanUse(context));
    EXPECT_TRUE(plain.m_feedbackText.empty());

    // The base rules still come first: without actions left the generic refusal shows.
    context.actionsLeft = 0;
    // fa_brace is still active at this point, so both refusals apply and the text shows which rule
    // was asked first. The count is lowered on the context alone; the actor keeps its own.
    EXPECT_FALSE(brace.CanUse(context));
    EXPECT_EQ(brace.m_feedbackText, LocalizationHandler::GetTextOrKey("action_disabled_generic_feedback"));
}

// fa_rally has a plain range of 0 and a line-of-sight range of 600, so the mate one tile (120
// units) away is reached through the second. The action's own damage takes the hero from 8 hit
// points to 5.
TEST_F(FieldActionsTest, AFriendlyAreaModifierReachesTheActorItselfAndTakeDamageHurtsIt)
{
    Actor& crew = SpawnActor("fa_hero", {2, 4});
    Actor& mate = *Mission().Mission().crew[1];
    const int32_t hitPoints = crew.m_hitPoints;

    EXPECT_TRUE(PerformOnce(Find<ActionSetModifier>(crew, "fa_rally"), crew));

    EXPECT_TRUE(ActorModifierSimulator::HasModifier(crew, "fa_rally"));
    EXPECT_TRUE(ActorModifierSimulator::HasModifier(mate, "fa_rally"));
    EXPECT_FALSE(ActorModifierSimulator::HasModifier(Mission().Enemy(), "fa_rally"));
    EXPECT_EQ(crew.m_hitPoints, hitPoints - 3);
}

TEST_F(FieldActionsTest, TauntingTwiceRenewsTheInstanceAndItsSource)
{
    Actor& first = SpawnActor("fa_hero", {2, 4});
    Actor& second = SpawnActor("fa_hero", {4, 4});
    Actor& enemy = Mission().Enemy();

    EXPECT_TRUE(PerformOnce(Find<ActionTaunt>(first, "fa_taunt"), first));
    const ActorModifierSimulator::Instance* instance = ActorModifierSimulator::GetFirstInstance(enemy, "taunt");
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->source, first.m_id);
    // Friends are left alone.
    EXPECT_FALSE(ActorModifierSimulator::HasModifier(second, "taunt"));

    const int32_t fresh = instance->remaining;
    // Aged by one round by hand. Without this the renewed instance and an untouched one would have
    // the same rounds left, and the last check would prove nothing.
    enemy.m_modifiers["taunt"].back().remaining = fresh - 1;
    EXPECT_TRUE(PerformOnce(Find<ActionTaunt>(second, "fa_taunt"), second));
    // Read through the map again and not through the earlier pointer, since the second taunt may
    // have replaced the element it pointed to. One entry with a new source means the taunt was
    // renewed, not stacked.
    ASSERT_EQ(enemy.m_modifiers["taunt"].size(), 1u);
    EXPECT_EQ(enemy.m_modifiers["taunt"].back().source, second.m_id);
    EXPECT_EQ(enemy.m_modifiers["taunt"].back().remaining, fresh);
}

TEST_F(FieldActionsTest, SelfDestructOffersItsOrderOnlyWithAValidTargetInTheBoxAroundItsNode)
{
    Actor& bomber = SpawnActor("fa_bomber", {8, 4});
    Place(bomber, {8, 4});
    auto& boom = Find<ActionSelfDestruct>(bomber, "fa_boom");
    Actor& crew = Mission().Crew();
    Actor& mate = *Mission().Mission().crew[1];

    // The crew stand far off on (1, 4) and (3, 4).
    EXPECT_TRUE(Orders(boom, bomber, 0).empty());

    // One tile beside: inside the 240 x 180 box.
    Place(crew, {9, 4});
    // One column is 120 units, half the width of the box. The expected score of 3 is exactly the
    // constant base weight of fa_boom, with nothing added for the target.
    const std::vector<AIOrder> orders = Orders(boom, bomber, 0);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, kAIOrderAbility);
    EXPECT_EQ(orders[0].abilityIndex, 0);
    EXPECT_FLOAT_EQ(orders[0].score, 3.0f);

    // Taunted by the mate, who stands away, the bomber ignores the crew member beside it.
    ActorModifierSimulator::Instance taunt;
    // The instance is pushed straight into the actor's map instead of being applied by the
    // simulator. That skips the stat refresh, so the boom reference stays valid, and it lets the
    // test choose the source.
    taunt.definition = ModifierDefinition::GetTable().FindShared("taunt");
    taunt.source = mate.m_id;
    bomber.m_modifiers["taunt"].push_back(taunt);
    EXPECT_TRUE(Orders(boom, bomber, 0).empty());
    Place(mate, {7, 4});
    // With the taunter on the other side both crew members are inside the box, yet a single order
    // comes out: the order stands for the blast, not for each target.
    EXPECT_EQ(Orders(boom, bomber, 0).size(), 1u);
}

TEST_F(FieldActionsTest, SelfDestructRemovesTheActorAndHoldsPlayOnTheSpot)
{
    Actor& enemy = SpawnActor("fa_bomber", {8, 4});
    auto& boom = Find<ActionSelfDestruct>(enemy, "fa_boom");
    // Counted beforehand because the queue need not be empty at the start. The action must add
    // exactly one step, at the back, where the cast below looks for it.
    const size_t queued = World().m_sequenceQueue.m_sequences.size();

    EXPECT_TRUE(PerformOnce(boom, enemy));

    EXPECT_EQ(enemy.GetRemovalState(), 1); // mode 0, with its consequences
    ASSERT_EQ(World().m_sequenceQueue.m_sequences.size(), queued + 1);
    const auto* step = dynamic_cast<const SequenceProjectile*>(World().m_sequenceQueue.m_sequences.back().get());
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->m_linger, Constants::GetDefault().m_cameraLingerTimeHurt);
}

TEST_F(FieldActionsTest, TheTurretOrderDependsOnTheNearestTargetWithinMaxEnemyDistance)
{
    Actor& turret = SpawnActor("fa_bomber", {8, 2});
    auto& always = Find<ActionActivateTurret>(turret, "fa_wake");
    auto& near = Find<ActionActivateTurret>(turret, "fa_wake_near");
    Actor& crew = Mission().Crew();
    // The crew member is made a known target up front, so that distance is the only thing that
    // differs between the two cases. Both cells share the turret's row, which leaves just the
    // columns to count: (8 - 5) * 120 = 360 and (8 - 6) * 120 = 240.
    turret.m_knownTargets.insert(crew.m_id);

    const struct
    {
        iVector2 crewCell;
        size_t nearOrders;
    } cases[] = {
        {{5, 2}, 0}, // 360 units off: beyond 300
        {{6, 2}, 1}, // 240 units off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crewCell.x);
        Place(crew, c.crewCell);
        EXPECT_EQ(Orders(near, turret, 1).size(), c.nearOrders);
        // Without a distance the order is always offered while the turret is not aiming.
        EXPECT_EQ(Orders(always, turret, 1).size(), 1u);
    }
}

TEST_F(FieldActionsTest, ATurretWithoutAnAnimationMachineCountsAsAimingAndWaitsForItsAimToSettle)
{
    Actor& turret = SpawnActor("fa_turret", {8, 4});
    ASSERT_EQ(turret.GetBehaviorMachine(), nullptr);
    ASSERT_TRUE(turret.m_blockAlert);
    auto& wake = Find<ActionActivateTurret>(turret, "fa_wake");
    ActionContext select = Mission().ContextFor(turret);
    // PerformOnce does not select, so the selection is made by hand here and repeated before the
    // second activation below.
    wake.OnSelect(select);

    turret.m_aim.m_aimTurning = true;
    turret.m_aim.m_aimAngle = 0.0f;
    turret.m_aim.m_targetAimAngle = 0.5f;
    EXPECT_FALSE(PerformOnce(wake, turret));
    // Woken as a turret at once, though no machine ever reports "Aim".
    EXPECT_FALSE(turret.m_blockAlert);
    // Nothing here advances the aim between calls, so the angle is still 0 against a target of 0.5
    // and the action keeps waiting. It finishes once the test itself sets the angle to the target.
    EXPECT_FALSE(PerformOnce(wake, turret));
    turret.m_aim.m_aimAngle = 0.5f;
    EXPECT_TRUE(PerformOnce(wake, turret));

    // Not turning at all: done in the frame it activates.
    wake.OnSelect(select);
    turret.m_aim.m_aimTurning = false;
    EXPECT_TRUE(PerformOnce(wake, turret));
}

TEST_F(FieldActionsTest, AddObjectPlacesTheGameObjectBeforeTheActorAndNothingBetweenNodes)
{
    Actor& crew = SpawnActor("fa_hero", {2, 4});
    Place(crew, {2, 4});
    ASSERT_NE(crew.m_currentNode, nullptr);
    auto& both = Find<ActionAddObject>(crew, "fa_drop_both");
    auto& actorOnly = Find<ActionAddObject>(crew, "fa_drop_actor");
    // A reference to the world's own list, so later additions show up in it. It is cleared because
    // spawning may have left entries, and the sizes and indexes below count from zero.
    std::vector<Entity*>& pending = World().m_pendingAdditions;
    pending.clear();

    EXPECT_TRUE(PerformOnce(both, crew));
    ASSERT_EQ(pending.size(), 1u);
    const auto* crate = dynamic_cast<const GameObject*>(pending[0]);
    ASSERT_NE(crate, nullptr);
    EXPECT_FALSE(crate->IsActor());
    EXPECT_STREQ(crate->GetDefinition().GetName().c_str(), "fa_crate");
    // The expected position is the node's tile times the tile size of 120 x 60, so tile (2, 4)
    // would give (240, 240). Place has to come first, since it is what puts the actor on a node.
    const iVector2 tile = crew.m_currentNode->m_tile;
    EXPECT_EQ(crate->m_physics.GetPosition(),
              fpVector2(static_cast<float>(tile.x) * 120.0f, static_cast<float>(tile.y) * 60.0f));

    EXPECT_TRUE(PerformOnce(actorOnly, crew));
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(pending[1]->IsActor());

    // Without a node there is no tile to place on. The action must still report that it is done,
    // or the actor would be stuck in it, and the list stays at two entries.
    crew.m_currentNode = nullptr;
    EXPECT_TRUE(PerformOnce(both, crew));
    EXPECT_EQ(pending.size(), 2u);
}

} // namespace
} // namespace zov
