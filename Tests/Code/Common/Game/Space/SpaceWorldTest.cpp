/*
 * Tests the space world as a store of actors that is saved, loaded and cleaned up, and as the
 * place where screen points, camera and map nodes meet. The save tests compare whole byte strings:
 * Saved writes header then body, Load reads them back in the same order, and Body writes the same
 * layout by hand so that ids and orders CreateActor would not produce can be fed in. Removal runs
 * in two stages, a queue that hides an actor at once and a flush that deletes it. The tests share
 * the definition tables, which have to be filled before an actor is created by name.
 */
#include "SpaceWorld.h"

#include "ArchiveBytes.h"
#include "ArchiveIO.h"
#include "DefinitionLoader.h"
#include "GameContext.h"
#include "InputArchive.h"
#include "OutputArchive.h"
#include "Persistent.h"
#include "QuestDefinition.h"
#include "ScopedDefinitionTables.h"
#include "SpaceActor.h"
#include "SpaceActorDefinition.h"
#include "SpaceMapGraph.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zov {
namespace {

class SpaceWorldTest : public ::testing::Test
{
protected:
    // GoogleTest calls this for each suite, and SpaceWorldPickTest inherits it, so it can run more
    // than once in a process. The static keeps the generation of the tables it filled, and the
    // entries are loaded again only when that generation is gone.
    static void SetUpTestSuite()
    {
        static uint64_t loadedIn = test::kNotLoaded;
        if (!test::StillLoaded(loadedIn)) {
            pugi::xml_document document;
            document.load_string("<Root><SpaceActor><Name>player_ship</Name>"
                                 "<Movement MaxSpeed=\"4\"/></SpaceActor></Root>");
            // The ship has to be loaded before the document is reused, because the second
            // load_string discards the first tree.
            LoadDefinitionEntries(SpaceActorDefinition::GetTable(), document.document_element(), "space_test.xml");
            // A campaign needs one quest.
            document.load_string("<Root><Quest><Name>quest_test</Name></Quest></Root>");
            LoadDefinitionEntries(QuestDefinition::GetTable(), document.document_element(), "space_test.xml");
            // Taken after both loads, so a load that throws is not recorded as done.
            loadedIn = test::DefinitionTablesGeneration();
        }
    }

    // The header and body as one byte string. Comparing two of these compares everything that is
    // saved, including fields a test does not check by name.
    static test::Bytes Saved(const SpaceWorld& world)
    {
        OutputArchive archive(64);
        world.SaveHeader(archive);
        world.SaveBody(archive);
        return test::WrittenBytes(archive);
    }

    static void Load(SpaceWorld& world, const test::Bytes& bytes)
    {
        InputArchive archive(test::SharedCopy(bytes), bytes.size());
        world.LoadHeader(archive);
        world.LoadBody(archive);
        // A reader that stops early would otherwise pass unnoticed.
        EXPECT_EQ(archive.Remaining(), 0u);
    }

