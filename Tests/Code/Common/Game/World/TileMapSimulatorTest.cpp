/*
 * Drives TileMapSimulator over small ships drawn as text and over the shared test world. The
 * fixture builds ships, doors and actors, registers them in a WorldState and steps the simulator
 * by hand, so each test can check docking motion, graph flags, reveal and fog after a known number
 * of frames. The fixture passes no Simulator, so its tests cover only what works without one;
 * opening docking doors is tested later with a complete Simulator. Tiles are 120 by 60 units, and
 * positions are in world units, not relative to a ship.
 */
#include "Actor.h"
#include "ActorMovementSimulator.h"
#include "ActorSimulator.h"
#include "ActorDefinition.h"
#include "DefinitionLoader.h"
#include "FilledCampaign.h"
#include "Door.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "HullDefinition.h"
#include "Persistent.h"
#include "TestEnvironment.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileMapSimulator.h"
#include "Tileset.h"
#include "EntitySimulator.h"
#include "Ladder.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestWorld.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The campaign a game context needs comes from the sample content; the test's own door
// and actors are added to the tables.
void LoadSimTestDefinitions()
{
    test::LoadTestWorldDefinitions();
    // Remembers the generation of the definition tables in which the entries below were added, so
    // they are loaded once per generation and again if the tables have been replaced.
    static uint64_t loadedIn = test::kNotLoaded;
    if (test::StillLoaded(loadedIn)) {
        return;
    }
    pugi::xml_document objects;
    objects.load_string(
        R"(<Root><GameObject><Name>sim_hatch</Name><SpecialType>Door</SpecialType></GameObject></Root>)");
    LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "objects.xml");
    pugi::xml_document actors;
    actors.load_string(R"(<Root>
        <Actor><Name>sim_ranger</Name><Faction>rangers</Faction></Actor>
        <Actor><Name>sim_brute</Name><Faction>raiders</Faction><BlocksPath>true</BlocksPath></Actor>
    </Root>)");
    LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "actors.xml");
    // Taken last, after both loads, so a later early return means that the door and the actors are
    // both there.
    loadedIn = test::DefinitionTablesGeneration();
}

// The single wall entry is the tile that AddShip's cell words refer to with the number 1.
std::shared_ptr<Tileset> SimTestTileset()
{
    pugi::xml_document document;
    document.load_string(R"(<Tileset><Tiles><Tile Name="wall" Solid="true"/></Tiles></Tileset>)");
    auto tileset = std::make_shared<Tileset>();
    tileset->Read(document.document_element(), "Tilesets/sim_test.xml");
    return tileset;
}

// Two rooms joined by the door cell (4, 3).
const std::vector<std::string> kTwoRooms = {
    "##########", //
    "#...#....#", //
    "#...#....#", //
    "#........#", //
    "##########", //
};

