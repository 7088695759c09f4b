#include "ScriptSimulator.h"

#include "Actor.h"
#include "ActorDefinition.h"
#include "EntitySimulator.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "GameDebugDraw.h"
#include "GameScriptNodes.h"
#include "GenericScriptNodes.h"
#include "DefinitionLoader.h"
#include "LogCapture.h"
#include "PhysicsSimulator.h"
#include "Random.h"
#include "RecordingDebugDraw.h"
#include "RecordingUserInterface.h"
#include "ScriptGraphHarness.h"
#include "ScriptPlacement.h"
#include "ScriptSystem.h"
#include "SequenceKinds.h"
#include "SequenceQueue.h"
#include "SequenceSimulator.h"
#include "ShapeObject.h"
#include "Simulator.h"
#include "TestMission.h"
#include "TileMap.h"
#include "TileMapSimulator.h"
#include "Graph.h"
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

using test::ScriptProperties;

// An actor with no hit points to lose: a damage share of its maximum means nothing.
void LoadShellDefinition()
{
    static uint64_t loadedIn = test::kNotLoaded;
    if (!test::StillLoaded(loadedIn)) {
        pugi::xml_document actors;
        actors.load_string(R"(<ActorDefinitions>
            <Actor><Name>sst_shell</Name><Faction>enemy</Faction><HitPoints>0</HitPoints>
                <CollisionBox>-20;-90;40;90</CollisionBox></Actor></ActorDefinitions>)");
        LoadDefinitionEntries(ActorDefinition::GetTable(), actors.document_element(), "actors.xml");
        loadedIn = test::DefinitionTablesGeneration();
    }
}

// TestMission's world under a whole simulator, with the script node types registered.
// Script entities are placed into the enemy ship the way level assembly does.
class ScriptSimulatorTest : public ::testing::Test
{
protected:
    ScriptSimulatorTest()
    {
        CreateGlobalRandom(5);
        RegisterSequenceKinds();
        test::RegisterScriptNodesForTests();
        LoadShellDefinition();
        m_simulator.Init();
        m_mission.Populate(Entities());
        TileMapSimulator& tileMaps = m_simulator.GetTileMapSimulator();
        tileMaps.BuildGraph(*m_mission.Base().playerShip);
        tileMaps.BuildGraph(*m_mission.Base().ship);
        tileMaps.RebuildGraphs();
        SetGameDebugDraw(&m_draw);
    }
    ~ScriptSimulatorTest() override { SetGameDebugDraw(nullptr); }

    EntitySimulator& Entities() { return m_simulator.GetEntitySimulator(); }
    ScriptSimulator& Scripts() { return m_simulator.GetScriptSimulator(); }
    WorldState& World() { return m_mission.World(); }
    TileMap& Ship() { return *m_mission.Base().ship; }

    struct Link
    {
        int32_t target = 0;
        std::string contact = "out";
    };

    // One script entity of a patch placed in room `room` of the enemy ship.
    void Place(int32_t room, int32_t id, const char* definition, std::vector<Link> links = {},
               const PropertyMap& properties = PropertyMap(), fpRect area = fpRect(0.0f, 0.0f, 10.0f, 10.0f))
    {
        auto entity = std::make_shared<Patchset::ScriptEntity>();
        entity->id = id;
        entity->name = std::string(definition) + "_" + std::to_string(id);
        entity->definition = InternString(definition);
        entity->area = area;
        entity->properties = properties;
        for (const Link& link : links) {
            entity->connections.push_back({link.contact, "in", link.target});
        }
        Ship().m_scriptPlacements.push_back(ScriptPlacement{entity, fpVector2(0.0f, 0.0f), room, id});
    }

    // A rectangle shape placed by level data: level id, room, the enemy ship.
    ShapeObject& PlaceShape(int32_t room, int32_t levelId, const iVector2& cell)
    {
        const fpVector2 corner(static_cast<float>(test::TestWorld::ShipTile(cell).x) * 120.0f,
                               static_cast<float>(test::TestWorld::ShipTile(cell).y) * 60.0f);
        ShapeObject* shape = Entities().SpawnRectShape(Entity::LevelKey{static_cast<uint32_t>(levelId), Ship().m_id},
                                                       corner, fpVector2(120.0f, 60.0f), false);
        shape->m_placementRoomId = room;
        shape->m_tileMap = Ship().m_id;
        return *shape;
    }

