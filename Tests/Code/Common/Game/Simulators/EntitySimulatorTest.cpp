/*
 * Tests the entity simulator inside real worlds: how entities get ids, join at once or at an add
 * flush, leave at a removal flush, and travel through a byte stream into a second world. Most
 * tests build their world by hand through small helpers, while the ship tests start from a ready
 * world with two ships. Additions and removals wait in pending lists on the world state until a
 * flush, so many checks look at the world both before and after one. Later tests drive the
 * interaction, attachment and encounter simulators and check what their calls do to entities. The
 * definition tables outlive a single test, so they are filled once and then reused.
 */
#include "ArchiveBytes.h"
#include "Actor.h"
#include "ActorDefinition.h"
#include "AnimationDefinition.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "Door.h"
#include "Effect.h"
#include "EffectDefinition.h"
#include "EncounterDefinition.h"
#include "EncounterSimulator.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "TileMapSimulator.h"
#include "AttachmentSimulator.h"
#include "InteractionSimulator.h"
#include "HullDefinition.h"
#include "TestWorld.h"
#include "GameContext.h"
#include "GameObjectDefinition.h"
#include "InputArchive.h"
#include "Ladder.h"
#include "PatchsetLibrary.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "PhysicalObject.h"
#include "PhysicalObjectDefinition.h"
#include "PropertyMap.h"
#include "Random.h"
#include "ShapeObject.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "Tileset.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The tests lean on what these entries have and lack. The door has a sound for each direction, the
// barrier has an enable sound but none for disabling, and the mine's death trigger names both an
// effect and the shape where it must appear.
constexpr const char* kSimulatorObjects = R"(<Root>
    <GameObject><Name>es_door</Name><SpecialType>Door</SpecialType><CollisionType>door</CollisionType>
        <ActivateSound>door_open</ActivateSound><DeactivateSound>door_shut</DeactivateSound></GameObject>
    <GameObject><Name>es_barrier</Name><CollisionType>cover_hard</CollisionType><EnableSound>hum</EnableSound>
        <Interactable DisabledRemovesCollision="true"/></GameObject>
    <GameObject><Name>es_crate</Name><SpecialType>Cover</SpecialType></GameObject>
    <GameObject><Name>es_mine</Name>
        <OnDeathTriggers><SpawnInlineEffect Name="es_lamp" Position="es_spot"/></OnDeathTriggers></GameObject>
</Root>)";
// The two actors differ in faction alone, so a test that treats them differently is testing the
// faction rule and nothing else.
constexpr const char* kSimulatorActors = R"(<Root>
    <Actor><Name>es_crewman</Name><Faction>rangers</Faction><HitPoints>4</HitPoints></Actor>
    <Actor><Name>es_raider</Name><Faction>pirates</Faction><HitPoints>4</HitPoints></Actor>
</Root>)";
constexpr const char* kSimulatorEffects = R"(<Root><Effect><Name>es_lamp</Name></Effect></Root>)";
constexpr const char* kSimulatorBodies = R"(<Root><PhysicalObject><Name>es_debris</Name></PhysicalObject></Root>)";

// Parses one of the XML texts above and adds its entries to the given table. It is a template
// because each kind of definition has its own table type.
template <class T>
void LoadSimulatorDefinitions(DefinitionTable<T>& table, const char* xml)
{
    pugi::xml_document document;
    // A failed assertion returns from this helper, not from its caller, so after a parse error
    // this table is left as it was and the setup goes on with the next one.
    ASSERT_TRUE(document.load_string(xml));
    LoadDefinitionEntries(table, document.document_element(), "test.xml");
}

// A world with its simulator and a record of the entity events it fires.
class EntitySimulatorTest : public ::testing::Test
{
protected:
    // The suites that derive from this fixture or alias it run this setup again. The static
    // generation number is shared by all of them, so the entries are loaded again only when the
    // tables have been reset since the last load.
    static void SetUpTestSuite()
    {
        // The campaign a world reaches needs the sample content's quests.
        test::LoadTestWorldDefinitions();
        // Starts at a value that stands for "not loaded", so the first suite to arrive does the
        // load.
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            // The generation is noted after the sample content is in place. Taking it earlier
            // could record a number that the load above then makes out of date.
            loadedIn = test::DefinitionTablesGeneration();
            LoadSimulatorDefinitions(GameObjectDefinition::GetTable(), kSimulatorObjects);
            LoadSimulatorDefinitions(ActorDefinition::GetTable(), kSimulatorActors);
            LoadSimulatorDefinitions(EffectDefinition::GetTable(), kSimulatorEffects);
            LoadSimulatorDefinitions(PhysicalObjectDefinition::GetTable(), kSimulatorBodies);
        }
    }

    // Gives each test an initialised simulator and two listeners that write down the ids of added
    // and removed entities in the order the events fire. The order matters, since several tests
    // compare the whole list.
    EntitySimulatorTest()
    {
        // A fixed seed keeps every run on the same random numbers.
        CreateGlobalRandom(5);
        m_simulator.Init();
        m_tags.push_back(m_world.EntityAdded.Connect([this](Entity& entity) { m_added.push_back(entity.m_id); }));
        m_tags.push_back(m_world.EntityRemoved.Connect([this](Entity& entity) { m_removed.push_back(entity.m_id); }));
    }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }

    // Builds an actor, gives it an id and hands its ownership to the entity simulator. The
    // returned reference points at the same object, so it stays usable until the actor is removed
    // and flushed or the world is cleared.
    Actor& AddActor(bool deferred, const char* name = "es_crewman", const fpVector2& position = {0.0f, 0.0f})
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(name));
        actor->m_faction = actor->GetDefinition().m_faction;
        // The position has to be set before the id is assigned, because assigning an id also looks
        // up the ship under the entity and stores it there.
        actor->m_physics.SetPosition(position);
        Entities().AssignId(*actor);
        return static_cast<Actor&>(Entities().AddEntity(std::move(actor), deferred));
    }

    // A small ship of its own, so that no two overlap.
    TileMap& AddTileMap()
    {
        // The first ship starts at {0, 20}, the second at {10, 20}, and each is three cells wide,
        // which leaves seven columns between neighbours. The counter goes up within a test, even
        // after the world has been cleared.
        const iVector2 origin{m_shipCount++ * 10, 20};
        std::unique_ptr<TileMap> tileMap = test::MakeTestShip(test::TestWorldTileset(), origin, {"WWW", "W.W", "WWW"});
        Entities().AssignId(*tileMap);
        return static_cast<TileMap&>(Entities().AddEntity(std::move(tileMap), false));
    }

    // The order of these members matters. The world takes the context and the simulator takes the
    // world, so each is built after what it refers to and destroyed before it. The connection tags
    // come later still and are released before the simulator and the world go.
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
    std::vector<ConnectionTagPtr> m_tags;
    std::vector<uint32_t> m_added;
    std::vector<uint32_t> m_removed;
    int32_t m_shipCount = 0;
};

