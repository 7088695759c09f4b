/*
 * Checks how zones on a ship are created, reported and announced when the crew stands in them.
 * ZoneWorld builds a populated mission with a navigation graph and a named marker object, and Tick
 * runs the zone simulator alone. The first two tests overwrite the tiles of the activated zone
 * with the crew's own tiles, which puts everyone inside without any walking. The last test leaves
 * the tiles as activation made them and compares them with path trees it builds itself.
 */
#include "ZoneActivationSimulator.h"

#include "Actor.h"
#include "DefinitionText.h"
#include "EncounterDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameObject.h"
#include "GameObjectDefinition.h"
#include "Graph.h"
#include "MissionObjectiveDefinition.h"
#include "ObjectiveList.h"
#include "Path.h"
#include "PathFinder.h"
#include "Persistent.h"
#include "PhysicsSimulator.h"
#include "QuestSimulator.h"
#include "Random.h"
#include "RecordingUserInterface.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "WorldState.h"
#include "WorldRecordAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// The objective asks for a count of 2, so a progress that stays at 1 over two turns shows that the
// zone was reported once, not that the objective was already full.
void LoadZoneTestDefinitions()
{
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        test::LoadDefinitionText(GameObjectDefinition::GetTable(), "gameobjects.xml", R"(<GameObjectDefinitions>
            <GameObject><Name>zt_marker</Name></GameObject>
        </GameObjectDefinitions>)");
        test::LoadDefinitionText(MissionObjectiveDefinition::GetTable(), "mission_objectives.xml", R"(<Objectives>
            <Objective><Name>zt_reach</Name><Type>zone</Type><Target>zt_zone</Target><Count>2</Count></Objective>
        </Objectives>)");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// TestMission's fight with a zone object "zt_zone" on the ship's lower floor, left room.
class ZoneWorld
{
public:
    // Counted from the ship's own corner; ShipTile turns it into the world tile used for the
    // position.
    static constexpr iVector2 kMarkerCell{1, 4};

    // The order of the steps matters: the definitions must exist before the marker is created, and
    // the graph must be built before the crew's nodes are looked up in it.
    ZoneWorld() : m_simulator(m_mission.World(), m_ui)
    {
        LoadZoneTestDefinitions();
        m_simulator.Init();
        m_mission.Populate(m_simulator.GetEntitySimulator());
        m_simulator.GetTileMapSimulator().BuildGraph(Ship());
        m_simulator.GetTileMapSimulator().RebuildGraphs();
        std::unique_ptr<GameObject> marker = CreateGameObject(GameObjectDefinition::GetTable().FindShared("zt_marker"));
        marker->m_physics.SetPosition(marker->GetTilePosition(test::TestWorld::ShipTile(kMarkerCell)));
        m_simulator.GetEntitySimulator().AssignId(*marker);
        m_marker = &static_cast<GameObject&>(m_simulator.GetEntitySimulator().AddEntity(std::move(marker), false));
        m_marker->m_tileMap = Ship().m_id;
        // Objectives name their target by text, and this entry leads from that name to the
        // marker's id. With it, activating zt_reach can open a zone at the marker.
        Ship().m_names["zt_zone"] = m_marker->m_id;
        // The tests read and replace these nodes directly, and CrewTiles dereferences them
        // unchecked, so each crew member must stand on a tile that has a graph node.
        for (Actor* actor : m_mission.crew) {
            actor->m_currentNode = Ship().GetNodeAt(actor->GetTile());
        }
    }

    TileMap& Ship() { return *m_mission.Base().ship; }
    WorldState& World() { return m_mission.World(); }
    ZoneActivationSimulator& Zones() { return m_simulator.GetZoneActivationSimulator(); }

    // Movement is not simulated here, so actors stay on their nodes and keep their paths until a
    // test changes them.
    void Tick()
    {
        FrameTime time;
        time.m_step = 0.25f;
        Zones().Update(time);
    }
    std::vector<iVector2> CrewTiles()
    {
        std::vector<iVector2> tiles;
        for (Actor* actor : m_mission.crew) {
            tiles.push_back(actor->m_currentNode->m_tile);
        }
        return tiles;
    }
    size_t Banners() const { return m_ui.m_banners.size(); }

    // Declared first so that its initialiser seeds the global generator before the mission below
    // is constructed. The comma expression yields true; the flag merely gives the call a place in
    // the member order. The equal seed also lets separate ZoneWorld objects be compared with each
    // other.
    bool m_seeded = (CreateGlobalRandom(11), true);
    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator;
    GameObject* m_marker = nullptr;
};

TEST(ZoneActivation, BannerWaitsForTheWholeCrewToStandStillInsideAndShowsAgainAfterLeaving)
{
    ZoneWorld zone;
    zone.Zones().ActivateZone(*zone.m_marker, ZoneActivationSimulator::kObjectiveZone, "zt_zone");
    ASSERT_EQ(zone.Ship().m_zones.size(), 1u);
    zone.Ship().m_zones[0].m_tiles = zone.CrewTiles();
    // An evacuation zone around the crew never shows the banner.
    TileMapZone evacuation;
    evacuation.m_active = true;
    evacuation.m_tiles = zone.CrewTiles();
    zone.Ship().m_zones.push_back(evacuation);

    Actor& walker = *zone.m_mission.crew[1];
    // One remaining path node is enough to count as walking, even though it is the node the actor
    // already stands on.
    walker.m_path.m_nodes.push_back(PathNode{walker.m_currentNode, 0, 0});
    zone.Tick();
    EXPECT_EQ(zone.Banners(), 0u);

    walker.m_path.Clear();
    zone.Tick();
    ASSERT_EQ(zone.Banners(), 1u);
    EXPECT_EQ(zone.m_ui.m_banners[0].m_name, "banner_zone");
    // Staying inside must not repeat the banner.
    zone.Tick();
    EXPECT_EQ(zone.Banners(), 1u);

    GraphNode* inside = walker.m_currentNode;
    walker.m_currentNode = zone.Ship().GetNodeAt(test::TestWorld::ShipTile({8, 2}));
    ASSERT_NE(walker.m_currentNode, nullptr);
    // This tick has to see the walker outside. Without it the simulator would notice no break in
    // the stay, and the count would remain at one after the return.
    zone.Tick();
    walker.m_currentNode = inside;
    zone.Tick();
    EXPECT_EQ(zone.Banners(), 2u);
}

TEST(ZoneActivation, ReachedZoneIsReportedOnceAtTheEndOfThePlayersTurn)
{
    ZoneWorld zone;
    AddMissionObjective(test::Encounter(zone.World()).m_objectives, zone.m_mission.Campaign().GetQuestState(),
                        InternString("zt_reach"), 0);
    // Adding the objective does not open its zone; activation does, and sets the objective's state
    // to 1.
    zone.m_simulator.GetQuestSimulator().ActivateObjectives();
    ObjectiveState& objective = test::Encounter(zone.World()).m_objectives.back();
    ASSERT_EQ(objective.m_state, 1);
    ASSERT_EQ(zone.Ship().m_zones.size(), 1u);
    EXPECT_EQ(zone.Ship().m_zones[0].m_name, "zt_zone");
    EXPECT_EQ(zone.Ship().m_zones[0].m_value, zone.m_marker->m_id);
    EXPECT_TRUE(zone.Zones().IsZoneObject(zone.m_marker->m_id));
    zone.Ship().m_zones[0].m_tiles = zone.CrewTiles();

    // Only the end of the player's turn reports.
    zone.Tick();
    EXPECT_EQ(objective.m_progress, 0);
    // The first pass reports the zone and switches it off. The second still clears the turn flag
    // but finds no active zone, so progress stays at 1.
    for (int turn = 0; turn < 2; ++turn) {
        zone.World().m_missionFlags[MissionFlag_Turn] = true;
        zone.Tick();
        EXPECT_FALSE(zone.World().m_missionFlags[MissionFlag_Turn]);
        EXPECT_EQ(objective.m_progress, 1);
        EXPECT_FALSE(zone.Ship().m_zones[0].m_active);
    }
}

TEST(ZoneActivation, CrampedZoneGrowsWithTheLargerBudgetsUntilTheCrewFits)
{
    // The four growths, as the rule tries them.
    struct Growth
    {
        float budget;
        uint32_t forbidden;
    };
    const std::array<Growth, 4> growths{{{3.0f, 231}, {3.0f, 199}, {4.0f, 198}, {5.0f, 132}}};

    // A world of its own for the measuring, so the worlds activated below start untouched. Their
    // layout is the same, which makes the tiles comparable.
    ZoneWorld probe;
    std::array<std::vector<iVector2>, 4> trees;
    std::array<int32_t, 4> free{};
    for (size_t i = 0; i < growths.size(); ++i) {
        PathRequest request;
        request.m_start = probe.m_marker->GetTile();
        request.m_budget = growths[i].budget;
        request.m_forbidden = growths[i].forbidden;
        request.m_jumpHeight = 2;
        const PathTreePtr tree = probe.World().m_pathFinder->BuildPathTree(request);
        for (const PathTree::Entry& entry : tree->GetEntries()) {
            trees[i].push_back(entry.m_node->m_tile);
            // Occupied tiles remain part of the tree but do not count as room for the crew.
            free[i] += probe.m_simulator.GetPhysicsSimulator().IsEntityInTile(entry.m_node->m_tile, 192) ? 0 : 1;
        }
    }
    // The fixture must make the later growths reach further for the case to mean anything.
    ASSERT_LT(free[0], free[2]);
    // The second growth is not compared with its neighbours, which is why the case for the third
    // one below has to allow for it.
    ASSERT_LT(free[2], free[3]);

    struct Case
    {
        int32_t limit;
        size_t growth;
    };
    // A growth is enough when its free tiles equal the limit, and the first such growth is kept.
    // With counts of 5, 6, 9 and 12, say, the limits 5, 9, 12 and 62 would select growths 0, 2, 3
    // and 3. Were the second count 9 as well, the limit of 9 would already stop at growth 1.
    const Case cases[] = {
        {free[0], 0},
        {free[2], free[1] >= free[2] ? 1u : 2u},
        {free[3], 3},
        // Never enough: the last growth stays.
        {free[3] + 50, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ZoneWorld zone;
        auto encounter = std::make_shared<EncounterDefinition>();
        encounter->m_characterLimit = c.limit;
        // Must be in place before ActivateZone, which chooses the tiles from this limit.
        test::Encounter(zone.World()).m_encounter = encounter;
        zone.Zones().ActivateZone(*zone.m_marker, ZoneActivationSimulator::kObjectiveZone, "zt_zone");
        ASSERT_EQ(zone.Ship().m_zones.size(), 1u);
        // Compares the order too, so the zone has to keep its tiles in the order of the tree's
        // entries.
        EXPECT_EQ(zone.Ship().m_zones[0].m_tiles, trees[c.growth]);
        EXPECT_EQ(zone.Zones().ZoneAt(zone.m_marker->GetTile(), ZoneActivationSimulator::kObjectiveZone),
                  zone.m_marker->m_id);
        // Zero means that no zone of the requested kind covers the tile.
        EXPECT_EQ(zone.Zones().ZoneAt(zone.m_marker->GetTile(), ZoneActivationSimulator::kEvacuationZone), 0u);
        test::Encounter(zone.World()).m_encounter.reset();
    }
}

} // namespace
} // namespace zov
