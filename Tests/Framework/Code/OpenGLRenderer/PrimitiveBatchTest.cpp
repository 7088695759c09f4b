/*
 * Draws primitives into a small offscreen target and compares the pixels, recorded vertices, runs
 * and draw counts with values worked out on the CPU. A batch is used in a fixed cycle: Begin
 * clears it and sets blend, texture and transform, the Add calls record vertices grouped into
 * runs, and Flush issues the draws. Camera changes are made before Begin. The last test drives a
 * ScreenFade through the same batch by way of a RenderContext and the screen layout table.
 */
#include "PackedColor.h"
#include "PrimitiveBatch.h"
#include "RenderContext.h"
#include "RenderCounters.h"
#include "RenderTarget.h"
#include "ScreenFade.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "Segment.h"
#include "TempBundle.h"
#include "TextureSampling.h"
#include "fpVector3.h"

#include "GLTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace zov {
namespace {

// Side of the square target in pixels. The layout's virtual size is the same, so one drawing unit
// is one pixel and expected boxes can be written in pixel coordinates.
constexpr int kSize = 64;

class PrimitiveBatchTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("primitive-user"));
        TextureSampling nearest;
        nearest.filter = 0;
        m_target = std::make_unique<RenderTarget>(iVector2(kSize, kSize), 0, nearest);
        ASSERT_TRUE(m_target->IsComplete());
        m_target->Bind(true);
        // Clears to colour 0, because the expected images are filled only inside their box and
        // everything around it has to match as well.
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch = std::make_unique<PrimitiveBatch>();
        m_layout.SetTarget(iVector2(kSize, kSize), iRect(0, 0, kSize, kSize));
        m_layout.SetVirtualSize(fpVector2(kSize, kSize), 1, 1.0f);
        m_batch->SetScreenCamera(m_layout);
    }

    void TearDown() override
    {
        m_batch.reset();
        m_target.reset();
        // Leaves the default framebuffer bound, since SetUp bound the target.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Every pixel whose centre lies inside the box gets the colour.
    static void Fill(test::GLTestImage& image, float left, float top, float right, float bottom, uint32_t color)
    {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Testing pixel centres follows the GL rasterization rule: a box from 28 to 32
                // covers pixels 28 to 31, whose centres are 28.5 to 31.5. Edges on whole numbers
                // stay half a pixel from any centre, so small rounding errors change nothing.
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                if (cx > left && cx < right && cy > top && cy < bottom) {
                    uint8_t* pixel = image.At(x, y);
                    for (int c = 0; c < 4; ++c) {
                        // The lowest byte of the packed colour goes to the first channel, the next
                        // byte to the second, and so on.
                        pixel[c] = static_cast<uint8_t>(color >> (8 * c));
                    }
                }
            }
        }
    }

    ScreenLayout m_layout;
    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<PrimitiveBatch> m_batch;
};