    ScriptNode* NodeNamed(const std::string& name)
    {
        for (const auto& node : m_mission.Base().ship->m_scriptSystem->GetNodes()) {
            if (node->m_name == name) {
                return node.get();
            }
        }
        return nullptr;
    }

    void Tick()
    {
        FrameTime time;
        time.m_step = 1.0f / 60.0f;
        Scripts().Update(time);
    }

    test::TestMission m_mission;
    test::RecordingUserInterface m_ui;
    Simulator m_simulator{m_mission.World(), m_ui};
    test::RecordingDebugDraw m_draw;
};

TEST_F(ScriptSimulatorTest, BuildsLinksAndTargetsWithinTheirPlacementOnly)
{
    test::LogCapture log;
    ShapeObject& shape = PlaceShape(3, 7, {1, 4});
    PlaceShape(4, 8, {3, 4}); // same map, other room: never a target of room 3
    Place(3, 1, "OnEnter", {{7}, {2}, {2}, {0}});
    Place(3, 2, "ObjectiveDone", {}, ScriptProperties({{"Target", "obj"}}));
    Place(3, 3, "NoSuchNode", {{2}});
    Place(3, 4, "Spawn", {{8}});
    Place(3, 5, "Alternate", {{2, "out2"}, {2, "out5"}, {2, "outx"}});
    Place(9, 1, "Enable", {{2}}); // room 9 has no node 2

    Scripts().UpdateScript(Ship());

    ASSERT_NE(Ship().m_scriptSystem, nullptr);
    EXPECT_FALSE(Ship().m_scriptDirty);
    const ScriptSystem& graph = *Ship().m_scriptSystem;
    // The unknown type is left out and named in the log, the rest is built.
    EXPECT_EQ(graph.GetNodes().size(), 5u);
    EXPECT_TRUE(std::any_of(log.m_lines.begin(), log.m_lines.end(),
                            [](const std::string& line) { return line.find("NoSuchNode") != std::string::npos; }));

    auto& enter = static_cast<ScriptNodeOnEnter&>(*NodeNamed("OnEnter_1"));
    EXPECT_EQ(enter.m_target, shape.m_id);
    // Two connections to one node are two links; the target id 0 is dropped in red.
    EXPECT_EQ(enter.m_outputs.size(), 2u);
    const auto outlines = m_draw.GetShapes(test::RecordingDebugDraw::Kind::RectOutline);
    EXPECT_GE(outlines.size(), 2u); // OnEnter's id 0, Spawn's shape of another room
    // The shape of another room is not the Spawn node's.
    EXPECT_EQ(static_cast<ScriptNodeSpawn&>(*NodeNamed("Spawn_4")).m_target, 0u);
    // "out2" feeds list 1; "out5" and "outx" are plain links the node never writes.
    auto& alternate = static_cast<ScriptNodeAlternate&>(*NodeNamed("Alternate_5"));
    EXPECT_EQ(alternate.m_lists[1].size(), 1u);
    EXPECT_EQ(alternate.m_outputs.size(), 3u);
    EXPECT_TRUE(NodeNamed("Enable_1")->m_outputs.empty());

    // Game nodes are bound, generic ones are not.
    EXPECT_TRUE(static_cast<ScriptNode_WithCallback&>(enter).m_callback);
    EXPECT_TRUE(static_cast<ScriptNode_WithCallback&>(enter).m_debugCallback);
    EXPECT_FALSE(static_cast<ScriptNode_WithCallback&>(*NodeNamed("ObjectiveDone_2")).m_debugCallback);
}

