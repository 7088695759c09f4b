// The tile art and decorations of the bundle as the world renderer builds them: the
// plain tileset's drawn-only tiles, and the player's ship's decoration layers.

#include "AssetHandler.h"
#include "AssetTypeRegistry.h"
#include "AssetTypes.h"
#include "FringeSet.h"
#include "HandledRigidCharacter.h"
#include "HandledRigidCharacterFactory.h"
#include "ITextureDevice.h"
#include "LayerDecorations.h"
#include "NullTextureDevice.h"
#include "Patchset.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "TileVisuals.h"
#include "Tileset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zov {
namespace {

// Each test runs on its own AssetHandler over the mounted Resources folder, with a
// NullTextureDevice standing in for a real device and a single 1920 by 1080 screen.
class SampleTileArt : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("SampleTileArt") / "User");
        RegisterAssetTypes();
        // The tileset test fetches a FringeSet from the handler by type, so the type is registered
        // here, before any test body runs.
        RegisterAssetType<FringeSet>("FringeSet");
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SetScreenCount(1);
        GetMutableScreenLayout(0).SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        GetMutableScreenLayout(0).SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        m_assets = std::make_unique<AssetHandler>();
    }

    void TearDown() override
    {
        // The handler goes first, so whatever it releases on destruction still finds the texture
        // device set.
        m_assets.reset();
        SetTextureDevice(nullptr);
    }

    std::unique_ptr<AssetHandler> m_assets;
};

TEST_F(SampleTileArt, ThePlainTilesetHasItsSolidTileAndLadderPieces)
{
    const Tileset tileset("Tilesets/plain.xml");
    const std::shared_ptr<TileCoordinateList> list = BuildTileCoordinateList(tileset, *m_assets);
    // This has to stop the test on failure, because the index is cast to size_t on the next line:
    // -1 would turn into a huge subscript.
    ASSERT_GT(list->solidIndex, 0);
    EXPECT_FALSE(list->tiles[static_cast<size_t>(list->solidIndex)].IsEmpty());
    EXPECT_FALSE(list->ladderBottom.IsEmpty());
    EXPECT_FALSE(list->ladderPlatform.IsEmpty());
    ASSERT_EQ(list->ladderMiddles.size(), 2u);
    // The comparison is between the underlying textures, so two ladder middles that share one
    // picture fail even if their entries differ.
    EXPECT_NE(list->ladderMiddles[0].texture.texture, list->ladderMiddles[1].texture.texture);
    EXPECT_EQ(list->ladderEnds.size(), 1u);
    const std::shared_ptr<FringeSet> fringes =
        m_assets->Get<FringeSet>(InternString("Tiles/" + tileset.GetFringeSet()));
    ASSERT_NE(fringes, nullptr);
    EXPECT_EQ(fringes->GetList(FringeSet::kFloor).size(), 2u);
}

// Its light layer draws a glow and leaves its lamp out; behind the play plane hang two
// textures and a lamp that flickers.
TEST_F(SampleTileArt, ThePlayersShipDecoratesALightLayerAndALayerBehindThePlayPlane)
{
    const Patchset ships("Patchsets/ships.le");
    const Patchset::Patch* patch = ships.FindPatch("player_ship");
    ASSERT_NE(patch, nullptr);
    TileMap map;
    // One map layer is made for each patch layer, in the same order. The checks below rely on this
    // when they use one index for both patch->layers and visual.layers.
    for (const std::shared_ptr<Patchset::Layer>& source : patch->layers) {
        std::shared_ptr<TileMapLayer> layer = TileMapLayer::Create();
        layer->m_depth = source->depth;
        // The flag goes to any layer whose name begins with "Light", while the check further down
        // looks only at the one named exactly "Light".
        layer->m_flag = source->name.starts_with("Light");
        layer->m_sources.push_back(SourceLayer{source, 0, iVector2(0, 0), 0});
        map.m_layers.push_back(layer);
    }
    // Declared before the visual, the factory is destroyed after it, and so outlives the
    // characters the visual holds.
    HandledRigidCharacterFactory factory(*m_assets, "Effects/ingame.pe");
    TileMapVisual visual;
    TileCoordinateCache cache;
    BuildTileMapVisual(visual, map, 1, cache, m_assets.get(), &factory);

    // Counts the layers that were really examined. If "Light" or "decor_back" were renamed, its
    // branch would be skipped silently, and only the final comparison with 2 would fail.
    int checked = 0;
    for (size_t i = 0; i < patch->layers.size(); ++i) {
        const std::string& name = patch->layers[i]->name;
        const TileLayerVisual& layer = visual.layers[i];
        if (name == "Light") {
            EXPECT_EQ(layer.textureDecorations.size(), 1u);
            EXPECT_TRUE(layer.characterDecorations.empty());
            ++checked;
        } else if (name == "decor_back") {
            EXPECT_GT(patch->layers[i]->depth, 0.0f);
            EXPECT_EQ(layer.textureDecorations.size(), 2u);
            ASSERT_EQ(layer.characterDecorations.size(), 1u);
            const HandledRigidCharacter& lamp = *layer.characterDecorations[0].character;
            ASSERT_EQ(lamp.player.GetTracks().size(), 1u);
            EXPECT_FLOAT_EQ(lamp.player.GetTracks()[0].speed, 0.5f);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);
}

} // namespace
} // namespace zov
