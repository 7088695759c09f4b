/*
 * Checks how objects answer being used, walked over or forced, through the InteractionSimulator of
 * a full Simulator. RequestInteraction only asks, InteractWith and InteractById perform a use
 * under the object's rules, and ActivateObject forces one. The outcome is read from the object's
 * m_activation, the sound requests in the context and the list of collected loot. Doors and glows
 * are tested as well: SetDoorOpen changes a door directly, and Update keeps glow effects in step
 * with their objects. Added and removed entities are settled only by a flush, so the glow test has
 * to flush between its updates.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationDefinition.h"
#include "BehaviorMachine.h"
#include "DefinitionLoader.h"
#include "Door.h"
#include "EffectDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "InteractionSimulator.h"
#include "LooseTable.h"
#include "Loot.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// A switch that must be enabled before it can be switched on: it reaches "On" only when
// both inputs arrived.
constexpr const char* kInteractionMachines = R"(<Root>
    <Animation>
        <Name>it_switch</Name>
        <InitialState>Disabled</InitialState>
        <State Name="Disabled"><Transition Input="enable" Destination="Idle"/></State>
        <State Name="Idle"><Transition Input="activate" Destination="On"/></State>
        <State Name="On"/>
    </Animation>
</Root>)";

// The sounds carry names of their own so that CountSounds can tell which rule played them. The
// crate and the plate hold the same loot but answer "use" and "auto", which lets a test separate
// walking over an object from using it on purpose.
constexpr const char* kInteractionObjects = R"(<Root>
    <GameObject><Name>it_console</Name><Interactable Type="use" Function="console_map"/>
        <ActivateSound>it_click</ActivateSound><Visuals><Animation>it_switch</Animation></Visuals></GameObject>
    <GameObject><Name>it_button</Name><Interactable Type="use" Function="button"/>
        <ActivateSound>it_click</ActivateSound></GameObject>
    <GameObject><Name>it_once</Name><Interactable Type="use" Function="generic" OneShot="true"/>
        <ActivateSound>it_click</ActivateSound><DisableSound>it_off</DisableSound></GameObject>
    <GameObject><Name>it_plain</Name><Interactable Type="use" Function="none"/>
        <ActivateSound>it_click</ActivateSound></GameObject>
    <GameObject><Name>it_cap</Name><SpecialType>Loot</SpecialType>
        <Interactable Type="use;auto" Function="loot_hat"/></GameObject>
    <GameObject><Name>it_crate</Name><SpecialType>Loot</SpecialType><LootDefinition>it_coins</LootDefinition>
        <Interactable Type="use" Function="loot" AlwaysGlow="true" GlowEffect="it_glow" GlowOffset="0;-30"/>
        <CollisionBox>-20;-40;40;40</CollisionBox></GameObject>
    <GameObject><Name>it_plate</Name><SpecialType>Loot</SpecialType><LootDefinition>it_coins</LootDefinition>
        <Interactable Type="auto" Function="loot"/><CollisionBox>-20;-40;40;40</CollisionBox></GameObject>
    <GameObject><Name>it_door</Name><SpecialType>Door</SpecialType><CollisionType>door</CollisionType>
        <Interactable Type="use" Function="door"/>
        <ActivateSound>it_open</ActivateSound><DeactivateSound>it_shut</DeactivateSound></GameObject>
</Root>)";

// Two actors alike except for their faction, so a differing result can only come from that.
constexpr const char* kInteractionActors = R"(<Root>
    <Actor><Name>it_ranger</Name><Faction>rangers</Faction><HitPoints>4</HitPoints></Actor>
    <Actor><Name>it_pirate</Name><Faction>pirates</Faction><HitPoints>4</HitPoints></Actor>
</Root>)";

// The name is the one it_crate gives as its GlowEffect.
constexpr const char* kInteractionEffects = R"(<Root><Effect><Name>it_glow</Name></Effect></Root>)";

// Adds the entries of one XML text to a table that may already hold others. A failed parse ends
// only this helper, since ASSERT returns from the function it stands in.
template <class T>
void LoadInteractionDefinitions(DefinitionTable<T>& table, const char* xml)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), "test.xml");
}

class InteractionSimulatorTest : public ::testing::Test
{
protected:
    // The entries go into tables shared by the whole program. The static generation number keeps a
    // repeated set-up from adding them twice, and they are loaded again only if the generation
    // they went into is gone.
    static void SetUpTestSuite()
    {
        test::LoadTestWorldDefinitions();
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            loadedIn = test::DefinitionTablesGeneration();
            LoadInteractionDefinitions(GameObjectDefinition::GetTable(), kInteractionObjects);
            LoadInteractionDefinitions(ActorDefinition::GetTable(), kInteractionActors);
            LoadInteractionDefinitions(EffectDefinition::GetTable(), kInteractionEffects);
        }
    }

    // The test's state machines are built before any object is spawned, so that it_console finds
    // it_switch. The destructor's body runs before the members are destroyed, so the program's
    // machines are back while m_machines still exists.
    InteractionSimulatorTest()
    {
        CreateGlobalRandom(3);
        BuildAnimationMachines(m_machines.Load(kInteractionMachines));
        m_simulator.Init();
        m_context.SetState(GameState::Tactics);
    }
    // Back to the machines of the program's table, which other tests of the program use.
    ~InteractionSimulatorTest() override { BuildAnimationMachines(); }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    InteractionSimulator& Interactions() { return m_simulator.GetInteractionSimulator(); }

    // The name must belong to a loaded definition, since the result is dereferenced. Without a
    // position, objects and actors share one spot.
    GameObject& Spawn(const char* name, const fpVector2& position = {60.0f, 60.0f})
    {
        GameObject* object = Entities().SpawnGameObject(position, name, false);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    // The faction is copied from the definition by hand, as the faction rules look at the actor
    // and a bare Actor is made here. The id is assigned before the world takes ownership; the
    // reference holds as long as the entity stays in the world.
    Actor& AddActor(const char* name, const fpVector2& position = {60.0f, 60.0f})
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        actor->m_faction = actor->GetDefinition().m_faction;
        actor->m_physics.SetPosition(position);
        Entities().AssignId(*actor);
        return static_cast<Actor&>(Entities().AddEntity(std::move(actor), false));
    }

    // Counts the requests since the list was last cleared; a test that repeats cases clears it
    // first.
    size_t CountSounds(const char* name) const
    {
        return static_cast<size_t>(
            std::count_if(m_context.m_soundRequests.begin(), m_context.m_soundRequests.end(),
                          [name](const SoundRequest& request) { return std::string(request.m_name.c_str()) == name; }));
    }

    test::LooseTable<AnimationDefinition> m_machines{"Animation", "Name"};
    // The world is built on the context and the simulator on the world and the user interface, so
    // these members must keep this order.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
};

TEST_F(InteractionSimulatorTest, ForcedActivationOfADisabledObjectEnablesItEvenWhereItsHandlerRefuses)
{
    // The map console refuses every use outside roaming.
    GameObject& console = Spawn("it_console");
    console.m_activation.enabled = false;
    ASSERT_EQ(console.CheckAnimationState("Disabled"), 1);

    // Refused twice for different reasons: first because the object is disabled, then, once
    // enabled, because its handler declines in tactics. Neither attempt raises the use count.
    EXPECT_FALSE(Interactions().InteractById(0, console.m_id, InteractionType::kUse, true, false));
    console.m_activation.enabled = true;
    EXPECT_FALSE(Interactions().InteractById(0, console.m_id, InteractionType::kUse, true, false));
    console.m_activation.enabled = false;
    EXPECT_EQ(console.m_activation.count, 0u);

    // Forcing passes both hurdles. It enables the object first, then activates it, and it counts
    // and sounds like an ordinary use.
    Interactions().ActivateObject(console.m_id, true);
    EXPECT_TRUE(console.m_activation.active);
    EXPECT_EQ(console.m_activation.count, 1u);
    EXPECT_EQ(CountSounds("it_click"), 1u);
    // The inputs are worked off when the machine updates. From Disabled, "enable" leads to Idle
    // and "activate" from there to On; "activate" alone has no transition out of Disabled.
    console.GetBehaviorMachine()->Update();
    EXPECT_EQ(console.CheckAnimationState("On"), 1) << "\"enable\" and then \"activate\" were sent";
}

// A use is first asked for and then performed, and both must give the same answer. In the blocked
// case the answer is true and the count rises to 1, yet the object stays inactive and no click is
// heard.
TEST_F(InteractionSimulatorTest, PerformedUsesFollowTheObjectsInteractionState)
{
    struct Case
    {
        const char* what;
        const char* object;
        bool block;
        const char* requiredFaction;
        bool result;
        uint32_t count;
        bool active;
        size_t clicks;
        size_t fails;
    };
    const Case cases[] = {
        {"a button is pressed", "it_button", false, "", true, 1, true, 1, 0},
        {"no function refuses with the fail sound", "it_plain", false, "", false, 0, false, 0, 1},
        {"the activation block counts and changes nothing else", "it_button", true, "", true, 1, false, 0, 0},
        {"another faction is refused silently", "it_button", false, "pirates", false, 0, false, 0, 0},
        {"the required faction may use it", "it_button", false, "rangers", true, 1, true, 1, 0},
    };
    Actor& ranger = AddActor("it_ranger");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, so the counts start from 0. Those of earlier cases stay in
        // the world but are not reached, because objects are addressed by id.
        GameObject& object = Spawn(c.object);
        object.m_activation.flag = c.block;
        object.m_activation.requiredFaction = InternString(c.requiredFaction);
        m_context.m_soundRequests.clear();

        // A query answers alike and changes nothing.
        EXPECT_EQ(Interactions().RequestInteraction(ranger.m_id, object.m_id, InteractionType::kUse, true), c.result);
        EXPECT_EQ(object.m_activation.count, 0u);
        EXPECT_TRUE(m_context.m_soundRequests.empty());

        EXPECT_EQ(Interactions().InteractWith(ranger, object.m_id, InteractionType::kUse, true), c.result);
        EXPECT_EQ(object.m_activation.count, c.count);
        EXPECT_EQ(object.m_activation.active, c.active);
        EXPECT_EQ(CountSounds("it_click"), c.clicks);
        EXPECT_EQ(CountSounds("interaction_fail"), c.fails);
    }
    // An id that no object has is refused and must not crash.
    EXPECT_FALSE(Interactions().InteractById(ranger.m_id, 999999, InteractionType::kUse, true, true));
}

// The first use goes through, then disables the object and plays its DisableSound.
TEST_F(InteractionSimulatorTest, AOneShotObjectIsDisabledAfterItsFirstUse)
{
    Actor& ranger = AddActor("it_ranger");
    GameObject& once = Spawn("it_once");
    EXPECT_TRUE(Interactions().InteractWith(ranger, once.m_id, InteractionType::kUse, true));
    EXPECT_FALSE(once.m_activation.enabled);
    EXPECT_EQ(CountSounds("it_off"), 1u);

    once.m_activation.enabled = true; // even enabled again, it was used once
    EXPECT_FALSE(Interactions().InteractWith(ranger, once.m_id, InteractionType::kUse, true));
    // The query has to agree with the refusal, or a use would be offered that cannot be performed.
    EXPECT_FALSE(Interactions().RequestInteraction(ranger, once.m_id, InteractionType::kUse, true));
    EXPECT_EQ(once.m_activation.count, 1u);
}

// Taking a hat both lists it as loot and puts it on the actor who took it, which is why a use
// without an actor must leave it lying.
TEST_F(InteractionSimulatorTest, AHatNeedsSomeoneToWearIt)
{
    GameObject& cap = Spawn("it_cap");
    static_cast<Loot&>(cap).m_content = "it_cap_hat";
    // The index travels from this property into the collected entry, checked below as
    // {"it_cap_hat", 3}.
    cap.m_properties.GetOrAdd("MasterLootIndex") = Variant(3);

    // Forced without an actor: nothing is picked up and the hat stays.
    Interactions().ActivateObject(cap.m_id, true);
    EXPECT_TRUE(test::Loot(m_world).m_collectedLoot.empty());
    EXPECT_EQ(cap.GetRemovalState(), 0);

    Actor& ranger = AddActor("it_ranger");
    EXPECT_TRUE(Interactions().InteractWith(ranger, cap.m_id, InteractionType::kUse, true));
    // Asserted, because element 0 is read next.
    ASSERT_EQ(test::Loot(m_world).m_collectedLoot.size(), 1u);
    EXPECT_EQ(test::Loot(m_world).m_collectedLoot[0], (CollectedLoot{"it_cap_hat", 3}));
    EXPECT_STREQ(ranger.m_hat.c_str(), "it_cap_hat");
    EXPECT_NE(cap.GetRemovalState(), 0);

    // A second one of the same hat is known, and the ranger already wears one.
    GameObject& again = Spawn("it_cap");
    static_cast<Loot&>(again).m_content = "it_cap_hat";
    EXPECT_FALSE(Interactions().RequestInteraction(ranger, again.m_id, InteractionType::kUse, true));
}

TEST_F(InteractionSimulatorTest, PickedUpLootIsListedWithItsMasterLootIndex)
{
    Actor& ranger = AddActor("it_ranger");
    GameObject& crate = Spawn("it_crate");
    GameObject& plain = Spawn("it_crate");
    // 0 is a real index and must not be mistaken for a missing one: this crate is listed with 0,
    // the other, without the property, with -1.
    crate.m_properties.GetOrAdd("MasterLootIndex") = Variant(0);

    EXPECT_TRUE(Interactions().InteractWith(ranger, crate.m_id, InteractionType::kUse, true));
    EXPECT_TRUE(Interactions().InteractWith(ranger, plain.m_id, InteractionType::kUse, true));
    EXPECT_EQ(test::Loot(m_world).m_collectedLoot, (std::vector<CollectedLoot>{{"it_coins", 0}, {"it_coins", -1}}));
    EXPECT_NE(crate.GetRemovalState(), 0);
    EXPECT_FLOAT_EQ(ranger.m_turnEndLinger, 0.5f);
}

// The touch must pass three filters: the plate under the actor is taken, the plate at x = 300 lies
// one tile of 120 further on, and the crate on the same tile answers only "use".
TEST_F(InteractionSimulatorTest, WalkingOverUsesOnlyWalkOverObjectsOnTheActorsTile)
{
    Actor& ranger = AddActor("it_ranger", {180.0f, 60.0f});
    GameObject& underfoot = Spawn("it_plate", {180.0f, 60.0f});
    GameObject& beside = Spawn("it_plate", {300.0f, 60.0f});
    GameObject& crate = Spawn("it_crate", {180.0f, 60.0f}); // "use" only

    // Tried first, while both objects on the tile are still there to be touched.
    EXPECT_FALSE(Interactions().TouchObjectsAt(ranger, InteractionType::kTalk, true)) << "nothing talks";
    EXPECT_TRUE(Interactions().TouchObjectsAt(ranger, InteractionType::kAuto, true));
    EXPECT_NE(underfoot.GetRemovalState(), 0);
    EXPECT_EQ(beside.GetRemovalState(), 0);
    EXPECT_EQ(crate.GetRemovalState(), 0);
    // One entry, so neither the plate beside nor the crate was collected on the way.
    EXPECT_EQ(test::Loot(m_world).m_collectedLoot.size(), 1u);
}

// The same door is closed on one actor of each faction. The pirate is removed with both of its
// death effects switched off; the ranger is left alone with its flags unset.
TEST_F(InteractionSimulatorTest, AClosingDoorKillsAnEnemyInTheDoorwayQuietly)
{
    const fpVector2 doorway{180.0f, 60.0f};
    struct Case
    {
        const char* actor;
        bool removed;
    };
    for (const Case c : {Case{"it_pirate", true}, Case{"it_ranger", false}}) {
        SCOPED_TRACE(c.actor);
        Door& door = static_cast<Door&>(Spawn("it_door", doorway));
        // The door must stand open first, since closing a closed door does nothing.
        door.m_activation.active = true;
        Actor& actor = AddActor(c.actor, doorway);

        Interactions().SetDoorOpen(door, false, false, true);
        EXPECT_EQ(actor.GetRemovalState() != 0, c.removed);
        EXPECT_EQ(actor.m_noCameraOnDeath, c.removed) << "no death camera";
        EXPECT_EQ(actor.m_noDebrisOnDeath, c.removed) << "no kill sequence";
        // Both cases use the same doorway, so the first actor and door must be gone before the
        // second. The references taken above are invalid from here on.
        Entities().Clear();
    }
}

// Asking for the state a door already has must leave no trace. It is tried for an open door, a
// closed one and one that is closed and locked.
TEST_F(InteractionSimulatorTest, SettingADoorToItsOwnStateDoesNothingAtAll)
{
    struct Case
    {
        bool open;
        bool locked;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{false, true}}) {
        Door& door = static_cast<Door&>(Spawn("it_door"));
        door.m_activation.active = c.open;
        door.m_activation.enabled = !c.locked;
        // The flag, the room list and the sound requests are put into a known state, so that any
        // work done by the call would show in one of them.
        door.m_animationRefresh = false;
        door.m_rooms = {{7, 1}};
        m_context.m_soundRequests.clear();

        Interactions().SetDoorOpen(door, c.open, c.locked, true);
        EXPECT_TRUE(m_context.m_soundRequests.empty());
        EXPECT_FALSE(door.m_animationRefresh) << "no animation input";
        EXPECT_EQ(door.m_rooms.size(), 1u);
        EXPECT_EQ(door.m_activation.active, c.open);
        EXPECT_EQ(door.m_activation.enabled, !c.locked);
    }
}

TEST_F(InteractionSimulatorTest, AClosedDoorOpensThroughItsHandler)
{
    Actor& ranger = AddActor("it_ranger");
    Door& door = static_cast<Door&>(Spawn("it_door", {300.0f, 60.0f}));
    // Locked is stored as not enabled, the same flag other objects use for being disabled.
    door.m_activation.enabled = false; // locked: refused before any handler, silently
    EXPECT_FALSE(Interactions().InteractWith(ranger, door.m_id, InteractionType::kUse, true));
    EXPECT_TRUE(m_context.m_soundRequests.empty());

    door.m_activation.enabled = true;
    // Asking comes first and leaves the door shut; were it to open the door, the use on the next
    // line would find it open and be refused.
    EXPECT_TRUE(Interactions().RequestInteraction(ranger, door.m_id, InteractionType::kUse, true));
    EXPECT_TRUE(Interactions().InteractWith(ranger, door.m_id, InteractionType::kUse, true));
    EXPECT_TRUE(door.m_activation.active);
    EXPECT_EQ(CountSounds("it_open"), 1u) << "the door sounds once, through SetDoorOpen";
    EXPECT_FALSE(Interactions().RequestInteraction(ranger, door.m_id, InteractionType::kUse, true)) << "open";
}

TEST_F(InteractionSimulatorTest, AGlowFollowsItsObjectAndGoesWithIt)
{
    // The crate at (60, 60) lies inside this visible area.
    m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 600.0f, 400.0f);
    GameObject& crate = Spawn("it_crate");
    FrameTime frame;
    Interactions().Update(frame);
    // A list entry pairs the object's id with the id of its glow. Asserted, because the entry is
    // read next.
    ASSERT_EQ(Interactions().GetCreatedForObjects().size(), 1u);
    EXPECT_EQ(Interactions().GetCreatedForObjects()[0].first, crate.m_id);
    // A new glow can be looked up by its id only after the pending additions are flushed.
    Entities().FlushAdds();
    const uint32_t glowId = Interactions().GetCreatedForObjects()[0].second;
    const Entity* glow = m_world.FindEntity(glowId);
    ASSERT_NE(glow, nullptr);

    Interactions().Update(frame);
    const fpRect& box = crate.m_physics.m_bounds;
    const fpVector2 centre = crate.m_physics.GetPosition() + fpVector2(box.x + box.w / 2.0f, box.y + box.h / 2.0f);
    // With its collision box of -20;-40;40;40 as bounds, the crate at (60, 60) has its centre at
    // (60, 40). The definition's GlowOffset of 0;-30 puts the glow at (60, 10).
    EXPECT_EQ(glow->m_physics.GetPosition(), centre + fpVector2(0.0f, -30.0f));
    EXPECT_EQ(Interactions().GetCreatedForObjects().size(), 1u) << "one glow per object";

    Entities().RemoveEntity(crate, EntitySimulator::kRemoveSilent);
    // Two flushes are needed. The first takes the crate out of the world; the update then finds it
    // gone, drops the pair and removes the glow, and the second flush completes that removal.
    Entities().FlushRemovals();
    Interactions().Update(frame);
    EXPECT_TRUE(Interactions().GetCreatedForObjects().empty());
    Entities().FlushRemovals();
    EXPECT_EQ(m_world.FindEntity(glowId), nullptr);
}

} // namespace
} // namespace zov