// Zero means "no entity" in the fields that hold an id, such as the captain or the player ship, so
// no entity may be given it.
TEST_F(EntitySimulatorTest, IdsSkipZeroWhenTheCounterWraps)
{
    // The counter holds the last id given out. From 0xFFFFFFFE the first ladder gets 0xFFFFFFFF;
    // the next step would wrap to 0, which is skipped, so the second ladder gets 1.
    test::EntityIds(m_world).m_nextEntityId = 0xFFFFFFFEu;
    Ladder first;
    Ladder second;
    EXPECT_EQ(Entities().AssignId(first), 0u); // no tile map anywhere
    Entities().AssignId(second);
    EXPECT_EQ(first.m_id, 0xFFFFFFFFu);
    EXPECT_EQ(second.m_id, 1u);
}

TEST_F(EntitySimulatorTest, DeferredEntityJoinsAtTheFlushAndListenersSpawnIntoTheSameFlush)
{
    std::vector<uint32_t> spawnedByListener;
    // The listener spawns one deferred effect while the flush is running. The empty check stops it
    // after the first, and the type check keeps the effect's own event from spawning another.
    ConnectionTagPtr tag = m_world.EntityAdded.Connect([&](Entity& entity) {
        if (entity.GetType() == EntityType::GameObject && spawnedByListener.empty()) {
            spawnedByListener.push_back(Entities().SpawnEffect({0.0f, 0.0f}, "es_lamp", true, 0.0f, 0.0f)->m_id);
        }
    });
    // A deferred spawn returns a usable object with its id already set, but lookups in the world
    // miss it and no event has fired. Until the flush it can be found only among the pending
    // entities.
    GameObject* crate = Entities().SpawnGameObject({10.0f, 20.0f}, "es_crate", true);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(m_world.FindEntity(crate->m_id), nullptr);
    EXPECT_EQ(m_world.FindPendingEntity(crate->m_id), crate);
    EXPECT_TRUE(m_added.empty());

    Entities().FlushAdds();
    ASSERT_EQ(spawnedByListener.size(), 1u);
    // The crate's event comes first and the effect's second, from a single call. The flush
    // therefore has to go on until the pending list is empty, not just through the entries it held
    // at the start.
    EXPECT_EQ(m_added, (std::vector<uint32_t>{crate->m_id, spawnedByListener[0]}));
    EXPECT_EQ(m_world.FindGameObject(crate->m_id), crate);
    EXPECT_EQ(crate->m_lifecycle, Entity::Lifecycle::Added);
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
    // An unknown definition name gives a null pointer instead of an exception, which is why
    // callers test the result.
    EXPECT_EQ(Entities().SpawnGameObject({0.0f, 0.0f}, "no_such_object", false), nullptr);
}

// An entity still waiting to join can already be removed. Listeners must hear nothing of it, since
// an event for an entity that was never registered would have no partner.
TEST_F(EntitySimulatorTest, EntityAddedAndRemovedWithinOneStepIsNeverRegisteredAndFiresNothing)
{
    Actor& actor = AddActor(true);
    const uint32_t id = actor.m_id;
    // The id is put on the crew list by hand to show that the roster is cleaned up even for a
    // member that never joined the world.
    test::Roster(m_world).m_crew.push_back(id);
    // The lookup by id has to reach the pending additions too, as the actor is not registered yet.
    Entities().RemoveEntityById(id, EntitySimulator::kRemoveDestroy);
    // Removals are flushed before additions, so the actor is already gone when the add flush looks
    // for work. The other order would give it the chance to join and fire an event first.
    Entities().FlushRemovals();
    Entities().FlushAdds();
    EXPECT_TRUE(m_added.empty());
    EXPECT_TRUE(m_removed.empty());
    EXPECT_EQ(m_world.FindEntity(id), nullptr);
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
    EXPECT_TRUE(test::Roster(m_world).m_crew.empty());
}

// An object destroyed while a removal flush runs (by a listener of the removal) plays its
// death triggers then: what they spawn waits for the add flush instead of joining the
// tables the removal flush is emptying.
TEST_F(EntitySimulatorTest, DeathTriggersFiredDuringTheRemovalFlushSpawnAtTheAddFlush)
{
    ShapeObject* spot = Entities().SpawnPointShape({}, {30.0f, 40.0f}, false);
    ASSERT_NE(spot, nullptr);
    // The mine's death trigger asks for a position by this name, so without the shape the effect
    // would have no place to appear.
    spot->m_name = "es_spot";
    GameObject* crate = Entities().SpawnGameObject({0.0f, 0.0f}, "es_crate", false);
    GameObject* mine = Entities().SpawnGameObject({10.0f, 0.0f}, "es_mine", false);
    ASSERT_TRUE(crate != nullptr && mine != nullptr);
    const uint32_t crateId = crate->m_id;
    // Set only around the removal flush, so the second listener can tell an entity that joins
    // during it from one that joins later.
    bool flushing = false;
    std::vector<uint32_t> addedDuringFlush;
    // Removing the crate makes this listener destroy the mine while the flush is still working
    // through its list. The mine must then leave in that same flush, which the check for an empty
    // view of game objects confirms.
    ConnectionTagPtr chain = m_world.EntityRemoved.Connect([&](Entity& entity) {
        if (entity.m_id == crateId) {
            Entities().RemoveEntity(*mine, EntitySimulator::kRemoveDestroy);
        }
    });
    ConnectionTagPtr watch = m_world.EntityAdded.Connect([&](Entity& entity) {
        if (flushing) {
            addedDuringFlush.push_back(entity.m_id);
        }
    });
    // The shape, the crate and the mine joined at once and were recorded. Clearing the list leaves
    // just what the add flush brings in.
    m_added.clear();

    Entities().RemoveEntity(*crate, EntitySimulator::kRemoveDestroy);
    flushing = true;
    Entities().FlushRemovals();
    flushing = false;
    EXPECT_TRUE(addedDuringFlush.empty());
    EXPECT_TRUE(m_world.GetRegistry().GetView(EntityType::GameObject).empty()) << "both objects went";
    ASSERT_EQ(m_world.m_pendingAdditions.size(), 1u);
    // The pointer is kept across the flush. The entity moves from the pending list into the
    // registry as the same object, so the address found afterwards must be equal.
    const Entity* lamp = m_world.m_pendingAdditions.front();
    ASSERT_EQ(lamp->GetType(), EntityType::Effect);

    Entities().FlushAdds();
    EXPECT_EQ(m_added, std::vector<uint32_t>{lamp->m_id});
    EXPECT_EQ(m_world.FindEntity(lamp->m_id), lamp);
}

