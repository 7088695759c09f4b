// The space map's visuals over the fixture territory on a temporary bundle with flat
// stand-in textures and effects: icons, what an unknown node draws, the arrows round the
// resting ship and node visuals across a change of map.

#include "SpaceVisualizer.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "Letterbox.h"
#include "LocationState.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "ParticleEffect.h"
#include "Persistent.h"
#include "PngTestFile.h"
#include "RenderContext.h"
#include "ScopedDefinitionTables.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "SpaceActor.h"
#include "SpaceVisualsFixture.h"
#include "SpaceWorld.h"
#include "SystemComponents.h"
#include "RigidCharacter.h"
#include "TestEnvironment.h"
#include "VisualSpaceActor.h"
#include "TempBundle.h"
#include "VisualSpaceMapNode.h"
#include "SpaceWorldAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr float kStep = 0.1f;

// Every effect the map names, each a slow stream of one flat image.
std::string StandInEffects()
{
    std::string text = "<ParticleEffects>";
    for (const char* name : {"spacegame_node_glow", "spacegame_hostile_node_glow", "map_ping", "possible_directions"}) {
        text += std::string("<ParticleEffect><Name>") + name +
                "</Name><Declaration>Emitter</Declaration><Parameters>"
                "<Parameter><Name>Texture</Name><Value>mote.png</Value></Parameter>"
                "<Parameter><Name>EmitterLoop</Name><Value>1</Value></Parameter>"
                "<Parameter><Name>EmitterSpawnRate</Name><Value>4</Value></Parameter>"
                "<Parameter><Name>ParticleLife</Name><Value>0.5</Value></Parameter></Parameters></ParticleEffect>";
    }
    return text + "</ParticleEffects>";
}

// A vertex quad (a line segment) as handed to the batch.
struct RecordedStrip
{
    float minX;
    float minY;
    float maxX;
    float maxY;
};

class RecordingBatch : public NullTextureBatch
{
public:
    RecordingBatch() : NullTextureBatch(4096) {}

    void AddVertexQuad(const std::shared_ptr<PhysicalTexture>& texture,
                       const Quad<CommonBatchVertexFormat>& quad) override
    {
        RecordedStrip strip{quad.vertices[0].x, quad.vertices[0].y, quad.vertices[0].x, quad.vertices[0].y};
        for (const CommonBatchVertexFormat& vertex : quad.vertices) {
            strip.minX = std::min(strip.minX, vertex.x);
            strip.minY = std::min(strip.minY, vertex.y);
            strip.maxX = std::max(strip.maxX, vertex.x);
            strip.maxY = std::max(strip.maxY, vertex.y);
        }
        strips.push_back(strip);
        NullTextureBatch::AddVertexQuad(texture, quad);
    }

    // Whether some line quad comes within reach of the point.
    bool TouchesPoint(const fpVector2& point, float reach) const
    {
        for (const RecordedStrip& strip : strips) {
            if (point.x >= strip.minX - reach && point.x <= strip.maxX + reach && point.y >= strip.minY - reach &&
                point.y <= strip.maxY + reach) {
                return true;
            }
        }
        return false;
    }

    std::vector<RecordedStrip> strips;
};

class SpaceVisualizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::WriteSpaceStandInTextures(m_bundle);
        m_bundle.Write("Effects/mote.png", test::PngTestFile::Grey(2, 2, 0x40));
        m_bundle.Write("Effects/ingame.pe", StandInEffects());
        m_bundle.Write("SpaceMaps/visuals.ge", test::kVisualsMap);
        m_bundle.Write("SpaceMaps/elsewhere.ge", test::kVisualsOtherMap);
        // The bundle's own ship, so the ship's visual has a character to turn.
        const std::filesystem::path characters = m_bundle.BundleFolder() / "Characters" / "Space";
        std::filesystem::create_directories(characters);
        std::filesystem::copy(test::SourceDir() / "Resources" / "Bundle" / "Characters" / "Space", characters,
                              std::filesystem::copy_options::recursive);
        m_bundle.Mount();
        RegisterAssetTypes();
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SettingsHandler::CreateInstance();
        test::LoadSpaceVisualsDefinitions();
        test::UseOneSpaceScreen(iVector2(960, 540), fpVector2(960.0f, 540.0f));
        m_scene = std::make_unique<test::SpaceVisualsScene>("visuals", fpRect(0.0f, 0.0f, 960.0f, 540.0f));
        m_context = &m_scene->Context();
        m_world = &m_scene->World();
        test::MarkSpaceVisualsKnown(Graph());
    }

    void TearDown() override
    {
        m_visualizer.reset();
        m_scene.reset();
        SettingsHandler::DestroyInstance();
        SetTextureDevice(nullptr);
    }

    SpaceMapGraph& Graph() { return m_scene->Graph(); }
    SpaceMapNode& Node(int32_t id) { return m_scene->Node(id); }

    SpaceVisualizer& MakeVisualizer()
    {
        m_visualizer = std::make_unique<SpaceVisualizer>(m_scene->Components(), *m_world);
        m_visualizer->CreateLineOverlay();
        return *m_visualizer;
    }

    SpaceActor& PlaceShip(int32_t nodeId) { return m_scene->PlaceShip(nodeId); }

    void Step(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_visualizer->Update(FrameTime{.m_step = kStep});
        }
    }

    void Render(RecordingBatch& batch)
    {
        RenderContext context;
        context.screenIndex = 0;
        context.quads = &batch;
        m_visualizer->Render(context);
    }

    test::ScopedDefinitionTables m_tables;
    test::TempBundle m_bundle{"SpaceVisualizer"};
    std::unique_ptr<test::SpaceVisualsScene> m_scene;
    GameContext* m_context = nullptr;
    SpaceWorld* m_world = nullptr;
    std::unique_ptr<SpaceVisualizer> m_visualizer;
};

TEST_F(SpaceVisualizerTest, ANodesIconAndGlowsFollowItsEncounter)
{
    SpaceVisualizer& visuals = MakeVisualizer();
    Step(1);
    ASSERT_TRUE(visuals.GetFriendlyIcon().texture);
    ASSERT_TRUE(visuals.GetChallengeIcon().texture);
    ASSERT_NE(visuals.GetFriendlyIcon().texture, visuals.GetHostileIcon().texture);

    struct Case
    {
        int32_t node;
        const Texture* icon;
        size_t effects; // the glow, and the ping of a bar not yet visited
    };
    const Case cases[] = {
        {test::kVisualsStart, &visuals.GetFriendlyIcon(), 1},
        {test::kVisualsMission, &visuals.GetHostileIcon(), 1},
        // A challenge of mission type 1 shows as a challenge.
        {test::kVisualsChallenge, &visuals.GetChallengeIcon(), 1},
        {test::kVisualsBar, &visuals.GetFriendlyIcon(), 2},
        {test::kVisualsGate, &visuals.GetFriendlyIcon(), 1},
    };
    for (const Case& c : cases) {
        const VisualSpaceMapNode* visual = visuals.FindNodeVisual(c.node);
        ASSERT_NE(visual, nullptr) << c.node;
        EXPECT_EQ(visual->m_icon.texture, c.icon->texture) << c.node;
        EXPECT_EQ(visual->m_effects.size(), c.effects) << c.node;
    }

    // Once the bar is visited, the next rebuild leaves its ping out.
    m_context->GetCampaign().GetLocationState("vis_bar").m_visited = true;
    m_context->SpaceMapOpened.Emit();
    Step(1);
    EXPECT_EQ(visuals.FindNodeVisual(test::kVisualsBar)->m_effects.size(), 1u);
}