// Owns everything a test needs. Entities live in m_entities, while the world's registry is given
// only references to them, which makes the order of teardown matter.
class TileMapSimulatorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { LoadSimTestDefinitions(); }

    ~TileMapSimulatorTest() override
    {
        // Left to themselves, the members would go in reverse order, m_entities first, with the
        // world still referring to the freed entities. The simulator goes before the world because
        // it was given a pointer to it.
        m_simulator.reset();
        m_world.reset();
    }

    // Places a ship with its top left corner at the given world tile. The width is taken from the
    // first row, so rows must not be empty and all need the same length; a longer row would spill
    // into the next one or past the end of the cells. A 10 by 5 drawing at tile (20, 0) starts at
    // x 2400 and measures 1200 by 300 units.
    TileMap& AddShip(const std::vector<std::string>& rows, iVector2 tile, uint32_t id)
    {
        auto layer = TileMapLayer::Create();
        layer->m_tileset = SimTestTileset();
        layer->Resize(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y) {
            for (size_t x = 0; x < rows[y].size(); ++x) {
                // Cells are stored row by row: in a ship 10 wide, (4, 3) is index 34.
                layer->m_cells[y * rows[0].size() + x] =
                    rows[y][x] == '#' ? (1 | TileWord::kSolid | TileWord::kStopsProjectiles) : 0u;
            }
        }
        auto map = std::make_unique<TileMap>();
        map->m_id = id;
        map->m_layers = {layer};
        map->m_currentLayer = 0;
        map->m_physics.SetPosition({tile.x * 120.0f, tile.y * 60.0f});
        map->m_physics.m_bounds = fpRect(0.0f, 0.0f, layer->m_width * 120.0f, layer->m_height * 60.0f);
        TileMap& added = *map;
        // The ship is registered before its graph is built. The reference taken above stays valid,
        // since only the owning pointer moves.
        Register(std::move(map));
        m_simulator->BuildGraph(added);
        m_simulator->RebuildGraphs();
        return added;
    }

    // The vector holds pointers, so the returned reference and the one in the registry survive its
    // growth.
    Entity& Register(std::unique_ptr<Entity> entity)
    {
        Entity& added = *entity;
        m_world->GetRegistry().Insert(added);
        m_entities.push_back(std::move(entity));
        return added;
    }

    // The cell is a world tile, and the box covers it whole, from its top left corner.
    GameObject& AddDoor(iVector2 cell, uint32_t tileMap, uint32_t id)
    {
        std::unique_ptr<GameObject> door = CreateGameObject(GameObjectDefinition::GetTable().FindShared("sim_hatch"));
        door->m_id = id;
        door->m_tileMap = tileMap;
        door->m_physics.SetPosition({cell.x * 120.0f, cell.y * 60.0f});
        door->m_physics.m_bounds = fpRect(0.0f, 0.0f, 120.0f, 60.0f);
        return static_cast<GameObject&>(Register(std::move(door)));
    }

    // Puts the actor in the middle of a world tile, with a box of 20 by 20 units around that
    // point. Cell (6, 3) gives the position (780, 210). The faction is copied from the definition
    // by hand, because the reveal and turn checks depend on it.
    Actor& AddActor(const char* definition, iVector2 cell, uint32_t tileMap, uint32_t id)
    {
        auto actor = std::make_unique<Actor>(ActorDefinition::GetTable().FindShared(definition));
        actor->m_id = id;
        actor->m_tileMap = tileMap;
        actor->m_faction = actor->GetDefinition().m_faction;
        actor->m_physics.SetPosition({cell.x * 120.0f + 60.0f, cell.y * 60.0f + 30.0f});
        actor->m_physics.m_bounds = fpRect(-10.0f, -10.0f, 20.0f, 20.0f);
        return static_cast<Actor&>(Register(std::move(actor)));
    }

    // Counts over the whole test so far, since the fixture never empties the request list. A count
    // that stays at 1 therefore shows that no second sound was asked for.
    int CountSounds(const char* name) const
    {
        return static_cast<int>(
            std::count_if(m_context.m_soundRequests.begin(), m_context.m_soundRequests.end(),
                          [&](const auto& request) { return std::string(request.m_name.c_str()) == name; }));
    }

    // Runs separate frames of dt each: Step(0.5f, 4) is four updates of half a second, not one of
    // two seconds. Timers that change state at the end of a frame depend on this.
    void Step(float dt, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            FrameTime time;
            time.m_step = dt;
            m_simulator->Update(time);
        }
    }

    // The declaration order matters: the world takes the context's address, and the simulator
    // takes the world's pointer, so each must exist before the next is made.
    GameContext m_context{std::make_shared<Persistent>()};
    std::unique_ptr<WorldState> m_world = std::make_unique<WorldState>(&m_context);
    std::unique_ptr<TileMapSimulator> m_simulator = std::make_unique<TileMapSimulator>(nullptr, m_world.get());
    std::vector<std::unique_ptr<Entity>> m_entities;
};

TEST_F(TileMapSimulatorTest, MakesTheWorldsPathFinderAndSeesEveryShipAsOneGraph)
{
    TileMap& left = AddShip(kTwoRooms, {0, 0}, 1);
    TileMap& right = AddShip(kTwoRooms, {10, 0}, 2);
    EXPECT_NE(m_world->m_pathFinder, nullptr);
    EXPECT_EQ(m_simulator->GetNode({2, 3}), left.GetGraph().GetNode({2, 3}));
    // The second ship starts at tile 10, so world tile 12 is its own column 2.
    EXPECT_EQ(m_simulator->GetNode({12, 3}), right.GetGraph().GetNode({2, 3}));
    // The two ships cover columns 0 to 19 only, and a tile outside them has no node.
    EXPECT_EQ(m_simulator->GetNode({30, 3}), nullptr);
    // The position (245, 185) lies inside tile (2, 3), whose corner is (240, 180).
    EXPECT_EQ(m_simulator->GetNodeAtPosition({2 * 120.0f + 5.0f, 3 * 60.0f + 5.0f}, true, 0),
              left.GetGraph().GetNode({2, 3}));
    EXPECT_EQ(m_simulator->GetNodePosition(*right.GetGraph().GetNode({2, 3})), fpVector2(12 * 120.0f, 3 * 60.0f));
}