    // A body written by hand: last id, player's ship id and (name, id) actors.
    static test::Bytes Body(int32_t lastId, int32_t playerId,
                            const std::vector<std::pair<std::string, int32_t>>& actors)
    {
        OutputArchive archive(64);
        // The header comes from a fresh world, so just the body's layout is spelled out here and
        // has to be kept in step with SaveBody.
        SpaceWorld().SaveHeader(archive);
        ArchiveWriteVersion(archive, 0);
        ArchiveWriteInt32(archive, lastId);
        ArchiveWriteInt32(archive, playerId);
        ArchiveWriteVarint(archive, actors.size());
        for (const auto& [name, id] : actors) {
            ArchiveWriteString(archive, name);
            ArchiveWriteVersion(archive, 0);
            ArchiveWriteInt32(archive, id);
            // Three floats follow each id. All hold the same value, so a test that compares bytes
            // after a load does not depend on which float is which.
            for (int i = 0; i < 3; ++i) {
                ArchiveWriteFloat(archive, 0.5f);
            }
        }
        return test::WrittenBytes(archive);
    }
};

// The player's ship is the second actor, id 2, so a loader that took the first actor as the
// player's would fail. The position (3, 4) has no check of its own and is covered by comparing the
// bytes.
TEST_F(SpaceWorldTest, PlayerShipRoundTripsWithItsIdFacingAndTilt)
{
    SpaceWorld world;
    world.CreateActor(fpVector2(), "player_ship");
    SpaceActor& ship = world.CreateActor(fpVector2(3.0f, 4.0f), "player_ship");
    ship.m_facing = fpVector2(-1.0f, 0.0f);
    ship.m_angle = 0.25f;
    world.SetPlayerShip(ship.GetId());

    SpaceWorld loaded;
    Load(loaded, Saved(world));
    ASSERT_NE(loaded.GetPlayerShip(), nullptr);
    EXPECT_EQ(loaded.GetPlayerShip()->GetId(), 2);
    EXPECT_EQ(loaded.GetPlayerShip()->m_facing.x, -1.0f);
    EXPECT_EQ(loaded.GetPlayerShip()->m_angle, 0.25f);
    EXPECT_EQ(loaded.GetActorCount(), 2u);
    EXPECT_EQ(Saved(loaded), Saved(world));
    // Ids go on from the stored last id.
    EXPECT_EQ(loaded.CreateActor(fpVector2(), "player_ship").GetId(), 3);
}

// One more than -1 would be 0, which is not given out, so the next id is 1. The stored actor's -4
// is accepted because it does not exceed the last id; negative ids are valid as such.
TEST_F(SpaceWorldTest, IdsSkipZeroAfterALastIdOfMinusOne)
{
    SpaceWorld world;
    Load(world, Body(-1, -4, {{"player_ship", -4}}));
    EXPECT_EQ(world.CreateActor(fpVector2(), "player_ship").GetId(), 1);
}

// The body goes in as 5, 2 and comes out as 2, 5. The last id and the player's id stay 5, so
// sorting touches nothing but the list.
TEST_F(SpaceWorldTest, BodyListsTheActorsAscendingById)
{
    SpaceWorld world;
    Load(world, Body(5, 5, {{"player_ship", 5}, {"player_ship", 2}}));
    EXPECT_EQ(Saved(world), Body(5, 5, {{"player_ship", 2}, {"player_ship", 5}}));
}

// LoadBody must take effect wholly or not at all. Several cases start with a good actor and fail
// on the second, so whatever was read before the fault has to be dropped as well.
TEST_F(SpaceWorldTest, DamagedBodyIsRefusedAndLeavesTheWorldAsItWas)
{
    const struct
    {
        test::Bytes bytes;
        const char* error;
    } cases[] = {
        {Body(3, 9, {{"player_ship", 3}}), "Invalid player ship id"},
        {Body(3, 3, {{"player_ship", 3}, {"pirate", 2}}), "Invalid space actor definition"},
        {Body(3, 3, {{"player_ship", 3}, {"player_ship", 3}}), "Duplicate space actor id"},
        // Id 4 would be handed out again by the next CreateActor.
        {Body(3, 3, {{"player_ship", 3}, {"player_ship", 4}}), "Invalid space actor id"},
        {Body(-1, 1, {{"player_ship", 1}}), "Invalid space actor id"},
        // The next id would overflow.
        {Body(std::numeric_limits<int32_t>::max(), 3, {{"player_ship", 3}}), "Invalid last space actor id"},
    };
    for (const auto& c : cases) {
        SpaceWorld world;
        // This actor gets id 1 and an angle of 1.5, so a world that was emptied, reset or partly
        // overwritten gives other bytes than before.
        SpaceActor& old = world.CreateActor(fpVector2(), "player_ship");
        old.m_angle = 1.5f;
        world.SetPlayerShip(old.GetId());
        const test::Bytes before = Saved(world);
        InputArchive archive(test::SharedCopy(c.bytes), c.bytes.size());
        world.LoadHeader(archive);
        // Just CorruptData is caught: an exception of another type escapes and fails the test.
        try {
            world.LoadBody(archive);
            ADD_FAILURE() << c.error;
        } catch (const InputArchive::CorruptData& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        // Comparing the address shows that the old actor itself is still there, not an equal one
        // built again.
        EXPECT_EQ(world.GetPlayerShip(), &old) << c.error;
        EXPECT_EQ(Saved(world), before) << c.error;
    }
}

// The ship has id 1 and the other actor id 2. Queuing the ship twice must give one removal, and
// the listener's call for 1 queues 2, so the flush reports 1, then 2.
TEST_F(SpaceWorldTest, QueuedActorIsHiddenAtOnceAndDeletedOnce)
{
    SpaceWorld world;
    SpaceActor& ship = world.CreateActor(fpVector2(), "player_ship");
    SpaceActor& other = world.CreateActor(fpVector2(), "player_ship");
    world.SetPlayerShip(ship.GetId());
    std::vector<int32_t> added;
    std::vector<int32_t> removed;
    // Connected after the first two actors were created, so the list holds just the third one's
    // id.
    ConnectionTagPtr onAdded = world.ActorAdded.Connect([&](SpaceActor& actor) { added.push_back(actor.GetId()); });
    // A listener that queues another actor while the flush runs: it goes in the next pass.
    ConnectionTagPtr onRemoved = world.ActorRemoved.Connect([&](SpaceActor& actor) {
        removed.push_back(actor.GetId());
        // When the listener is called for actor 2 itself, that actor is already hidden and
        // FindActor returns null, so it is not queued a second time.
        if (SpaceActor* found = world.FindActor(2)) {
            world.QueueRemove(*found);
        }
    });

    world.QueueRemove(ship);
    world.QueueRemove(ship);
    EXPECT_FALSE(ship.IsAlive());
    EXPECT_EQ(world.FindActor(1), nullptr);
    EXPECT_EQ(world.GetActorCount(), 2u) << "deleted only by the flush";
    // The flush deletes both actors, so the references ship and other must not be used after it.
    // The checks below go through the world and the recorded ids.
    world.FlushRemovals();
    EXPECT_EQ(removed, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(world.GetPlayerShip(), nullptr);
    EXPECT_EQ(world.GetActorCount(), 0u);
    (void)other;

    SpaceActor& third = world.CreateActor(fpVector2(), "player_ship");
    EXPECT_EQ(third.GetId(), 3) << "ids never repeat";
    EXPECT_EQ(added, (std::vector<int32_t>{3}));
}

// A save made between QueueRemove and the flush must equal one made after the flush.
TEST_F(SpaceWorldTest, QueuedActorIsLeftOutOfTheBody)
{
    SpaceWorld world;
    SpaceActor& ship = world.CreateActor(fpVector2(), "player_ship");
    world.SetPlayerShip(ship.GetId());
    SpaceActor& leaving = world.CreateActor(fpVector2(), "player_ship");
    SpaceWorld expected;
    expected.CreateActor(fpVector2(), "player_ship");
    expected.SetPlayerShip(1);
    // The second actor is created and removed here, not left out, because the last id is saved
    // too: it is 2 in both worlds, but would be 1 without this step.
    expected.CreateActor(fpVector2(), "player_ship");
    expected.QueueRemove(*expected.FindActor(2));
    expected.FlushRemovals();

    world.QueueRemove(leaving);
    EXPECT_EQ(Saved(world), Saved(expected));
}

// RemoveAllActors empties the world and forgets the player's ship but keeps the pending encounter,
// while Clear drops that as well. The context is declared first so that it outlives the world
// holding its address.
TEST_F(SpaceWorldTest, ClearDropsTheEncounterTriggerAndRemovingShipsKeepsIt)
{
    GameContext context(std::make_shared<Persistent>());
    SpaceWorld world(&context);
    world.SetPlayerShip(world.CreateActor(fpVector2(), "player_ship").GetId());

    context.m_encounterTrigger = std::make_shared<EncounterTrigger>("encounter_first", "node_first_mission");
    world.RemoveAllActors();
    EXPECT_NE(context.m_encounterTrigger, nullptr);
    EXPECT_EQ(world.GetPlayerShip(), nullptr);

    world.CreateActor(fpVector2(), "player_ship");
    world.Clear();
    EXPECT_EQ(context.m_encounterTrigger, nullptr);
    EXPECT_EQ(world.GetActorCount(), 0u);
}

// The timer runs from 0.6 down to 0 and the fade is a curve, not a straight line: halfway, at 0.3,
// it is 0.5 cubed, 0.125, in both directions. The two states meet at 1, so the screen stays
// covered when fading out turns into fading in.
TEST_F(SpaceWorldTest, TravelFadeRisesFadingOutAndFallsFadingIn)
{
    const struct
    {
        int32_t state;
        float timer;
        float fade;
    } cases[] = {
        {SpaceWorld::kTravelFadeOut, 0.6f, 0.0f},  {SpaceWorld::kTravelFadeOut, 0.3f, 0.125f},
        {SpaceWorld::kTravelFadeOut, 0.0f, 1.0f},  {SpaceWorld::kTravelFadeIn, 0.6f, 1.0f},
        {SpaceWorld::kTravelFadeIn, 0.3f, 0.125f}, {SpaceWorld::kTravelFadeIn, 0.0f, 0.0f},
        {SpaceWorld::kTravelNone, 0.0f, 0.0f},
    };
    SpaceWorld world;
    for (const auto& c : cases) {
        test::SpaceWorldAccess::TravelState(world) = c.state;
        test::SpaceWorldAccess::TravelTimer(world) = c.timer;
        EXPECT_NEAR(world.GetTravelFade(), c.fade, 1e-6f) << c.state << " at " << c.timer;
    }
}

TEST_F(SpaceWorldTest, ScreenPointsMapBackToTheWorld)
{
    SpaceWorld world;
    test::SpaceWorldAccess::Camera(world).m_viewport = fpRect(0.0f, 0.0f, 800.0f, 600.0f);
    test::SpaceWorldAccess::Camera(world).m_centre = fpVector2(100.0f, 50.0f);
    test::SpaceWorldAccess::Camera(world).m_zoom = fpVector2(2.0f, 2.0f);
    // Update comes after the three fields are set, so the mapping below is worked out from them.
    test::SpaceWorldAccess::Camera(world).Update();
    // The centre maps to the middle of the viewport, (400, 300), and offsets are scaled by the
    // zoom: x is 400 + (110 - 100) * 2 = 420, y is 300 + (40 - 50) * 2 = 280.
    const fpVector2 screen = world.WorldToScreen(fpVector2(110.0f, 40.0f));
    EXPECT_NEAR(screen.x, 420.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 280.0f, 1e-3f);
    const fpVector2 back = world.ScreenToWorld(screen);
    EXPECT_NEAR(back.x, 110.0f, 1e-3f);
    EXPECT_NEAR(back.y, 40.0f, 1e-3f);
}

class SpaceWorldPickTest : public SpaceWorldTest
{
protected:
    SpaceWorldPickTest() : m_context(std::make_shared<Persistent>()), m_world(&m_context) {}

    // The reference points into the map's node list, so the tests finish filling in a node before
    // they add the next one.
    SpaceMapNode& AddNode(int32_t id, fpVector2 position, bool reachable)
    {
        SpaceMapNode& node = m_context.GetSpaceMap().GetNodes().emplace_back();
        node.id = id;
        node.position = position;
        node.reachable = reachable;
        return node;
    }

    // Declared before the world because members are built in this order and the world is given the
    // context's address.
    GameContext m_context;
    SpaceWorld m_world;
};

// With a limited radius a node must be reachable and nearer than the radius. At radius 50 node 1,
// 10 away, is unreachable and nodes 2 and 3 are 60 away, so nothing is picked. With the largest
// float as radius reachability is not asked and node 1 wins.
TEST_F(SpaceWorldPickTest, PickingWithARadiusIgnoresUnreachableNodes)
{
    EXPECT_EQ(m_world.NearestNode(fpVector2()), nullptr) << "empty map";
    AddNode(1, fpVector2(10.0f, 0.0f), false);
    AddNode(2, fpVector2(60.0f, 0.0f), true);
    AddNode(3, fpVector2(-60.0f, 0.0f), true);
    AddNode(4, fpVector2(500.0f, 0.0f), true);

    const struct
    {
        fpVector2 point;
        float radius;
        int32_t expected; // 0 = none
    } cases[] = {
        {fpVector2(), 100.0f, 2}, // 1 is closer but unknown; 2 and 3 tie and 2 comes first
        {fpVector2(), 50.0f, 0},
        {fpVector2(), std::numeric_limits<float>::max(), 1},
        {fpVector2(400.0f, 0.0f), 100.0f, 0}, // exactly at the radius: not below it
    };
    for (const auto& c : cases) {
        const SpaceMapNode* picked = m_world.PickNode(c.point, c.radius);
        EXPECT_EQ(picked != nullptr ? picked->id : 0, c.expected) << c.point.x << " within " << c.radius;
    }
}

// The radius of 10 misses the centres at each point, so the rectangles decide. At (150, 150) node
// 1's centre is about 212 away and node 2's about 141, so 2 wins; node 3 is nearer still, about
// 71, but unreachable. At (400, 350) the point is within node 2's height but on its right edge,
// which is left out.
TEST_F(SpaceWorldPickTest, MissedCentreFallsBackToTheDrawnCharacter)
{
    SpaceMapNode& big = AddNode(1, fpVector2(0.0f, 0.0f), true);
    big.characterBounds = fpRect(-300.0f, -300.0f, 600.0f, 600.0f);
    SpaceMapNode& near = AddNode(2, fpVector2(250.0f, 250.0f), true);
    near.characterBounds = fpRect(100.0f, 100.0f, 300.0f, 300.0f);
    SpaceMapNode& hidden = AddNode(3, fpVector2(200.0f, 200.0f), false);
    hidden.characterBounds = fpRect(100.0f, 100.0f, 300.0f, 300.0f);

    const struct
    {
        fpVector2 point;
        int32_t expected;
    } cases[] = {
        {fpVector2(150.0f, 150.0f), 2},   // in both, 2's centre is nearer; 3 is unknown
        {fpVector2(-300.0f, -300.0f), 1}, // left and top edges belong to the rectangle
        {fpVector2(299.0f, -150.0f), 1},
        {fpVector2(400.0f, 350.0f), 0}, // right edge does not
    };
    for (const auto& c : cases) {
        const SpaceMapNode* picked = m_world.PickNode(c.point, 10.0f);
        EXPECT_EQ(picked != nullptr ? picked->id : 0, c.expected) << c.point.x << ", " << c.point.y;
    }
}

} // namespace
} // namespace zov
