/*
 * Checks that building ship hulls stores the random generator state each hull started from, under
 * one settings key for the player's ship and another for an enemy's. The fixture prepares art,
 * settings and a hull with one decal, then announces tile maps through the world's EntityAdded
 * event. BuildShipHulls does the work, and the tests compare the seed words kept in each map's
 * visual with the text in the settings. The visualizer has to exist before a map is announced,
 * since the event is emitted only once per map.
 */
#include "VisualizerAccess.h"

#include "DefinitionLoader.h"
#include "HullDecalDefinition.h"
#include "HullTestBundle.h"
#include "ScopedDefinitionTables.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TileVisuals.h"
#include "Variant.h"
#include "WorldRecordAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Hulls built by the world renderer as tile maps enter the world, with the seed
// settings declared as the game declares them.
class VisualizerHulls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::WriteWorldRendererKit(m_art.GetBundle());
        m_art.Mount();
        SettingsHandler& settings = SettingsHandler::CreateInstance();
        // Both keys are registered before any build, and the second test relies on the player's
        // key still holding this default afterwards.
        for (const char* key : {"Game.PlayerHullSeed", "Game.EnemyHullSeed"}) {
            settings.Register(key, "", Variant(Variant::Value(std::string())), 0, 0);
        }
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_art.GetAssets(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);

        pugi::xml_document decals;
        decals.load_string(R"(<HullDecalDefinitions><HullDecal><Name>vent</Name>
            <Texture>Hull/decal_small</Texture><AllowedDirections>n;s;e;w</AllowedDirections>
            <Scale Min="0.5" Max="1"/></HullDecal></HullDecalDefinitions>)");
        LoadDefinitionEntries(HullDecalDefinition::GetTable(), decals.document_element(), "hull_decals.xml");
        // The hull is still mutable here, so the decal goes in before it is shared as const
        // through m_hull.
        auto hull = test::MakeTestHull();
        // The hull holds a plain pointer into the definition table. m_tables is declared first and
        // so destroyed last, after the hull and the maps.
        hull->m_decals.push_back(&HullDecalDefinition::GetTable().Get("vent"));
        m_hull = hull;
    }

    void TearDown() override
    {
        // Reset by hand because m_maps is declared later and would otherwise be destroyed before
        // the visualizer.
        m_visualizer.reset();
        SettingsHandler::DestroyInstance();
    }

    TileMap& AddShip(uint32_t id)
    {
        m_maps.push_back(test::MakeHullMap({"##########", "#........#", "#........#", "#........#", "##########"},
                                           m_hull, id));
        // m_maps owns the map through a unique_ptr, so the returned reference stays valid when the
        // vector grows.
        m_world.EntityAdded.Emit(*m_maps.back());
        return *m_maps.back();
    }

    // Dereferences the settings instance unchecked, so it may be called only between SetUp and
    // TearDown.
    static std::string Seed(const char* key) { return SettingsHandler::TryGet()->GetString(key); }

    test::ScopedDefinitionTables m_tables;
    test::HullArtBundle m_art{"VisualizerHulls"};
    WorldState m_world{nullptr};
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::shared_ptr<const HullDefinition> m_hull;
    std::vector<std::unique_ptr<TileMap>> m_maps;
};

// The first build's decals move the generator on, so the second map records another
// state; the recorded words are the state each build started from.
TEST_F(VisualizerHulls, TwoShipsBuiltInOnePassRecordTheirOwnSeeds)
{
    AddShip(31);
    AddShip(32);
    // Set before the build, so that map 31 counts as the player's and map 32 as an enemy's.
    test::Roster(m_world).m_playerShipId = 31;
    uint32_t z = 0, w = 0;
    m_visualizer->GetRandom().GetState(z, w);
    m_visualizer->BuildShipHulls();

    const TileMapVisual* player = m_visualizer->FindTileMapVisual(31);
    const TileMapVisual* enemy = m_visualizer->FindTileMapVisual(32);
    ASSERT_TRUE(player != nullptr && enemy != nullptr);
    EXPECT_TRUE(player->hullBuilt && enemy->hullBuilt);
    EXPECT_FALSE(player->hull.pieces.empty());
    EXPECT_FALSE(player->hull.frontDecals.empty());
    // The expected text is both words joined by a comma: 5 and 7 give "5,7".
    const std::string playerSeed = std::to_string(player->hullSeedZ) + "," + std::to_string(player->hullSeedW);
    const std::string enemySeed = std::to_string(enemy->hullSeedZ) + "," + std::to_string(enemy->hullSeedW);
    EXPECT_EQ(Seed("Game.PlayerHullSeed"), playerSeed);
    EXPECT_EQ(Seed("Game.EnemyHullSeed"), enemySeed);
    EXPECT_NE(playerSeed, enemySeed);
    // One of the two started from the state before the pass.
    const std::string before = std::to_string(z) + "," + std::to_string(w);
    // Either ship may be built first, so the test does not fix the order.
    EXPECT_TRUE(playerSeed == before || enemySeed == before);

    // Built once: a rebuilt map keeps its hull and the generator is left alone.
    m_visualizer->GetRandom().GetState(z, w);
    m_visualizer->BuildShipHulls();
    uint32_t z2 = 0, w2 = 0;
    m_visualizer->GetRandom().GetState(z2, w2);
    EXPECT_EQ(z, z2);
    EXPECT_EQ(w, w2);
}

// No player id is set, so ship 41's seed must land under the enemy key alone.
TEST_F(VisualizerHulls, WithoutAPlayerShipEveryHullIsAnEnemys)
{
    AddShip(41);
    m_visualizer->BuildShipHulls();
    const TileMapVisual* visual = m_visualizer->FindTileMapVisual(41);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(Seed("Game.PlayerHullSeed"), "");
    EXPECT_EQ(Seed("Game.EnemyHullSeed"), std::to_string(visual->hullSeedZ) + "," + std::to_string(visual->hullSeedW));
}

} // namespace
} // namespace zov