TEST_F(SpaceVisualizerTest, AMissionShowsItsReputationRowAndAGateItsPrice)
{
    LocationState& mission = m_context->GetCampaign().GetLocationState("vis_mission");
    mission.m_attainableReputation = 3;
    mission.m_bestReputation = 1;
    SpaceVisualizer& visuals = MakeVisualizer();
    Step(1);

    const VisualSpaceMapNode& row = *visuals.FindNodeVisual(test::kVisualsMission);
    ASSERT_EQ(row.m_infoIcons.size(), 3u);
    // One earned, two to earn, left to right from the character's row position.
    EXPECT_EQ(row.m_infoIcons[0].texture.rect.w, 6.0f);
    EXPECT_EQ(row.m_infoIcons[1].texture.rect.w, 4.0f);
    EXPECT_EQ(row.m_infoIcons[2].texture.rect.w, 4.0f);
    EXPECT_FLOAT_EQ(row.m_infoIcons[0].offset.x, -20.0f);
    EXPECT_FLOAT_EQ(row.m_infoIcons[1].offset.x, -20.0f + 6.0f + 5.0f);
    EXPECT_FLOAT_EQ(row.m_infoIcons[2].offset.x, -20.0f + 6.0f + 5.0f + 4.0f + 5.0f);

    const VisualSpaceMapNode& gate = *visuals.FindNodeVisual(test::kVisualsGate);
    ASSERT_EQ(gate.m_infoIcons.size(), 2u);
    EXPECT_EQ(gate.m_infoIcons[0].texture.rect.w, 16.0f);
    EXPECT_TRUE(visuals.FindNodeVisual(test::kVisualsStart)->m_infoIcons.empty());
}

