#include "VisualizerAccess.h"

#include "FrameTime.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "QuadDescription.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "TileArtBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Counts like the null batch and keeps the axis-aligned quads and the pass modes.
class FogRecordingBatch : public NullTextureBatch
{
public:
    FogRecordingBatch() : NullTextureBatch(8192) {}

    struct Quad
    {
        const PhysicalTexture* texture;
        fpRect destination;
        fpRect source;
        float z;
    };

    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override
    {
        quads.push_back({texture.texture.get(), destination, source, z});
        NullTextureBatch::AddQuad(texture, destination, source, color, z);
    }
    using NullTextureBatch::AddQuad;
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override
    {
        modes.push_back(mode);
        quads.clear();
        NullTextureBatch::Begin(mode, effect, transform);
    }

    std::vector<Quad> quads; // of the last pass
    std::vector<BlendMode> modes;
};

// A world renderer over one ship with the black edge tiles, the camera over its cells.
class VisualizerLightMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The widget kit the world renderer takes its icons from; these tests need none.
        m_art.WriteWorldRendererKit();
        // Sizes tell the three images apart.
        m_art.GetBundle().Write("Tiles/special/black_soft.png", test::PngTestFile::Grey(16, 16, 0));
        m_art.GetBundle().Write("Tiles/special/black_half_soft.png", test::PngTestFile::Grey(8, 16, 0));
        m_art.GetBundle().Write("Tiles/special/black_diagonal_soft.png", test::PngTestFile::Grey(32, 16, 0));
        m_art.Mount();
        SettingsHandler::CreateInstance();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_art.GetAssets(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);
    }

    void TearDown() override
    {
        m_visualizer.reset();
        SettingsHandler::DestroyInstance();
    }

    // Ten by four cells of the solid tile at the origin, all hidden.
    TileMap& AddShip(const fpRect& view)
    {
        m_map = test::MakeArtMap(test::TileArtTileset(), std::vector<std::string>(4, std::string(10, '.')), 21);
        m_map->m_physics.m_bounds = fpRect(0.0f, 0.0f, 1200.0f, 240.0f);
        m_world.EntityAdded.Emit(*m_map);
        m_world.m_tacticsCamera.m_view.m_visibleRect = view;
        m_visualizer->Update(FrameTime{.m_step = 0.0f});
        return *m_map;
    }

    void SetWords(uint32_t bits)
    {
        for (uint32_t& word : m_map->GetCurrentLayer().m_cells) {
            word |= bits;
        }
    }

    // The fog pass's quads (the last pass of the light map).
    const std::vector<FogRecordingBatch::Quad>& DrawFog()
    {
        RenderContext context;
        context.quads = &m_quads;
        context.primitives = &m_primitives;
        m_visualizer->RenderLightMap(context);
        return m_quads.quads;
    }

    test::TileArtBundle m_art{"VisualizerLightMap"};
    WorldState m_world{nullptr};
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::unique_ptr<TileMap> m_map;
    FogRecordingBatch m_quads;
    NullPrimitiveBatch m_primitives;
};

TEST_F(VisualizerLightMap, HiddenShipIsFoggedAndRevealedOneIsNot)
{
    AddShip(fpRect(0.0f, 0.0f, 1200.0f, 240.0f));
    const size_t hidden = DrawFog().size();
    EXPECT_EQ(hidden, 40u);
    for (const auto& quad : m_quads.quads) {
        EXPECT_FLOAT_EQ(quad.destination.w, 180.0f);
        EXPECT_FLOAT_EQ(quad.destination.h, 120.0f);
    }
    SetWords(TileWord::kRevealed);
    EXPECT_TRUE(DrawFog().empty());
    // Lights additive, the alpha cleared by one multiplied rectangle, the fog at max alpha.
    EXPECT_EQ(m_quads.modes.back(), kBlendMaxAlpha);
    EXPECT_EQ(m_primitives.GetBlendMode(), kBlendMultiplicative);
    EXPECT_EQ(m_primitives.GetLastColor(), 0x00ffffffu);
}