TEST_F(ScriptSimulatorTest, DirtyMapsAreBuiltOnceAndSavedGraphsOnlyBound)
{
    // Without placements nothing is built; the flag clears.
    Scripts().UpdateDirtyScripts();
    EXPECT_EQ(Ship().m_scriptSystem, nullptr);
    EXPECT_FALSE(Ship().m_scriptDirty);

    // A graph read from a save stays as it was, its node state included.
    Place(0, 1, "OnNewRound");
    auto saved = MakeScriptSystem();
    auto* round = static_cast<ScriptNodeOnNewRound*>(saved->AddNode("OnNewRound"));
    round->m_lastRound = 41;
    Ship().m_scriptSystem = saved;
    Ship().m_scriptDirty = true;
    Scripts().UpdateDirtyScripts();
    EXPECT_EQ(Ship().m_scriptSystem, saved);
    ASSERT_EQ(saved->GetNodes().size(), 1u);
    EXPECT_EQ(round->m_lastRound, 41);
    EXPECT_TRUE(round->m_callback);
}

TEST_F(ScriptSimulatorTest, OnDamagedFiresOnceAtItsShareAndNeverForNoMaximum)
{
    Actor& gunner = *m_mission.enemies[0]; // 4 hit points
    Actor& shell = m_mission.SpawnActor(Entities(), "sst_shell", {10, 2}, false);
    Place(0, 1, "OnDamaged", {{-2}}, ScriptProperties({{"TargetHitPoints", "0.5"}}));
    Place(0, 2, "OnDamaged", {{-2}}, ScriptProperties({{"TargetHitPoints", "0.5"}}));
    Scripts().UpdateScript(Ship());
    auto& half = static_cast<ScriptNodeOnDamaged&>(*NodeNamed("OnDamaged_1"));
    auto& none = static_cast<ScriptNodeOnDamaged&>(*NodeNamed("OnDamaged_2"));
    half.m_target = gunner.m_id;
    none.m_target = shell.m_id;

    struct Case
    {
        int32_t gunnerHitPoints;
        bool halfFires;
    };
    const Case cases[] = {{4, false}, {3, false}, {2, true}, {1, false}}; // fires once only
    for (const Case& c : cases) {
        gunner.m_hitPoints = c.gunnerHitPoints;
        EXPECT_EQ(Scripts().OnDamaged(half), c.halfFires) << c.gunnerHitPoints;
        // Zero maximum: no division, no firing while it stands.
        EXPECT_FALSE(Scripts().OnDamaged(none));
    }
    Entities().RemoveEntity(shell, 1);
    Entities().FlushRemovals();
    EXPECT_TRUE(Scripts().OnDamaged(none));
    EXPECT_FALSE(Scripts().OnDamaged(none));
}

TEST_F(ScriptSimulatorTest, OnEnterFiresPerEntryAndHonoursItsTriggerCount)
{
    ShapeObject& shape = PlaceShape(0, 7, {1, 4});
    Place(0, 1, "OnEnter", {{7}});
    Place(0, 2, "OnEnter", {{7}}, ScriptProperties({{"Trigger Count", "1"}}));
    Scripts().UpdateScript(Ship());
    auto& each = *NodeNamed("OnEnter_1");
    auto& once = *NodeNamed("OnEnter_2");

    // occupied in successive updates -> (fires each entry, fires once ever)
    struct Case
    {
        bool occupied;
        bool each;
        bool once;
    };
    const Case cases[] = {{true, true, true}, {true, false, false}, {false, false, false},
                          {true, true, false}, {false, false, false}, {true, true, false}};
    for (const Case& c : cases) {
        shape.m_occupied = c.occupied;
        EXPECT_EQ(Scripts().OnEnter(static_cast<ScriptNode_WithCallback&>(each)), c.each);
        EXPECT_EQ(Scripts().OnEnter(static_cast<ScriptNode_WithCallback&>(once)), c.once);
    }
}

TEST_F(ScriptSimulatorTest, ShowCardBlocksInputUntilTheTickAfterItCloses)
{
    Place(0, 1, "ShowCard", {}, ScriptProperties({{"Card", "card_guns"}}));
    Scripts().UpdateScript(Ship());
    auto& card = static_cast<ScriptNode_WithCallback&>(*NodeNamed("ShowCard_1"));

    EXPECT_FALSE(Scripts().ShowCard(card));
    ASSERT_EQ(m_ui.m_infoCards, std::vector<std::string>{"card_guns"});
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kScripts], 2);
    EXPECT_FALSE(Scripts().ShowCard(card)); // still open
    m_ui.m_infoCardOpen = false;
    EXPECT_TRUE(Scripts().ShowCard(card));
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kScripts], 0);
}

