/*
 * Checks how the visualizer's main pass turns draw items and trails into batches, reading the
 * flushes and quads that a null light overlay batch keeps. Whole frames go through Update and then
 * Render, to see when the world is drawn at all. Other tests pass a handmade item list to
 * RenderDrawItems, or a trail to RenderTrail, to pin down where the batch state changes and which
 * vertices come out. A flush record stands for one run of quads with the same blend, effect and
 * depth mode, so the number and order of flushes is what most checks compare.
 */
#include "VisualizerAccess.h"

#include "Color4.h"
#include "DrawItem.h"
#include "FrameTime.h"
#include "GameContext.h"
#include "ILightOverlayDevice.h"
#include "Matrix4.h"
#include "NullLightOverlayBatch.h"
#include "NullTextureBatch.h"
#include "NullTextureDevice.h"
#include "Persistent.h"
#include "PhysicalTexture.h"
#include "Random.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SystemComponents.h"
#include "TestMission.h"
#include "TextureSampling.h"
#include "TrailDefinition.h"
#include "Variant.h"
#include "VisualTrail.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

// Alpha is the top byte of the packed colour: 0x7F000000 gives 127.
uint8_t Alpha(uint32_t packed)
{
    return static_cast<uint8_t>(packed >> 24);
}

// A Visualizer without assets over an empty world, its render resources made on the
// null back ends, drawing into a recording light overlay batch and a counting quad
// batch for a 1920 x 1080 screen.
class VisualizerPassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetTextureDevice(std::make_shared<NullTextureDevice>());
        SetLightOverlayDevice(nullptr);
        // The global generator is created before the visualizer, with a fixed seed so that runs
        // repeat, and it is destroyed only after the visualizer is gone.
        CreateGlobalRandom(3);
        // The screen must exist before its layout can be fetched and changed.
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect{0, 0, 1920, 1080});
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 4, 1.0f);
        m_components = std::make_unique<SystemComponents>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr);
        m_world = std::make_unique<WorldState>(nullptr);
        m_world->m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
        m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, *m_world);
        m_visualizer->CreateRenderResources();
        m_context.quads = &m_quads;
        // The visualizer owns this batch, so the pointer is valid only as long as that visualizer
        // lives. The assertion stops a test early if another kind of batch was made.
        m_batch = dynamic_cast<NullLightOverlayBatch*>(m_visualizer->GetLightOverlayBatch());
        ASSERT_NE(m_batch, nullptr);

        m_texture = std::make_shared<PhysicalTexture>("t", fpVector2(64.0f, 32.0f), iVector2(64, 32),
                                                      fpVector2(1.0f / 64.0f, 1.0f / 32.0f), 4, TextureSampling());
        m_definition.m_color = Color4{1.0f, 1.0f, 1.0f, 1.0f};
        m_definition.m_lifeTime = 10.0f;
    }

    void TearDown() override
    {
        // Taken down in reverse order of construction, because the visualizer was built over the
        // world and the components.
        m_visualizer.reset();
        m_world.reset();
        m_components.reset();
        DestroyGlobalRandom();
        SetTextureDevice(nullptr);
    }

    DrawItem Sprite(float z, uint8_t environment)
    {
        // Texture and transform are fixture members, so they outlive the items that a test builds
        // from them. The depth is set afterwards because MakeSprite is not given one.
        m_spriteTexture = Texture(m_texture);
        DrawItem item = DrawItem::MakeSprite(m_spriteTexture, m_transform, 0xFFFFFFFFu, 0, environment);
        item.z = z;
        return item;
    }

    // A trail through the points, every point two seconds old and 4 units wide.
    std::shared_ptr<VisualTrail> Trail(const std::vector<fpVector2>& points)
    {
        std::shared_ptr<VisualTrail> trail = MakeVisualTrail();
        trail->m_texture = Texture(m_texture);
        trail->m_definition = &m_definition;
        // The value 3 differs from the environments given to the sprites beside it, so a trail
        // quad can be told apart in the vertex data.
        trail->m_environment = 3;
        for (const fpVector2& position : points) {
            TrailPoint point;
            point.m_position = position;
            point.m_age = 2.0f;
            point.m_width = 4.0f;
            trail->m_points.push_back(point);
        }
        return trail;
    }

    std::unique_ptr<SystemComponents> m_components;
    std::unique_ptr<WorldState> m_world;
    std::unique_ptr<test::VisualizerAccess> m_visualizer;
    NullTextureBatch m_quads{64};
    RenderContext m_context;
    NullLightOverlayBatch* m_batch = nullptr;
    std::shared_ptr<PhysicalTexture> m_texture;
    Texture m_spriteTexture;
    Matrix4 m_transform = Matrix4::Translation(10.0f, 20.0f, 0.0f);
    TrailDefinition m_definition;
};