TEST_F(TileMapSimulatorTest, ArrivingShipGlidesBumpsOpensAndDocks)
{
    AddShip(kTwoRooms, {0, 0}, 1);
    test::Roster(*m_world).m_playerShipId = 1;
    TileMap& ship = AddShip(kTwoRooms, {20, 0}, 2);
    ship.m_dockingState = TileMap::DockingState::Arriving;
    ship.m_dockingDuration = 2.0f;
    ship.m_dockingTimeLeft = 2.0f;
    ship.m_dockingStart = {6000.0f, 0.0f};
    ship.m_dockingEnd = {2400.0f, 0.0f};
    m_simulator->UpdateReveal();
    // Ships added above count as arriving too; only this one has a way to go.
    TileMap& player = *m_world->FindTileMap(1);
    player.m_dockingState = TileMap::DockingState::Docked;

    // The distance still to go shrinks with the square of the time left, so the ship slows down
    // towards its berth. After the first half second 1.5 of 2 seconds remain, a share of 0.75;
    // squared, that leaves 0.5625 of 3600 units, which puts x at 4425. The next frames give 3300
    // and 2625.
    const float expectedX[] = {6000.0f - 3600.0f * (1.0f - 0.75f * 0.75f), 6000.0f - 3600.0f * (1.0f - 0.5f * 0.5f),
                               6000.0f - 3600.0f * (1.0f - 0.25f * 0.25f)};
    for (const float x : expectedX) {
        Step(0.5f);
        EXPECT_FLOAT_EQ(ship.m_referencePosition.x, x);
    }
    EXPECT_EQ(CountSounds("docking_impact"), 0);
    // The fourth frame uses up the two seconds: the ship stands exactly at its end point, the
    // impact sounds once and the 1.5 second pause begins.
    Step(0.5f);
    EXPECT_EQ(ship.m_referencePosition, ship.m_dockingEnd);
    EXPECT_EQ(CountSounds("docking_impact"), 1);
    EXPECT_FLOAT_EQ(test::Encounter(*m_world).m_dockTimer, 1.5f);
    EXPECT_EQ(m_context.m_travelSpeed, 0.0f);
    // One second of the pause has passed after these two frames, so the ship still counts as
    // arriving; the third frame ends it.
    Step(0.5f, 2);
    EXPECT_EQ(ship.m_dockingState, TileMap::DockingState::Arriving);
    Step(0.5f);
    EXPECT_EQ(ship.m_dockingState, TileMap::DockingState::Docked);
    EXPECT_EQ(ship.m_nearDock, 0u) << "e never falls below 0.03 in a gliding frame";
    // Further frames after docking must not repeat the impact.
    Step(0.5f, 4);
    EXPECT_EQ(CountSounds("docking_impact"), 1);
}

TEST_F(TileMapSimulatorTest, ShipWithoutDockingDurationDocksSilently)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    ship.m_dockingState = TileMap::DockingState::Arriving;
    // No duration is set, so there is no glide and the first frame already puts the ship at its
    // end point. It still takes three more frames to count as docked, but without sound or camera
    // shake.
    Step(0.5f);
    EXPECT_EQ(ship.m_referencePosition, ship.m_dockingEnd);
    Step(0.5f, 3);
    EXPECT_EQ(ship.m_dockingState, TileMap::DockingState::Docked);
    EXPECT_EQ(CountSounds("docking_impact"), 0);
    EXPECT_EQ(m_world->m_tacticsCamera.m_shake.GetRemaining(), 0.0f);
}