TEST_F(EntitySimulatorTest, RemovalKeepsTheFirstModeAndHappensOnceAtTheFlush)
{
    Actor& crewman = AddActor(false);
    Actor& stranger = AddActor(false);
    const uint32_t crewId = crewman.m_id;
    const uint32_t strangerId = stranger.m_id;
    // Only one of the two actors is crew, though both share a definition. The lost crew list can
    // then show whether it counts crew members or every actor that goes.
    test::Roster(m_world).m_crew = {crewId};
    test::Roster(m_world).m_captainId = crewId;

    Entities().RemoveEntity(crewman, EntitySimulator::kRemoveSilent);
    Entities().RemoveEntity(crewman, EntitySimulator::kRemoveDestroy);
    // The removal state stores the mode plus one, which leaves zero free to mean that no removal
    // was asked for. The second request, with another mode, does not change it.
    EXPECT_EQ(crewman.GetRemovalState(), EntitySimulator::kRemoveSilent + 1);
    EXPECT_EQ(m_world.FindActor(crewId), &crewman); // still there until the flush
    Entities().RemoveEntity(stranger, EntitySimulator::kRemoveDestroy);
    Entities().FlushRemovals();

    // Each id appears once, in the order in which the removals were first asked for, although the
    // crewman was removed twice.
    EXPECT_EQ(m_removed, (std::vector<uint32_t>{crewId, strangerId}));
    EXPECT_EQ(m_world.FindEntity(crewId), nullptr);
    EXPECT_EQ(m_world.FindActor(strangerId), nullptr);
    EXPECT_TRUE(test::Roster(m_world).m_crew.empty());
    // The crewman's definition name is recorded once. The stranger adds nothing, since it was not
    // on the crew list, and the captain's id falls back to zero.
    EXPECT_EQ(test::Roster(m_world).m_lostCrew.size(), 1u);
    EXPECT_EQ(test::Roster(m_world).m_lostCrew.count("es_crewman"), 1u);
    EXPECT_EQ(test::Roster(m_world).m_captainId, 0u);
}

TEST_F(EntitySimulatorTest, RemovingThePlayerShipTakesEverythingOnItInTheSameFlush)
{
    TileMap& ship = AddTileMap();
    TileMap& other = AddTileMap();
    test::Roster(m_world).m_playerShipId = ship.m_id;
    const uint32_t shipId = ship.m_id;
    std::vector<uint32_t> aboard;
    for (int i = 0; i < 3; ++i) {
        Actor& actor = AddActor(false);
        // Standing on a ship is recorded by the ship's id in the actor, not by a pointer, so
        // removing the ship means finding the entities that carry its id.
        actor.m_tileMap = shipId;
        aboard.push_back(actor.m_id);
    }
    Actor& elsewhere = AddActor(false);
    elsewhere.m_tileMap = other.m_id;
    // What counts is the ship an actor stands on now. This one also names the removed ship, but as
    // its source, and has to survive.
    elsewhere.m_sourceTileMap = shipId; // built with the ship, standing on the other one

    Entities().RemoveEntity(ship, EntitySimulator::kRemoveSilent);
    Entities().FlushRemovals();

    EXPECT_EQ(test::Roster(m_world).m_playerShipId, 0u);
    // The context is told as well, through a flag that a ship has gone.
    EXPECT_TRUE(m_context.m_tileMapRemoved);
    EXPECT_TRUE(m_world.m_pendingRemovals.empty());
    // One ship and three actors make four. The actors were not queued by the test, so the flush
    // must take up removals that are added while it runs, and the ship's own event comes first.
    ASSERT_EQ(m_removed.size(), 4u);
    EXPECT_EQ(m_removed[0], shipId);
    for (const uint32_t id : aboard) {
        EXPECT_EQ(m_world.FindEntity(id), nullptr);
    }
    EXPECT_EQ(m_world.FindActor(elsewhere.m_id), &elsewhere);
    EXPECT_EQ(m_world.FindTileMap(other.m_id), &other);
}

// A crew member on the docking seam stands on the boarded ship yet may still hold the
// player's ship's node when that ship pulls away and is removed: the node dies with the
// ship, so the actor must not keep it (it was read after being freed).
TEST_F(EntitySimulatorTest, ARemovedShipTakesItsNodesFromActorsOfOtherMaps)
{
    TileMap& ship = AddTileMap();
    TileMap& other = AddTileMap();
    // The middle cell of the small ship is the open one, "W.W" in the second row, so it has a node
    // to stand on.
    GraphNode* leaving = ship.GetGraph().GetNode({1, 1});
    ASSERT_NE(leaving, nullptr);
    Actor& actor = AddActor(false);
    // The tile is the other ship's origin plus {1, 1}, its open middle cell. For the second ship
    // that is {10, 20} + {1, 1} = {11, 21}.
    actor.m_physics.SetPosition(actor.GetTilePosition(other.GetTile() + iVector2(1, 1)));
    actor.m_tileMap = other.m_id;
    // Position and ship id now point to one ship and the node to the other, which is the mixed
    // state the removal has to repair.
    actor.m_currentNode = leaving;

    Entities().RemoveEntity(ship, EntitySimulator::kRemoveSilent);
    Entities().FlushRemovals();

    ASSERT_EQ(m_world.FindActor(actor.m_id), &actor);
    ASSERT_NE(actor.m_currentNode, nullptr) << "it stands on the ship that holds its tile";
    // The node is replaced and not merely cleared: the actor ends up with one from the graph of
    // the ship under it.
    EXPECT_EQ(actor.m_currentNode->m_owner, &other.GetGraph());
}

