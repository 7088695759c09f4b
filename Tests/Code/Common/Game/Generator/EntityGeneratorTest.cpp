/*
 * Runs the generator on a small two-room ship, and its thinning step on its own, then checks what
 * became of the spawn list. Each test builds a fresh ship, adds level entities where it needs
 * them, fills in a definition or mission requests, and calls Generate or SelectSpawns. Level
 * entities go in first, so their list indices stay known afterwards. Thinned entities remain in
 * the list with m_removed set, which is why the tests count flags as well as entries. Many checks
 * loop over seeds because placement is random.
 */
#include "EntityGenerator.h"

#include "GeneratorDefinition.h"
#include "LogCapture.h"
#include "SpawnTestShip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zov {
namespace {

// Room 1 (x 1-5, the entrance at its left end) and room 2 (x 7-11) joined through the
// gap at x = 6, which belongs to the default room 0.
test::SpawnTestShip MakeGeneratorShip(const std::vector<test::SpawnTestRoom>& rooms, int32_t seed = 1)
{
    // The second drawing gives each cell's room number, an index into `rooms`, so both drawings
    // must keep the same shape. Tile counts come from `rooms` and not from the drawing: room 1
    // shows ten cells but the tests call it 300 tiles, which sets its capacity and budget share.
    // The entrance is tile (1, 2), on the floor row.
    return test::SpawnTestShip(
        {
            "WWWWWWWWWWWWW", //
            "W.....W.....W", //
            "W...........W", //
            "WWWWWWWWWWWWW", //
        },
        {
            "0000000000000", //
            "0111110222220", //
            "0111110222220", //
            "0000000000000", //
        },
        rooms, {1, 2}, seed);
}

// `min` is the count placed whatever the budget. A `max` of 0 does not mean none: the budget test
// below gets three grunts with it.
SpawnEntryList::Entry EnemyEntry(const char* name, int32_t min, int32_t max)
{
    SpawnEntryList::Entry entry;
    entry.m_name = InternString(name);
    entry.m_min = min;
    entry.m_max = max;
    return entry;
}

int32_t CountInRoom(const std::vector<const SpawnEntity*>& spawns, int32_t room)
{
    return static_cast<int32_t>(std::count_if(spawns.begin(), spawns.end(),
                                              [room](const SpawnEntity* spawn) { return spawn->m_roomId == room; }));
}

TEST(EntityGenerator, AnEntranceThatReachesNoFloorChangesNothing)
{
    test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
    // The path search starts from this tile, so a solid one leaves no floor reached in either
    // room.
    ship.map->m_originTile = {0, 0}; // inside the hull wall
    ship.AddEntity("egtest_boss", {3, 2}, 1);
    GeneratorDefinition definition;
    definition.m_pickups = InternString("egtest_pickup");
    definition.m_lootTier = 1.0f;
    // Pickups and a guaranteed minimum of two grunts are both asked for, so an unchanged list
    // shows that Generate stops before any of its stages.
    definition.m_enemySpawn.m_entries = {EnemyEntry("egtest_grunt", 2, 0)};

    EntityGenerator::Generate(1.0f, *ship.map, definition, {}, ship.spawnList);
    ASSERT_EQ(ship.spawnList.size(), 1u);
    EXPECT_FALSE(ship.spawnList[0].m_removed) << "not even the costed preplaced enemy is taken out";
}

// Budget (BaseUnits + tiles x ShipSizeScale) x EnemySpawnMultiplier, split by tile count:
// room 1 of 300 tiles gets 2.5 x 300 / 310 = 2.42, room 2 0.08; what a room leaves over
// carries to the next. A guaranteed minimum is placed whatever the budget.
TEST(EntityGenerator, EnemiesFollowBudgetsAndGuaranteedMinimums)
{
    struct Case
    {
        const char* what;
        float baseUnits;
        float multiplier;
        int32_t min;
        int32_t expected;
    };
    // At one unit per grunt, the second case gives room 1 3.75 x 300 / 310 = 3.63 units and room 2
    // 0.12. Three grunts are bought, and the 0.75 left in total is less than the price of a
    // fourth. The last two cases differ only in the minimum, so the two grunts there owe nothing
    // to the budget.
    const Case cases[] = {
        {"2.5 buys two grunts in room 1, and 0.42 + 0.08 carried buys none in room 2", 2.5f, 1.0f, 0, 2},
        {"the difficulty scales the budget to 3.75", 2.5f, 1.5f, 0, 3},
        {"no budget", 0.0f, 1.0f, 0, 0},
        {"no budget, two guaranteed", 0.0f, 1.0f, 2, 2},
    };
    for (const Case& c : cases) {
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
        GeneratorDefinition definition;
        definition.m_enemySpawn.m_entries = {EnemyEntry("egtest_grunt", c.min, 0)};
        // The ship size scale keeps its default, and the expected counts rest on the budget being
        // just base units times multiplier.
        definition.m_enemyBaseUnits = c.baseUnits;
        EntityGenerator::Generate(c.multiplier, *ship.map, definition, {}, ship.spawnList);
        const std::vector<const SpawnEntity*> grunts = ship.Generated("egtest_grunt");
        EXPECT_EQ(static_cast<int32_t>(grunts.size()), c.expected) << c.what;
        for (const SpawnEntity* grunt : grunts) {
            EXPECT_NE(grunt->m_roomId, 0) << c.what << ": the default room has capacity 0";
        }
    }
}

// front_facing actors face the entry tile of their room: +1 at or left of it, -1 right.
TEST(EntityGenerator, ActorsFaceTheirRoomsEntryTile)
{
    test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
    GeneratorDefinition definition;
    definition.m_enemySpawn.m_entries = {EnemyEntry("egtest_grunt", 0, 0)};
    // Room 1's share is 9.68 units, more than its derived capacity of 5 grunts can use, so there
    // are plenty of actors to check.
    definition.m_enemyBaseUnits = 10.0f;
    EntityGenerator::Generate(1.0f, *ship.map, definition, {}, ship.spawnList);
    const std::vector<const SpawnEntity*> grunts = ship.Generated("egtest_grunt");
    // Without a grunt the loop below would pass without checking anything.
    ASSERT_FALSE(grunts.empty());
    for (const SpawnEntity* grunt : grunts) {
        // Room 2 is entered at x = 7, just past the gap. A grunt there on tile 9 faces left (-1),
        // while one on tile 7 itself keeps +1.
        const int32_t entryX = grunt->m_roomId == 1 ? 1 : 7;
        EXPECT_EQ(grunt->m_scale.x, grunt->m_footprint.m_tile.x > entryX ? -1.0f : 1.0f);
    }
}

TEST(EntityGenerator, ForbidAllRoomGetsNothingAndLosesItsCostedEnemies)
{
    for (int32_t seed = 1; seed <= 5; ++seed) {
        // Room 2 has an explicit capacity of 3, where its ten tiles would derive only 1, so
        // enemies have somewhere to go while room 1 is closed.
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1, RoomInfo::kForbidAll}, {10, 3}}, seed);
        ship.AddEntity("egtest_boss", {3, 2}, 1);
        GeneratorDefinition definition;
        definition.m_pickups = InternString("egtest_pickup");
        definition.m_lootTier = 1.0f;
        // Every source of spawns is switched on (pickups, guaranteed and bought enemies, bonus
        // enemies, a mission request), so the ban on room 1 has to hold against each of them.
        definition.m_enemySpawn.m_entries = {EnemyEntry("egtest_grunt", 1, 0)};
        definition.m_enemyBaseUnits = 20.0f;
        definition.m_bonusSpawn.m_entries = {EnemyEntry("egtest_grunt", 0, 1)};
        definition.m_bonusBaseUnits = 20.0f;
        MissionSpawnRequests requests;
        // The fields are entity name, request tag, count and objective index: two consoles with
        // tag 4 for objective 0.
        requests.m_entries.push_back({InternString("egtest_console"), 4, 2, 0});

        EntityGenerator::Generate(1.0f, *ship.map, definition, requests, ship.spawnList);
        // The boss is flagged and not erased, so it is still entry 0 after new spawns are
        // appended.
        EXPECT_TRUE(ship.spawnList[0].m_removed) << "seed " << seed;
        const std::vector<const SpawnEntity*> generated = ship.Generated();
        // Makes the zero count for room 1 meaningful, as an empty list would pass it too.
        EXPECT_FALSE(generated.empty());
        EXPECT_EQ(CountInRoom(generated, 1), 0) << "seed " << seed;
        // Closing a room moves the requested consoles elsewhere and does not reduce their number.
        EXPECT_EQ(ship.Generated("egtest_console").size(), 2u) << "seed " << seed;
    }
}

