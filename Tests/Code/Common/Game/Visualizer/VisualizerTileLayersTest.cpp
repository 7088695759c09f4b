/*
 * Draws tile layers, fringes and depth passes of the world renderer into a null batch that records
 * quads and flushes, then checks those records. The fixture writes and mounts an art bundle,
 * builds the renderer over a bare world, and lets tile maps enter through the world's EntityAdded
 * and TileMapChanged events. A test then sets the camera's visible rectangle with one update,
 * draws a layer or runs a depth pass, and reads the batch back.
 */
#include "VisualizerAccess.h"

#include "FrameTime.h"
#include "FringeSet.h"
#include "ILightOverlayEffect.h"
#include "NullLightOverlayBatch.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "RenderContext.h"
#include "SettingsHandler.h"
#include "SystemComponents.h"
#include "TextureSampling.h"
#include "TileArtBundle.h"
#include "TileMap.h"
#include "TileMapLayer.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

constexpr uint32_t kSolidBits = TileWord::kSolid | TileWord::kStopsProjectiles;

// A world renderer with its null render resources over tile maps of the art bundle,
// with a fringe set of three pieces a list.
class VisualizerTileLayers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Everything the renderer loads has to be in the bundle before Mount, and the settings
        // instance has to exist before the renderer is built.
        m_art.WriteWorldRendererKit();
        for (size_t list = 0; list < FringeSet::kListCount; ++list) {
            for (int piece = 1; piece <= 3; ++piece) {
                // Piece 2 of a list becomes its prefix followed by 02.png. The first size runs 12,
                // 14, 16, so no two pieces of a list are alike.
                m_art.GetBundle().Write(std::string("Tiles/fx/") + FringeSet::GetPrefix(FringeSet::List(list)) + "0" +
                                            std::to_string(piece) + ".png",
                                        test::PngTestFile::Grey(10 + 2 * piece, 8, 0x80));
            }
        }
        m_art.Mount();
        SettingsHandler::CreateInstance();
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          &m_art.GetAssets(), nullptr);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, m_world);
        m_visualizer->CreateRenderResources();
        // The cast gives null if the renderer made another kind of batch, and the assertion then
        // stops the test before the pointer is used.
        m_batch = dynamic_cast<NullLightOverlayBatch*>(m_visualizer->GetLightOverlayBatch());
        ASSERT_NE(m_batch, nullptr);
        m_fringes = std::make_shared<FringeSet>();
        m_fringes->Load("Tiles/fx", m_art.GetAssets());
    }

    void TearDown() override
    {
        // The renderer goes first, while the settings, the world and the maps it followed are
        // still there.
        m_visualizer.reset();
        SettingsHandler::DestroyInstance();
    }

    // Cells are 120 by 60 and the width comes from the first row, so rows must not be empty and
    // should be equally long: {"1..", "111"} gives 360 by 120. EntityAdded has to come before
    // TileMapChanged, since a change to a map without a visual is passed over.
    TileMap& AddMap(uint32_t id, const std::vector<std::string>& rows, const fpVector2& position)
    {
        m_maps.push_back(test::MakeArtMap(test::TileArtTileset(), rows, id));
        TileMap& map = *m_maps.back();
        map.m_physics.m_bounds = fpRect(0.0f, 0.0f, static_cast<float>(rows[0].size()) * 120.0f,
                                        static_cast<float>(rows.size()) * 60.0f);
        map.m_physics.SetPosition(position);
        map.m_referencePosition = position;
        m_world.EntityAdded.Emit(map);
        m_world.TileMapChanged.Emit(map);
        return map;
    }

    // The id must belong to a map already added, because the lookup result is not checked for
    // null.
    TileLayerVisual& LayerOf(uint32_t id) { return m_visualizer->FindTileMapVisual(id)->layers[0]; }

    void View(const fpRect& view)
    {
        m_world.m_tacticsCamera.m_view.m_visibleRect = view;
        // A step of zero applies the new view without letting any time pass.
        m_visualizer->Update(FrameTime{.m_step = 0.0f});
    }

    // The quads of one cycle that draws the layer.
    std::vector<NullLightOverlayBatch::DrawnQuad> Draw(TileLayerVisual& layer, bool skipLadders, bool noFringes)
    {
        // Clearing first keeps earlier cycles out of the result, and the flush sends the quads
        // still pending before they are read. The list is returned by value, so a later cycle
        // leaves it unchanged.
        m_batch->ClearRecords();
        m_batch->Begin(kBlendAlpha, Matrix4::Identity());
        m_visualizer->DrawTileLayer(layer, skipLadders, noFringes);
        m_batch->Flush();
        return m_batch->GetDrawnQuads();
    }

    test::TileArtBundle m_art{"VisualizerTileLayers"};
    WorldState m_world{nullptr};
    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    // Held by pointer, so the references AddMap returns survive the growth of the vector.
    std::vector<std::unique_ptr<TileMap>> m_maps;
    std::shared_ptr<FringeSet> m_fringes;
    NullLightOverlayBatch* m_batch = nullptr;
    RenderContext m_context;
};

