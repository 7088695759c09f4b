#include "VisualizerAccess.h"

#include "FrameTime.h"
#include "ILightOverlayEffect.h"
#include "NullLightOverlayBatch.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TileArtBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

// Keeps the left edge of the quads of the last pass.
class LeftEdgeBatch : public NullTextureBatch
{
public:
    LeftEdgeBatch() : NullTextureBatch(8192) {}

    void AddQuad(const Texture& texture, const fpRect& destination, const fpRect& source, const uint32_t& color,
                 float z) override
    {
        left = std::min(left, destination.x);
        NullTextureBatch::AddQuad(texture, destination, source, color, z);
    }
    using NullTextureBatch::AddQuad;
    void Begin(BlendMode mode, ITextureEffect* effect, const Matrix4& transform) override
    {
        left = std::numeric_limits<float>::max();
        NullTextureBatch::Begin(mode, effect, transform);
    }

    float left = std::numeric_limits<float>::max();
};

// A ship on its way in (or out): it stands at its berth, where its walk graph is, and is
// drawn 1500 units to the right of it. Its tiles, hull and fog are drawn where it is drawn,
// as the crew and raiders aboard are.
class ShipDrawPosition : public ::testing::Test
{
protected:
    static constexpr float kBerthX = 240.0f;
    static constexpr float kDrawnX = 1740.0f;

    void SetUp() override
    {
        m_art.WriteWorldRendererKit();
        for (const char* name : {"black_soft", "black_half_soft", "black_diagonal_soft"}) {
            m_art.GetBundle().Write(std::string("Tiles/special/") + name + ".png", test::PngTestFile::Grey(16, 16, 0));
        }
        m_art.Mount();
        SettingsHandler::CreateInstance();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_art.GetAssets(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);
        m_visualizer->CreateRenderResources();

        // Four by two hidden cells.
        m_map = test::MakeArtMap(test::TileArtTileset(), {"....", "...."}, 21);
        m_map->m_physics.m_bounds = fpRect(0.0f, 0.0f, 480.0f, 120.0f);
        m_map->m_physics.SetPosition(fpVector2(kBerthX, 60.0f));
        m_map->m_referencePosition = fpVector2(kDrawnX, 60.0f);
        m_world.EntityAdded.Emit(*m_map);
        m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 4000.0f, 400.0f);
        m_visualizer->Update(FrameTime{.m_step = 0.0f});
    }

    void TearDown() override
    {
        m_visualizer.reset();
        SettingsHandler::DestroyInstance();
    }

    test::TileArtBundle m_art{"ShipDrawPosition"};
    WorldState m_world{nullptr};
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    std::unique_ptr<TileMap> m_map;
};

TEST_F(ShipDrawPosition, TilesHullAndFogFollowWhereTheShipIsDrawn)
{
    // Tile spans, hull pieces and decorations are moved by the ship's row of offsets.
    auto* batch = dynamic_cast<NullLightOverlayBatch*>(m_visualizer->GetLightOverlayBatch());
    ASSERT_NE(batch, nullptr);
    m_visualizer->UploadTileMapOffsets();
    const TileMapVisual* visual = m_visualizer->FindTileMapVisual(m_map->m_id);
    ASSERT_NE(visual, nullptr);
    const size_t row = std::min<size_t>(visual->visualId, 3) * 4;
    const auto offsets = batch->GetEffect().GetOffsets();
    EXPECT_FLOAT_EQ(offsets[row], kDrawnX);
    EXPECT_FLOAT_EQ(offsets[row + 1], 60.0f);

    // The fog over its first column reaches a quarter tile left of it.
    LeftEdgeBatch quads;
    NullPrimitiveBatch primitives;
    RenderContext context;
    context.quads = &quads;
    context.primitives = &primitives;
    m_visualizer->RenderLightMap(context);
    EXPECT_FLOAT_EQ(quads.left, kDrawnX - 30.0f);
}

} // namespace
} // namespace zov