TEST_F(VisualizerPassesTest, AnEmptyListBeginsAndFlushesTheLitBatchWithNoQuads)
{
    m_visualizer->Update(FrameTime{0.0f, 0.0, false});
    m_visualizer->Render(m_context);
    // Even an empty world opens and closes the pass once, so one flush without quads is expected,
    // not none.
    ASSERT_EQ(m_batch->GetFlushes().size(), 1u);
    EXPECT_EQ(m_batch->GetFlushes()[0].quadCount, 0u);
    EXPECT_EQ(m_batch->GetFlushes()[0].blend, kBlendAlpha);
    EXPECT_EQ(m_batch->GetFlushes()[0].depthMode, kLightDepthOff);
    EXPECT_EQ(m_batch->GetDepthMode(), kLightDepthOff);
}

TEST_F(VisualizerPassesTest, AMinimisedWindowDrawsNoWorld)
{
    // Only the height is zero, as for a minimised window. The pass is then not opened at all,
    // unlike the single empty flush of an empty list.
    m_world->m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 0.0f);
    m_visualizer->Update(FrameTime{0.0f, 0.0, false});
    m_visualizer->Render(m_context);
    EXPECT_TRUE(m_batch->GetFlushes().empty());
}

TEST_F(VisualizerPassesTest, WhileTheSpaceMapIsOpenNoWorldIsDrawn)
{
    test::LoadTestMissionDefinitions();
    GameContext game(std::make_shared<Persistent>());
    // The fixture's world has no game behind it, so it is replaced by one that does. The
    // visualizer is dropped first because it was built over the old world, and that leaves m_batch
    // dangling; the test uses its own batch pointer from here on.
    m_visualizer.reset();
    m_world = std::make_unique<WorldState>(&game);
    m_world->m_tacticsCamera.m_view.m_visibleRect = fpRect(0.0f, 0.0f, 1920.0f, 1080.0f);
    m_visualizer = std::make_unique<test::VisualizerAccess>(*m_components, *m_world);
    m_visualizer->CreateRenderResources();
    auto* batch = dynamic_cast<NullLightOverlayBatch*>(m_visualizer->GetLightOverlayBatch());
    ASSERT_NE(batch, nullptr);
    m_visualizer->Update(FrameTime{0.0f, 0.0, false});

    game.OpenSpaceMap();
    m_visualizer->Render(m_context);
    EXPECT_TRUE(batch->GetFlushes().empty());
    game.CloseSpaceMap();
    // The same frame is drawn again without another Update, so the open map alone was holding the
    // world back.
    m_visualizer->Render(m_context);
    EXPECT_EQ(batch->GetFlushes().size(), 1u);
    // The world holds a pointer to the local game, so both are released here, before the game goes
    // out of scope and ahead of TearDown.
    m_visualizer.reset();
    m_world.reset();
}

TEST_F(VisualizerPassesTest, TheBatchStateSwitchesOnlyWhereAnItemNeedsAnotherBlend)
{
    const std::shared_ptr<VisualTrail> trail = Trail({{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}});
    DrawItem additive = DrawItem::MakeTrail(*trail);
    additive.blendMode = kBlendAdditive;
    // Four items make three runs: the first two sprites share a blend, the trail needs another,
    // and the last sprite switches back. Items are not regrouped by blend, since that would change
    // their order.
    const std::vector<DrawItem> items = {Sprite(0.0f, 4), Sprite(0.0f, 5), additive, Sprite(0.0f, 6)};
    m_visualizer->RenderDrawItems(m_context, items);

    const std::vector<NullLightOverlayBatch::FlushRecord>& flushes = m_batch->GetFlushes();
    ASSERT_EQ(flushes.size(), 3u);
    EXPECT_EQ(flushes[0].blend, kBlendAlpha);
    EXPECT_EQ(flushes[0].quadCount, 2u);
    EXPECT_EQ(flushes[1].blend, kBlendAdditive);
    EXPECT_EQ(flushes[1].quadCount, 2u) << "three points: two ribbon quads";
    EXPECT_EQ(flushes[2].blend, kBlendAlpha);
    EXPECT_EQ(flushes[2].quadCount, 1u);
    // Each sprite carries its environment; the sprite is centred on its transform.
    const std::vector<NullLightOverlayBatch::DrawnQuad>& quads = m_batch->GetDrawnQuads();
    EXPECT_EQ(quads[0].quad.vertices[0].lightStamp[3], 4);
    EXPECT_EQ(quads[1].quad.vertices[0].lightStamp[3], 5);
    EXPECT_EQ(quads[2].quad.vertices[0].lightStamp[3], 3) << "the trail's environment";
    // Index 4 follows from two sprite quads and two ribbon quads before it.
    EXPECT_EQ(quads[4].quad.vertices[0].lightStamp[3], 6);
    // The texture is 64 x 32 and the transform moves to (10, 20), so the left edge is at 10 - 32 =
    // -22 and the bottom one at 20 + 16 = 36.
    EXPECT_FLOAT_EQ(quads[0].quad.vertices[0].x, 10.0f - 32.0f);
    EXPECT_FLOAT_EQ(quads[0].quad.vertices[3].y, 20.0f + 16.0f);
}