uint32_t ExtraOf(const LightOverlayVertex& vertex)
{
    uint32_t extra = 0;
    // Takes the first four bytes of the stamp as one word; copying them avoids reading the array
    // through a pointer of another type.
    std::memcpy(&extra, vertex.lightStamp, sizeof(extra));
    return extra;
}

TEST_F(VisualizerTileLayers, SpansCarryTheirExtraWordAndLaddersCanBeLeftOut)
{
    AddMap(31, {"1..", "111"}, {0.0f, 0.0f});
    View(fpRect(0.0f, 0.0f, 360.0f, 120.0f));
    TileLayerVisual& layer = LayerOf(31);
    const auto all = Draw(layer, false, true);
    ASSERT_FALSE(all.empty());
    for (const auto& quad : all) {
        EXPECT_EQ(ExtraOf(quad.quad.vertices[0]) & 0xffffu, 1u);
    }
    ASSERT_FALSE(layer.spans.empty());
    // The map has no ladder, so an ordinary span is flagged as one. Only the draw that skips
    // ladders may lose its quads; the last draw shows that the flag alone hides nothing.
    layer.spans[0].ladder = true;
    const size_t ladderQuads = layer.spans[0].quads.size();
    EXPECT_EQ(Draw(layer, true, true).size(), all.size() - ladderQuads);
    EXPECT_EQ(Draw(layer, false, true).size(), all.size());
}

TEST_F(VisualizerTileLayers, FringeVariantsStayPutWhenTheViewMoves)
{
    // The run of four tiles covers x 360 to 840 and y 120 to 180, which lies inside both views
    // below, so culling cannot account for a difference.
    AddMap(32, {"......", ".1111.", "......"}, {240.0f, 60.0f});
    TileLayerVisual& layer = LayerOf(32);
    layer.fringeSet = m_fringes;
    for (uint32_t& word : layer.GetTileMapLayer().m_cells) {
        if (word != 0) {
            // Or-ing keeps the tile bits of the word; empty cells stay zero and thus open around
            // the run.
            word |= kSolidBits;
        }
    }
    // Keys each quad by its first corner, so comparing two results checks both where the pieces
    // lie and which texture each place got.
    const auto byPlace = [](const std::vector<NullLightOverlayBatch::DrawnQuad>& quads) {
        std::map<std::pair<float, float>, const PhysicalTexture*> places;
        for (const auto& quad : quads) {
            places[{quad.quad.vertices[0].x, quad.quad.vertices[0].y}] = quad.texture.get();
        }
        return places;
    };
    View(fpRect(240.0f, 60.0f, 720.0f, 180.0f));
    const auto first = byPlace(Draw(layer, false, false));
    View(fpRect(300.0f, 80.0f, 720.0f, 180.0f));
    const auto second = byPlace(Draw(layer, false, false));
    // Floors, ceilings and two walls of the run; the spans are drawn too.
    EXPECT_GE(first.size(), 10u);
    EXPECT_EQ(first, second);
}

TEST_F(VisualizerTileLayers, FourthLiveMapIsDrawnAtItsOwnOffset)
{
    AddMap(41, {"1"}, {0.0f, 0.0f});
    AddMap(42, {"1"}, {1000.0f, 0.0f});
    AddMap(43, {"1"}, {2000.0f, 0.0f});
    AddMap(44, {"11"}, {3000.0f, 600.0f});
    // Wide enough to hold all four maps at once.
    View(fpRect(-100000.0f, -100000.0f, 200000.0f, 200000.0f));
    const TileMapVisual& first = *m_visualizer->FindTileMapVisual(41);
    const TileMapVisual& fourth = *m_visualizer->FindTileMapVisual(44);
    ASSERT_EQ(first.visualId, fourth.visualId);
    // Each visual id owns four floats, of which x and y come first: id 1 would start at index 4.
    // Maps 41 and 44 share an id and therefore this row.
    const size_t row = first.visualId * 4u;

    m_batch->ClearRecords();
    m_batch->Begin(kBlendAlpha, Matrix4::Identity());
    m_visualizer->UploadTileMapOffsets();
    for (const uint32_t id : {41u, 44u}) {
        // Drawing a layer must put its own map's position into the shared row, so the row reads 0,
        // 0 after map 41 and 3000, 600 after map 44.
        m_visualizer->DrawTileLayer(LayerOf(id), false, true);
        const auto offsets = m_batch->GetEffect().GetOffsets();
        const fpVector2 position = m_visualizer->FindTileMapVisual(id)->tileMap->m_physics.GetPosition();
        EXPECT_EQ(offsets[row], position.x) << id;
        EXPECT_EQ(offsets[row + 1], position.y) << id;
    }
    m_batch->Flush();
    // The first map's quads went out before the row changed to the fourth's.
    const auto& flushes = m_batch->GetFlushes();
    ASSERT_GE(flushes.size(), 2u);
    EXPECT_EQ(flushes.back().quadCount, LayerOf(44).spans.empty() ? 0u : LayerOf(44).spans[0].quads.size());
    EXPECT_EQ(m_batch->GetDrawnQuads().size(), 2u);
}