TEST_F(VisualizerLightMap, FogFollowsTheShipAndUsesMirroredCorners)
{
    TileMap& ship = AddShip(fpRect(0.0f, 0.0f, 1200.0f, 240.0f));
    // Column 3 revealed: its neighbours get half pieces.
    for (int32_t row = 0; row < 4; ++row) {
        ship.GetCurrentLayer().m_cells[static_cast<size_t>(row * 10 + 3)] |= TileWord::kRevealed;
    }
    ship.m_physics.SetPosition(fpVector2(240.0f, 60.0f));
    ship.m_referencePosition = ship.m_physics.GetPosition();
    m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(240.0f, 60.0f, 1200.0f, 240.0f);
    m_visualizer->Update(FrameTime{.m_step = 0.0f});
    const auto& quads = DrawFog();
    const PhysicalTexture* half = m_visualizer->GetBlackEdgeTiles()[kBlackHalfSoft].texture.texture.get();
    ASSERT_NE(half, nullptr);
    int32_t halves = 0;
    for (const auto& quad : quads) {
        if (quad.texture != half) {
            continue;
        }
        ++halves;
        // Left of the revealed column (cell 2) the left half: x from (2 - 0.25) x 120 + 240.
        // Right of it (cell 4) the right half: x from (4 + 0.25) x 120 + 240.
        EXPECT_TRUE(quad.destination.x == 450.0f || quad.destination.x == 750.0f) << quad.destination.x;
        EXPECT_FLOAT_EQ(quad.destination.w, 120.0f);
    }
    EXPECT_EQ(halves, 8);
}

TEST_F(VisualizerLightMap, ZeroHeightViewSkipsTheFog)
{
    AddShip(fpRect(0.0f, 0.0f, 1200.0f, 0.0f));
    EXPECT_TRUE(DrawFog().empty());
    EXPECT_EQ(m_quads.modes.back(), kBlendMaxAlpha);
}

TEST(LightDecorations, QuadMovesWithItsTileMap)
{
    auto image = std::make_shared<PhysicalTexture>("decor", fpVector2(64, 64), iVector2(64, 64),
                                                   fpVector2(1.0f / 64, 1.0f / 64), 4, TextureSampling{});
    TextureDecoration decoration;
    decoration.texture = Texture(image, fpRect(8, 0, 40, 20), {});
    // A quad turned a quarter: the region's right edge runs down.
    const float xs[4] = {100, 80, 100, 80};
    const float ys[4] = {50, 50, 90, 90};
    for (int k = 0; k < 4; ++k) {
        decoration.quad.vertices[k].x = xs[k];
        decoration.quad.vertices[k].y = ys[k];
        decoration.quad.vertices[k].z = 5.0f;
        decoration.quad.vertices[k].color = 0x80808080u;
    }
    struct Recorder : NullTextureBatch
    {
        Recorder() : NullTextureBatch(4) {}
        void AddQuad(const QuadDescription& description) override { last = description; }
        using NullTextureBatch::AddQuad;
        QuadDescription last;
    } batch;
    AppendDecorationQuad(batch, decoration, {1000.0f, -60.0f});
    const float* m = batch.last.transform.m;
    // Local corner (x, y) of the region lands on (x m0 + y m4 + m12, x m1 + y m5 + m13).
    const auto at = [m](float x, float y) { return fpVector2(x * m[0] + y * m[4] + m[12], x * m[1] + y * m[5] + m[13]); };
    EXPECT_FLOAT_EQ(at(0, 0).x, 1100.0f);
    EXPECT_FLOAT_EQ(at(0, 0).y, -10.0f);
    EXPECT_FLOAT_EQ(at(40, 0).x, 1100.0f);
    EXPECT_FLOAT_EQ(at(40, 0).y, 30.0f);
    EXPECT_FLOAT_EQ(at(0, 20).x, 1080.0f);
    EXPECT_FLOAT_EQ(at(0, 20).y, -10.0f);
    EXPECT_FLOAT_EQ(m[14], 5.0f);
    EXPECT_EQ(batch.last.color, 0x80808080u);
    EXPECT_FLOAT_EQ(batch.last.source.x, 8.0f);
}

} // namespace
} // namespace zov