TEST_F(TileMapSimulatorTest, UndocksOneShipPerCallAndNotOneWithCrewAboard)
{
    AddShip(kTwoRooms, {0, 0}, 1);
    test::Roster(*m_world).m_playerShipId = 1;
    TileMap& first = AddShip(kTwoRooms, {20, 0}, 2);
    TileMap& second = AddShip(kTwoRooms, {40, 0}, 3);
    TileMap& crewed = AddShip(kTwoRooms, {60, 0}, 4);
    for (uint32_t id = 1; id <= 4; ++id) {
        m_world->FindTileMap(id)->m_dockingState = TileMap::DockingState::Docked;
    }
    // The ranger stands on ship 4, which must therefore stay. The unknown id checks that a crew
    // entry without an actor does no harm to the search.
    test::Roster(*m_world).m_crew = {AddActor("sim_ranger", {62, 2}, 4, 10).m_id, 99}; // 99: no such actor

    m_simulator->UndockShips(false);
    // Adds up the two comparisons, because the test leaves open which of the two ships goes first.
    const int leaving = (first.m_dockingState == TileMap::DockingState::Leaving) +
                        (second.m_dockingState == TileMap::DockingState::Leaving);
    EXPECT_EQ(leaving, 1);
    m_simulator->UndockShips(false);
    // The third call has no ship left that may go: ship 1 is the player's and ship 4 has crew
    // aboard, and both must still be docked afterwards.
    m_simulator->UndockShips(false);
    EXPECT_EQ(first.m_dockingState, TileMap::DockingState::Leaving);
    EXPECT_EQ(second.m_dockingState, TileMap::DockingState::Leaving);
    EXPECT_EQ(first.m_dockingDuration, 2.0f);
    EXPECT_EQ(first.m_dockingTimeLeft, 2.0f);
    EXPECT_EQ(crewed.m_dockingState, TileMap::DockingState::Docked);
    EXPECT_EQ(m_world->FindTileMap(1)->m_dockingState, TileMap::DockingState::Docked);
}

TEST_F(TileMapSimulatorTest, LeavingShipIsRemovedOnlyFarOutsideTheView)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    ship.m_dockingState = TileMap::DockingState::Leaving;
    ship.m_dockingDuration = 2.0f;
    // With no travel time left, only the distance to the view decides about removal. The gap is
    // 999 units in the first step and 1001 in the second, so the limit lies between them.
    ship.m_dockingTimeLeft = 0.0f;
    ship.m_referencePosition = {0.0f, 0.0f};
    // The ship spans x 0..1200; the view starts 999 units past its grown edge's reach.
    m_world->m_tacticsCamera.m_view.m_visibleRect = fpRect(1200.0f + 999.0f, 0.0f, 500.0f, 500.0f);
    Step(0.1f);
    EXPECT_EQ(ship.GetRemovalState(), 0);
    m_world->m_tacticsCamera.m_view.m_visibleRect = fpRect(1200.0f + 1001.0f, 0.0f, 500.0f, 500.0f);
    Step(0.1f);
    EXPECT_EQ(ship.GetRemovalState(), 2);
    // The comparison is with a list of exactly one entry, so the ship must be queued once and
    // nothing else with it.
    EXPECT_EQ(m_world->m_pendingRemovals, std::vector<Entity*>{&ship});
}

// The door pause of a leaving ship closes open docking doors. A world without any must
// not start it again every frame, or the ship would never get under way.
TEST_F(TileMapSimulatorTest, LeavingShipWithoutDockingDoorsGetsUnderWay)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    ship.m_dockingEnd = {0.0f, 0.0f};
    ship.m_dockingStart = {-8000.0f, 0.0f};
    // Both times are 10 seconds, so the whole journey is still ahead when the first frame runs.
    ship.SetDockingMotion(TileMap::DockingState::Leaving, 10.0f, 10.0f);
    Step(0.5f, 4);
    // Four frames took the full 2 seconds off the 10, so none of them was lost to a door pause.
    EXPECT_FLOAT_EQ(ship.m_dockingTimeLeft, 8.0f);
    EXPECT_EQ(test::Encounter(*m_world).m_dockTimer, 0.0f);
    EXPECT_LT(ship.m_referencePosition.x, 0.0f) << "on its way back to the start";

    // Set docked again, it stands at its berth at once.
    ship.SetDockingMotion(TileMap::DockingState::Docked, 0.0f, 0.0f);
    // Checked before any further step: the call itself moves the ship, without waiting for an
    // update.
    EXPECT_EQ(ship.m_referencePosition, ship.m_dockingEnd);
    Step(0.5f);
    EXPECT_EQ(ship.m_dockingState, TileMap::DockingState::Docked);
}

