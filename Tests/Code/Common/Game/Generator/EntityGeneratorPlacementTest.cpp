#include "EntityGenerator.h"

#include "SpawnTestShip.h"

#include <gtest/gtest.h>

#include <vector>

namespace zov {
namespace {

// Two rooms joined through a gap in the wall stub at x = 6: room 1 (x 1-5) holds the
// entrance, room 2 (x 7-11) lies beyond; the gap cell belongs to the default room 0.
std::vector<std::string> PlacementShipRows()
{
    return {
        "WWWWWWWWWWWWW", //
        "W.....W.....W", //
        "W...........W", //
        "WWWWWWWWWWWWW", //
    };
}

std::vector<std::string> PlacementShipRooms()
{
    return {
        "0000000000000", //
        "0111110222220", //
        "0111110222220", //
        "0000000000000", //
    };
}

test::SpawnTestShip MakePlacementShip(const std::vector<test::SpawnTestRoom>& rooms, int32_t seed = 1)
{
    return test::SpawnTestShip(PlacementShipRows(), PlacementShipRooms(), rooms, {1, 2}, seed);
}

// A tall closed room: floor at the bottom row, `air` empty rows above it, one room.
test::SpawnTestShip MakeShaftShip(int32_t air)
{
    std::vector<std::string> rows = {"WWW"};
    std::vector<std::string> rooms = {"000"};
    for (int32_t i = 0; i < air; ++i) {
        rows.push_back("W.W");
        rooms.push_back("010");
    }
    rows.push_back("WWW");
    rooms.push_back("000");
    return test::SpawnTestShip(rows, rooms, {{}, {air, -1}}, {1, air});
}

TEST(EntityGeneratorAnalysis, MeasuresRoomsFromTheEntrance)
{
    test::SpawnTestShip ship = MakePlacementShip({{0, 0}, {300, -1}, {10, -1}});
    EntityGenerator::Analysis analysis;
    EntityGenerator::Analyse(*ship.map, analysis);

    ASSERT_EQ(analysis.m_rooms.size(), 3u);
    const EntityGenerator::RoomState& near = analysis.m_rooms[1];
    const EntityGenerator::RoomState& far = analysis.m_rooms[2];
    EXPECT_EQ(near.m_entry.m_tile, iVector2(1, 2));
    EXPECT_EQ(near.m_entry.m_distance, 0.0f);
    EXPECT_EQ(far.m_entry.m_tile, iVector2(7, 2));
    EXPECT_EQ(analysis.m_rooms[0].m_entry.m_tile, iVector2(6, 2));

    // Only the floor row stands; tiles come nearest first.
    const std::vector<iVector2> nearTiles = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}};
    const std::vector<iVector2> farTiles = {{7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}};
    EXPECT_EQ(near.m_reachable, nearTiles);
    EXPECT_EQ(far.m_reachable, farTiles);
    EXPECT_GT(far.m_averageDistance, near.m_averageDistance);
    EXPECT_EQ(analysis.m_roomOrder, (std::vector<int32_t>{2, 0, 1}));

    // Capacity -1 derives from the tile count: trunc(9 log10(300 / 100 + 1)) = 5, and a
    // small room still holds one; an explicit 0 stays 0.
    EXPECT_EQ(near.m_capacity, 5);
    EXPECT_EQ(far.m_capacity, 1);
    EXPECT_EQ(analysis.m_rooms[0].m_capacity, 0);
    EXPECT_EQ(analysis.m_totalCapacity, 6);

    EXPECT_EQ(analysis.m_totalRoomTiles, 310.0f);
    EXPECT_EQ(analysis.m_totalReachable, 11.0f);
    EXPECT_EQ(analysis.m_farthest, analysis.Find({11, 2})->m_distance);
    EXPECT_EQ(analysis.m_largestAverage, far.m_averageDistance);
    EXPECT_EQ(ship.map->m_rooms[1].m_floats[EntityGenerator::kReachableCountSlot], 5.0f);
    EXPECT_EQ(ship.map->m_rooms[2].m_floats[EntityGenerator::kAverageDistanceSlot], far.m_averageDistance);
}