TEST_F(VisualizerPassesTest, WithOcclusionOnlyItemsBehindThePlayPlaneUseTheOcclusionEffect)
{
    m_visualizer->OnEnableAOChanged(Variant(Variant::Value(true)));
    ASSERT_TRUE(m_visualizer->IsAOActive());
    // A positive depth is behind the play plane. Zero lies on the plane and counts as not behind,
    // so the last two sprites share a run without occlusion.
    const std::vector<DrawItem> items = {Sprite(5.0f, 1), Sprite(0.0f, 1), Sprite(-3.0f, 1)};
    m_visualizer->RenderDrawItems(m_context, items);

    const std::vector<NullLightOverlayBatch::FlushRecord>& flushes = m_batch->GetFlushes();
    ASSERT_EQ(flushes.size(), 3u);
    // The first item already needs the other effect, so the opening state is flushed before any
    // quad has been added to it.
    EXPECT_EQ(flushes[0].quadCount, 0u) << "the pass opens without occlusion";
    EXPECT_NE(flushes[1].effect, &m_batch->GetDefaultEffect());
    EXPECT_EQ(flushes[1].quadCount, 1u);
    EXPECT_EQ(flushes[2].effect, &m_batch->GetDefaultEffect());
    EXPECT_EQ(flushes[2].quadCount, 2u);
    for (const NullLightOverlayBatch::FlushRecord& flush : flushes) {
        EXPECT_EQ(flush.depthMode, kLightDepthTest);
    }
    EXPECT_EQ(m_batch->GetDepthMode(), kLightDepthOff) << "the pass leaves depth testing off";

    m_visualizer->SetWorldOverlay(true);
    EXPECT_FALSE(m_visualizer->IsAOActive()) << "a blurred world draws without occlusion";
}

TEST_F(VisualizerPassesTest, TrailsNeedThreePointsAndFadeOutIntoSharpCorners)
{
    // RenderTrail only adds quads and does not open a pass, so the test has to begin and flush the
    // batch itself.
    m_batch->Begin(kBlendAlpha, Matrix4::Identity());
    m_visualizer->RenderTrail(*Trail({{0.0f, 0.0f}, {10.0f, 0.0f}}), *m_batch);
    EXPECT_EQ(m_batch->GetCount(), 0u);

    // Straight, a right-angle corner at (20, 0), straight again.
    m_visualizer->RenderTrail(*Trail({{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}, {20.0f, 10.0f}, {20.0f, 20.0f}}),
                              *m_batch);
    m_batch->Flush();
    const std::vector<NullLightOverlayBatch::DrawnQuad>& quads = m_batch->GetDrawnQuads();
    // Five points give four quads. In each, vertices 0 and 1 lie on the starting edge and 2 and 3
    // on the closing one, so the corner appears as the end of quad 1 and again as the start of
    // quad 2.
    ASSERT_EQ(quads.size(), 4u);
    // Ends and the corner are transparent; the straight middles are not.
    EXPECT_EQ(Alpha(quads[0].quad.vertices[0].color), 0);
    EXPECT_EQ(Alpha(quads[0].quad.vertices[2].color), 255);
    EXPECT_EQ(Alpha(quads[1].quad.vertices[2].color), 0);
    EXPECT_EQ(Alpha(quads[1].quad.vertices[3].color), 0);
    EXPECT_EQ(Alpha(quads[2].quad.vertices[0].color), 0);
    EXPECT_EQ(Alpha(quads[2].quad.vertices[1].color), 0);
    EXPECT_EQ(Alpha(quads[2].quad.vertices[2].color), 255);
    EXPECT_EQ(Alpha(quads[3].quad.vertices[2].color), 0);
    // The ribbon is twice the point width across: at (10, 0) heading east, y = -4 and 4.
    EXPECT_FLOAT_EQ(quads[0].quad.vertices[2].y, -4.0f);
    EXPECT_FLOAT_EQ(quads[0].quad.vertices[3].y, 4.0f);

    // A gentle bend (cos 0.8 > 0.71) stays visible at the bend.
    m_batch->ClearRecords();
    m_batch->Begin(kBlendAlpha, Matrix4::Identity());
    // The second segment is (8, 6) with length 10, so its direction is (0.8, 0.6), and against (1,
    // 0) the cosine is 0.8. The right angle above had a cosine of 0.
    m_visualizer->RenderTrail(*Trail({{0.0f, 0.0f}, {10.0f, 0.0f}, {18.0f, 6.0f}}), *m_batch);
    m_batch->Flush();
    ASSERT_EQ(m_batch->GetDrawnQuads().size(), 2u);
    EXPECT_GT(Alpha(m_batch->GetDrawnQuads()[0].quad.vertices[2].color), 0);
}

} // namespace
} // namespace zov