// Rooms with forbidden objectives (or locked doors) take pickups but no mission spawns.
TEST(EntityGenerator, ForbiddenObjectivesKeepMissionSpawnsOutButNotPickups)
{
    // Summed over all seeds because one ship gets only two or three crates, and they may all land
    // outside room 2.
    int32_t pickupsInForbiddenRoom = 0;
    for (int32_t seed = 1; seed <= 10; ++seed) {
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1, RoomInfo::kForbidObjectives}}, seed);
        GeneratorDefinition definition;
        definition.m_pickups = InternString("egtest_pickup");
        definition.m_lootTier = 1.0f;
        MissionSpawnRequests requests;
        requests.m_entries.push_back({InternString("egtest_console"), 4, 3, 1});
        EntityGenerator::Generate(1.0f, *ship.map, definition, requests, ship.spawnList);

        const std::vector<const SpawnEntity*> consoles = ship.Generated("egtest_console");
        // All three are still placed, so the ban on room 2 costs the mission nothing.
        EXPECT_EQ(consoles.size(), 3u) << "seed " << seed;
        EXPECT_EQ(CountInRoom(consoles, 2), 0) << "seed " << seed;
        for (const SpawnEntity* console : consoles) {
            EXPECT_EQ(console->m_requestTag, 4);
            EXPECT_EQ(console->m_objectiveIndex, 1);
        }
        pickupsInForbiddenRoom += CountInRoom(ship.Generated("egtest_crate"), 2);
    }
    EXPECT_GT(pickupsInForbiddenRoom, 0);
}