TEST_F(EntitySimulatorTest, LevelDoorsAndEffectsTakeTheirProperties)
{
    struct Case
    {
        const char* dockingDoor;
        const char* openOnAlarm;
        bool alarmLocked;
        bool docking;
        bool opensOnAlarm;
        bool enabled;
    };
    // Rows three and four both have the alarm lock. On the plain door it switches on opening at
    // the alarm, although the property says false, and disables the door. On the docking door that
    // flag stays off.
    const Case cases[] = {
        {"false", "false", false, false, false, true},
        {"false", "true", false, false, true, true},
        {"true", "false", true, true, false, false}, // a docking door ignores the alarm lock
        {"false", "false", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dockingDoor) + c.openOnAlarm + (c.alarmLocked ? " locked" : ""));
        Door door(GameObjectDefinition::GetTable().FindShared("es_door"));
        // The values are given as text, so the setup has to read "true" and "false" as flags.
        PropertyMap properties;
        properties.GetOrAdd("DockingDoor") = Variant(c.dockingDoor);
        properties.GetOrAdd("OpenOnAlarm") = Variant(c.openOnAlarm);
        Entities().SetUpDoor(door, properties, c.alarmLocked);
        EXPECT_EQ(door.m_dockingDoor, c.docking);
        EXPECT_EQ(door.m_opensOnAlarm, c.opensOnAlarm);
        EXPECT_EQ(door.m_activation.enabled, c.enabled);
    }

    Effect effect(EffectDefinition::GetTable().FindShared("es_lamp"));
    PropertyMap properties;
    // An effect that is switched on by an event starts inactive and waits for it. It is also
    // marked as saved, because its state can change during play and a plain effect would be left
    // out of the stream.
    properties.GetOrAdd("Event") = Variant("lights_on");
    Entities().SetUpLevelEffect(effect, properties);
    EXPECT_EQ(effect.m_event, "lights_on");
    EXPECT_FALSE(effect.m_active);
    EXPECT_TRUE(effect.m_saved);
}

// Writes the entities of the fixture's world to bytes and reads bytes into a separate world, so
// what a test finds there can only have come from the stream.
class EntityStreamTest : public EntitySimulatorTest
{
protected:
    std::vector<uint8_t> Write()
    {
        OutputArchive out(256);
        Entities().WriteEntityStream(out);
        return test::WrittenBytes(out);
    }

    // Reads bytes into a fresh world; returns the error text or "".
    std::string Read(const std::vector<uint8_t>& bytes, WorldState& world, Simulator& simulator)
    {
        // The extra byte keeps the buffer from being empty when there is no input. The archive
        // below is still given the true size, so reading past the real data is caught.
        SharedByteArray copy(new uint8_t[bytes.size() + 1]);
        // An empty vector may hand out a null pointer, which must not be passed to memcpy.
        if (!bytes.empty()) {
            std::memcpy(copy.get(), bytes.data(), bytes.size());
        }
        InputArchive in(copy, bytes.size());
        // Only the exception for damaged data becomes a text. Any other exception leaves this
        // method and fails the test.
        try {
            simulator.GetEntitySimulator().ReadEntityStream(in);
        } catch (const InputArchive::CorruptData& error) {
            return error.what();
        }
        (void)world;
        // Bytes that nobody read are an error too, since they mean that reader and writer disagree
        // about the length of a record.
        return in.Remaining() == 0 ? "" : "bytes left over";
    }
};

TEST_F(EntityStreamTest, SavedEntitiesRoundTripInIdOrder)
{
    // Of the six entities made here three are saved: the crate, the actor and the marked effect.
    // The unmarked effect, the door already on its way out and the crate still waiting to join are
    // left out.
    GameObject* crate = Entities().SpawnGameObject({120.0f, 60.0f}, "es_crate", false);
    Actor& actor = AddActor(false);
    Effect* unsaved = Entities().SpawnEffect({0.0f, 0.0f}, "es_lamp", false, 0.5f, 2.0f);
    Effect* saved = Entities().SpawnEffect({0.0f, 0.0f}, "es_lamp", false, 0.5f, 2.0f);
    saved->m_saved = true;
    GameObject* leaving = Entities().SpawnGameObject({0.0f, 0.0f}, "es_door", false);
    Entities().RemoveEntity(*leaving, EntitySimulator::kRemoveSilent);
    GameObject* pending = Entities().SpawnGameObject({0.0f, 0.0f}, "es_crate", true);
    ASSERT_TRUE(crate && unsaved && saved && pending);
    const std::vector<uint8_t> bytes = Write();
    // The stream opens with one version byte and four bytes for the next id, so five is the least
    // it can have before the entity count.
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 0);

    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    ASSERT_EQ(Read(bytes, world, simulator), "");
    // The counter is stored by itself and not worked out from the loaded entities. It therefore
    // still covers the ids of those left out, and none of these is given out again.
    EXPECT_EQ(test::EntityIds(world).m_nextEntityId, test::EntityIds(m_world).m_nextEntityId);
    EXPECT_EQ(world.GetRegistry().GetAll().size(), 3u);
    ASSERT_NE(world.FindGameObject(crate->m_id), nullptr);
    EXPECT_EQ(world.FindGameObject(crate->m_id)->m_lifecycle, Entity::Lifecycle::Loaded);
    ASSERT_NE(world.FindActor(actor.m_id), nullptr);
    // The actor is registered although this test calls no flush, so reading the stream flushes the
    // actors it deferred.
    EXPECT_EQ(world.FindActor(actor.m_id)->m_lifecycle, Entity::Lifecycle::Added); // actors join deferred
    EXPECT_NE(world.FindEntity(saved->m_id), nullptr);
    EXPECT_EQ(world.FindEntity(unsaved->m_id), nullptr);
    EXPECT_EQ(world.FindEntity(leaving->m_id), nullptr);
    EXPECT_EQ(world.FindEntity(pending->m_id), nullptr);

    // Written again, the loaded world gives the same bytes.
    OutputArchive again(256);
    simulator.GetEntitySimulator().WriteEntityStream(again);
    // Actors join the loaded world later than the other entities, yet the bytes match. The writer
    // must therefore go by id and not by the order in which entities joined.
    EXPECT_EQ(test::WrittenBytes(again), bytes);
}