TEST_F(ScriptSimulatorTest, ActionNodesWithoutTheirTargetOrModeChangeNothing)
{
    Place(0, 1, "EndTurn");
    Place(0, 2, "Conversation", {}, ScriptProperties({{"ConversationName", "no_such_talk"}}));
    Place(0, 3, "Enable", {{999}});
    Scripts().UpdateScript(Ship());

    // Roaming: the turn stays and the node still answers true.
    m_mission.Context().SetState(GameState::Roaming);
    test::Turns(World()).m_currentFactionIndex = 0;
    EXPECT_TRUE(Scripts().EndTurn(static_cast<ScriptNode_WithCallback&>(*NodeNamed("EndTurn_1"))));
    EXPECT_EQ(test::Turns(World()).m_currentFactionIndex, 0);

    // A conversation nobody defined starts nothing and reports its end on the next run.
    auto& talk = static_cast<ScriptNode_WithCallback&>(*NodeNamed("Conversation_2"));
    EXPECT_FALSE(Scripts().Conversation(talk));
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences.empty());
    EXPECT_TRUE(Scripts().Conversation(talk));

    EXPECT_TRUE(Scripts().Enable(static_cast<ScriptNode_WithCallback&>(*NodeNamed("Enable_3"))));
}

// The scripted welcome: the captain walks into the shape; the enemy appears, the camera
// visits the shape and input is frozen for a moment, then everything is handed back.
TEST_F(ScriptSimulatorTest, CaptainEnteringTheScriptedShapeSpawnsAndMovesTheCamera)
{
    Actor& captain = *m_mission.crew[0];
    test::Roster(World()).m_captainId = captain.m_id;
    ShapeObject& shape = PlaceShape(0, 7, {8, 4});
    Place(0, 1, "OnEnter", {{7}, {2}, {3}, {4}});
    Place(0, 2, "Spawn", {{7}}, ScriptProperties({{"Type", "tm_gunner"}, {"Settle", "true"}}));
    Place(0, 3, "CameraTarget", {{7}}, ScriptProperties({{"Duration", "0.5"}, {"WaitTime", "0"}, {"Return", "false"}}));
    Place(0, 4, "FreezeInput", {}, ScriptProperties({{"Duration", "0.1"}}));
    Scripts().UpdateScript(Ship());
    const size_t actorsBefore = World().GetRegistry().GetActorView().size();

    PhysicsSimulator& physics = m_simulator.GetPhysicsSimulator();
    FrameTime time;
    time.m_step = 1.0f / 60.0f;
    physics.Update(time);
    Tick();
    EXPECT_TRUE(World().m_sequenceQueue.m_sequences.empty()); // nobody inside yet

    captain.m_physics.SetPosition(shape.m_physics.GetPosition() + fpVector2(60.0f, 59.0f));
    physics.Update(time);
    Tick();
    EXPECT_EQ(World().GetRegistry().GetActorView().size(), actorsBefore + 1);
    // In the world at once, so the turn rules take it.
    EXPECT_NE(std::find(test::Turns(World()).m_turnOrder.begin(), test::Turns(World()).m_turnOrder.end(), "enemy"),
              test::Turns(World()).m_turnOrder.end());
    SequenceCamera* camera = CurrentSequence<SequenceCamera>(World().m_sequenceQueue);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kScripts], 2);

    // The camera arrives and lingers; the node lets the step go.
    camera->m_camera.m_elapsed = camera->m_camera.m_duration;
    camera->m_camera.m_linger = 0.1f;
    for (int i = 0; i < 10; ++i) {
        Tick();
    }
    EXPECT_TRUE(camera->m_finished);
    EXPECT_EQ(World().m_blockingRequests.m_levels[BlockingRequests::kScripts], 0);
}

} // namespace
} // namespace zov
