#include "ActorTestShip.h"

#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "NavigationFlags.h"
#include "PathTree.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zov {
namespace {

using test::ActorTestShip;

// A walker that may run, and one that walks only (no flying) and must keep out of
// the enemy's way.
void LoadActorPathsDefinitions()
{
    test::LoadActorTestShipDefinitions();
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        static pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>paths_runner</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><ActionsPerTurn>2</ActionsPerTurn>
                <WalkDistance>2</WalkDistance><RunDistance>3</RunDistance><JumpHeight>4</JumpHeight></Actor>
            <Actor><Name>paths_shy</Name><Faction>rangers</Faction><HitPoints>5</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox><PathBlock>enemy|air</PathBlock>
                <WalkDistance>4</WalkDistance><JumpHeight>4</JumpHeight></Actor>
        </ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "paths_actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

class ActorPathsTest : public ::testing::Test
{
protected:
    ActorPathsTest() { LoadActorPathsDefinitions(); }

    ActorMovementSimulator& Movement() { return mission.simulator.GetActorSimulator().GetMovement(); }
    const ActorTestShip& Ship() { return mission.fixture; }
    static iVector2 Tile(const iVector2& cell) { return ActorTestShip::Tile(cell); }

    test::ActorTestShipMission mission;
};

TEST_F(ActorPathsTest, PathLengthCountsEdgesAndIgnoresEnemies)
{
    Actor& shy = mission.fixture.SpawnActor(mission.simulator, "paths_shy", {3, 6});
    // An enemy mark on the way would stop a walk, not the AI's distance.
    mission.fixture.Node({5, 6})->m_dynamicFlags |= NavigationFlags::kEnemy;
    struct Case
    {
        iVector2 from;
        iVector2 to;
        int32_t length;
    };
    const Case cases[] = {
        {{3, 6}, {3, 6}, 0}, {{3, 6}, {6, 6}, 3}, {{3, 6}, {0, 6}, -1}, // the wall has no node
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Movement().GetPathLength(shy, Tile(c.from), Tile(c.to)), c.length)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
    // Up the ladder and along the deck reaches the door.
    EXPECT_GT(Movement().GetPathLength(shy, Tile({1, 6}), Tile(ActorTestShip::kDoorCell)), 4);
}

TEST_F(ActorPathsTest, TileOnPathSpansFromTheSourceUpToTheEnd)
{
    // A hand-made edge from column 3 to column 5 on row 0.
    GraphNode from;
    GraphNode to;
    from.m_tile = {3, 0};
    to.m_tile = {5, 0};
    from.m_edges.push_back(PathEdge{&from, &to, 0, 0});
    PathTree::Entry step;
    step.m_node = &to;
    step.m_backLink = {&from.m_edges, 0};
    const std::vector<PathTree::Entry> steps = {step};
    struct Case
    {
        iVector2 tile;
        bool onPath;
    };
    const Case cases[] = {{{3, 0}, true}, {{4, 0}, true}, {{5, 0}, false}, {{2, 0}, false}, {{4, 1}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ActorMovementSimulator::IsTileOnPath(steps, c.tile), c.onPath) << c.tile.x << "," << c.tile.y;
    }
    // The start entry has no edge and covers nothing.
    PathTree::Entry start;
    start.m_node = &from;
    EXPECT_FALSE(ActorMovementSimulator::IsTileOnPath({start}, {3, 0}));
}

TEST_F(ActorPathsTest, AnUnchangedRangeRequestKeepsTheTree)
{
    Actor& captain = *mission.fixture.captain;
    captain.m_movementLeft = 4.0f;
    captain.m_actionsLeft = 1;
    int changes = 0;
    auto connection = mission.World().MoveRangeChanged.Connect([&] { ++changes; });
    Movement().UpdateMoveRange(captain);
    const PathTreePtr first = mission.World().m_walkRange;
    ASSERT_NE(first, nullptr);
    // The door beyond the range is listed.
    const std::vector<iVector2> kept = Movement().GetExtraPathTiles();
    EXPECT_EQ(kept, (std::vector<iVector2>{Tile(ActorTestShip::kDoorCell)}));

    Movement().UpdateMoveRange(captain);
    EXPECT_EQ(mission.World().m_walkRange, first);
    EXPECT_EQ(Movement().GetExtraPathTiles(), kept);
    EXPECT_EQ(changes, 1);

    // A changed budget or an invalidation rebuilds and empties the interaction tiles.
    captain.m_movementLeft = 3.0f;
    Movement().UpdateMoveRange(captain);
    EXPECT_NE(mission.World().m_walkRange, first);
    EXPECT_TRUE(Movement().GetExtraPathTiles().empty());
    const PathTreePtr second = mission.World().m_walkRange;
    Movement().Invalidate();
    Movement().UpdateMoveRange(captain);
    EXPECT_NE(mission.World().m_walkRange, second);
    EXPECT_FALSE(Movement().IsRangeDirty());
    EXPECT_EQ(changes, 3);
}

TEST_F(ActorPathsTest, RunBudgetDecidesWhichEntriesNeedRunning)
{
    Actor& runner = mission.fixture.SpawnActor(mission.simulator, "paths_runner", {4, 6});
    struct Case
    {
        const char* name;
        float movement;
        int32_t actions;
        bool suppressRun;
        float budget;
    };
    const Case cases[] = {
        {"walk and run", 2.0f, 1, false, 5.0f},  {"no action left: no run", 2.0f, 0, false, 2.0f},
        {"run suppressed", 2.0f, 1, true, 2.0f}, {"only running", 0.0f, 1, false, 3.0f},
        {"nothing left", 0.0f, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        runner.m_movementLeft = c.movement;
        runner.m_actionsLeft = c.actions;
        mission.World().m_suppressedActions.clear();
        if (c.suppressRun) {
            mission.World().m_suppressedActions.insert("run");
        }
        Movement().Invalidate();
        Movement().UpdateMoveRange(runner);
        const PathTreePtr tree = mission.World().m_walkRange;
        ASSERT_NE(tree, nullptr) << c.name;
        EXPECT_EQ(tree->GetRequest().m_budget, c.budget) << c.name;
        for (const PathTree::Entry& entry : tree->GetEntries()) {
            const bool running = (entry.m_rangeFlags & ActorMovementSimulator::kRangeNeedsRunning) != 0;
            const bool expected = c.budget != 0.0f && (c.movement == 0.0f || entry.m_cost > c.movement);
            EXPECT_EQ(running, expected) << c.name << " at cost " << entry.m_cost;
        }
    }
}

TEST_F(ActorPathsTest, RangeMarksOccupiedTilesAndTilesBesideEnemies)
{
    Actor& captain = *mission.fixture.captain;
    // Walk the captain up to the enemy's side of the floor.
    captain.m_currentNode = mission.fixture.Node({8, 6});
    captain.m_physics.SetPosition(captain.GetTilePosition(Tile({8, 6})));
    captain.m_movementLeft = 6.0f;
    captain.m_actionsLeft = 0;
    Movement().Invalidate();
    Movement().UpdateMoveRange(captain);
    const PathTree& tree = *mission.World().m_walkRange;
    PathTree::Entry enemyTile;
    ASSERT_TRUE(tree.GetPathToTile(Tile(ActorTestShip::kEnemyCell), enemyTile));
    EXPECT_NE(enemyTile.m_rangeFlags & ActorMovementSimulator::kRangeNoWalkTarget, 0u);
    // Nothing lies beyond the enemy toward the wall that costs more, so it is a dead end.
    EXPECT_NE(enemyTile.m_rangeFlags & ActorMovementSimulator::kRangeDeadEnd, 0u);
    PathTree::Entry beside;
    ASSERT_TRUE(tree.GetPathToTile(Tile(ActorTestShip::kStepCell), beside));
    EXPECT_NE(beside.m_rangeFlags & ActorMovementSimulator::kRangeNextToEnemy, 0u);
    PathTree::Entry own;
    ASSERT_TRUE(tree.GetPathToTile(Tile({8, 6}), own));
    EXPECT_EQ(own.m_rangeFlags & ActorMovementSimulator::kRangeNoWalkTarget, 0u);

    // No path is handed out to the occupied tile; a free tile gets its steps.
    Path out;
    out.m_cost = 42.0f;
    Movement().GetPathFromRange(Tile(ActorTestShip::kEnemyCell), out);
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(out.m_cost, 42.0f);
    Movement().GetPathFromRange(Tile({6, 6}), out);
    EXPECT_EQ(out.m_nodes.size(), 2u);
    EXPECT_EQ(out.m_nodes.front().m_node->m_tile, Tile({6, 6}));
}

TEST_F(ActorPathsTest, AnActorBetweenNodesAskedForItsOwnTileGetsOnlyItsEdge)
{
    Actor& captain = *mission.fixture.captain;
    captain.m_pathCursor = mission.fixture.Edge(ActorTestShip::kCaptainCell, {2, 6});
    test::WorldRecordAccess::Movement(captain).m_edgeTime = 0.1f;
    PathRequest request;
    request.m_start = Tile(ActorTestShip::kCaptainCell);
    request.m_goal = request.m_start;
    request.m_budget = 10.0f;
    Path out;
    Movement().FindPath(captain, request, out);
    ASSERT_EQ(out.m_edges.size(), 1u);
    EXPECT_EQ(out.m_edges[0], captain.m_pathCursor);

    // Planned back against the walk, the path is the reverse edge alone.
    Path planned;
    Movement().PlanPathTo(captain, Tile(ActorTestShip::kCaptainCell), {-1, 0}, planned);
    ASSERT_EQ(planned.m_edges.size(), 1u);
    EXPECT_EQ(planned.m_edges[0], mission.fixture.Edge({2, 6}, ActorTestShip::kCaptainCell));
    // Planned on with the walk, the walked edge is the next step of a longer path.
    Movement().PlanPathTo(captain, Tile({4, 6}), {1, 0}, planned);
    ASSERT_FALSE(planned.m_edges.empty());
    EXPECT_EQ(planned.m_edges.back(), captain.m_pathCursor);
}

TEST_F(ActorPathsTest, RoamStepAppendsTwoEdgesWalkingTheFirstFirst)
{
    Actor& captain = *mission.fixture.captain;
    Movement().AppendRoamStep(captain, {1, 0});
    ASSERT_EQ(captain.m_path.m_edges.size(), 2u);
    EXPECT_EQ(captain.m_path.m_edges.back(), mission.fixture.Edge(ActorTestShip::kCaptainCell, {2, 6}));
    EXPECT_EQ(captain.m_path.m_edges.front(), mission.fixture.Edge({2, 6}, {3, 6}));
    // Into the wall there is no edge.
    captain.m_path.Clear();
    Movement().AppendRoamStep(captain, {-1, 0});
    EXPECT_TRUE(captain.m_path.IsEmpty());
}

TEST_F(ActorPathsTest, ReachableTilesAndUseTiles)
{
    Actor& shy = mission.fixture.SpawnActor(mission.simulator, "paths_shy", {4, 6});
    for (GraphNode& node : mission.fixture.ship->GetGraph().GetNodes()) {
        node.m_dynamicFlags &= ~NavigationFlags::kFogOfWar;
    }
    std::vector<iVector2> tiles;
    Movement().GetReachableTiles(shy, Tile({4, 6}), tiles, 1.0f, 2.0f);
    // Its own tile costs nothing; the far tiles cost too much.
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Tile({4, 6})), 0);
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Tile({5, 6})), 1);
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Tile({6, 6})), 1);
    EXPECT_EQ(std::count(tiles.begin(), tiles.end(), Tile({7, 6})), 0);
    // The search stays out of the fog.
    mission.fixture.Node({3, 6})->m_dynamicFlags |= NavigationFlags::kFogOfWar;
    mission.fixture.Node({5, 6})->m_dynamicFlags |= NavigationFlags::kFogOfWar;
    tiles.clear();
    Movement().GetReachableTiles(shy, Tile({4, 6}), tiles, 0.0f, 2.0f);
    EXPECT_TRUE(tiles.empty());

    // A door on the deck is used from the deck beside it.
    const std::vector<iVector2> use = Movement().GetUseTiles(*mission.fixture.door);
    EXPECT_EQ(std::count(use.begin(), use.end(), Tile({4, 2})), 1);
    EXPECT_EQ(std::count(use.begin(), use.end(), Tile(ActorTestShip::kDeckEndCell)), 1);
}