TEST_F(TileMapSimulatorTest, DoorFlagsFollowTheDoorAndBlockingActorsTheirFaction)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    GameObject& door = AddDoor({4, 3}, 1, 5);
    // The node under the door's box, whatever its anchor makes its own tile.
    GraphNode& under = *ship.GetGraph().GetNode({4, 3});

    struct DoorCase
    {
        bool active;
        bool enabled;
        uint8_t flags;
    };
    // A door that is not active is closed, and one that is also not enabled is locked as well. An
    // active door sets neither flag, even when it is not enabled.
    const DoorCase cases[] = {
        {false, true, NodeFlag::kDoorClosed},
        {false, false, NodeFlag::kDoorClosed | NodeFlag::kDoorLocked},
        {true, false, 0},
        {true, true, 0},
    };
    for (const DoorCase& c : cases) {
        door.m_activation.active = c.active;
        door.m_activation.enabled = c.enabled;
        // The returned node is compared with the door's own node, while the flags are read from
        // the node under its box; the two need not be the same.
        EXPECT_EQ(m_simulator->ApplyDoorToGraph(door, nullptr), m_simulator->GetNodeOf(door));
        EXPECT_EQ(under.m_dynamicFlags & (NodeFlag::kDoorClosed | NodeFlag::kDoorLocked), c.flags)
            << c.active << c.enabled;
    }

    Actor& brute = AddActor("sim_brute", {6, 3}, 1, 6);
    ASSERT_NE(m_simulator->GetNodeOf(brute), nullptr);
    GraphNode& bruteNode = *m_simulator->GetNodeOf(brute);
    // The index picks the faction whose turn it is: 0 is the rangers and 1 the raiders, to whom
    // the brute belongs.
    test::Turns(*m_world).m_turnOrder = {"rangers", "raiders"};
    test::Turns(*m_world).m_currentFactionIndex = 0;
    m_simulator->RefreshActorTiles();
    // A path-blocking actor occupies its tile while another faction has the turn. When its own
    // faction is next, the refresh must also clear the flag it set before.
    EXPECT_NE(bruteNode.m_dynamicFlags & NodeFlag::kOccupied, 0);
    test::Turns(*m_world).m_currentFactionIndex = 1;
    m_simulator->RefreshActorTiles();
    EXPECT_EQ(bruteNode.m_dynamicFlags & NodeFlag::kOccupied, 0);
}

TEST_F(TileMapSimulatorTest, RevealStopsAtAClosedDoorAndGoesOnAFrameAfterItOpens)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    GameObject& door = AddDoor({4, 3}, 1, 5);
    door.m_activation.active = false;
    // The door's state has to be written into the tiles before the reveal runs, because the reveal
    // is stopped by what the cell word says.
    m_simulator->ApplyObjectToTiles(door);
    AddActor("sim_ranger", {2, 3}, 1, 6);
    AddActor("sim_brute", {7, 2}, 1, 7); // not of the player's faction: reveals nothing

    const TileMapLayer& layer = ship.GetCurrentLayer();
    auto revealed = [&](int32_t x, int32_t y) { return (layer.GetCell(x, y) & TileWord::kRevealed) != 0; };
    m_simulator->UpdateReveal();
    for (int32_t y = 1; y <= 3; ++y) {
        for (int32_t x = 1; x <= 3; ++x) {
            EXPECT_TRUE(revealed(x, y)) << x << ", " << y;
        }
        for (int32_t x = 5; x <= 8; ++x) {
            EXPECT_FALSE(revealed(x, y)) << x << ", " << y;
        }
    }
    // The closed door's own cell stays dark too, not just the room behind it.
    EXPECT_FALSE(revealed(4, 3));
    EXPECT_FALSE(revealed(0, 3)) << "walls stop the reveal";
    EXPECT_TRUE(ship.m_fogChanged);
    // The graph follows the tiles: revealing a cell also clears the hidden flag of its node.
    EXPECT_EQ(ship.GetGraph().GetNode({2, 3})->m_dynamicFlags & NodeFlag::kHidden, 0);
    EXPECT_NE(ship.GetGraph().GetNode({7, 3})->m_dynamicFlags & NodeFlag::kHidden, 0);

    door.m_activation.active = true;
    // Changing the door alone is not enough; applying it again takes the closed bit off the cell,
    // and only then can the next reveal pass through.
    m_simulator->ApplyObjectToTiles(door);
    EXPECT_EQ(layer.GetCell(4, 3) & TileWord::kClosedDoor, 0u);
    m_simulator->UpdateReveal();
    EXPECT_TRUE(revealed(4, 3));
    // One update is enough to reach the far corner of the second room, not just the cells next to
    // the door.
    EXPECT_TRUE(revealed(8, 1));
    EXPECT_EQ(ship.GetGraph().GetNode({7, 3})->m_dynamicFlags & NodeFlag::kHidden, 0);
}