TEST_F(VisualizerTileLayers, DepthPassesKeepTranslucentDecorationsOut)
{
    auto image = std::make_shared<PhysicalTexture>("decor", fpVector2(16, 16), iVector2(16, 16),
                                                   fpVector2(1.0f / 16, 1.0f / 16), 4, TextureSampling{});
    TextureDecoration solid;
    solid.texture = Texture(image);
    for (TileVertex& vertex : solid.quad.vertices) {
        vertex.color = 0xff808080u;
    }
    TextureDecoration glass = solid;
    for (TileVertex& vertex : glass.quad.vertices) {
        // Alpha is the top byte: 0xfe is a single step below opaque, and that is already enough to
        // keep the decoration out.
        vertex.color = 0xfe808080u;
    }
    View(fpRect(0.0f, 0.0f, 360.0f, 120.0f));
    m_visualizer->AddDrawItem(DrawItem::MakeDecoration(solid, 0));
    m_visualizer->AddDrawItem(DrawItem::MakeDecoration(glass, 1));
    // The items are added once and serve both passes, so neither pass may use up the list.
    for (const bool prepass : {false, true}) {
        SCOPED_TRACE(prepass);
        m_batch->ClearRecords();
        if (prepass) {
            m_visualizer->RenderDepthPrepass();
        } else {
            m_visualizer->RenderAODepth();
        }
        ASSERT_EQ(m_batch->GetFlushes().size(), 1u);
        EXPECT_EQ(m_batch->GetFlushes()[0].depthMode, prepass ? kLightDepthPrePass : kLightDepthOff);
        EXPECT_EQ(m_batch->GetFlushes()[0].blend, prepass ? kBlendOpaque : kBlendNonPremultiplied);
        EXPECT_EQ(m_batch->GetDrawnQuads().size(), 1u);
        // Each pass has to put the depth mode and the default effect back for whatever is drawn
        // next.
        EXPECT_EQ(m_batch->GetDepthMode(), kLightDepthOff);
        EXPECT_EQ(&m_batch->GetEffect(), &m_batch->GetDefaultEffect());
    }
}

TEST(DepthLadders, StayOutOfTheDepthTargetInTheCitadelOnly)
{
    EXPECT_TRUE(LaddersLeftOutOfDepth("citadel_territory"));
    EXPECT_FALSE(LaddersLeftOutOfDepth("wreck_territory"));
    // The whole name has to match; a longer name that starts the same does not count.
    EXPECT_FALSE(LaddersLeftOutOfDepth("citadel_territory_2"));
    EXPECT_FALSE(LaddersLeftOutOfDepth(""));
}

TEST_F(VisualizerTileLayers, OcclusionPassLeavesLaddersOutOnlyWhenAsked)
{
    AddMap(51, {"1..", "111"}, {0.0f, 0.0f});
    View(fpRect(0.0f, 0.0f, 360.0f, 120.0f));
    TileLayerVisual& layer = LayerOf(51);
    ASSERT_FALSE(layer.spans.empty());
    layer.spans[0].ladder = true;
    size_t all = 0;
    for (const TextureSpan& span : layer.spans) {
        // The sum includes the flagged span, so a pass that dropped ladders would fall short of
        // it.
        all += span.quads.size();
    }
    m_visualizer->AddDrawItem(DrawItem::MakeTileLayer(layer, 0.0f, 0));
    // A world without a campaign is in no territory: ladders stay in both passes.
    m_batch->ClearRecords();
    m_visualizer->RenderAODepth();
    EXPECT_EQ(m_batch->GetDrawnQuads().size(), all);
    m_batch->ClearRecords();
    m_visualizer->RenderDepthPrepass();
    EXPECT_EQ(m_batch->GetDrawnQuads().size(), all);
}

} // namespace
} // namespace zov