TEST_F(PrimitiveBatchTest, RotatedTransformLandsWhereTheCpuMathSays)
{
    // A quarter turn (row vectors: (x, y) -> (-y, x)), then a move to (32, 16).
    Matrix4 transform = Matrix4::Identity();
    // The float cosine of a quarter turn is a tiny number rather than exactly 0. The same matrix
    // is used for the CPU corners below, so both sides carry the same error.
    transform.m[0] = std::cos(std::numbers::pi_v<float> / 2.0f);
    transform.m[1] = 1.0f;
    transform.m[4] = -1.0f;
    transform.m[5] = transform.m[0];
    transform.m[12] = 32.0f;
    transform.m[13] = 16.0f;
    const fpRect rect(0.0f, 0.0f, 8.0f, 4.0f);
    const uint32_t red = GetRedColor();

    m_batch->Begin(kBlendOpaque, nullptr, transform);
    m_batch->AddFilledRect(rect, red);
    m_batch->Flush();

    // The rect's corners through the same matrix on the CPU.
    float left = 1e9f;
    float top = 1e9f;
    float right = -1e9f;
    float bottom = -1e9f;
    // Takes the bounds of all four corners because the turn changes which corner is leftmost or
    // topmost. Corner (8, 4), for example, lands on (-4 + 32, 8 + 16) = (28, 24), which gives the
    // left and bottom edges.
    for (const fpVector2& corner : {fpVector2(0, 0), fpVector2(8, 0), fpVector2(0, 4), fpVector2(8, 4)}) {
        const float x = corner.x * transform.m[0] + corner.y * transform.m[4] + transform.m[12];
        const float y = corner.x * transform.m[1] + corner.y * transform.m[5] + transform.m[13];
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    test::GLTestImage expected(kSize, kSize);
    Fill(expected, left, top, right, bottom, red); // x 28..32, y 16..24
    EXPECT_TRUE(test::ImagesMatch("primitive_rotated", test::ReadFramebuffer(0, 0, kSize, kSize), expected));
}

TEST_F(PrimitiveBatchTest, RotatedCameraViewAppliesAfterTheModelTransform)
{
    // View: a quarter turn the other way about the origin, then a move to
    // (16, 48); model: a move by (4, 0). (x, y) -> (x + 4, y) -> (y, -(x + 4)) -> (16 + y, 48 - x - 4).
    Camera camera = m_batch->GetCamera();
    Matrix4 view = Matrix4::Identity();
    view.m[0] = 0.0f;
    view.m[1] = -1.0f;
    view.m[4] = 1.0f;
    view.m[5] = 0.0f;
    view.m[12] = 16.0f;
    view.m[13] = 48.0f;
    // Changes a copy of the batch's camera, which has no effect on drawing until SetCamera hands
    // it back.
    camera.SetScreenOrtho(view, m_layout, true, -1024.0f, 1024.0f);
    m_batch->SetCamera(camera);
    Matrix4 model = Matrix4::Identity();
    model.m[12] = 4.0f;

    const uint32_t green = GetGreenColor();
    m_batch->Begin(kBlendOpaque, nullptr, model);
    m_batch->AddFilledRect(fpRect(0.0f, 0.0f, 12.0f, 4.0f), green);
    m_batch->Flush();

    test::GLTestImage expected(kSize, kSize);
    // Corner (0, 0) maps to (16, 44) and (12, 4) to (20, 32), giving x 16..20 and y 32..44.
    // Applying the model move after the view would give x 20..24 and y 36..48 instead, so the
    // image tells the two orders apart.
    Fill(expected, 16.0f, 32.0f, 20.0f, 44.0f, green);
    EXPECT_TRUE(test::ImagesMatch("primitive_view", test::ReadFramebuffer(0, 0, kSize, kSize), expected));
}

TEST_F(PrimitiveBatchTest, ConsecutivePrimitivesOfOneTypeShareARun)
{
    const uint32_t white = GetWhiteColor();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // Lines and triangles cannot share a draw. The first line takes vertices 0 and 1; the
    // triangle's 3 and the rect's 6 merge into one run starting at 2; the last line opens a third
    // run at 2 + 9 = 11, for 13 vertices in all.
    m_batch->AddLine(Segment(fpVector2(0, 0), fpVector2(10, 0)), white);
    m_batch->AddTriangle(fpVector2(0, 0), fpVector2(1, 0), fpVector2(0, 1), white);
    m_batch->AddFilledRect(fpRect(0, 0, 2, 2), white);
    m_batch->AddLine(Segment(fpVector2(0, 0), fpVector2(0, 10)), white);
    ASSERT_EQ(m_batch->GetRuns().size(), 3u);
    EXPECT_EQ(m_batch->GetRuns()[1].type, CommonPrimitiveBatch::kTriangles);
    EXPECT_EQ(m_batch->GetRuns()[1].firstVertex, 2u);
    EXPECT_EQ(m_batch->GetRuns()[2].firstVertex, 11u);
    // Reset just before Flush so that the counter holds this flush alone: one draw call per run.
    ResetRenderCounters();
    m_batch->Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 3u);
    EXPECT_EQ(m_batch->GetVertices().size(), 13u); // kept until the next Begin

    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    EXPECT_TRUE(m_batch->GetVertices().empty());
    m_batch->AddRectOutline(fpRect(0, 0, 10, 5), white);
    // The outline is four separate line segments, so each corner appears twice, as the end of one
    // side and the start of the next.
    const fpVector2 expected[] = {{0, 0}, {10, 0}, {10, 0}, {10, 5}, {10, 5}, {0, 5}, {0, 5}, {0, 0}};
    ASSERT_EQ(m_batch->GetVertices().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(m_batch->GetVertices()[i].x, expected[i].x) << i;
        EXPECT_EQ(m_batch->GetVertices()[i].y, expected[i].y) << i;
    }
    m_batch->Flush();
}