TEST(EntityGenerator, MissionRequestsTakeMatchingLevelEntitiesFirst)
{
    test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
    // This console is entry 0 and can serve one of the two that the mission asks for.
    ship.AddEntity("egtest_console", {9, 2}, 2);
    MissionSpawnRequests requests;
    requests.m_entries.push_back({InternString("egtest_console"), 7, 2, 0});
    // An unknown name ends the list: the entry after it is never read.
    requests.m_entries.push_back({InternString("egtest_no_such_thing"), 1, 1, 1});
    // A valid name, so the missing crate below can only come from the list ending at the unknown
    // one before it.
    requests.m_entries.push_back({InternString("egtest_crate"), 1, 1, 2});
    // The default definition adds no pickups or enemies, so whatever is generated comes from the
    // requests.
    EntityGenerator::Generate(1.0f, *ship.map, GeneratorDefinition(), requests, ship.spawnList);

    // Taking over a level entity marks it as generated and gives it the request's tag. That is why
    // Generated() below returns it along with the one new console.
    EXPECT_TRUE(ship.spawnList[0].m_generated);
    EXPECT_EQ(ship.spawnList[0].m_requestTag, 7);
    EXPECT_EQ(ship.Generated("egtest_console").size(), 2u) << "the level's console and one new one";
    EXPECT_TRUE(ship.Generated("egtest_crate").empty());
}

// Pickups: (DensityConstant 0.25 x 11 reachable tiles) = 2.75 gives 2 or 3 crates. A
// LootTier of 0 or below would take log10 of it: no pickups, and a warning.
TEST(EntityGenerator, PickupsNeedAPositiveLootTier)
{
    struct Case
    {
        float tier;
        bool placed;
    };
    // Tiers 1 and 2.5 expect the same count, so the tier does not affect how many crates appear. 0
    // and -1 cover both sides of the log10 limit.
    for (const Case& c : {Case{1.0f, true}, Case{2.5f, true}, Case{0.0f, false}, Case{-1.0f, false}}) {
        // A new capture for each case, made before Generate runs, keeps one case's warning from
        // counting for the next.
        test::LogCapture log;
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
        GeneratorDefinition definition;
        definition.m_name = "egtest_generator";
        definition.m_pickups = InternString("egtest_pickup");
        definition.m_lootTier = c.tier;
        EntityGenerator::Generate(1.0f, *ship.map, definition, {}, ship.spawnList);
        const size_t crates = ship.Generated("egtest_crate").size();
        // One line has to name both the generator and the field, so an unrelated warning does not
        // count.
        const bool warned = std::any_of(log.m_lines.begin(), log.m_lines.end(), [](const std::string& line) {
            return line.find("egtest_generator") != std::string::npos && line.find("LootTier") != std::string::npos;
        });
        if (c.placed) {
            EXPECT_TRUE(crates == 2 || crates == 3) << "tier " << c.tier << ": " << crates;
            EXPECT_FALSE(warned);
        } else {
            EXPECT_EQ(crates, 0u) << "tier " << c.tier;
            EXPECT_TRUE(warned) << "tier " << c.tier;
        }
    }
}