TEST(EntityGeneratorAnalysis, BlockedTilesAreNotReachableSpawnTiles)
{
    test::SpawnTestShip ship = MakePlacementShip({{0, 0}, {300, -1}, {10, -1}});
    ship.map->AddBlockedTile({5, 2});
    ship.map->AddBlockedTile({7, 2});
    EntityGenerator::Analysis analysis;
    EntityGenerator::Analyse(*ship.map, analysis);
    EXPECT_EQ(analysis.m_rooms[1].m_reachable.size(), 4u);
    EXPECT_EQ(analysis.m_rooms[2].m_reachable.front(), iVector2(8, 2));
    // The entry tile still counts the blocked tile: it is walked through.
    EXPECT_EQ(analysis.m_rooms[2].m_entry.m_tile, iVector2(7, 2));
}

// With every reachable tile at the entrance the farthest distance is 0: depths are 0,
// so a minimum depth above 0 refuses the tile instead of comparing against NaN.
TEST(EntityGeneratorPlacement, DepthIsZeroWhenTheFarthestDistanceIsZero)
{
    struct Case
    {
        float minDepth;
        int32_t placed;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{0.5f, 0}}) {
        test::SpawnTestShip ship({"WWW", "W.W", "WWW"}, {"000", "010", "000"}, {{}, {1, -1}}, {1, 1});
        EntityGenerator::Analysis analysis;
        EntityGenerator::Analyse(*ship.map, analysis);
        ASSERT_EQ(analysis.m_farthest, 0.0f);
        EntityGenerator::Occupancy occupancy;
        std::vector<iVector2> tiles = analysis.m_rooms[1].m_reachable;
        EXPECT_EQ(EntityGenerator::SpawnInRoom(*ship.map, tiles, 1, occupancy, 1, c.minDepth,
                                               InternString("egtest_crate"), 0, -1, analysis, ship.spawnList),
                  c.placed)
            << "min depth " << c.minDepth;
    }
}

TEST(EntityGeneratorPlacement, FlyingEntitiesRiseIntoTheFreeHeight)
{
    struct Case
    {
        int32_t air;
        bool placed;
        int32_t row; // of the placed entity
    };
    // Free height 10 rises min(9, max(4, 7)) = 7 rows; 5 rises max(4, 3) = 4; a free
    // height below MinFlyHeight 4 refuses the tile.
    for (const Case& c : {Case{10, true, 10 - 7}, Case{5, true, 5 - 4}, Case{3, false, 0}}) {
        test::SpawnTestShip ship = MakeShaftShip(c.air);
        EntityGenerator::Analysis analysis;
        EntityGenerator::Analyse(*ship.map, analysis);
        ASSERT_EQ(analysis.m_rooms[1].m_reachable, std::vector<iVector2>{iVector2(1, c.air)});
        EntityGenerator::Occupancy occupancy;
        std::vector<iVector2> tiles = analysis.m_rooms[1].m_reachable;
        const int32_t placed = EntityGenerator::SpawnInRoom(
            *ship.map, tiles, 1, occupancy, 1, 0.0f, InternString("egtest_flyer"), 3, 2, analysis, ship.spawnList);
        ASSERT_EQ(placed, c.placed ? 1 : 0) << "air " << c.air;
        if (!c.placed) {
            EXPECT_TRUE(ship.spawnList.empty());
            continue;
        }
        const SpawnEntity& spawn = ship.spawnList.back();
        EXPECT_EQ(spawn.m_entity->position, fpVector2(180.0f, 60.0f * c.row + 30.0f));
        EXPECT_EQ(spawn.m_footprint.m_tile, iVector2(1, c.row));
        EXPECT_TRUE(spawn.m_generated);
        EXPECT_EQ(spawn.m_requestTag, 3);
        EXPECT_EQ(spawn.m_objectiveIndex, 2);
        // A flyer keeps the floor tile free for the next placement.
        EXPECT_EQ(tiles.size(), 1u);
    }
}