TEST_F(PrimitiveBatchTest, ShapesHaveTheirVertexCounts)
{
    // Segments grow much more slowly than the radius: ten times the radius, from 10 to 100, takes
    // 12 to 21. The result is held between 3, also used for zero and negative radii, and 96, which
    // keeps a huge radius from producing an endless shape.
    EXPECT_EQ(CommonPrimitiveBatch::GetCircleSegmentCount(0.0f), 3);
    EXPECT_EQ(CommonPrimitiveBatch::GetCircleSegmentCount(1.0f), 6);
    EXPECT_EQ(CommonPrimitiveBatch::GetCircleSegmentCount(10.0f), 12);
    EXPECT_EQ(CommonPrimitiveBatch::GetCircleSegmentCount(100.0f), 21);
    EXPECT_EQ(CommonPrimitiveBatch::GetCircleSegmentCount(-5.0f), 3);
    EXPECT_EQ(CommonPrimitiveBatch::GetCircleSegmentCount(1e30f), 96);

    const uint32_t white = GetWhiteColor();
    // Outlines use 2 vertices per line and filled shapes 3 per triangle. A circle of radius 10 has
    // 12 segments, so 24 and 36; a box has 12 edges, so 24, and 6 faces of 2 triangles, so 36. The
    // spheres come to 384 lines and 384 triangles.
    const struct
    {
        const char* name;
        // The lambdas capture nothing, which is what lets them convert to this plain function
        // pointer.
        void (*add)(CommonPrimitiveBatch&, uint32_t);
        size_t vertices;
    } cases[] = {
        {"circle outline r10",
         [](CommonPrimitiveBatch& b, uint32_t c) {
             b.AddCircleOutline({0, 0, 10}, c);
         },
         24},
        {"filled circle r10",
         [](CommonPrimitiveBatch& b, uint32_t c) {
             b.AddFilledCircle({0, 0, 10}, c);
         },
         36},
        {"box outline",
         [](CommonPrimitiveBatch& b, uint32_t c) {
             b.AddBoxOutline({0, 0, 0}, {1, 1, 1}, c);
         },
         24},
        {"filled box",
         [](CommonPrimitiveBatch& b, uint32_t c) {
             b.AddFilledBox({0, 0, 0}, {1, 1, 1}, c);
         },
         36},
        {"sphere outline",
         [](CommonPrimitiveBatch& b, uint32_t c) {
             b.AddSphereOutline({0, 0, 0}, c, 1);
         },
         768},
        {"filled sphere",
         [](CommonPrimitiveBatch& b, uint32_t c) {
             b.AddFilledSphere({0, 0, 0}, c, 1);
         },
         1152},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Begin drops the previous shape, which was never flushed, so each count starts from zero.
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        c.add(*m_batch, white);
        EXPECT_EQ(m_batch->GetVertices().size(), c.vertices);
        EXPECT_EQ(m_batch->GetRuns().size(), 1u);
    }
    // The circle starts at angle 0 and closes on its first point.
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    m_batch->AddCircleOutline({5, 5, 1}, white);
    const auto& points = m_batch->GetVertices();
    // With centre (5, 5) and radius 1, angle 0 is the point (6, 5). The comparison allows for
    // rounding in the computed points.
    EXPECT_FLOAT_EQ(points.front().x, 6.0f);
    EXPECT_FLOAT_EQ(points.back().x, 6.0f);
    EXPECT_FLOAT_EQ(points.back().y, 5.0f);
}

TEST_F(PrimitiveBatchTest, ScreenFadeCoversTheVisibleRectWithItsAlpha)
{
    // The fade is given only a screen index through the context, so the layout has to be in the
    // table under that index before Draw.
    SetScreenCount(1);
    GetMutableScreenLayout(0) = m_layout;
    RenderContext context;
    context.screenIndex = 0;
    context.primitives = m_batch.get();

    ScreenFade fade(Color4(1.0f, 0.0f, 0.0f, 1.0f), 0, 1.0f);
    fade.Update(0.25f); // fading away: alpha 0.75
    fade.Draw(context);
    // Reads a single pixel in the corner of the target, which is coloured only if the quad reaches
    // the edges.
    const test::GLTestImage image = test::ReadFramebuffer(kSize - 1, 0, 1, 1);
    const uint8_t* pixel = image.At(0, 0);
    // 0.75 * 255 is about 191 for red, and 0.75 * 0.75 * 255 about 143 for alpha; the tolerance of
    // 1 allows for rounding in the blend.
    EXPECT_NEAR(pixel[0], 191, 1);
    EXPECT_NEAR(pixel[3], 143, 1); // non-premultiplied blending: a*a over 0

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    // Brings the total to 1.25 against a duration of 1, so the fade is past its end.
    fade.Update(1.0f);
    ResetRenderCounters();
    fade.Draw(context); // finished fade-away draws nothing
    fade.Restart(1);
    fade.SetScreen(1);
    // Halfway through a restarted fade there is something to draw, so only the mismatch between
    // its screen 1 and the context's screen 0 can stop it. The single count below covers both Draw
    // calls.
    fade.Update(0.5f);
    fade.Draw(context); // another screen only
    EXPECT_EQ(GetRenderCounters().drawCalls, 0u);
}

} // namespace
} // namespace zov
