/*
 * Draws the mini map of a small made-up ship and compares the result with a kept image. The
 * drawing has two stages that must run in this order: the ship's tiles and static icons go into an
 * image of their own, and then the map is rendered from that image, with the moving icons on top,
 * onto the quad target. The world, the entities and the images are set up in code, so the picture
 * depends only on the rows, positions and view given here and on the textures.
 */
#include "FrameTime.h"
#include "GLTestImage.h"
#include "MenuItemDesc.h"
#include "MiniMapFixture.h"
#include "MiniMapRenderer.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "TacticsHudEnvironment.h"
#include "TestEnvironment.h"
#include "TexturePixelFormat.h"
#include "TextureSampling.h"
#include "UserInterface.h"
#include "WorldState.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

constexpr int kMiniMapRenderWidth = 360;
constexpr int kMiniMapRenderHeight = 120;
constexpr int kMiniMapRenderTolerance = 8;

// A 20 x 8 ship: open space around a hull with a wall, two decks joined by a ladder, a
// platform, the right end still in the fog; a static crate drawn into the image and a
// crew icon drawn over it.
class MiniMapRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure in the base setup does not end this method by itself, so it has
        // to return before it opens a target.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_environment = std::make_unique<test::TacticsHudEnvironment>("MiniMapRenderTest", m_world);
        OpenQuadTarget(kMiniMapRenderWidth, kMiniMapRenderHeight);
    }

    void TearDown() override
    {
        for (Entity* entity : m_entities) {
            m_world.GetRegistry().Erase(*entity);
        }
        // The environment refers to m_world and the image belongs to the drawing setup, so both go
        // before the base class is torn down.
        m_environment.reset();
        m_image.reset();
        QuadTargetTest::TearDown();
    }

    WorldState m_world{nullptr};
    std::unique_ptr<test::TacticsHudEnvironment> m_environment;
    std::unique_ptr<RenderTarget> m_image;
    std::vector<Entity*> m_entities;
};

TEST_F(MiniMapRenderTest, TheMapOfAFixtureShipMatchesTheKeptImage)
{
    auto ship = test::MakeMiniMapShip(m_world, 1,
                                      {"oooooooooooooooooooo", "ooo#############oooo", "oo##rrrrlrrrrrr#....",
                                       "o###rrrrlrrrrrr#....", "o#pppprrlrrrrrrr....", "o#rrrrrrlrrrrrr#....",
                                       "oo##############oooo", "oooooooooooooooooooo"},
                                      fpVector2(0.0f, 0.0f));
    auto crate = test::MakeMiniMapObject(m_world, 2, 1, fpVector2(660.0f, 180.0f), "Textures/Minimap/icon_crate", true);
    auto crew = test::MakeMiniMapObject(m_world, 3, 1, fpVector2(1140.0f, 360.0f), "Textures/Minimap/icon_crew", false);
    m_entities = {ship.get(), crate.get(), crew.get()};
    // With tiles of 120 x 60 units the ship measures 2400 x 480. The view covers columns 5 to 14
    // over the full height, and its centre (1200, 240) is also the ship's centre.
    m_world.m_tacticsCamera.m_view.m_visibleRect = fpRect(600.0f, 0.0f, 1200.0f, 480.0f);

    m_image = std::make_unique<RenderTarget>(iVector2(1536, 768), kTextureRGBA8, TextureSampling{});
    m_environment->Interface().SetMiniMapRenderTargets(m_image.get(), nullptr);
    MenuItemDesc desc;
    desc.name = "mapui_fixture";
    auto renderer = std::make_shared<MiniMapRenderer>(m_environment->Components(), nullptr, desc, SpriteRef());
    renderer->SetPosition(
        fpRect(0.0f, 0.0f, static_cast<float>(kMiniMapRenderWidth), static_cast<float>(kMiniMapRenderHeight)));
    renderer->SetScale(1.0f);
    renderer->Update(FrameTime{1.0f / 60.0f, 0.0, false});

    RenderContext context;
    context.screenIndex = -1;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // Fills the ship's image. The two checks after the flush make sure that the one ship really
    // got m_image, or the later comparison would say little.
    renderer->RedrawTileMaps(context);
    m_batch->Flush();
    ASSERT_EQ(renderer->GetTileMaps().size(), 1u);
    ASSERT_EQ(renderer->GetTileMaps()[0].target, m_image.get());

    // The redraw bound the ship's image as its target, so the quad target must be bound again and
    // cleared before the map itself is drawn.
    m_target->Bind(true);
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    renderer->Render(context);
    m_batch->Flush();
    // Read after the flush, since quads still waiting in the batch would be missing from the
    // picture.
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kMiniMapRenderWidth, kMiniMapRenderHeight);
    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Hud" / "mini_map.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("mini_map", actual, golden, kMiniMapRenderTolerance));
    // Erased while the local owners are still alive. The list is then cleared, which leaves
    // TearDown nothing to erase a second time.
    for (Entity* entity : m_entities) {
        m_world.GetRegistry().Erase(*entity);
    }
    m_entities.clear();
}

} // namespace
} // namespace zov