// A mission's minimum count of a pickup object overrides a smaller density.
TEST(EntityGenerator, MissionMinimumRaisesThePickupCount)
{
    test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
    GeneratorDefinition definition;
    definition.m_pickups = InternString("egtest_pickup");
    definition.m_lootTier = 1.0f;
    MissionSpawnRequests requests;
    // Density alone would give two or three crates, and six still fit on the 11 reachable tiles.
    // No entry in m_entries is needed for the minimum to apply.
    requests.m_minimumPickups[InternString("egtest_crate")] = 6;
    EntityGenerator::Generate(1.0f, *ship.map, definition, requests, ship.spawnList);
    EXPECT_EQ(ship.Generated("egtest_crate").size(), 6u);
}

// Spawn groups are thinned per room (RoomRate, RoomMaxCount), then over the ship
// (GlobalMaxCount); ForceSpawn entities are never thinned.
TEST(EntityGenerator, SpawnRatesThinGroupsPerRoomThenOverTheShip)
{
    struct Case
    {
        int32_t roomMax;
        int32_t globalMax;
        int32_t room1;
        int32_t room2;
    };
    // A limit of -1 means no limit, while 0 really keeps none. In room1 and room2, -1 marks the
    // case where only the sum is checked, because either room may hold the one lamp that survives
    // the global limit.
    for (const Case& c : {Case{-1, -1, 3, 2}, Case{1, -1, 1, 1}, Case{-1, 1, -1, -1}, Case{0, -1, 0, 0}}) {
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
        for (const int32_t x : {1, 2, 3}) {
            ship.AddEntity("egtest_lamp", {x, 1}, 1);
        }
        for (const int32_t x : {8, 9}) {
            ship.AddEntity("egtest_lamp", {x, 1}, 2);
        }
        // Added last, so it is the back of the list, and changed through this reference before
        // Generate runs.
        SpawnEntity& forced = ship.AddEntity("egtest_lamp", {10, 1}, 2);
        // The property goes on a copy that then replaces the entity, so the other lamps are
        // untouched.
        auto entity = std::make_shared<Patchset::CustomEntity>(*forced.m_entity);
        entity->properties.GetOrAdd("ForceSpawn") = Variant(1);
        forced.m_entity = entity;
        // The footprint is worked out from the entity's properties, so it must be resolved again
        // before m_forceSpawn shows the new value.
        forced.Resolve();
        ASSERT_TRUE(forced.m_footprint.m_forceSpawn);
        GeneratorDefinition definition;
        GeneratorDefinition::SpawnRate rate;
        rate.m_roomMaxCount = c.roomMax;
        rate.m_globalMaxCount = c.globalMax;
        // Rates are looked up by spawn group, here egtest_lamps, and not by the entity name
        // egtest_lamp. The room rate keeps its default, under which the first case loses no lamps.
        definition.m_spawnRates[InternString("egtest_lamps")] = rate;
        EntityGenerator::Generate(1.0f, *ship.map, definition, {}, ship.spawnList);

        int32_t kept[3] = {};
        // Stops one short of the end to leave out the forced lamp, which would otherwise add one
        // to room 2.
        for (size_t i = 0; i + 1 < ship.spawnList.size(); ++i) {
            kept[ship.spawnList[i].m_roomId] += ship.spawnList[i].m_removed ? 0 : 1;
        }
        EXPECT_FALSE(ship.spawnList.back().m_removed) << "ForceSpawn";
        if (c.room1 < 0) {
            EXPECT_EQ(kept[1] + kept[2], c.globalMax) << "global " << c.globalMax;
        } else {
            EXPECT_EQ(kept[1], c.room1) << "room max " << c.roomMax << " global " << c.globalMax;
            EXPECT_EQ(kept[2], c.room2) << "room max " << c.roomMax << " global " << c.globalMax;
        }
    }
}

