#include "VisualizerAccess.h"

#include "Ladder.h"
#include "PhysicsSimulator.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TileArtBundle.h"
#include "TileVisuals.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// A world renderer with the art bundle's assets over a bare world; tile maps enter and
// leave through the world's events as the entity simulation announces them.
class VisualizerTileMaps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The widget kit the world renderer takes its icons from; these tests need none.
        m_art.WriteWorldRendererKit();
        m_art.Mount();
        SettingsHandler::CreateInstance();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_art.GetAssets(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);
    }

    void TearDown() override
    {
        m_visualizer.reset();
        m_physics.reset();
        SettingsHandler::DestroyInstance();
    }

    TileMap& AddMap(uint32_t id, const std::vector<std::string>& rows)
    {
        m_maps.push_back(test::MakeArtMap(test::TileArtTileset(), rows, id));
        TileMap& map = *m_maps.back();
        map.m_physics.m_bounds = fpRect(0.0f, 0.0f, static_cast<float>(rows[0].size()) * kTileWidth,
                                        static_cast<float>(rows.size()) * kTileHeight);
        m_world.EntityAdded.Emit(map);
        return map;
    }

    uint8_t VisualIdOf(uint32_t id) const
    {
        const TileMapVisual* visual = m_visualizer->FindTileMapVisual(id);
        return visual != nullptr ? visual->visualId : 0;
    }

    test::TileArtBundle m_art{"VisualizerTileMaps"};
    WorldState m_world{nullptr};
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::unique_ptr<PhysicsSimulator> m_physics;
    std::vector<std::unique_ptr<TileMap>> m_maps;
};

TEST_F(VisualizerTileMaps, VisualIdsTellThreeLiveMapsApart)
{
    AddMap(11, {"1"});
    TileMap& second = AddMap(12, {"1"});
    AddMap(13, {"1"});
    EXPECT_EQ(VisualIdOf(11), 1);
    EXPECT_EQ(VisualIdOf(12), 2);
    EXPECT_EQ(VisualIdOf(13), 3);
    // A fourth shares 1.
    AddMap(14, {"1"});
    EXPECT_EQ(VisualIdOf(14), 1);

    m_world.EntityRemoved.Emit(second);
    EXPECT_EQ(m_visualizer->FindTileMapVisual(12), nullptr);
    AddMap(15, {"1"});
    EXPECT_EQ(VisualIdOf(15), 2);
    // The same map announced again keeps one record, and its id.
    m_world.EntityAdded.Emit(*m_maps[0]);
    EXPECT_EQ(VisualIdOf(11), 1);
    EXPECT_EQ(m_visualizer->CountVisuals(), 4u);
}

// The tile-map event meshes the map's tiles and the ladders standing on it; every
// further event (a reload, a rebuild) replaces the meshes.
TEST_F(VisualizerTileMaps, EveryTileMapEventLeavesOneSetOfMeshesWithItsLadders)
{
    TileMap& map = AddMap(21, std::vector<std::string>(6, "1111"));
    const TileMapVisual* visual = m_visualizer->FindTileMapVisual(21);
    ASSERT_NE(visual, nullptr);
    EXPECT_TRUE(visual->layers[0].spans.empty());

    m_physics = std::make_unique<PhysicsSimulator>(nullptr, m_world);
    Ladder ours;
    ours.m_height = 3;
    ours.m_tileMap = 21;
    ours.m_physics.SetPosition(fpVector2(180.0f, 300.0f));
    Ladder theirs;
    theirs.m_height = 2;
    theirs.m_tileMap = 99;
    theirs.m_physics.SetPosition(fpVector2(300.0f, 300.0f));
    m_physics->CreatePhysics(ours);
    m_physics->CreatePhysics(theirs);

    auto countLadderQuads = [&] {
        size_t quads = 0;
        for (const TextureSpan& span : visual->layers[0].spans) {
            quads += span.ladder ? span.quads.size() : 0;
        }
        return quads;
    };
    for (int event = 0; event < 3; ++event) {
        m_world.TileMapChanged.Emit(map);
        // The 4 x 6 chunk of solid tiles is one span; the ladder: bottom, a middle,
        // platform and end, one span each.
        EXPECT_EQ(visual->layers[0].spans.size(), 5u);
        EXPECT_EQ(countLadderQuads(), 4u);
        ASSERT_NE(visual->layers[0].spanTree, nullptr);
    }
    m_physics->DestroyPhysics(ours);
    m_physics->DestroyPhysics(theirs);

    // A map without a visual is passed over.
    TileMap stranger;
    stranger.m_id = 77;
    m_world.TileMapChanged.Emit(stranger);
    EXPECT_EQ(m_visualizer->FindTileMapVisual(77), nullptr);
}

} // namespace
} // namespace zov