// The test tileset's file with one more tile: a tileset file changed since a save.
std::shared_ptr<Tileset> StreamChangedTileset()
{
    // The path given below is the one the current tileset uses, so the two can be told apart only
    // by their tiles. A loader that matched by path alone would pick the wrong one.
    pugi::xml_document document;
    document.load_string(R"(<Tileset><TileSize>120;60</TileSize><Tiles>
        <Tile Name="wall" File="test/wall.png" Solid="true"/>
        <Tile Name="floor" File="test/floor.png" Solid="true"/>
        <Tile Name="ramp_up" File="test/ramp.png" Slope="FloorUp" Solid="true"/>
        <Tile Name="ladder" File="test/ladder.png" Special="ladder"/>
        <Tile Name="hole" Special="hole"/>
        <Tile Name="ramp_down" File="test/ramp.png" Slope="FloorDown" Solid="true"/>
        <Tile Name="grate" File="test/grate.png"/>
    </Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/world_test.xml");
    return tileset;
}

// A loaded ship takes the world's own tileset when its tiles are the same, and patch
// layers the save wrote as shared stay held as shared, so the world writes back the
// bytes it read.
TEST_F(EntityStreamTest, LoadedShipsShareAsTheSavedOnesDid)
{
    // The library is shared by the whole process, so it is emptied before and after. Layers from
    // another test would otherwise change the counts checked below.
    PatchsetLibrary::Clear();
    const std::shared_ptr<Tileset> own = test::TestWorldTileset();
    // A tileset counts as the world's own by being listed under its path, and the ship's layer is
    // then given that same object.
    m_world.m_tilesets[own->GetPath()] = own;
    TileMap& ship = AddTileMap();
    ship.m_layers[0]->m_tileset = own;
    // One patch layer also held elsewhere (as the patchset cache does), one only here.
    auto cached = std::make_shared<Patchset::Layer>();
    cached->name = "cached";
    auto single = std::make_shared<Patchset::Layer>();
    single->name = "single";
    // The first source is copied, so the local variable still holds that layer while the world is
    // written. The second is moved, which leaves the ship as its single holder. Copying it as well
    // would make both look shared.
    ship.m_layers[0]->m_sources = {SourceLayer{cached, 0, {1, 2}, RoomType_Annex},
                                   SourceLayer{std::move(single), 1, {}, 0}};
    // A ship built with the tileset as it was before its file changed.
    std::shared_ptr<Tileset> older = StreamChangedTileset();
    std::unique_ptr<TileMap> built = test::MakeTestShip(older, {40, 20}, {"WWW", "W.W", "WWW"});
    // Cell 4 is the middle of the three by three grid, counted row by row from 0. Tile 7 is the
    // highest number in a set of eight and does not exist in the current tileset, so the ship
    // cannot be switched over to that one unnoticed.
    built->m_layers[0]->m_cells[4] = test::TestTileWord(*older, 7);
    Entities().AssignId(*built);
    const uint32_t olderId = Entities().AddEntity(std::move(built), false).m_id;
    older.reset(); // only its ship holds it
    const std::vector<uint8_t> bytes = Write();

    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    const std::shared_ptr<Tileset> current = test::TestWorldTileset();
    world.m_tilesets[current->GetPath()] = current;
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    ASSERT_EQ(Read(bytes, world, simulator), "");
    auto* loaded = dynamic_cast<TileMap*>(world.FindEntity(ship.m_id));
    auto* loadedOlder = dynamic_cast<TileMap*>(world.FindEntity(olderId));
    ASSERT_TRUE(loaded && loadedOlder);
    // The same tiles lead to the world's own object, while different tiles under the same path
    // keep a tileset of their own. Its count is 8 for seven listed tiles, as the numbering has one
    // slot more than the list.
    EXPECT_EQ(loaded->m_layers[0]->m_tileset, current);
    EXPECT_NE(loadedOlder->m_layers[0]->m_tileset, current);
    EXPECT_EQ(loadedOlder->m_layers[0]->m_tileset->GetTileCount(), 8);
    // Only the layer that was shared at the time of writing is put into the library. The other is
    // held by its ship alone.
    EXPECT_EQ(PatchsetLibrary::LoadedLayerCount(), 1u);

    OutputArchive again(256);
    simulator.GetEntitySimulator().WriteEntityStream(again);
    EXPECT_EQ(test::WrittenBytes(again), bytes);
    PatchsetLibrary::Clear();
    EXPECT_EQ(PatchsetLibrary::LoadedLayerCount(), 0u);
}

TEST_F(EntityStreamTest, DamagedStreamsFailWithTheirText)
{
    Ladder ladder;
    // The id is picked to fit the headers below: a next id of 9 lies above 7 and is accepted,
    // while a next id of 6 lies below it and has to be refused.
    ladder.m_id = 7;
    OutputArchive ladderRecord(64);
    ladder.Save(ladderRecord);
    const std::vector<uint8_t> ladderBytes = test::WrittenBytes(ladderRecord);

    // Puts the entity count after the header and then the records one after another. One byte is
    // enough for the count, as no case has more than two entities.
    auto stream = [](std::vector<uint8_t> head, const std::vector<std::vector<uint8_t>>& entities) {
        head.push_back(static_cast<uint8_t>(entities.size()));
        for (const std::vector<uint8_t>& entity : entities) {
            head.insert(head.end(), entity.begin(), entity.end());
        }
        return head;
    };
    // Adds a name as a length byte followed by its letters. For example, {1, 0} with "nothing"
    // gives 1, 0, 7 and then the seven letters.
    auto named = [](std::vector<uint8_t> head, const char* name) {
        head.push_back(static_cast<uint8_t>(std::strlen(name)));
        head.insert(head.end(), name, name + std::strlen(name));
        return head;
    };
    // An entity in the stream is a type byte followed by its own record, and 3 is the type of a
    // ladder.
    std::vector<uint8_t> ladderEntity{3};
    ladderEntity.insert(ladderEntity.end(), ladderBytes.begin(), ladderBytes.end());
    // Version 0, then the next id 9 in four bytes with the lowest byte first.
    const std::vector<uint8_t> head{0, 9, 0, 0, 0};

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Each row breaks one thing and is sound up to that point, so the text shows which check
    // caught it. The row with a good ladder before a bad type also shows that a late fault undoes
    // the records read before it.
    const Case cases[] = {
        {"version 1", {1, 0, 0, 0, 0, 0}, "Invalid version"},
        {"short next id", {0, 9, 0}, "Unexpected end of stream"},
        {"missing type", {0, 9, 0, 0, 0, 1}, "Unexpected end of stream"},
        {"type 4", stream(head, {{4}}), "Invalid entity type"},
        {"type 8", stream(head, {{8}}), "Invalid entity type"},
        {"subkind 2", stream(head, {named({1, 2}, "es_crate")}), "Invalid game object type"},
        {"unknown object", stream(head, {named({1, 0}, "nothing")}), "Invalid game object definition"},
        {"unknown actor", stream(head, {named({1, 1}, "nothing")}), "Invalid actor definition"},
        {"unknown body", stream(head, {named({2}, "nothing")}), "Invalid physical object definition"},
        {"unknown effect", stream(head, {named({7}, "nothing")}), "Invalid effect definition"},
        {"repeated id", stream(head, {ladderEntity, ladderEntity}), "Duplicate entity id"},
        {"good then bad", stream(head, {ladderEntity, {8}}), "Invalid entity type"},
        {"next id below a loaded id", stream({0, 6, 0, 0, 0}, {ladderEntity}), "Invalid next entity id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameContext context(std::make_shared<Persistent>());
        WorldState world(&context);
        test::RecordingUserInterface userInterface;
        Simulator simulator(world, userInterface);
        simulator.Init();
        // Taken before the read, because a failed stream must leave the counter as it was, even
        // when its header held a valid next id.
        const uint32_t counter = test::EntityIds(world).m_nextEntityId;
        EXPECT_EQ(Read(c.bytes, world, simulator), c.error);
        // Nothing of a failed stream reaches the world, not even what was read before
        // the fault.
        EXPECT_TRUE(world.GetRegistry().GetAll().empty());
        // The ladder with id 7 is read without trouble in some rows, so it must not be left among
        // the pending entities either.
        EXPECT_EQ(world.FindPendingEntity(7), nullptr);
        EXPECT_EQ(test::EntityIds(world).m_nextEntityId, counter);
    }
}

// The test world's two ships and their entities, entered through the entity simulator.
class ShipWorldTest : public ::testing::Test
{
protected:
    // Moves the entities of the test world into the entity simulator, names the player's ship and
    // then prepares both ships.
    ShipWorldTest()
    {
        m_simulator.Init();
        // Ownership passes to the simulator, but the objects stay where they are. The test world's
        // pointers, such as those to the door and the ships, can therefore still be used in the
        // tests.
        for (std::unique_ptr<Entity>& entity : m_ships.ReleaseEntities()) {
            m_simulator.GetEntitySimulator().AddEntity(std::move(entity), false);
        }
        test::Roster(m_world).m_playerShipId = m_ships.playerShip->m_id;
        // As the level population leaves a built ship.
        TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
        // Each ship gets its graph and its collision link first. The rebuild over all graphs comes
        // once at the end, when both ships are ready.
        for (TileMap* ship : {m_ships.playerShip, m_ships.ship}) {
            tileMaps.BuildGraph(*ship);
            tileMaps.LinkPlayerShipCollision(*ship);
        }
        tileMaps.RebuildGraphs();
    }

    // The world is a part of this object and the next member merely refers to it, so this has to
    // be declared first and destroyed last.
    test::TestWorld m_ships;
    WorldState& m_world = m_ships.World();
    // Declared after the world it empties.
    test::RecordingUserInterface m_userInterface;
    Simulator m_simulator{m_world, m_userInterface};
};

TEST_F(ShipWorldTest, AnIdComesWithTheShipUnderTheEntity)
{
    struct Case
    {
        const char* name;
        iVector2 tile;
        uint32_t tileMap;
    };
    // One tile on each ship and one that belongs to neither, for which the returned id is zero.
    const Case cases[] = {
        {"player ship", test::TestWorld::PlayerShipTile({2, 1}), m_ships.playerShip->m_id},
        {"ship", test::TestWorld::ShipTile({6, 2}), m_ships.ship->m_id},
        {"open space", {-4, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ladder ladder;
        // No ship has this id. If it is still there afterwards, the call left the field alone, and
        // if it has changed, the call wrote the ship it found.
        ladder.m_tileMap = 77;
        ladder.m_physics.SetPosition(ladder.GetTilePosition(c.tile));
        EXPECT_EQ(m_simulator.GetEntitySimulator().AssignId(ladder), c.tileMap);
        EXPECT_EQ(ladder.m_tileMap, c.tileMap != 0 ? c.tileMap : 77u); // left alone without a ship
    }
    TileMap map;
    // The map is placed exactly on an existing ship, so a search by position would find that ship.
    // The zero shows that tile maps are left out of the search.
    map.m_physics.SetPosition(m_ships.ship->m_physics.GetPosition());
    EXPECT_EQ(m_simulator.GetEntitySimulator().AssignId(map), 0u); // a ship stands on no ship
}

TEST_F(ShipWorldTest, AWholeWorldSavesAndLoadsWithItsShipsAlive)
{
    test::Roster(m_world).m_captainId = m_ships.door->m_id; // any saved member of the world record
    OutputArchive out(4096);
    // Unlike the entity stream, this saves the whole world, including the roster, which is why the
    // captain's id can be checked after loading.
    m_simulator.Save(out);
    const std::vector<uint8_t> bytes = test::WrittenBytes(out);

    GameContext context(std::make_shared<Persistent>());
    WorldState world(&context);
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    SharedByteArray copy(new uint8_t[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    InputArchive in(copy, bytes.size());
    simulator.Load(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(test::Roster(world).m_captainId, m_ships.door->m_id);
    // The counts are compared first, so an entity that was lost or read twice shows up even if it
    // is not one of those looked up by id.
    EXPECT_EQ(world.GetRegistry().GetAll().size(), m_world.GetRegistry().GetAll().size());
    const TileMap* ship = world.FindTileMap(m_ships.ship->m_id);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->GetSize(), m_ships.ship->GetSize());
    EXPECT_NE(world.FindDoor(m_ships.door->m_id), nullptr);
    // Loaded ships have their graphs again: the same node under the door.
    const iVector2 doorTile = test::TestWorld::ShipTile(test::TestWorld::kDoorCell);
    // A node at the door's tile can be found straight after loading, so the load itself has
    // prepared the graphs and the caller need not do so.
    ASSERT_NE(simulator.GetTileMapSimulator().GetNodeAtTile(doorTile, true, 0), nullptr);

    OutputArchive again(4096);
    simulator.Save(again);
    EXPECT_EQ(test::WrittenBytes(again), bytes);
}

TEST_F(ShipWorldTest, AnUpdateFlushesWhatWasSpawnedAndRemovedBeforeIt)
{
    // The crate is deferred and the zone below is only marked for removal, so both changes are
    // still waiting when the update starts.
    GameObject* crate =
        m_simulator.GetEntitySimulator().SpawnGameObject(m_ships.ladder->m_physics.GetPosition(), "crate_loot", true);
    ASSERT_NE(crate, nullptr);
    const uint32_t crateId = crate->m_id;
    const uint32_t zoneId = m_ships.noFlyZone->m_id;
    m_simulator.GetEntitySimulator().RemoveEntity(*m_ships.noFlyZone, EntitySimulator::kRemoveSilent);

    FrameTime frame;
    frame.m_step = 0.05f;
    // No flush is called by the test. A single update has to run both, which leaves both pending
    // lists empty.
    m_simulator.Update(frame);
    EXPECT_EQ(m_world.FindGameObject(crateId), crate);
    EXPECT_EQ(crate->m_lifecycle, Entity::Lifecycle::Added);
    EXPECT_EQ(m_world.FindEntity(zoneId), nullptr);
    EXPECT_TRUE(m_world.m_pendingAdditions.empty());
    EXPECT_TRUE(m_world.m_pendingRemovals.empty());
}

using SimulatorCallsTest = EntitySimulatorTest;

TEST_F(SimulatorCallsTest, ClosingADoorClearsItsDoorwayOfEnemiesOnly)
{
    // The door and the actor share this position, so the actor stands right in the doorway.
    const fpVector2 doorway{180.0f, 30.0f};
    struct Case
    {
        const char* actor;
        bool removed;
    };
    // Both rounds are the same except for the actor's faction. The raider is marked for removal,
    // and the crewman stays.
    for (const Case c : {Case{"es_raider", true}, Case{"es_crewman", false}}) {
        SCOPED_TRACE(c.actor);
        Door& door = static_cast<Door&>(*Entities().SpawnGameObject(doorway, "es_door", false));
        // The door is opened by setting its state directly, so that closing it is a real change
        // and the opening itself has no side effects.
        door.m_activation.active = true;
        Actor& actor = AddActor(false, c.actor, doorway);
        m_context.m_soundRequests.clear();

        m_simulator.GetInteractionSimulator().SetDoorOpen(door, false, true, true);
        EXPECT_FALSE(door.m_activation.active);
        EXPECT_FALSE(door.m_activation.enabled);
        // A removal state other than zero means that the removal has been asked for. No flush has
        // run yet, so the actor can still be read here.
        EXPECT_EQ(actor.GetRemovalState() != 0, c.removed);
        ASSERT_EQ(m_context.m_soundRequests.size(), 1u);
        EXPECT_STREQ(m_context.m_soundRequests[0].m_name.c_str(), "door_shut");

        // The same state again changes nothing and plays nothing.
        m_simulator.GetInteractionSimulator().SetDoorOpen(door, false, true, true);
        EXPECT_EQ(m_context.m_soundRequests.size(), 1u);
        // Empties the world so that the next round does not find this door and actor in the same
        // place. The references from this round must not be used after it.
        Entities().Clear();
    }
}

TEST_F(SimulatorCallsTest, OpeningADoorReachesTheObjectiveRoomsBehindIt)
{
    TileMap& ship = AddTileMap();
    Door& first = static_cast<Door&>(*Entities().SpawnGameObject({0.0f, 0.0f}, "es_door", false));
    Door& second = static_cast<Door&>(*Entities().SpawnGameObject({240.0f, 0.0f}, "es_door", false));
    // One room with two doors. The room lists its doors, and each door refers back to the rooms
    // behind it, so both sides have to be filled in.
    RoomInfo vault;
    vault.m_roomNumber = 4;
    vault.m_doorIds = {first.m_id, second.m_id};
    ship.m_rooms.push_back(vault);
    const Door::RoomReference behind{ship.m_id, 4};
    // A reference to another room of the same ship. It must survive, which shows that single
    // references are taken out and the list is not simply emptied.
    const Door::RoomReference elsewhere{ship.m_id, 9};
    first.m_rooms = {behind};
    second.m_rooms = {behind, elsewhere};

    // Opening the first door reaches the room, and from there every door the room lists. The
    // second door loses its reference to room 4 although it stays shut itself.
    m_simulator.GetInteractionSimulator().SetDoorOpen(first, true, false, false);
    EXPECT_TRUE(first.m_activation.active);
    EXPECT_TRUE(first.m_rooms.empty());
    EXPECT_EQ(second.m_rooms, (std::vector<Door::RoomReference>{elsewhere}));
    EXPECT_TRUE(m_context.m_soundRequests.empty()); // not animated: no sound
}

TEST_F(SimulatorCallsTest, DisablingAnObjectSwitchesItsSoundAndState)
{
    GameObject& barrier = *Entities().SpawnGameObject({0.0f, 0.0f}, "es_barrier", false);
    struct Case
    {
        bool enabled;
        bool silent;
        size_t sounds;
    };
    // Disabling plays nothing even when it is not silent, as this object has no sound for it. The
    // last step enables an object that is already enabled and still plays the sound, so here,
    // unlike with doors, repeating a state is not skipped.
    for (const Case c : {Case{false, false, 0}, Case{true, true, 0}, Case{true, false, 1}}) {
        m_context.m_soundRequests.clear();
        m_simulator.GetInteractionSimulator().SetObjectActive(barrier, c.enabled, c.silent);
        EXPECT_EQ(barrier.m_activation.enabled, c.enabled);
        EXPECT_EQ(m_context.m_soundRequests.size(), c.sounds); // it has an enable sound only
    }
}

TEST_F(SimulatorCallsTest, AnimationEventsSwitchLevelEffects)
{
    struct Case
    {
        const char* property;
        const char* event;
        bool activeBefore;
        bool activeAfter;
        bool restart;
    };
    // The property decides the state at the start: an effect with an off event begins active, the
    // other two begin inactive. Only being switched on by its own event also asks for a restart; a
    // toggle leaves that flag alone.
    const Case cases[] = {
        {"Event", "dock", false, true, true},
        {"OffEvent", "dock", true, false, false},
        {"ToggleEvent", "dock", false, true, false},
        {"Event", "undock", false, false, false}, // another name changes nothing
        {"Event", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.event);
        Effect& effect = *Entities().SpawnEffect({0.0f, 0.0f}, "es_lamp", false, 0.0f, 0.0f);
        PropertyMap properties;
        properties.GetOrAdd(c.property) = Variant("dock");
        Entities().SetUpLevelEffect(effect, properties);
        // Marks the effect as having run to its end, so that the event meets one that has already
        // finished.
        effect.m_ended = true;
        ASSERT_EQ(effect.m_active, c.activeBefore);
        m_simulator.GetAttachmentSimulator().OnAnimationEvent(c.event);
        EXPECT_EQ(effect.m_active, c.activeAfter);
        EXPECT_EQ(effect.m_restart, c.restart);
        // The effect is taken out before the next round, since it would otherwise react to that
        // round's event as well.
        Entities().RemoveEntity(effect, EntitySimulator::kRemoveSilent);
        Entities().FlushRemovals();
    }
}

TEST_F(SimulatorCallsTest, EndingAnEncounterKeepsOrDropsItsShip)
{
    for (const bool removeShip : {false, true}) {
        SCOPED_TRACE(removeShip);
        TileMap& ship = AddTileMap();
        const uint32_t shipId = ship.m_id;
        Actor& aboard = AddActor(false, "es_raider");
        aboard.m_tileMap = shipId;
        const uint32_t aboardId = aboard.m_id;
        // The definition comes from the sample content, not from the texts at the top, so the test
        // depends on that content having an encounter with this name.
        test::Encounter(m_world).m_encounter = EncounterDefinition::GetTable().FindShared("encounter_first");
        ASSERT_NE(test::Encounter(m_world).m_encounter, nullptr);
        test::Encounter(m_world).m_encounterShipId = shipId;
        // Every value that ending the encounter must reset is first set to something else.
        // Otherwise the checks would pass even if the call did nothing.
        test::Encounter(m_world).m_encounterState = EncounterState::Finished;
        test::Alarm(m_world).m_turretState = TurretState::Active;
        test::Encounter(m_world).m_dockTimer = 1.5f;
        m_context.SetState(GameState::Tactics);

        // The state, the turrets, the dock timer and the game state are reset in both rounds. The
        // flag decides the rest: whether the encounter's definition, its ship and those aboard go
        // too.
        m_simulator.GetEncounterSimulator().EndEncounter(removeShip);
        EXPECT_EQ(test::Encounter(m_world).m_encounterState, EncounterState::None);
        EXPECT_EQ(test::Alarm(m_world).m_turretState, TurretState::Off);
        EXPECT_EQ(test::Encounter(m_world).m_dockTimer, 0.0f);
        EXPECT_EQ(m_context.GetState(), GameState::Roaming);
        EXPECT_EQ(test::Encounter(m_world).m_encounter == nullptr, removeShip);
        EXPECT_EQ(m_world.FindTileMap(shipId) == nullptr, removeShip);
        // No flush is called here, so ending the encounter must flush the removals itself before
        // it returns.
        EXPECT_EQ(m_world.FindEntity(aboardId) == nullptr, removeShip); // gone with the ship, at once
        Entities().Clear();
    }
    // Without an encounter nothing happens.
    m_context.SetState(GameState::Tactics);
    // The last round already dropped the encounter, but the reset makes this part independent of
    // the loop. The game state must then stay as it was set.
    test::Encounter(m_world).m_encounter.reset();
    m_simulator.GetEncounterSimulator().EndEncounter(true);
    EXPECT_EQ(m_context.GetState(), GameState::Tactics);
}

// The seeds of the world fuzz target are worlds of the sample content written by this
// simulator; with ZOV_WRITE_WORLD_SEEDS set the test writes them afresh before checking
// that each reads back.
TEST_F(EntityStreamTest, FuzzSeedsAreWorldsOfTheSampleContent)
{
    const std::filesystem::path corpus = test::SourceDir() / "Tests" / "Fuzz" / "corpus" / "WorldEntityStreamFuzz";
    if (std::getenv("ZOV_WRITE_WORLD_SEEDS")) {
        auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
            std::filesystem::create_directories(corpus);
            std::ofstream(corpus / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        };
        // Written before anything is spawned, so this seed has a header and no entities.
        write("empty", Write());
        const char* const objects[] = {"cover_low", "door_plain", "crate_loot"};
        for (const char* name : objects) {
            ASSERT_NE(Entities().SpawnGameObject({180.0f, 30.0f}, name, false), nullptr) << name;
        }
        Effect* effect = Entities().SpawnEffect({60.0f, 30.0f}, "upgrade_glow", false, 0.0f, 1.0f);
        ASSERT_NE(effect, nullptr);
        PropertyMap properties;
        // Without an event property the effect would not be marked as saved and would be missing
        // from the seed.
        properties.GetOrAdd("ToggleEvent") = Variant("dock");
        Entities().SetUpLevelEffect(*effect, properties);
        auto body = std::make_unique<PhysicalObject>(PhysicalObjectDefinition::GetTable().FindShared("debris_lamp"));
        body->m_physics.SetPosition({300.0f, 20.0f});
        Entities().AssignId(*body);
        Entities().AddEntity(std::move(body), false);
        auto ladder = std::make_unique<Ladder>();
        ladder->m_height = 3;
        Entities().AssignId(*ladder);
        Entities().AddEntity(std::move(ladder), false);
        auto shape = std::make_unique<ShapeObject>(ShapeObject::kRectangle);
        shape->m_name = "landing";
        Entities().AssignId(*shape);
        Entities().AddEntity(std::move(shape), false);
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared("enemy_gunner"));
        Entities().AssignId(*actor);
        // The actor is deferred, and pending entities are not written, so the flush below has to
        // come before the write.
        Entities().AddEntity(std::move(actor), true);
        Entities().FlushAdds();
        write("objects", Write());

        // The test world's ships with their ladder, door and no-fly zone, carrying a
        // hull of the sample content as saves of the game do.
        test::TestWorld ships;
        ships.playerShip->m_hull = HullDefinition::GetTable().FindShared("hull_plain");
        ships.ship->m_hull = ships.playerShip->m_hull;
        GameContext context(std::make_shared<Persistent>());
        WorldState world(&context);
        test::RecordingUserInterface userInterface;
        Simulator simulator(world, userInterface);
        simulator.Init();
        // Reading refuses a stream whose next id lies below an id it contains, so the counter is
        // raised to the highest id on the way. It is never lowered, as the entities need not come
        // in order of their ids.
        for (std::unique_ptr<Entity>& entity : ships.ReleaseEntities()) {
            // The test world numbers its entities itself; the counter follows them as
            // it would had they been spawned.
            test::EntityIds(world).m_nextEntityId = std::max(test::EntityIds(world).m_nextEntityId, entity->m_id);
            simulator.GetEntitySimulator().AddEntity(std::move(entity), false);
        }
        OutputArchive out(4096);
        simulator.GetEntitySimulator().WriteEntityStream(out);
        write("ships", test::WrittenBytes(out));
    }
    int seeds = 0;
    // Every file in the folder is read, each into a world of its own, including any that the code
    // above does not write. One that no longer reads back is named by its path.
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        GameContext context(std::make_shared<Persistent>());
        WorldState world(&context);
        test::RecordingUserInterface userInterface;
        Simulator simulator(world, userInterface);
        simulator.Init();
        EXPECT_EQ(Read(bytes, world, simulator), "") << entry.path();
        ++seeds;
    }
    // At least the three seeds written above must be there: the empty world, the objects and the
    // ships. An empty folder would otherwise pass without checking anything.
    EXPECT_GE(seeds, 3);
}

} // namespace
} // namespace zov
