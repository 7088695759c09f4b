/*
 * Checks render targets against live GL state and pixels read back: size and bounds, completeness,
 * clearing, use as a texture, and the viewport and scissor of the screen target. A target must be
 * bound before Clear and ReadFramebuffer, because both work on the currently bound framebuffer.
 * The binding is GL state shared between tests, so the fixture rebinds the screen target after
 * each one.
 */
#include "DynamicTexture.h"
#include "GLState.h"
#include "PackedColor.h"
#include "QuadBatch.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "TempBundle.h"

#include "GLTest.h"
#include "GLTestTextures.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

using test::Nearest;

class RenderTargetTest : public test::GLTest
{
protected:
    void TearDown() override { BindScreenTarget(ScreenLayout(iVector2(64, 64))); }
};

TEST_F(RenderTargetTest, ClearsAndReportsItsSize)
{
    auto target = std::make_unique<RenderTarget>(iVector2(16, 8), kTextureRGBA8, Nearest());
    ASSERT_TRUE(target->IsComplete());
    EXPECT_EQ(target->GetSize(), iVector2(16, 8));
    EXPECT_EQ(target->GetBounds(), fpRect(0.0f, 0.0f, 16.0f, 8.0f));
    const Texture texture = target->GetTexture();
    EXPECT_EQ(texture.texture, target->GetColorTexture());
    EXPECT_EQ(texture.rect, fpRect(0.0f, 0.0f, 16.0f, 8.0f));

    target->Bind(true);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    RenderTarget::Clear(true, PackColor(10, 20, 30, 40), false, 0, 1.0f);
    // Reads (15, 7), the last pixel of a 16 x 8 target, so the clear must have reached the far
    // corner.
    const test::GLTestImage image = test::ReadFramebuffer(15, 7, 1, 1);
    const uint8_t* pixel = image.At(0, 0);
    EXPECT_EQ(pixel[0], 10);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 30);
    EXPECT_EQ(pixel[3], 40);

    DeleteRenderTarget(target);
    EXPECT_EQ(target, nullptr);
    DeleteRenderTarget(target); // empty: nothing
}

TEST_F(RenderTargetTest, IncompleteFramebufferIsReportedNotHidden)
{
    RenderTarget empty(iVector2(0, 0), kTextureRGBA8, Nearest());
    EXPECT_FALSE(empty.IsComplete());
    // Starts at -1 so that a 0 can only come from the query: a failed construction must leave
    // framebuffer 0 bound.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(RenderTargetTest, ContentsDrawThroughAQuadBatch)
{
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("target-user"));
    RenderTarget source(iVector2(8, 8), kTextureRGBA8, Nearest());
    RenderTarget destination(iVector2(8, 8), kTextureRGBA8, Nearest());
    source.Bind(true);
    RenderTarget::Clear(true, PackColor(200, 100, 50, 255), false, 0, 1.0f);
    destination.Bind(true);
    RenderTarget::Clear(true, 0, false, 0, 1.0f);

    QuadBatch batch(4);
    batch.camera.SetOrtho(Matrix4::Identity(), fpVector2(8.0f, 8.0f), true, -1024.0f, 1024.0f);
    batch.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    // The quad covers only the left 4 of 8 units, one unit to a pixel. Column 3 therefore shows
    // the source, and column 4 keeps the cleared alpha of 0.
    batch.AddQuad(source.GetTexture(), fpRect(0.0f, 0.0f, 4.0f, 8.0f), fpRect(0.0f, 0.0f, 8.0f, 8.0f), GetWhiteColor(),
                  0.0f);
    batch.Flush();
    const test::GLTestImage image = test::ReadFramebuffer(0, 0, 8, 8);
    EXPECT_EQ(image.At(3, 4)[0], 200);
    EXPECT_EQ(image.At(4, 4)[3], 0);
}

TEST_F(RenderTargetTest, ScreenTargetAndScissorUseScreenCoordinates)
{
    ScreenLayout layout;
    layout.SetTarget(iVector2(100, 50), iRect(10, 5, 60, 30));
    layout.SetVirtualSize(fpVector2(60.0f, 30.0f), 1, 1.0f);
    BindScreenTarget(layout);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    // GL counts y from the bottom while the layout counts from the top: 50 - (5 + 30) = 15.
    EXPECT_EQ(viewport[1], 15);
    EXPECT_EQ(viewport[2], 60);
    EXPECT_EQ(viewport[3], 30);

    // A negative width must become 0, since glScissor rejects negative sizes. The virtual size
    // equals the 60 x 30 target area, so the height of 10 stays 10.
    EnableScissor(fpRect(5.0f, 5.0f, -3.0f, 10.0f), layout);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(box[2], 0);
    EXPECT_EQ(box[3], 10);
    DisableScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

} // namespace
} // namespace zov
