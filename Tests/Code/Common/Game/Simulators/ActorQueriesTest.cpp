/*
 * Checks how the actor simulator answers questions about tiles and neighbours: whether an actor
 * can be sent to a tile, who is found there, who stands beside it, what a move costs and what
 * answers an interaction. Positions are given as ship cells and turned into tiles before each
 * call. The tests call the simulator's methods directly and run no update, so a path handed out by
 * MoveActorTo is never walked and stays readable on the actor.
 */
#include "ActorTestShip.h"

#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"

#include <gtest/gtest.h>

namespace zov {
namespace {

using test::ActorTestShip;

// Adds the one actor these tests need beyond the ship's own definitions. loadedIn holds the table
// generation the entry was loaded into and is written only after the load, so repeated calls skip
// the work until StillLoaded reports that generation gone.
void LoadActorQueriesDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>queries_plodder</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><CanSprint>false</CanSprint>
                <WalkDistance>2</WalkDistance><RunDistance>3</RunDistance></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "queries_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ActorQueriesTest : public ::testing::Test
{
protected:
    // The mission member is built before this body runs, so the extra actor is not in the table
    // while the ship is set up. It only has to be there before a test spawns it.
    ActorQueriesTest() { LoadActorQueriesDefinitions(); }

    ActorSimulator& Actors() { return mission.simulator.GetActorSimulator(); }
    static iVector2 Tile(const iVector2& cell) { return ActorTestShip::Tile(cell); }

    test::ActorTestShipMission mission;
};

// The calls build on each other. A refused move leaves the path empty, so the path seen after the
// forced move can only come from that move.
TEST_F(ActorQueriesTest, MoveActorToRefusesOccupiedTilesUnlessForced)
{
    Actor& captain = *mission.fixture.captain;
    // Its own tile: nothing to walk, and that is success.
    EXPECT_TRUE(Actors().MoveActorTo(captain, Tile(ActorTestShip::kCaptainCell), false));
    EXPECT_TRUE(captain.m_path.IsEmpty());

    const iVector2 enemyTile = Tile(ActorTestShip::kEnemyCell);
    EXPECT_FALSE(Actors().MoveActorTo(captain, enemyTile, false));
    EXPECT_TRUE(captain.m_path.IsEmpty());
    EXPECT_TRUE(Actors().MoveActorTo(captain, enemyTile, true));
    ASSERT_FALSE(captain.m_path.IsEmpty());
    // The path keeps its destination at the front, so the first node is where the walk ends, not
    // the next step.
    EXPECT_EQ(captain.m_path.m_nodes.front().m_node->m_tile, enemyTile);
    EXPECT_TRUE(captain.m_poseRefresh);

    // A wall tile has no path; an actor off the graph cannot be sent anywhere.
    EXPECT_FALSE(Actors().MoveActorTo(captain, Tile({0, 6}), false));
    // Other tests spawn actors on {3, 6}, so the refusal below comes from the missing start node
    // and not from the target.
    captain.m_currentNode = nullptr;
    EXPECT_FALSE(Actors().MoveActorTo(captain, Tile({3, 6}), false));
}

// The captain has a path but has not taken a step. The second argument of FindActorAtTile names an
// actor to leave out: with the captain left out, the same target gives null.
TEST_F(ActorQueriesTest, AWalkingActorIsFoundOnItsDestination)
{
    Actor& captain = *mission.fixture.captain;
    const iVector2 target = Tile({4, 6});
    ASSERT_TRUE(Actors().MoveActorTo(captain, target, false));
    EXPECT_EQ(Actors().FindActorAtTile(target, nullptr, false), &captain);
    EXPECT_EQ(Actors().FindActorAtTile(target, &captain, false), nullptr);
    // Its body still stands on its tile, but a walker counts only where it goes.
    EXPECT_EQ(Actors().FindActorAtTile(Tile(ActorTestShip::kCaptainCell), nullptr, false), nullptr);
    EXPECT_EQ(Actors().GetPathHeadTile(captain), target);
    EXPECT_FALSE(Actors().IsSettled());
    // A second actor may not be sent where the first is going.
    Actor& other = mission.fixture.SpawnActor(mission.simulator, "ats_captain", {3, 6});
    EXPECT_FALSE(Actors().MoveActorTo(other, target, false));

    Actors().GetMovement().StopMovement(captain);
    // Stopping drops the path without moving the body, so the head tile falls back from {4, 6} to
    // the captain's own cell.
    EXPECT_EQ(Actors().GetPathHeadTile(captain), Tile(ActorTestShip::kCaptainCell));
    EXPECT_TRUE(Actors().IsSettled());
}

// The captain never moves here, so the answer depends on the tile passed in and not on where the
// asker stands. Exactly one column of distance counts, also one row off: {1, 1} is adjacent, while
// {0, 1} and {-2, 0} are not.
TEST_F(ActorQueriesTest, AdjacentMeansOneColumnAsideNeverStraightAboveOrBelow)
{
    const Actor& captain = *mission.fixture.captain;
    const iVector2 enemyTile = Tile(ActorTestShip::kEnemyCell);
    struct Case
    {
        iVector2 offset; // of the asked tile from the enemy
        bool adjacent;
    };
    const Case cases[] = {
        {{-1, 0}, true},  {{1, 0}, true},  {{-1, -1}, true}, {{1, 1}, true},
        {{0, -1}, false}, {{0, 1}, false}, {{0, 0}, false},  {{-2, 0}, false},
    };
    std::vector<uint32_t> ids;
    for (const Case& c : cases) {
        // The list is shared by the cases and not emptied between them, so the call itself has to
        // clear it. Otherwise the ids of the fourth case would still be there in the fifth, which
        // expects none.
        Actors().CollectAdjacentActors(captain, enemyTile + c.offset, true, ids);
        EXPECT_EQ(!ids.empty(), c.adjacent) << c.offset.x << "," << c.offset.y;
        EXPECT_EQ(Actors().HasAdjacentActors(captain, enemyTile + c.offset, true), c.adjacent);
    }
    Actors().CollectAdjacentActors(captain, enemyTile + iVector2(-1, 0), true, ids);
    EXPECT_EQ(ids, std::vector<uint32_t>{mission.fixture.enemy->m_id});
    // The captain's own side is never counted.
    EXPECT_FALSE(Actors().HasAdjacentActors(captain, Tile({2, 6}), true));
}

// Going beyond the movement left is a sprint and costs one action, but never takes the count below
// 0. An actor that cannot sprint pays no action for the same distance.
TEST_F(ActorQueriesTest, SpendMovementCostsASprinterItsActions)
{
    Actor& plodder = mission.fixture.SpawnActor(mission.simulator, "queries_plodder", {4, 6});
    Actor& sprinter = *mission.fixture.captain;
    struct Case
    {
        const char* name;
        Actor* actor;
        int32_t actions;
        float distance;
        int32_t actionsAfter;
    };
    const Case cases[] = {
        {"sprint with one action left", &sprinter, 1, 3.0f, 0},
        {"walk within the movement", &sprinter, 1, 2.0f, 1},
        {"sprint with no action left", &sprinter, 0, 3.0f, 0},
        {"cannot sprint", &plodder, 1, 3.0f, 1},
    };
    for (const Case& c : cases) {
        c.actor->m_actionsLeft = c.actions;
        // With 2 of movement, a distance of 2 uses it up exactly and is still a walk, while 3 goes
        // 1 beyond. What is left stops at 0 then, not at -1.
        c.actor->m_movementLeft = 2.0f;
        Actors().SpendMovement(*c.actor, c.distance);
        EXPECT_EQ(c.actor->m_actionsLeft, c.actionsAfter) << c.name;
        EXPECT_EQ(c.actor->m_movementLeft, 0.0f) << c.name;
    }
}

TEST_F(ActorQueriesTest, LookupsByNameAndDamage)
{
    EXPECT_EQ(Actors().FindActorByDefinitionName("ats_enemy"), mission.fixture.enemy);
    EXPECT_EQ(Actors().FindActorByDefinitionName("nobody"), nullptr);

    Actor& enemy = *mission.fixture.enemy;
    // The enemy starts inactive, so only the hit can activate it. The same hit is given twice and
    // only the block flag differs.
    enemy.m_activated = false;
    enemy.m_blockAlert = true;
    Actors().OnActorDamaged(enemy, 2);
    EXPECT_FALSE(enemy.m_activated);
    enemy.m_blockAlert = false;
    Actors().OnActorDamaged(enemy, 2);
    EXPECT_TRUE(enemy.m_activated);

    // The door is a target for the kinds of use it answers to; no kind of use finds it
    // for an id that names no actor.
    const iVector2 doorTile = Tile(ActorTestShip::kDoorCell);
    EXPECT_EQ(Actors().FindInteractionTarget(doorTile, mission.fixture.captain->m_id, 11), mission.fixture.door);
    EXPECT_EQ(Actors().FindInteractionTarget(doorTile, mission.fixture.captain->m_id, 4), nullptr);
    EXPECT_EQ(Actors().FindInteractionTarget(doorTile, 0, 11), nullptr);
}

} // namespace
} // namespace zov