TEST_F(TileMapSimulatorTest, HidingUnflaggedRoomsPutsThemBackUnderTheFog)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    TileMapLayer& layer = ship.GetCurrentLayer();
    // Cell words name their room by its index here, so entries 1 and 2 are used and entry 0 stays
    // at its defaults; the walls keep 0 in their room bits.
    ship.m_rooms.resize(3);
    ship.m_rooms[1].m_rect = iRect(1, 1, 3, 3);
    ship.m_rooms[2].m_rect = iRect(5, 1, 4, 3);
    ship.m_rooms[2].m_flags[1] = true; // visible
    for (int32_t y = 1; y <= 3; ++y) {
        for (int32_t x = 1; x <= 8; ++x) {
            uint32_t& word = layer.m_cells[static_cast<size_t>(y) * layer.m_width + x];
            if ((word & TileWord::kSolid) == 0) {
                // Open cells left of x 4 get room 1 and the others room 2. The doorway (4, 3) thus
                // carries number 2, although the rectangle of room 2 starts at x 5.
                word |= TileWord::kRevealed | ((x < 4 ? 1u : 2u) << TileWord::kRoomShift);
            }
        }
    }
    // Filled only so that the last check can show that hiding rooms empties the list.
    test::Turns(*m_world).m_activeActors = {6, 7};
    m_simulator->HideUnflaggedRooms();
    EXPECT_EQ(layer.GetCell(2, 3) & TileWord::kRevealed, 0u);
    EXPECT_NE(ship.GetGraph().GetNode({2, 3})->m_dynamicFlags & NodeFlag::kHidden, 0);
    EXPECT_NE(layer.GetCell(6, 3) & TileWord::kRevealed, 0u);
    EXPECT_NE(layer.GetCell(4, 3) & TileWord::kRevealed, 0u) << "the doorway belongs to the visible room";
    EXPECT_TRUE(test::Turns(*m_world).m_activeActors.empty());
}

TEST_F(TileMapSimulatorTest, WithoutALadderAboveThereIsNoClimbEdgeAndTheAreaIsTheCell)
{
    TileMap& ship = AddShip(kTwoRooms, {0, 0}, 1);
    GraphNode& node = *ship.GetGraph().GetNode({2, 3});
    EXPECT_EQ(m_simulator->FindLadderNodeAbove({2, 3}), nullptr);
    EXPECT_EQ(m_simulator->FindClimbEdgeBelow({2, 3}), nullptr);
    // Without a ladder the area is one tile: column 2 and row 3 give the corner (240, 180), with a
    // size of 120 by 60.
    EXPECT_EQ(m_simulator->GetAreaBounds(node), fpRect(240.0f, 180.0f, 120.0f, 60.0f));
}

