#include "Game.h"

#include "FakeSaveFileStore.h"
#include "GameSlotsFixture.h"
#include "SaveSlots.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"
#include "VisualizerAccess.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace zov {
namespace {

// Quads per layer of every tile map, by (map id, layer index).
using LayerQuads = std::map<std::pair<uint32_t, size_t>, size_t>;

// Whole Games over the sample content: the tile meshes the world renderer holds.
class GameTileVisuals : public test::GameSlotsFixture
{
protected:
    void SetUp() override { UseSlots(m_slots); }

    static LayerQuads CountQuads(const Game& game, const char* what)
    {
        LayerQuads quads;
        for (const auto& [id, entity] : game.GetWorld().GetRegistry().GetView(EntityType::TileMap)) {
            const TileMapVisual* visual = test::VisualizerAccess::FindTileMapVisual(game.GetVisualizer(), id);
            EXPECT_NE(visual, nullptr) << what << ": tile map " << id;
            if (visual == nullptr) {
                continue;
            }
            for (size_t i = 0; i < visual->layers.size(); ++i) {
                const TileLayerVisual& layer = visual->layers[i];
                size_t count = 0;
                for (const TextureSpan& span : layer.spans) {
                    count += span.quads.size();
                }
                if (!layer.lightLayer && layer.tiles) {
                    EXPECT_GT(count, 0u) << what << ": tile map " << id << " layer " << i;
                }
                quads[{id, i}] = count;
            }
        }
        EXPECT_FALSE(quads.empty()) << what;
        return quads;
    }

    std::shared_ptr<test::FakeSaveFileStore> m_store = std::make_shared<test::FakeSaveFileStore>();
    SaveSlots m_slots{m_store};
};

// Every tile-map event meshes a map anew: announcing the maps again, or loading the
// saved world, leaves the same meshes, never a second set beside the first.
TEST_F(GameTileVisuals, ANewAndALoadedWorldMeshEveryLayerOnce)
{
    LayerQuads fresh;
    {
        const std::unique_ptr<Game> game = Build(false);
        ASSERT_EQ(m_loadFailures, 0);
        fresh = CountQuads(*game, "new world");
        WorldState& world = game->GetWorld();
        for (const auto& [id, entity] : world.GetRegistry().GetView(EntityType::TileMap)) {
            world.TileMapChanged.Emit(static_cast<TileMap&>(*entity));
        }
        EXPECT_EQ(CountQuads(*game, "announced again"), fresh);
    }
    ASSERT_TRUE(m_store->Exists(SaveSlots::GetSlotFileName(0))) << "the new world saved itself";
    const std::unique_ptr<Game> loaded = Build(true);
    ASSERT_EQ(m_loadFailures, 0);
    EXPECT_EQ(CountQuads(*loaded, "loaded world"), fresh);
}

} // namespace
} // namespace zov