// The range lists what the interaction rules let the actor use, with the tile to use it
// from: a crate from its own tile, the closed door from the deck before it. A crate the
// rules refuse is left out.
TEST_F(ActorPathsTest, RangeListsOnlyObjectsTheRulesLetTheActorUse)
{
    Actor& captain = *mission.fixture.captain;
    captain.m_movementLeft = 12.0f;
    const uint32_t usable = mission.fixture.PlaceObject(mission.simulator, "ats_crate", {3, 6}).m_id;
    GameObject& refused = mission.fixture.PlaceObject(mission.simulator, "ats_crate", {4, 6});
    refused.m_activation.enabled = false;
    Movement().Invalidate();
    Movement().UpdateMoveRange(captain);
    ASSERT_NE(mission.World().m_walkRange, nullptr);

    const PathTree& range = *mission.World().m_walkRange;
    struct Case
    {
        const char* name;
        iVector2 cell;
        uint32_t objectId; // 0: nothing listed
        iVector2 useCell;
    };
    const Case cases[] = {
        {"crate", {3, 6}, usable, {3, 6}},
        {"refused crate", {4, 6}, 0, {}},
        {"closed door", ActorTestShip::kDoorCell, mission.fixture.door->m_id, {4, 2}},
    };
    for (const Case& c : cases) {
        const PathTree::Entry* entry = range.FindEntry(mission.fixture.Node(c.cell));
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ((entry->m_rangeFlags & ActorMovementSimulator::kRangeHasInteractions) != 0, c.objectId != 0)
            << c.name;
        if (c.objectId == 0) {
            EXPECT_TRUE(entry->m_interactions.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(entry->m_interactions.size(), 1u) << c.name;
        EXPECT_EQ(entry->m_interactions[0].m_objectId, c.objectId) << c.name;
        EXPECT_EQ(entry->m_interactions[0].m_tile, Tile(c.useCell)) << c.name;
    }
}

// Each world keeps its own scratch storage: queries of a second world in between leave
// the first one's results as they were.
TEST_F(ActorPathsTest, TwoWorldsDoNotShareScratchStorage)
{
    test::ActorTestShipMission other;
    ActorMovementSimulator& otherMovement = other.simulator.GetActorSimulator().GetMovement();
    const std::vector<iVector2> first = Movement().GetUseTiles(*mission.fixture.door);
    const int32_t length = Movement().GetPathLength(*mission.fixture.captain, Tile({1, 6}), Tile({6, 6}));
    EXPECT_EQ(otherMovement.GetPathLength(*other.fixture.captain, Tile({1, 6}), Tile({3, 6})), 2);
    (void)otherMovement.GetUseTiles(*other.fixture.door);
    EXPECT_EQ(Movement().GetUseTiles(*mission.fixture.door), first);
    EXPECT_EQ(length, 5);
}

} // namespace
} // namespace zov