// The shared test world's ship: ladder, slope, no-fly zone and door as the graph sees them.
TEST(TileMapSimulatorOnTestWorld, BuildsTheTestShipsGraph)
{
    test::TestWorld testWorld;
    testWorld.RegisterAll();
    TileMapSimulator simulator(nullptr, &testWorld.World());
    simulator.BuildGraph(*testWorld.playerShip);
    simulator.BuildGraph(*testWorld.ship);
    // Closed before the graphs are rebuilt, so the closed flag checked below comes from the
    // rebuild and not from a call to ApplyDoorToGraph.
    testWorld.door->m_activation.active = false;
    simulator.RebuildGraphs();
    // Takes tiles relative to the test ship and turns them into world tiles, which GetNode
    // expects.
    auto node = [&](int32_t x, int32_t y) -> GraphNode& {
        return *simulator.GetNode(test::TestWorld::ShipTile({x, y}));
    };

    const GraphNode& top = node(2, 2);
    EXPECT_EQ(top.m_ladder, 1);
    EXPECT_NE(top.m_kind & NodeKind::kFloor, 0u);
    // Checks the type as well as the target, since another kind of edge could join the same two
    // nodes.
    const auto climbs = [](const GraphNode& from, const GraphNode& to) {
        return std::any_of(from.m_edges.begin(), from.m_edges.end(),
                           [&](const PathEdge& edge) { return edge.m_to == &to && edge.m_type == GraphEdge::kClimb; });
    };
    EXPECT_TRUE(climbs(top, node(2, 4)));
    EXPECT_TRUE(climbs(node(2, 4), top));

    EXPECT_EQ(node(6, 1).m_kind, NodeKind::kNoFlyAir);
    EXPECT_EQ(node(7, 1).m_kind, NodeKind::kNoFlyAir);
    EXPECT_EQ(node(5, 1).m_kind, NodeKind::kAir);
    EXPECT_NE(node(10, 4).m_kind & NodeKind::kSlopeRight, 0u);
    EXPECT_NE(node(4, 2).m_dynamicFlags & NodeFlag::kDoorClosed, 0);
    EXPECT_EQ(node(4, 2).m_dynamicFlags & NodeFlag::kDoorLocked, testWorld.door->m_activation.enabled ? 0 : 2);

    // A hatch in the ladder's shaft closes the climb both ways.
    if (GameObjectDefinition::GetTable().Find("sim_ladder_hatch") == nullptr) {
        // The table outlives this test, so the hatch is added only if an earlier run in the same
        // process has not done so.
        pugi::xml_document objects;
        objects.load_string(R"(<Root><GameObject><Name>sim_ladder_hatch</Name><SpecialType>Door</SpecialType>
            <Interactable InLadders="true"/></GameObject></Root>)");
        LoadDefinitionEntries(GameObjectDefinition::GetTable(), objects.document_element(), "objects.xml");
    }
    std::unique_ptr<GameObject> hatch =
        CreateGameObject(GameObjectDefinition::GetTable().FindShared("sim_ladder_hatch"));
    // Row 3 lies between the ladder's top at row 2 and its foot at row 4. The hatch is never
    // registered with the world; it is handed straight to ApplyDoorToGraph.
    hatch->m_physics.SetPosition(hatch->GetTilePosition(test::TestWorld::ShipTile({2, 3})));
    hatch->m_activation.active = false;
    hatch->m_activation.enabled = false;
    simulator.ApplyDoorToGraph(*hatch, nullptr);
    const PathEdge* down = simulator.FindClimbEdgeBelow(hatch->GetTile());
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->m_to, &node(2, 4));
    // The two low bits are the door's closed and locked flags, and both are expected since the
    // hatch is neither active nor enabled.
    EXPECT_EQ(down->m_flags & 3u, 3u);
    // The way up is a separate edge kept at the lower node, so it needs its own check. That it
    // exists was shown above.
    for (const PathEdge& edge : node(2, 4).m_edges) {
        if (edge.m_to == &top) {
            EXPECT_EQ(edge.m_flags & 3u, 3u);
        }
    }
    hatch->m_activation.active = true;
    simulator.ApplyDoorToGraph(*hatch, nullptr);
    // Read through the same pointer: the flags are changed in place, and the edge list must not be
    // rebuilt in between. An open hatch clears both bits, though it is still not enabled.
    EXPECT_EQ(down->m_flags & 3u, 0u);
}