TEST(EntityGeneratorPlacement, GroundPlacementTakesTheTileAndOccupiesIt)
{
    test::SpawnTestShip ship({"WWWW", "W..W", "WWWW"}, {"0000", "0110", "0000"}, {{}, {2, -1}}, {1, 1});
    EntityGenerator::Analysis analysis;
    EntityGenerator::Analyse(*ship.map, analysis);
    EntityGenerator::Occupancy occupancy;
    std::vector<iVector2> tiles = analysis.m_rooms[1].m_reachable;
    const mapped_const_string_ref crate = InternString("egtest_crate");
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(EntityGenerator::SpawnInRoom(*ship.map, tiles, 1, occupancy, 1, 0.0f, crate, 0, -1, analysis,
                                               ship.spawnList),
                  1);
    }
    EXPECT_TRUE(tiles.empty());
    EXPECT_EQ(
        EntityGenerator::SpawnInRoom(*ship.map, tiles, 1, occupancy, 1, 0.0f, crate, 0, -1, analysis, ship.spawnList),
        0);
    // Loot refuses loot: a fresh copy of the tiles finds both taken.
    std::vector<iVector2> again = analysis.m_rooms[1].m_reachable;
    EXPECT_EQ(
        EntityGenerator::SpawnInRoom(*ship.map, again, 1, occupancy, 1, 0.0f, crate, 0, -1, analysis, ship.spawnList),
        0);
    ASSERT_EQ(ship.spawnList.size(), 2u);
    EXPECT_NE(ship.spawnList[0].m_footprint.m_tile, ship.spawnList[1].m_footprint.m_tile);
    EXPECT_EQ(ship.spawnList[0].m_entity->position.y, 120.0f);
}

TEST(EntityGeneratorPlacement, NoActorStandsOnTheEntranceTile)
{
    // Seeds draw the entrance tile first or second; either way it stays free of actors.
    for (const int32_t seed : {1, 2, 3, 4}) {
        test::SpawnTestShip ship({"WWWW", "W..W", "WWWW"}, {"0000", "0110", "0000"}, {{}, {2, -1}}, {1, 1}, seed);
        EntityGenerator::Analysis analysis;
        EntityGenerator::Analyse(*ship.map, analysis);
        EntityGenerator::Occupancy occupancy;
        std::vector<iVector2> tiles = analysis.m_rooms[1].m_reachable;
        const mapped_const_string_ref grunt = InternString("egtest_grunt");
        int32_t placed = 0;
        for (int32_t i = 0; i < 2; ++i) {
            placed += EntityGenerator::SpawnInRoom(*ship.map, tiles, 1, occupancy, 1, 0.0f, grunt, 0, -1, analysis,
                                                   ship.spawnList);
        }
        EXPECT_EQ(placed, 1) << "seed " << seed;
        ASSERT_EQ(ship.spawnList.size(), 1u);
        EXPECT_EQ(ship.spawnList[0].m_footprint.m_tile, iVector2(2, 1)) << "seed " << seed;
    }
}

