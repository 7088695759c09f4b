// A cutscene frame drawn with the GL back end into a small target: the scene in
// perspective with parts pushed back by their depth names, against an image kept under
// Tests/Fixtures/Cutscene. After a deliberate change of the drawing, regenerate it with
// ZOV_UPDATE_GOLDEN=1 and look at it.

#include "CutscenePlayer.h"

#include "AssetHandler.h"
#include "AssetTypes.h"
#include "Camera.h"
#include "CutsceneDefinition.h"
#include "FrameTime.h"
#include "GLTest.h"
#include "GLTestImage.h"
#include "LooseTable.h"
#include "Matrix4.h"
#include "PngTestFile.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SpriteSetBytes.h"
#include "SystemComponents.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "VertexBufferPool.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 54;
constexpr int kTolerance = 8;

std::string BoxPng()
{
    test::PngTestFile png;
    png.width = 8;
    png.height = 8;
    png.samples.assign(8 * 8 * 4, 0xFF);
    return png.Build();
}

// A backdrop at depth 0 over the whole view, and three equal boxes: one on the sprite
// plane, one pushed back by 1 (drawn at half size, halfway to the centre) and one by
// the clamp of 4 (a fifth).
std::string SceneSet()
{
    using test::SpriteDefinitionDesc;
    SpriteDefinitionDesc box{.name = "img_box", .texture = "box", .offsetX = -4.0f, .offsetY = -4.0f};
    SpriteDefinitionDesc scene{.name = "scene", .frameCount = 120};
    scene.placements = {
        {.instance = "back", .definition = "img_box", .last = 119, .keys = {{.last = 119}}, .scaleX = 300,
         .scaleY = 300, .color = {0.1f, 0.1f, 0.4f, 1.0f}},
        {.instance = "near", .definition = "img_box", .last = 119, .keys = {{.last = 119}}, .x = -500, .y = -100,
         .scaleX = 40, .scaleY = 40, .color = {1, 0, 0, 1}},
        {.instance = "half__depth_100", .definition = "img_box", .last = 119, .keys = {{.last = 119}}, .x = -500,
         .y = 300, .scaleX = 40, .scaleY = 40, .color = {0, 1, 0, 1}},
        {.instance = "fifth__depth_900", .definition = "img_box", .last = 119, .keys = {{.last = 119}}, .x = 500,
         .y = -100, .scaleX = 40, .scaleY = 40, .color = {1, 1, 0, 1}},
    };
    const std::vector<uint8_t> bytes = test::SpriteSetWriter::Encode({.frameRate = 60.0f, .definitions = {scene, box}});
    return std::string(bytes.begin(), bytes.end());
}

class CutsceneRenderTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        CopyShaders(m_bundle.BundleFolder());
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions/>");
        m_bundle.Write("Atlases/atlases.map", "");
        m_bundle.Write("Cutscenes/golden/spriteset.dat", SceneSet());
        m_bundle.Write("Cutscenes/golden/atlas.lst", "atlases:\ngolden\n");
        m_bundle.Write("Cutscenes/golden/golden.png", BoxPng());
        m_bundle.Write("Cutscenes/golden/golden.txt", "box = 0 0 8 8\n");
        m_bundle.Mount();
        RegisterAssetTypes();

        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kWidth, kHeight), iRect(0, 0, kWidth, kHeight));
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);

        TextureSampling nearest;
        nearest.filter = 0;
        m_target = std::make_unique<RenderTarget>(iVector2(kWidth, kHeight), 0, nearest);
        ASSERT_TRUE(m_target->IsComplete());
        m_target->Bind(true);
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_quads = std::make_unique<QuadBatch>(1024);
        m_primitives = std::make_unique<PrimitiveBatch>();
        const Camera screen(Matrix4::Identity(), layout, true, -1024.0f, 1024.0f);
        m_quads->SetCamera(screen);
        m_primitives->SetCamera(screen);
        m_assets = std::make_unique<AssetHandler>();
    }

    void TearDown() override
    {
        m_assets.reset();
        m_quads.reset();
        m_primitives.reset();
        if (m_target) {
            m_target.reset();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            RecycleVertexBuffers();
            DestroyVertexBufferPool();
        }
    }

    test::TempBundle m_bundle{"cutscene-render"};
    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<QuadBatch> m_quads;
    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::unique_ptr<AssetHandler> m_assets;
};

TEST_F(CutsceneRenderTest, AFrameMatchesTheKeptImage)
{
    test::LooseTable<CutsceneDefinition> table("CutsceneDefinition", "Name");
    table.Load(R"(<Root><CutsceneDefinition><Name>golden</Name><SpriteSet>Cutscenes/golden</SpriteSet>
        <Sprite>scene</Sprite></CutsceneDefinition></Root>)");
    SystemComponents components(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, m_assets.get(), nullptr);
    CutscenePlayer player(components, table.Table().FindShared("golden"));
    FrameTime frame;
    frame.m_step = 0.05f;
    // Without the engine's queues the scene is ready at once; then the loading screen
    // closes and the fade from black runs out.
    for (int i = 0; i < 30; ++i) {
        player.Update(frame);
    }
    ASSERT_TRUE(player.HasScene());
    ASSERT_FALSE(player.IsLoading());
    ASSERT_EQ(player.GetFade(), nullptr);

    RenderContext context;
    context.quads = m_quads.get();
    context.primitives = m_primitives.get();
    player.Render(context);
    const test::GLTestImage actual = test::ReadFramebuffer(0, 0, kWidth, kHeight);

    const std::filesystem::path golden = test::SourceDir() / "Tests" / "Fixtures" / "Cutscene" / "cutscene_frame.tga";
    EXPECT_TRUE(test::MatchesGoldenImage("cutscene_frame", actual, golden, kTolerance));

    // What the kept image must show: the near box 16 pixels wide around x = 23, the one
    // pushed back by 1 half as wide and halfway to the centre, the clamped one a fifth.
    const auto isColour = [&actual](int x, int y, int r, int g, int b) {
        const uint8_t* p = actual.At(x, y);
        return std::abs(p[0] - r) <= kTolerance && std::abs(p[1] - g) <= kTolerance && std::abs(p[2] - b) <= kTolerance;
    };
    EXPECT_TRUE(isColour(23, 22, 255, 0, 0));
    EXPECT_TRUE(isColour(16, 22, 255, 0, 0));
    EXPECT_TRUE(isColour(35, 34, 0, 255, 0));
    EXPECT_FALSE(isColour(29, 34, 0, 255, 0));
    EXPECT_TRUE(isColour(53, 26, 255, 255, 0));
    EXPECT_FALSE(isColour(57, 26, 255, 255, 0));
    EXPECT_TRUE(isColour(2, 2, 26, 26, 102));
}

} // namespace
} // namespace zov
