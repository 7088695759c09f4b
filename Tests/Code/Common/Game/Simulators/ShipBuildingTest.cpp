/*
 * Builds ships from small patch levels written as text and checks what ends up in the world.
 * Build() turns rows of tile numbers and marker elements into a level in a temporary bundle,
 * mounts it and has the entity simulator assemble the ship. The tests then look at the map's
 * docking position and markers and search the registry for the entities that were spawned. Some
 * tests skip the markers and hand spawn records directly to the two populate passes, to see which
 * pass creates what. The campaign and encounter state has to be set before the step that reads it.
 */
#include "Actor.h"
#include "ActorDefinition.h"
#include "Door.h"
#include "EncounterDefinition.h"
#include "EntityGenerator.h"
#include "EntitySimulator.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GeneratorDefinition.h"
#include "Inventory.h"
#include "Ladder.h"
#include "Loot.h"
#include "PatchsetLibrary.h"
#include "Persistent.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "SpawnEntity.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "TestWorld.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// One fixed patch "ship" of the test tileset in a bundle of its own, built into a fresh
// world through the entity simulator as a mission does.
class ShipBuilding : public testing::Test
{
protected:
    ShipBuilding()
    {
        CreateGlobalRandom(5);
        m_context.GetCampaign().SetDifficultyName("Regular");
        // Registered under the same path that Build() writes into the level's Tileset element. The
        // two strings have to stay equal.
        m_world.m_tilesets["Tilesets/ship_test.xml"] = test::TestWorldTileset();
        m_simulator.Init();
    }

    ~ShipBuilding() override
    {
        // The entities go first, while the patch library and the random generator still exist.
        m_simulator.GetEntitySimulator().Clear();
        PatchsetLibrary::Clear();
        DestroyGlobalRandom();
    }

    // rows of tile numbers of the test tileset; entities as CustomEntity elements.
    TileMap& Build(const std::vector<std::string>& rows, const std::string& entities, bool player,
                   float dockTime = 0.0f)
    {
        // Each character of a row becomes one tile, so only the tile numbers 0 to 9 can be written
        // this way.
        std::string tiles;
        for (const std::string& row : rows) {
            tiles += "<Row>";
            for (size_t i = 0; i < row.size(); ++i) {
                tiles += (i ? " " : "") + std::string(1, row[i]);
            }
            tiles += "</Row>";
        }
        // The width is taken from the first row, so there must be at least one row and all rows
        // need the same length.
        const std::string size = std::to_string(rows[0].size()) + ";" + std::to_string(rows.size());
        m_bundle.Write("Patchsets/st/ships.le",
                       "<Level><Name>ships</Name><Areas><Area><Name>ship</Name><Layers><TileLayer><Name>hull</Name>"
                       "<Depth>0</Depth><Tileset>Tilesets/ship_test.xml</Tileset><TileMapSize>" +
                           size + "</TileMapSize><TileSize>120;60</TileSize><TileOffset>0;0</TileOffset><Tiles>" +
                           tiles + "</Tiles><Entities>" + entities +
                           "</Entities></TileLayer></Layers></Area></Areas></Level>");
        m_bundle.Mount();
        // A test may call Build() more than once and the level is written to the same path each
        // time. Without clearing, a patch set loaded for an earlier call could be used again.
        PatchsetLibrary::Clear();
        const GeneratorDefinition generator("ship", InternString("st/ships"), InternString("ship"),
                                            InternString("hull_world_test"), false);
        return m_simulator.GetEntitySimulator().BuildShip(generator, MissionSpawnRequests{}, player, dockTime);
    }

    // The position is in pixels of the map, with tiles of 120 by 60. The properties are pasted in
    // as finished XML, normally from Property(), and nothing is escaped.
    static std::string Marker(int id, const char* definition, int x, int y, const std::string& properties = "")
    {
        return "<CustomEntity><Id>" + std::to_string(id) + "</Id><Name>m" + std::to_string(id) + "</Name><Definition>" +
               definition + "</Definition><Position>" + std::to_string(x) + ";" + std::to_string(y) + "</Position>" +
               properties + "</CustomEntity>";
    }

    static std::string Property(const char* name, const char* value)
    {
        return std::string("<Property><Name>") + name + "</Name><Value>" + value + "</Value></Property>";
    }

    // The cast is unchecked, so T has to be the class that belongs to the given type. The result
    // follows the registry's order, so tests that need a fixed order sort it.
    template <typename T>
    std::vector<T*> All(EntityType type)
    {
        std::vector<T*> found;
        for (const auto& [id, entity] : m_world.GetRegistry().GetAll()) {
            if (entity->GetType() == type) {
                found.push_back(static_cast<T*>(entity));
            }
        }
        return found;
    }