// With the whole simulation: the docking doors open through the interaction rules.
TEST(TileMapSimulatorOnTestWorld, ArrivingShipOpensTheDockingDoors)
{
    test::TestWorld testWorld;
    WorldState& world = testWorld.World();
    // These pointers are taken before the entities are released below and stay usable, because
    // only ownership moves to the simulator.
    TileMap* playerShip = testWorld.playerShip;
    TileMap* ship = testWorld.ship;
    Door* door = testWorld.door;
    door->m_dockingDoor = true;
    door->m_activation.active = false;
    // The docking doors must open on arrival even though this one is not enabled.
    door->m_activation.enabled = false;
    test::RecordingUserInterface userInterface;
    Simulator simulator(world, userInterface);
    simulator.Init();
    for (std::unique_ptr<Entity>& entity : testWorld.ReleaseEntities()) {
        simulator.GetEntitySimulator().AddEntity(std::move(entity), false);
    }
    test::Roster(world).m_playerShipId = playerShip->m_id;
    // Unlike in the fixture, a real Simulator is passed, through which door changes can reach
    // actor movement.
    TileMapSimulator tileMaps(&simulator, &world);
    tileMaps.BuildGraph(*playerShip);
    tileMaps.BuildGraph(*ship);
    tileMaps.RebuildGraphs();

    // A door's graph flags reach the actors' movement through the simulator.
    ActorMovementSimulator& movement = simulator.GetActorSimulator().GetMovement();
    // Cleared first, so that a dirty range afterwards can only come from applying the door.
    movement.ClearRangeDirty();
    tileMaps.ApplyDoorToGraph(*door, nullptr);
    EXPECT_TRUE(movement.IsRangeDirty());
    playerShip->m_dockingState = TileMap::DockingState::Docked;
    ship->m_dockingState = TileMap::DockingState::Arriving;
    ship->m_dockingDuration = 2.0f;
    ship->m_dockingTimeLeft = 2.0f;
    ASSERT_FALSE(tileMaps.AreDockingDoorsActive());

    // The arriving ship's body carries the player ship's walls while it is in the world.
    const auto fixtures = [](const TileMap& map) {
        // A map without a body counts as having no fixtures.
        int count = 0;
        for (const b2Fixture* f = map.m_physics.m_body != nullptr ? map.m_physics.m_body->GetFixtureList() : nullptr;
             f != nullptr; f = f->GetNext()) {
            ++count;
        }
        return count;
    };
    const int own = fixtures(*ship);
    tileMaps.LinkPlayerShipCollision(*ship);
    EXPECT_GT(fixtures(*ship), own);
    const int playerOwn = fixtures(*playerShip);
    tileMaps.LinkPlayerShipCollision(*playerShip);
    EXPECT_EQ(fixtures(*playerShip), playerOwn) << "nothing for the player ship itself";

    FrameTime time;
    time.m_step = 0.5f;
    // Four half-second frames use up the 2 second glide. The doors are open by then, but the ship
    // still counts as arriving until three more frames have run out the 1.5 second pause.
    for (int i = 0; i < 4; ++i) {
        tileMaps.Update(time);
    }
    EXPECT_TRUE(door->m_activation.active);
    EXPECT_TRUE(tileMaps.AreDockingDoorsActive());
    EXPECT_EQ(ship->m_dockingState, TileMap::DockingState::Arriving);
    for (int i = 0; i < 3; ++i) {
        tileMaps.Update(time);
    }
    EXPECT_EQ(ship->m_dockingState, TileMap::DockingState::Docked);

    // Leaving closes them again.
    tileMaps.UndockShips(false);
    EXPECT_EQ(ship->m_dockingState, TileMap::DockingState::Leaving);
    // Closing happens in the first update after undocking, not in UndockShips itself, and it
    // starts the 1.5 second pause again.
    tileMaps.Update(time);
    EXPECT_FALSE(door->m_activation.active);
    EXPECT_FLOAT_EQ(test::Encounter(world).m_dockTimer, 1.5f);
}

// Ties the cue name that the docking tests count to real content: a renamed cue or a missing
// sample would otherwise go unnoticed, as those tests look only at requests.
TEST(DockingImpactSound, CueNamesASampleOfTheBundle)
{
    const std::filesystem::path audio = test::SourceDir() / "Resources" / "Bundle" / "Audio";
    pugi::xml_document bank;
    ASSERT_TRUE(bank.load_file((audio / "sounds.xml").c_str()));
    const pugi::xml_node cue =
        bank.child("SoundBank").child("AudioCues").find_child_by_attribute("Cue", "Name", "docking_impact");
    // Stops here if the cue is missing, because the path below would otherwise be made from empty
    // attributes.
    ASSERT_TRUE(cue);
    EXPECT_TRUE(std::filesystem::exists(audio / "Sounds" / cue.attribute("Dir").value() /
                                        (std::string(cue.attribute("File").value()) + ".ogg")));
}

} // namespace
} // namespace zov
