// The move display of a hand-made move range drawn with the GL back end and the bundle's
// own path textures and markers, against its golden image (Tests/Fixtures/Visualizer).
// On a mismatch the actual image is written next to the build; ZOV_UPDATE_GOLDEN=1 writes
// it over the golden one instead.

#include "PathVisualizer.h"

#include "Camera.h"
#include "GLTextureDevice.h"
#include "ITextureDevice.h"
#include "Matrix4.h"
#include "PathDisplayWorld.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScopedDefinitionTables.h"

#include "FixedStep.h"
#include "GLTestImage.h"
#include "QuadTargetTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace zov {
namespace {

// Three world units a pixel over tiles 1 to 5 of rows 2 and 3.
constexpr int kPathFrameW = 180;
constexpr int kPathFrameH = 70;
constexpr fpRect kPathView{90.0f, 60.0f, 540.0f, 210.0f};

class PathVisualizerRender : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        if (!SetUpOnMainThread()) {
            return;
        }
        // The bundle's shaders serve the batch too.
        m_bundle = std::make_unique<test::BundleIngameAssets>("path-render-user", GetGLTextureDevice());
        ASSERT_TRUE(m_bundle->IsLoaded());
        OpenQuadTarget(kPathFrameW, kPathFrameH);
        m_batch->SetCamera(Camera(Matrix4::Identity(), kPathView, true, -1024.0f, 1024.0f));
    }

    void TearDown() override
    {
        m_bundle.reset();
        QuadTargetTest::TearDown();
    }

    test::ScopedDefinitionTables m_tables;
    std::unique_ptr<test::BundleIngameAssets> m_bundle;
};

TEST_F(PathVisualizerRender, TheRouteOfAHandMadeRangeMatchesItsGoldenImage)
{
    using PathWorld = test::PathDisplayWorld;
    PathWorld world;
    // A floor from the actor at (1, 3): walked to (2, 3), run beyond it; a jump up to the
    // ledge (2, 2) is reached but not planned.
    world.Shape({{1, 3}, {2, 3}, {3, 3}, {4, 3}, {2, 2}}, PathWorld::kFloor);
    world.StartRange({1, 3});
    world.Reach({2, 3}, {1, 3}, PathWorld::kWalkEdge);
    world.Reach({3, 3}, {2, 3}, PathWorld::kWalkEdge, PathWorld::kRun);
    world.Reach({4, 3}, {3, 3}, PathWorld::kWalkEdge, PathWorld::kRun);
    world.Reach({2, 2}, {2, 3}, PathWorld::kJumpEdge);
    world.AddCurrentActor({1, 3});
    world.Plan({{2, 3}, {3, 3}, {4, 3}});

    PathVisualizer display(&m_bundle->Assets(), world.World());
    display.CreateRenderResources();
    world.AnnounceRange();
    for (int i = 0; i < 6; ++i) {
        display.Update(test::kStep);
    }
    ASSERT_FALSE(display.GetWalkLine().empty());
    ASSERT_FALSE(display.GetRunLine().empty());

    m_target->Bind(true);
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    display.Render(context);
    m_batch->Flush();
    const test::GLTestImage frame = test::ReadFramebuffer(0, 0, kPathFrameW, kPathFrameH);

    EXPECT_TRUE(test::MatchesGoldenImage(
        "path_route", frame, test::SourceDir() / "Tests" / "Fixtures" / "Visualizer" / "path_route.tga", 8));
    // The brightest channel at a world point.
    const auto at = [&frame](float x, float y) {
        const uint8_t* pixel = frame.At(int((x - kPathView.x) / 3.0f), int((y - kPathView.y) / 3.0f));
        return std::max({pixel[0], pixel[1], pixel[2]});
    };
    EXPECT_GT(at(300.0f, 240.0f), 100) << "the walked floor is lit";
    EXPECT_GT(at(450.0f, 240.0f), 100) << "the run floor is lit";
    EXPECT_LT(at(120.0f, 150.0f), 10) << "empty air stays dark";
}

} // namespace
} // namespace zov