TEST(EntityGeneratorPlacement, CanPlaceAtChecksSolidTilesAndConflictingLayers)
{
    test::SpawnTestShip ship = MakePlacementShip({{0, 0}, {300, -1}, {10, -1}});
    EntityGenerator::Occupancy occupancy;
    occupancy.Register(EntityGenerator::kOccupancyActor, {2, 2}, 0);
    occupancy.Register(EntityGenerator::kOccupancyLoot, {3, 2}, 1);

    PatchEntityFootprint crate;
    ComputeEntityFootprint("egtest_crate", nullptr, fpVector2(0.0f, 0.0f), crate);
    PatchEntityFootprint unbounded = crate;
    unbounded.m_box = fpRect(0.0f, 0.0f, 0.0f, 0.0f);

    struct Case
    {
        const char* what;
        const PatchEntityFootprint* data;
        iVector2 tile;
        bool expected;
    };
    const Case cases[] = {
        {"free floor", &crate, {1, 2}, true},
        {"loot beside an actor", &crate, {2, 2}, true},
        {"loot on loot", &crate, {3, 2}, false},
        {"box over the wall stub", &crate, {6, 1}, false},
        {"no bounds on loot", &unbounded, {3, 2}, true},
        {"no bounds inside a wall", &unbounded, {6, 1}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntityGenerator::CanPlaceAt(*ship.map, occupancy, *c.data, c.tile), c.expected) << c.what;
    }
}

TEST(EntityGeneratorPlacement, IsWallBehindNeedsEmptyThenSolidInsideTheLayer)
{
    test::SpawnTestShip ship = MakePlacementShip({{0, 0}, {300, -1}, {10, -1}});
    struct Case
    {
        iVector2 a;
        iVector2 b;
        bool expected;
    };
    const Case cases[] = {
        {{1, 1}, {0, 1}, true},   // empty, then the hull wall
        {{5, 1}, {6, 1}, true},   // empty, then the wall stub
        {{0, 1}, {0, 2}, false},  // a is a wall
        {{1, 1}, {2, 1}, false},  // b is empty
        {{1, 1}, {-1, 1}, false}, // b outside
        {{-1, 1}, {0, 1}, false}, // a outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntityGenerator::IsWallBehind(*ship.map, c.a, c.b), c.expected)
            << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    }
}

// Cover beside a tile is good when it stands between the tile and its room's nearest
// tile (toward the entrance), bad otherwise; bad cover alone refuses the tile.
TEST(EntityGeneratorPlacement, CanPlaceGroundWeighsCoverTowardTheEntrance)
{
    test::SpawnTestShip ship = MakePlacementShip({{0, 0}, {300, -1}, {10, -1}});
    EntityGenerator::Analysis analysis;
    EntityGenerator::Analyse(*ship.map, analysis);
    ship.AddEntity("egtest_cover", {8, 2}, 2);
    EntityGenerator::Occupancy occupancy;
    occupancy.Register(ship.spawnList[0], 0);

    PatchEntityFootprint grunt;
    ComputeEntityFootprint("egtest_grunt", nullptr, fpVector2(0.0f, 0.0f), grunt);
    // SpawnWidth 0: cover beside never matters.
    EXPECT_TRUE(EntityGenerator::CanPlaceGround(*ship.map, occupancy, grunt, {9, 2}, analysis, ship.spawnList));
    EXPECT_FALSE(EntityGenerator::CanPlaceGround(*ship.map, occupancy, grunt, {8, 1}, analysis, ship.spawnList))
        << "a tile the path tree did not reach as floor";
    EXPECT_FALSE(EntityGenerator::CanPlaceGround(*ship.map, occupancy, grunt, {8, 2}, analysis, ship.spawnList))
        << "actors refuse cover";

    GameObjectDefinition wide = *grunt.m_definition;
    wide.m_spawnWidth = 1;
    PatchEntityFootprint wideGrunt = grunt;
    wideGrunt.m_definition = &wide;
    // Room 2's nearest tile is (7, 2): cover at 8 lies toward it from 9, away from it from 7.
    EXPECT_TRUE(EntityGenerator::CanPlaceGround(*ship.map, occupancy, wideGrunt, {9, 2}, analysis, ship.spawnList));
    EXPECT_FALSE(EntityGenerator::CanPlaceGround(*ship.map, occupancy, wideGrunt, {7, 2}, analysis, ship.spawnList));
}

} // namespace
} // namespace zov