    std::vector<GameObject*> Objects(const char* definition)
    {
        std::vector<GameObject*> found;
        for (GameObject* object : All<GameObject>(EntityType::GameObject)) {
            if (std::string(object->GetDefinition().GetName().c_str()) == definition) {
                found.push_back(object);
            }
        }
        return found;
    }

    // First: the campaign below needs the definitions.
    bool m_loaded = [] {
        test::LoadTestWorldDefinitions();
        test::TestWorldHull();
        return true;
    }();
    test::TempBundle m_bundle{"ShipBuilding"};
    GameContext m_context{std::make_shared<Persistent>()};
    WorldState m_world{&m_context};
    test::RecordingUserInterface m_userInterface;
    // Declaration order matters from m_loaded down to here: the definitions come before the
    // campaign, the world takes the context, and the simulator takes the world and the user
    // interface.
    Simulator m_simulator{m_world, m_userInterface};
};

// Six by four tiles. Row 3 begins at y 3 * 60 = 180, which is why the markers in these tests use y
// 180: they stand on the top edge of that row.
const std::vector<std::string> kShipBuildingRows = {
    "111111", //
    "100001", //
    "100001", //
    "122221", //
};

TEST_F(ShipBuilding, EntryTileLandsOnWorldTileZeroForThePlayerAndBesideItForOthers)
{
    const struct
    {
        const char* what;
        bool player;
        bool exit;
        // The marker at x 400 falls into column 3, since 400 / 120 is 3.33. Its y of 180 lies on
        // the edge between rows 2 and 3 and counts as row 2.
        iVector2 entry;
        // The map is shifted back by the entry tile: -3 * 120 = -360 and -2 * 60 = -120. A ship
        // that is not the player's lies one tile, 120, further right.
        fpVector2 docked;
    } cases[] = {
        {"player, exit at (3, 2)", true, true, {3, 2}, {-360.0f, -120.0f}},
        {"player, no exit", true, false, {0, 0}, {0.0f, 0.0f}},
        {"enemy, exit at (3, 2)", false, true, {3, 2}, {120.0f - 360.0f, -120.0f}},
        {"enemy, no exit", false, false, {0, 0}, {120.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_simulator.GetEntitySimulator().Clear();
        // All cases share one world. Without the reset, an enemy case would still see the id of
        // the player's ship from a case before it.
        test::Roster(m_world).m_playerShipId = 0;
        // The exit stands on the bottom edge of tile (3, 2).
        TileMap& ship = Build(kShipBuildingRows, c.exit ? Marker(1, "exit", 400, 180) : "", c.player);
        EXPECT_EQ(ship.m_originTile, c.entry);
        EXPECT_EQ(ship.m_dockingEnd, c.docked);
        EXPECT_NEAR(ship.m_physics.GetPosition().x, c.docked.x, 0.01f);
        EXPECT_NEAR(ship.m_physics.GetPosition().y, c.docked.y, 0.01f);
        EXPECT_EQ(ship.m_side, c.player ? 0u : 1u);
        EXPECT_EQ(test::Roster(m_world).m_playerShipId, c.player ? ship.m_id : 0u);
        // The map's own world tile plus the entry tile must give the meeting point, whether or not
        // the ship has an exit.
        const iVector2 entryWorldTile = ship.GetTile() + c.entry;
        EXPECT_EQ(entryWorldTile, c.player ? iVector2(0, 0) : iVector2(1, 0));
        EXPECT_EQ(m_world.FindEntity(ship.m_id), &ship);
        // No "player_start": the start position stays unset.
        EXPECT_TRUE(std::isinf(ship.m_entryPoint.x));
    }
}

TEST_F(ShipBuilding, DockTimeSetsDockingAndTheCameraShake)
{
    TacticsCameraState& camera = m_world.m_tacticsCamera;
    // 5 seconds left of 6, at amplitude 1. The build below brings a dock time of 3 seconds,
    // shorter than what is left, so only the amplitude rises, from 1 to 2.
    test::SetCameraShake(camera.m_shake, 5.0f, 6.0f, 1.0f);
    TileMap& arriving = Build(kShipBuildingRows, "", false, 3.0f);
    // A longer shake already running is only made strong enough.
    EXPECT_EQ(camera.m_shake.GetRemaining(), 5.0f);
    EXPECT_EQ(camera.m_shake.GetDuration(), 6.0f);
    EXPECT_EQ(camera.m_shake.GetAmplitude(), 2.0f);
    EXPECT_EQ(arriving.m_dockingState, TileMap::DockingState::Arriving);
    // An arriving ship starts from its docking start, far to the right of the end position. With a
    // dock time of 0 the reference position is the end at once.
    EXPECT_EQ(arriving.m_referencePosition, arriving.m_dockingStart);
    EXPECT_GT(arriving.m_dockingStart.x, arriving.m_dockingEnd.x + 1000.0f);

    // This removes the entities but not the camera state, so the shake from the first build is
    // still running when the second one starts.
    m_simulator.GetEntitySimulator().Clear();
    TileMap& docked = Build(kShipBuildingRows, "", true, 0.0f);
    EXPECT_EQ(camera.m_shake.GetRemaining(), 0.0f); // a dock time of 0 ends the shake
    EXPECT_EQ(docked.m_dockingState, TileMap::DockingState::Docked);
    EXPECT_EQ(docked.m_referencePosition, docked.m_dockingEnd);
}

TEST_F(ShipBuilding, LadderTilesBecomeOneLadderPerVerticalRun)
{
    // Column 1 holds a run of three ladder tiles (rows 1-3); column 4 a run of one.
    TileMap& ship = Build({"111111", "140001", "140041", "140001", "122221"}, "", true);
    std::vector<Ladder*> ladders = All<Ladder>(EntityType::Ladder);
    ASSERT_EQ(ladders.size(), 2u);
    // The registry gives no useful order, so the taller ladder is put first to match the bottoms
    // listed below.
    std::sort(ladders.begin(), ladders.end(), [](Ladder* a, Ladder* b) { return a->m_height > b->m_height; });
    EXPECT_EQ(ladders[0]->m_height, 3u);
    EXPECT_EQ(ladders[1]->m_height, 1u);
    const fpVector2 map = ship.m_physics.GetPosition();
    // The bottom end is the top of the row below the run, in the middle of the column.
    const fpVector2 bottoms[] = {map + fpVector2(1 * 120.0f + 60.0f, 4 * 60.0f),
                                 map + fpVector2(4 * 120.0f + 60.0f, 3 * 60.0f)};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(ladders[i]->m_physics.GetPosition().x, bottoms[i].x, 0.01f);
        EXPECT_NEAR(ladders[i]->m_physics.GetPosition().y, bottoms[i].y, 0.01f);
    }
    const TileMapLayer& layer = ship.GetCurrentLayer();
    // The ladder entity takes the place of its tiles, so their index is cleared from the layer.
    // The mask limits the check to the index bits of the tile word.
    for (int y = 1; y <= 3; ++y) {
        EXPECT_EQ(TileMap::GetTile(layer, 1, y) & TileWord::kTileIndexMask, 0u) << y;
    }
}

TEST_F(ShipBuilding, MarkersPopulateTheShipOnce)
{
    const std::string markers = Marker(1, "player_start", 200, 180) +
                                Marker(2, "crew_position", 300, 180, Property("CrewName", "helm")) +
                                Marker(3, "crew_position", 420, 180) + //
                                Marker(4, "door_plain", 540, 180) +    //
                                Marker(5, "crate_loot", 300, 180) +    //
                                Marker(6, "no_such_thing", 300, 180);
    // The last marker names an unknown definition. It must not keep the others from being placed.
    TileMap& ship = Build({"1111111", "1000001", "1000001", "1222221"}, markers, true);
    const fpVector2 map = ship.m_physics.GetPosition();
    EXPECT_EQ(ship.m_entryPoint, map + fpVector2(200.0f, 180.0f));
    // Only the two crew positions are stored as markers of the map; the player start goes into
    // m_entryPoint instead.
    ASSERT_EQ(ship.m_markers.size(), 2u);
    EXPECT_EQ(ship.m_markers[0].m_name, "helm");
    EXPECT_EQ(ship.m_markers[0].m_value, 1u); // default priority
    // Stored as a world tile: x 300 / 120 gives column 2, and y 180 on the edge counts as row 2,
    // added to the map's own tile.
    EXPECT_EQ(ship.m_markers[0].m_tile, ship.GetTile() + iVector2(2, 2));
    // A position without a CrewName property is kept with an empty name.
    EXPECT_EQ(ship.m_markers[1].m_name, "");

    // The door in the first pass, the crate in the second: each exactly once.
    ASSERT_EQ(Objects("door_plain").size(), 1u);
    ASSERT_EQ(Objects("crate_loot").size(), 1u);
    GameObject* door = Objects("door_plain")[0];
    EXPECT_EQ(door->m_tileMap, ship.m_id);
    // The key joins the marker's id in the level, 4, with the id of the map, so equal marker ids
    // on two ships stay distinct.
    EXPECT_EQ(door->m_levelKey, (Entity::LevelKey{4, ship.m_id}));
    EXPECT_EQ(Objects("crate_loot")[0]->m_tileMap, ship.m_id);
}

// A hat laid out by the level carries the name its pick-up gives.
TEST_F(ShipBuilding, HatPickupTakesItsHatFromTheLevel)
{
    // One pick-up names its hat and the other does not, which must leave its content empty instead
    // of taking over the first one's.
    const std::string markers = Marker(1, "hat_pickup", 300, 180, Property("Hat", "Crew_Cap")) +
                                Marker(2, "hat_pickup", 420, 180);
    Build({"1111111", "1000001", "1000001", "1222221"}, markers, true);
    std::vector<std::string> hats;
    for (GameObject* object : Objects("hat_pickup")) {
        // The dynamic cast also checks that the definition created a Loot and not a plain
        // GameObject.
        const auto* loot = dynamic_cast<Loot*>(object);
        ASSERT_NE(loot, nullptr);
        hats.push_back(loot->m_content);
    }
    std::sort(hats.begin(), hats.end());
    EXPECT_EQ(hats, (std::vector<std::string>{"", "Crew_Cap"}));
}

TEST_F(ShipBuilding, DoorsAndZonesComeInTheFirstPassOnly)
{
    TileMap& ship = Build(kShipBuildingRows, "", true);
    const fpVector2 map = ship.m_physics.GetPosition();
    auto record = [&](const char* definition, float x) {
        auto entity = std::make_shared<Patchset::CustomEntity>();
        entity->definition = InternString(definition);
        entity->position = fpVector2(x, 180.0f);
        entity->id = 9;
        SpawnEntity spawn;
        spawn.m_entity = entity;
        spawn.m_offset = map;
        // Called last, when the entity and the offset are filled in.
        spawn.Resolve();
        return spawn;
    };
    const std::vector<SpawnEntity> records = {record("door_plain", 180.0f), record("crate_loot", 420.0f)};
    EntitySimulator& entities = m_simulator.GetEntitySimulator();
    // The same records go to both passes. Each pass has to pick out its own share, otherwise an
    // object would be missing or spawned twice.
    entities.PopulateFirstPass(ship, records);
    EXPECT_EQ(Objects("door_plain").size(), 1u);
    EXPECT_EQ(Objects("crate_loot").size(), 0u);
    entities.PopulateSecondPass(ship, records);
    // Still one door: the second pass leaves out what the first has already placed.
    EXPECT_EQ(Objects("door_plain").size(), 1u);
    EXPECT_EQ(Objects("crate_loot").size(), 1u);
}

TEST_F(ShipBuilding, ATakenMasterLootSpawnsItsPlaceholder)
{
    auto encounter = std::make_shared<EncounterDefinition>();
    // The purchases are looked up under this location name, so it has to equal the name passed to
    // GetLocationState below.
    encounter->m_sharedLocationName = InternString("ship_test_station");
    test::Encounter(m_world).m_encounter = encounter;
    // Built without markers, so the objects counted below come only from the records handed to the
    // second pass.
    TileMap& ship = Build(kShipBuildingRows, "", true);
    const fpVector2 map = ship.m_physics.GetPosition();
    auto record = [&](int32_t index, float x) {
        auto entity = std::make_shared<Patchset::CustomEntity>();
        entity->definition = InternString("crate_loot");
        entity->position = fpVector2(x, 180.0f);
        SpawnEntity spawn;
        spawn.m_entity = entity;
        spawn.m_offset = map;
        spawn.m_masterLootIndex = index;
        spawn.Resolve();
        return spawn;
    };
    // Entry 2 is marked as bought before the pass runs, because the choice between loot and
    // placeholder is made while spawning.
    m_context.GetCampaign().GetLocationState("ship_test_station").m_boughtShopEntries.insert(2);
    m_simulator.GetEntitySimulator().PopulateSecondPass(ship, {record(2, 180.0f), record(3, 420.0f)});

    ASSERT_EQ(Objects("loot_master_placeholder").size(), 1u);
    // The placeholder keeps the index of the loot it stands for. The crate for index 3, which was
    // not bought, carries its own index in the same property.
    EXPECT_EQ(Objects("loot_master_placeholder")[0]->m_properties.GetInt("MasterLootIndex", -1), 2);
    ASSERT_EQ(Objects("crate_loot").size(), 1u);
    EXPECT_EQ(Objects("crate_loot")[0]->m_properties.GetInt("MasterLootIndex", -1), 3);
}

TEST_F(ShipBuilding, CrewMarkersTakeTheEncountersRecruitsInOrderAndLoadoutWeapons)
{
    auto encounter = std::make_shared<EncounterDefinition>();
    // Both recruits are offered, but marlow is put on the crew list below, which leaves crew_robot
    // as the only one to be placed.
    encounter->m_recruits = {InternString("crew_robot"), InternString("marlow")};
    test::Encounter(m_world).m_encounter = encounter;
    Inventory& inventory = m_context.GetCampaign().GetInventory();
    // marlow already serves; crew_robot's loadout holds the plain gun.
    inventory.GetCrewList().GetOrAddId("marlow");
    inventory.GetOrAddLoadout("crew_robot").m_weaponId = inventory.GetItemList().GetOrAddId("gun_plain");

    // Three markers without a name and one that asks for marlow. The first takes crew_robot, the
    // second and third find no recruit left, and the fourth spawns marlow although he already
    // serves.
    const std::string markers = Marker(1, "crew", 180, 180) + Marker(2, "crew", 300, 180) +
                                Marker(3, "crew", 420, 180) + Marker(4, "crew", 540, 180, Property("Actor", "marlow"));
    Build({"1111111", "1000001", "1000001", "1222221"}, markers, true);

    std::vector<std::string> names;
    for (GameObject* object : All<GameObject>(EntityType::GameObject)) {
        // Actors are registered under the GameObject type as well, so they have to be picked out
        // here before the cast.
        if (object->IsActor()) {
            const auto* actor = static_cast<Actor*>(object);
            names.push_back(actor->GetActorDefinition().GetName().c_str());
            if (names.back() == "crew_robot") {
                EXPECT_STREQ(actor->m_weapon.c_str(), "gun_plain");
                EXPECT_EQ(actor->m_levelKey.entry, 1u); // the first placeholder
            }
        }
    }
    std::sort(names.begin(), names.end());
    // The named "crew" marker spawns marlow; of the recruits only crew_robot, the one
    // not serving, and no third placeholder is filled.
    EXPECT_EQ(names, (std::vector<std::string>{"crew_robot", "marlow"}));
}

// The game's own player's ship: it meets the docked ship at its exit, and the crew
// finds its stations.
TEST_F(ShipBuilding, SamplePlayerShipDocksAtItsExitWithItsStations)
{
    // Mounts the real resource folder in place of a written bundle, with a fresh temporary user
    // folder so that no earlier run has left data in it.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("ShipBuildingSample") / "User");
    // Drops patch sets loaded earlier, so that the ship is read from the folder just mounted.
    PatchsetLibrary::Clear();
    m_world.m_tilesets["Tilesets/ranger.xml"] = std::make_shared<Tileset>("Tilesets/ranger.xml");
    const GeneratorDefinition generator("ship", InternString("ships"), InternString("player_ship"),
                                        InternString("hull_plain"), false);
    TileMap& ship = m_simulator.GetEntitySimulator().BuildShip(generator, MissionSpawnRequests{}, true, 0.0f);

    // The position checks below would also pass for a ship left at the origin, so the entry tile
    // must first be shown to be a real one.
    EXPECT_NE(ship.m_originTile, iVector2(0, 0));
    // The player's ship is moved back by its entry tile times the tile size, so that the exit
    // lands on world tile (0, 0).
    EXPECT_NEAR(ship.m_physics.GetPosition().x, -ship.m_originTile.x * 120.0f, 0.01f);
    EXPECT_NEAR(ship.m_physics.GetPosition().y, -ship.m_originTile.y * 60.0f, 0.01f);
    // A finite value shows that the level has a player start, unlike the small ships above that
    // were built without one.
    EXPECT_FALSE(std::isinf(ship.m_entryPoint.x));
    // The markers are checked by index, so adding or reordering crew positions in the sample level
    // means changing the lines below.
    ASSERT_EQ(ship.m_markers.size(), 4u);
    EXPECT_EQ(ship.m_markers[0].m_name, "marlow");
    EXPECT_EQ(ship.m_markers[1].m_name, "crew_robot");
    EXPECT_EQ(ship.m_markers[0].m_value, 3u);
    EXPECT_TRUE(ship.m_markers[2].m_used);
    // The hand hired at the bar has a station of his own.
    EXPECT_EQ(ship.m_markers[3].m_name, "drifter");
    EXPECT_FALSE(ship.m_markers[3].m_used);
    EXPECT_EQ(Objects("door_plain").size(), 1u);
    const std::vector<Ladder*> ladders = All<Ladder>(EntityType::Ladder);
    ASSERT_EQ(ladders.size(), 1u);
    EXPECT_EQ(ladders[0]->m_height, 4u);
}

} // namespace
} // namespace zov