TEST_F(SpaceVisualizerTest, ANodeNeitherReachableNorPointedAtDrawsNothing)
{
    PlaceShip(test::kVisualsStart);
    SpaceVisualizer& visuals = MakeVisualizer();
    Step(2);
    RecordingBatch batch;
    Render(batch);

    const VisualSpaceMapNode& hidden = *visuals.FindNodeVisual(test::kVisualsHidden);
    const VisualSpaceMapNode& bar = *visuals.FindNodeVisual(test::kVisualsBar);
    const auto drawn = [&visuals](const VisualSpaceMapNode& visual) {
        for (const SpaceDrawItem& item : visuals.GetDrawList()) {
            if (item.texture == &visual.m_icon) {
                return true;
            }
            for (const VisualSpaceMapNode::Effect& effect : visual.m_effects) {
                if (item.effect == effect.effect.get()) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(drawn(bar));
    EXPECT_FALSE(drawn(hidden));
    // Its line from the bar is left out too; the bar's others are drawn.
    EXPECT_FALSE(batch.TouchesPoint(Node(test::kVisualsHidden).position, 1.0f));
    EXPECT_TRUE(batch.TouchesPoint(Node(test::kVisualsGate).position, 1.0f));

    const auto characterDrawn = [&visuals](const VisualSpaceMapNode& visual) {
        for (const SpaceDrawItem& item : visuals.GetDrawList()) {
            if (item.character != nullptr && item.character == visual.m_character.get()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(hidden.m_character);
    EXPECT_FALSE(characterDrawn(hidden));

    // Pointed at by a quest, it shows its character alone: no icon, glow or line.
    Node(test::kVisualsHidden).pointerShown = true;
    Step(1);
    RecordingBatch again;
    Render(again);
    EXPECT_TRUE(characterDrawn(hidden));
    EXPECT_FALSE(drawn(hidden));
    EXPECT_FALSE(again.TouchesPoint(Node(test::kVisualsHidden).position, 1.0f));
}

TEST_F(SpaceVisualizerTest, ArrowsShowOnceTheShipHasRestedAndFadeWhenItLeaves)
{
    SpaceActor& ship = PlaceShip(test::kVisualsStart);
    SpaceVisualizer& visuals = MakeVisualizer();

    // While it moves the wait does not start.
    ship.m_moving = true;
    Step(10);
    EXPECT_TRUE(visuals.GetDirectionArrows().empty());
    ship.m_moving = false;
    Step(5);
    EXPECT_TRUE(visuals.GetDirectionArrows().empty()) << "0.5 s at rest";
    Step(2);
    // Toward the mission and the challenge; both arrows stand out along their edges.
    ASSERT_EQ(visuals.GetDirectionArrows().size(), 2u);
    const fpVector2 start = Node(test::kVisualsStart).position;
    for (const std::shared_ptr<ParticleEffect>& arrow : visuals.GetDirectionArrows()) {
        const fpVector2 at = arrow->GetCommon().position;
        EXPECT_NEAR(std::hypot(at.x - start.x, at.y - start.y), 30.0f, 0.01f);
    }

    // They play on (made once) until a tour makes the camera busy: then they fade and
    // the letterbox comes in.
    const ParticleEffect* first = visuals.GetDirectionArrows()[0].get();
    Step(3);
    ASSERT_EQ(visuals.GetDirectionArrows().size(), 2u);
    EXPECT_EQ(visuals.GetDirectionArrows()[0].get(), first);
    test::SpaceWorldAccess::Pan(*m_world).m_active = true;
    Step(1);
    EXPECT_TRUE(visuals.GetDirectionArrows().empty());
    EXPECT_EQ(visuals.GetFadingArrows().size(), 2u);
    EXPECT_EQ(visuals.GetLetterbox().GetMode(), 1);
    test::SpaceWorldAccess::Pan(*m_world).m_active = false;

    // At the bar, after the wait: its ways to the mission, the challenge and the gate.
    ship.m_currentNode = &Node(test::kVisualsBar);
    Step(8);
    EXPECT_EQ(visuals.GetDirectionArrows().size(), 3u);
    EXPECT_EQ(visuals.GetLetterbox().GetMode(), 0);
}

TEST_F(SpaceVisualizerTest, TheShipFacesItsWayAndPlaysMoveWhileTravelling)
{
    SpaceActor& ship = PlaceShip(test::kVisualsStart);
    SpaceVisualizer& visuals = MakeVisualizer();
    Step(1);
    const VisualSpaceActor* visual = visuals.FindActorVisual(ship.GetId());
    ASSERT_NE(visual, nullptr);
    ASSERT_TRUE(visual->m_character);
    EXPECT_EQ(visual->m_animation, "Idle");
    EXPECT_GT(visual->m_character->scale.x, 0.0f);

    ship.m_moving = true;
    ship.m_facing = fpVector2(-1.0f, 0.0f);
    ship.m_angle = 0.2f;
    Step(1);
    EXPECT_EQ(visual->m_animation, "Move");
    EXPECT_LT(visual->m_character->scale.x, 0.0f) << "flying left mirrors it";
    EXPECT_FLOAT_EQ(visual->m_character->angle, 0.2f);

    // Out of view it is not drawn; removed, its visual goes.
    ship.m_position = fpVector2(5000.0f, 5000.0f);
    Step(1);
    EXPECT_FALSE(visual->m_visible);
    m_world->QueueRemove(ship);
    m_world->FlushRemovals();
    EXPECT_EQ(visuals.FindActorVisual(ship.GetId()), nullptr);
}

// The fault: visuals that held pointers into the graph read freed nodes after the next
// map load. Keyed by id, they find the node anew (or none) until the rebuild.
TEST_F(SpaceVisualizerTest, NodeVisualsOutliveAMapLoadUntilTheRebuild)
{
    SpaceVisualizer& visuals = MakeVisualizer();
    Step(1);
    ASSERT_NE(visuals.FindNodeVisual(test::kVisualsMission), nullptr);

    Graph().Load("elsewhere");
    for (SpaceMapNode& node : Graph().GetNodes()) {
        node.reachable = true;
    }
    Step(1);
    RecordingBatch batch;
    Render(batch);
    // The old start node's visual now stands on the new map's node 1.
    const VisualSpaceMapNode& start = *visuals.FindNodeVisual(test::kVisualsStart);
    bool startDrawn = false;
    for (const SpaceDrawItem& item : visuals.GetDrawList()) {
        EXPECT_NE(item.texture, &visuals.FindNodeVisual(test::kVisualsMission)->m_icon) << "node 2 is gone";
        if (item.texture == &start.m_icon) {
            startDrawn = true;
            EXPECT_FLOAT_EQ(item.x, 300.0f);
            EXPECT_FLOAT_EQ(item.y, 200.0f);
        }
    }
    EXPECT_TRUE(startDrawn);

    m_context->SpaceMapOpened.Emit();
    Step(1);
    EXPECT_EQ(visuals.GetNodeVisualCount(), 2u);
    EXPECT_EQ(visuals.FindNodeVisual(test::kVisualsMission), nullptr);
    EXPECT_NE(visuals.FindNodeVisual(9), nullptr);
}

} // namespace
} // namespace zov