TEST(EntityGeneratorSelect, RateAndMaximumThinACandidateList)
{
    struct Case
    {
        float rate;
        int32_t maxCount;
        int32_t kept;
    };
    // A maximum above the number of candidates (5 for 3) changes nothing. The last row's count is
    // not compared exactly, because its result depends on a draw.
    const Case cases[] = {{1.0f, -1, 3}, {1.0f, 1, 1}, {0.0f, -1, 0}, {1.0f, 5, 3}, {0.34f, -1, 1}};
    for (const Case& c : cases) {
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}});
        for (int32_t x = 1; x <= 3; ++x) {
            ship.AddEntity("egtest_crate", {x, 2}, 1);
        }
        // Already removed: never a candidate, never brought back.
        ship.AddEntity("egtest_crate", {4, 2}, 1).m_removed = true;
        // The indices point into the spawn list. Index 3 is the entity already removed, and
        // counting it as a candidate would turn 0.34 x 3 into 0.34 x 4 = 1.36.
        EntityGenerator::SelectSpawns({0, 1, 2, 3}, c.maxCount, 0, ship.spawnList, c.rate);
        const auto kept = std::count_if(ship.spawnList.begin(), ship.spawnList.end(),
                                        [](const SpawnEntity& spawn) { return !spawn.m_removed; });
        // 0.34 x 3 = 1.02: one, or two with chance 0.02.
        if (c.rate == 0.34f) {
            EXPECT_TRUE(kept == 1 || kept == 2);
        } else {
            EXPECT_EQ(kept, c.kept) << "rate " << c.rate << " max " << c.maxCount;
        }
        EXPECT_TRUE(ship.spawnList[3].m_removed);
    }
}

TEST(EntityGeneratorSelect, HalfOfThreeKeepsOneOrTwoEvenly)
{
    int32_t twos = 0;
    constexpr int32_t kRuns = 200;
    for (int32_t seed = 1; seed <= kRuns; ++seed) {
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}}, seed);
        for (int32_t x = 1; x <= 3; ++x) {
            ship.AddEntity("egtest_crate", {x, 2}, 1);
        }
        // 0.5 x 3 = 1.5: one entity is certain and the half left over is the chance of a second.
        // Always rounding the same way would give only ones or only twos.
        EntityGenerator::SelectSpawns({0, 1, 2}, -1, 0, ship.spawnList, 0.5f);
        const auto kept = std::count_if(ship.spawnList.begin(), ship.spawnList.end(),
                                        [](const SpawnEntity& spawn) { return !spawn.m_removed; });
        ASSERT_TRUE(kept == 1 || kept == 2) << kept;
        twos += kept == 2 ? 1 : 0;
    }
    // About 100 of the 200 runs should keep two. The bounds of 50 and 150 are wide enough for
    // chance but still catch a fraction that is ignored or always rounded up.
    EXPECT_GT(twos, kRuns / 4);
    EXPECT_LT(twos, kRuns * 3 / 4);
}

// max_distance keeps a random first entity, then the farthest from those kept: along a
// row of five, both ends are always among three kept.
TEST(EntityGeneratorSelect, MaxDistanceSpreadsTheKeptEntities)
{
    for (int32_t seed = 1; seed <= 20; ++seed) {
        test::SpawnTestShip ship = MakeGeneratorShip({{0, 0}, {300, -1}, {10, -1}}, seed);
        for (int32_t x = 1; x <= 5; ++x) {
            ship.AddEntity("egtest_crate", {x, 2}, 1);
        }
        // The rate of 1 keeps everyone, so the maximum of 3 alone forces a choice, and the
        // strategy decides who stays.
        EntityGenerator::SelectSpawns({0, 1, 2, 3, 4}, 3, GeneratorDefinition::SpawnStrategy_MaxDistance,
                                      ship.spawnList, 1.0f);
        const auto kept = std::count_if(ship.spawnList.begin(), ship.spawnList.end(),
                                        [](const SpawnEntity& spawn) { return !spawn.m_removed; });
        EXPECT_EQ(kept, 3);
        // If the first pick is the middle tile 3, both ends are 2 away. Say 1 is taken: 5 is then
        // farthest from both kept tiles and comes next. If the first pick is an end, the other end
        // follows at once.
        EXPECT_FALSE(ship.spawnList[0].m_removed) << "seed " << seed;
        EXPECT_FALSE(ship.spawnList[4].m_removed) << "seed " << seed;
    }
}

} // namespace
} // namespace zov
