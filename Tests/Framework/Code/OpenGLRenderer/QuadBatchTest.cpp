/*
 * Draws quads through a QuadBatch into a small render target and checks the pixels read back, the
 * vertices and texture runs held before a flush, and the render counters after it. The fixture
 * creates the textures once GL is up; the batch, its camera and the target come from its base
 * class. A test inspects GetQuads or GetTextureRuns while quads are pending, because Flush empties
 * the batch. Counters are reset just before the flush being measured, so that earlier work is not
 * counted. The later tests check that repeated flushes skip unchanged GL state but send it again
 * after something else altered it.
 */
#include "Assert.h"
#include "ColorTextureGamma.h"
#include "DynamicTexture.h"
#include "GLStateCache.h"
#include "PackedColor.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderCounters.h"
#include "RenderTarget.h"
#include "TempBundle.h"
#include "Texture.h"
#include "VertexBufferPool.h"

#include "QuadTargetTest.h"
#include "GLTestTextures.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

namespace zov {
namespace {

using test::Nearest;

// Four texels at 16 pixels each. ExpectedChecker divides by 16 and some tests read back a literal
// 64 x 64, so these must change together.
constexpr int kQuadTargetSize = 64;

// A 4 x 4 texture of distinct opaque colours, texel (x, y) = (40 + 50x, 40 + 50y, 100, 255).
std::vector<uint8_t> CheckerPixels()
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Rows are appended top to bottom, so texel (x, y) starts at byte (y * 4 + x) * 4. The
            // largest value is 40 + 50 * 3 = 190, which still fits a byte.
            pixels.insert(pixels.end(),
                          {static_cast<uint8_t>(40 + 50 * x), static_cast<uint8_t>(40 + 50 * y), 100, 255});
        }
    }
    return pixels;
}

class QuadBatchTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure inside GLTest::SetUp only returns from that function. Without
        // this check the code below would go on to create textures with no usable GL context.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("quad-user"));
        const std::vector<uint8_t> pixels = CheckerPixels();
        m_checker = Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(4, 4), Nearest(), 0, pixels.data()));
        // Reads only the first 2 * 2 * 4 = 16 bytes, which are the checker's top row. Its colours
        // don't matter to the tests; it serves as a second texture that forces a texture change.
        m_other = Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(2, 2), Nearest(), 0, pixels.data()));
        OpenQuadTarget(kQuadTargetSize);
    }

    // The checker scaled by 16 over the whole target, seen through flags.
    static test::GLTestImage ExpectedChecker(uint32_t flags)
    {
        const std::vector<uint8_t> pixels = CheckerPixels();
        test::GLTestImage image(kQuadTargetSize, kQuadTargetSize);
        for (int y = 0; y < kQuadTargetSize; ++y) {
            for (int x = 0; x < kQuadTargetSize; ++x) {
                // Integer division maps a pixel to its texel: x = 40 gives texel 2, and a
                // horizontal flip turns that into 3 - 2 = 1.
                int tx = x / 16;
                int ty = y / 16;
                if ((flags & kQuadFlipHorizontal) != 0) {
                    tx = 3 - tx;
                }
                if ((flags & kQuadFlipVertical) != 0) {
                    ty = 3 - ty;
                }
                // For tx = 2 and ty = 1 the offset is (1 * 4 + 2) * 4 = 24, the start of the texel
                // (140, 90, 100, 255).
                const uint8_t* texel = &pixels[static_cast<size_t>(ty * 4 + tx) * 4];
                std::copy(texel, texel + 4, image.At(x, y));
            }
        }
        return image;
    }

    Texture m_checker;
    Texture m_other;
};

TEST_F(QuadBatchTest, NearestCheckerReadsBackTexelExact)
{
    const uint32_t flagCases[] = {0, kQuadFlipHorizontal, kQuadFlipHorizontal | kQuadFlipVertical};
    for (uint32_t flags : flagCases) {
        SCOPED_TRACE(flags);
        // Clearing in each round keeps the picture of the previous flags from passing for this
        // one. The texels are opaque, so alpha blending leaves their exact values in the target.
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_batch->DrawScaled(m_checker, fpVector2(0.0f, 0.0f), GetWhiteColor(), 0, fpVector2(), 0.0f, 0.0f,
                            fpVector2(16.0f, 16.0f), flags);
        m_batch->Flush();
        EXPECT_TRUE(test::ImagesMatch("quad_checker_flags" + std::to_string(flags), test::ReadFramebuffer(0, 0, 64, 64),
                                      ExpectedChecker(flags)));
    }
}

TEST_F(QuadBatchTest, AddQuadPlacesARegionWithoutTheBatchTransform)
{
    Matrix4 shifted = Matrix4::Identity();
    // Element 12 is the x translation. AddQuad takes corners that are already placed, so a shift
    // that showed up here would mean the batch transform had been applied to them.
    shifted.m[12] = 100.0f; // would push everything off the target
    m_batch->Begin(kBlendOpaque, nullptr, shifted);
    // Texel (2, 1) stretched over the 8 x 8 box at (16, 24).
    m_batch->AddQuad(m_checker, fpRect(16.0f, 24.0f, 8.0f, 8.0f), fpRect(2.0f, 1.0f, 1.0f, 1.0f), GetWhiteColor(),
                     0.0f);
    m_batch->Flush();
    test::GLTestImage expected(kQuadTargetSize, kQuadTargetSize);
    for (int y = 24; y < 32; ++y) {
        for (int x = 16; x < 24; ++x) {
            uint8_t* pixel = expected.At(x, y);
            // Texel (2, 1) is 40 + 50 * 2 = 140 red and 40 + 50 * 1 = 90 green. The source
            // rectangle is one texel in size, so the whole box has this single colour.
            pixel[0] = 140;
            pixel[1] = 90;
            pixel[2] = 100;
            pixel[3] = 255;
        }
    }
    EXPECT_TRUE(test::ImagesMatch("quad_addquad", test::ReadFramebuffer(0, 0, 64, 64), expected));
}

TEST_F(QuadBatchTest, FullBatchDropsTheExtraQuads)
{
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // One draw more than the batch counts. Each quad sits at x = i, so its position tells which
    // draw filled a slot.
    for (int i = 0; i < 2048; ++i) {
        m_batch->Draw(m_checker, fpVector2(static_cast<float>(i), 0.0f));
    }
    EXPECT_EQ(m_batch->GetCount(), 2047u);
    EXPECT_EQ(m_batch->GetCapacity(), 2048u);
    // The last counted quad must still be draw 2046. Had the extra draw overwritten it, x would
    // read 2047.
    EXPECT_EQ(m_batch->GetQuads()[2046].vertices[0].x, 2046.0f);
    m_batch->Flush();
    EXPECT_EQ(m_batch->GetCount(), 0u);
}

TEST_F(QuadBatchTest, TextureRunsFollowTextureChanges)
{
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // The textures alternate, so no two neighbouring quads can share a run and six quads need six
    // draw calls.
    for (int i = 0; i < 6; ++i) {
        m_batch->Draw(i % 2 == 0 ? m_checker : m_other, fpVector2());
    }
    EXPECT_EQ(m_batch->GetTextureRuns().size(), 6u);
    ResetRenderCounters();
    m_batch->Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 6u);

    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    for (int i = 0; i < 6; ++i) {
        m_batch->Draw(i < 3 ? m_checker : m_other, fpVector2());
    }
    ASSERT_EQ(m_batch->GetTextureRuns().size(), 2u);
    // Runs start at a quad index within the batch: quads 0 to 2 use the checker, so the second run
    // begins at 3.
    EXPECT_EQ(m_batch->GetTextureRuns()[1].firstQuad, 3u);
    ResetRenderCounters();
    m_batch->Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 2u);
    // Both runs are drawn from one upload of the vertices; a texture change costs a draw call but
    // no further upload.
    EXPECT_EQ(GetRenderCounters().bufferUploads, 1u);
}

TEST_F(QuadBatchTest, TransformFlagsAndIdentityTest)
{
    Matrix4 negativeZero = Matrix4::Identity();
    // Negative zero equals zero as a float but differs in its bits, so an identity test that
    // compared raw bytes would fail here.
    negativeZero.m[4] = -0.0f;
    m_batch->Begin(kBlendAlpha, nullptr, negativeZero);
    EXPECT_TRUE(m_batch->IsTransformIdentity());

    // Snapping rounds halves away from zero.
    Matrix4 place = Matrix4::Identity();
    place.m[12] = 10.5f;
    m_batch->DrawTransformed(m_checker, place, fpRect(0.0f, 0.0f, 1.0f, 1.0f), GetWhiteColor(), 0, fpVector2(),
                             kQuadSnapToUnits);
    place.m[12] = -11.5f;
    m_batch->DrawTransformed(m_checker, place, fpRect(0.0f, 0.0f, 1.0f, 1.0f), GetWhiteColor(), 0, fpVector2(),
                             kQuadSnapToUnits);
    EXPECT_EQ(m_batch->GetQuads()[0].vertices[0].x, 11.0f);
    EXPECT_EQ(m_batch->GetQuads()[1].vertices[0].x, -12.0f);
    // Corners are snapped one by one. The source is one unit wide, so the right edge lies at -11.5
    // + 1 = -10.5, and rounding away from zero keeps the quad one unit wide.
    EXPECT_EQ(m_batch->GetQuads()[1].vertices[2].x, -11.0f); // -10.5 snaps to -11

    // Flags 3 swap both texture axes.
    m_batch->DrawScaled(m_checker, fpVector2(), GetWhiteColor(), 0, fpVector2(), 0.0f, 0.0f, fpVector2(1.0f, 1.0f),
                        kQuadFlipHorizontal | kQuadFlipVertical);
    // Vertex 0 is the top left corner and vertex 3 the bottom right one, so with both flips the
    // corners exchange their texture coordinates. The reference points into the batch's own quads
    // and is read before the flush below.
    const auto& flipped = m_batch->GetQuads()[2].vertices;
    EXPECT_EQ(flipped[0].u, 1.0f);
    EXPECT_EQ(flipped[0].v, 1.0f);
    EXPECT_EQ(flipped[3].u, 0.0f);
    EXPECT_EQ(flipped[3].v, 0.0f);

    // A rotated batch transform applies after the quad's own transform.
    Matrix4 quarterTurn = Matrix4::Identity();
    // These four elements map (x, y) to (-y, x), since x' = x * m[0] + y * m[4] and y' = x * m[1]
    // + y * m[5].
    quarterTurn.m[0] = 0.0f;
    quarterTurn.m[1] = 1.0f;
    quarterTurn.m[4] = -1.0f;
    quarterTurn.m[5] = 0.0f;
    // Ends the pass with the three quads above, so that GetQuads()[0] below is the first quad of
    // the turned pass.
    m_batch->Flush();
    m_batch->Begin(kBlendAlpha, nullptr, quarterTurn);
    EXPECT_FALSE(m_batch->IsTransformIdentity());
    m_batch->Draw(m_checker, fpVector2(10.0f, 0.0f));
    const auto& turned = m_batch->GetQuads()[0].vertices;
    EXPECT_FLOAT_EQ(turned[0].x, 0.0f); // (10, 0) turned to (0, 10)
    EXPECT_FLOAT_EQ(turned[0].y, 10.0f);
    EXPECT_FLOAT_EQ(turned[3].x, -4.0f); // (14, 4) turned to (-4, 14)
    EXPECT_FLOAT_EQ(turned[3].y, 14.0f);
    m_batch->Flush();
}

TEST_F(QuadBatchTest, EmptyTextureHandlesAreNotDrawn)
{
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    // Both ways in are tried, Draw and the direct AddQuad, since either one could let a quad
    // without a texture into the batch.
    m_batch->Draw(Texture(), fpVector2());
    m_batch->AddQuad(Texture(), fpRect(0.0f, 0.0f, 4.0f, 4.0f), fpRect(0.0f, 0.0f, 4.0f, 4.0f), GetWhiteColor(), 0.0f);
    EXPECT_EQ(m_batch->GetCount(), 0u);
    m_batch->Flush();
}

TEST_F(QuadBatchTest, FlushWithoutBeginDrawsWithTheDefaultEffect)
{
    m_batch->Draw(m_checker, fpVector2(0.0f, 0.0f));
    ResetRenderCounters();
    m_batch->Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 1u);
    EXPECT_EQ(m_batch->GetCount(), 0u);
    // The quads drawn after a flush without a new Begin still get a run.
    m_batch->Draw(m_checker, fpVector2(0.0f, 0.0f));
    EXPECT_EQ(m_batch->GetTextureRuns().size(), 1u);
    m_batch->Flush();
    const test::GLTestImage image = test::ReadFramebuffer(0, 0, kQuadTargetSize, kQuadTargetSize);
    // The checker is drawn unscaled at the origin, so pixel (3, 3) is texel (3, 3) with red 40 +
    // 50 * 3 = 190.
    EXPECT_EQ(image.At(3, 3)[0], 190);
}

TEST_F(QuadBatchTest, RepeatedFlushSkipsStateThatDidNotChange)
{
    const auto flushChecker = [this] {
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        m_batch->DrawScaled(m_checker, fpVector2(0.0f, 0.0f), 0xFFFFFFFFu, 0, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                            fpVector2(16.0f, 16.0f), 0);
        ResetRenderCounters();
        m_batch->Flush();
        // The lambda's deduced return type is a value, so the counters are copied out and the
        // first result survives the reset made for the second flush.
        return GetRenderCounters();
    };
    // Within a frame the second flush gets another pool buffer; in the next
    // frame it can get the same one back.
    for (const bool nextFrame : {false, true}) {
        SCOPED_TRACE(nextFrame ? "next frame" : "same frame");
        // Makes the first flush of each round send its state in full. Otherwise the second round
        // would start with state left over from the first, and its two flushes could cost the
        // same.
        ForgetGLState();
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        const RenderCounters first = flushChecker();
        EXPECT_TRUE(test::ImagesMatch("quad_cache_first", test::ReadFramebuffer(0, 0, kQuadTargetSize, kQuadTargetSize),
                                      ExpectedChecker(0)));
        if (nextFrame) {
            // Called between the two flushes, so that the second can be handed the vertex buffer
            // the first one used.
            RecycleVertexBuffers();
        }
        // Wipes the first picture, so the second comparison can pass only if the second flush
        // really drew.
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        const RenderCounters second = flushChecker();
        EXPECT_TRUE(test::ImagesMatch(
            "quad_cache_second", test::ReadFramebuffer(0, 0, kQuadTargetSize, kQuadTargetSize), ExpectedChecker(0)));
        EXPECT_EQ(second.drawCalls, first.drawCalls);
        // Program, blend mode and texture are all still in place.
        EXPECT_EQ(second.stateChanges, 0u);
        EXPECT_LT(second.stateCalls, first.stateCalls);
    }
    GLint program = 0;
    // Asks GL itself instead of the cache: the program must still be bound after a flush for the
    // next one to skip binding it.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_NE(program, 0);
}

// A changed uniform of the same effect reaches its program; an unchanged one
// is not sent again.
TEST_F(QuadBatchTest, EffectUniformsFollowTheirValues)
{
    ColorTextureGamma gamma;
    // Power 2 gives 255 * (90 / 255)^2, about 31.8, hence 32; power 1 leaves 90. The sequence
    // covers a change, a repeat and a change back.
    const struct
    {
        float power;
        int red; // texel (1, 1) has red 90
    } passes[] = {{2.0f, 32}, {1.0f, 90}, {1.0f, 90}, {2.0f, 32}};
    uint64_t previousCalls = 0;
    for (size_t i = 0; i < std::size(passes); ++i) {
        SCOPED_TRACE(i);
        gamma.power = passes[i].power;
        m_batch->Begin(kBlendOpaque, &gamma, Matrix4::Identity());
        m_batch->DrawScaled(m_checker, fpVector2(0.0f, 0.0f), 0xFFFFFFFFu, 0, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                            fpVector2(16.0f, 16.0f), 0);
        ResetRenderCounters();
        m_batch->Flush();
        EXPECT_NEAR(test::ReadFramebuffer(20, 20, 1, 1).At(0, 0)[0], passes[i].red, 1);
        // Holds only for the third pass, which repeats power 1. It must make fewer state calls
        // than the second, which had to send the new value.
        if (i > 0 && passes[i].power == passes[i - 1].power) {
            EXPECT_LT(GetRenderCounters().stateCalls, previousCalls);
        }
        previousCalls = GetRenderCounters().stateCalls;
    }
}

// State changed between two otherwise identical flushes, through another
// path, must reach the GL: the second flush draws what a fresh one would.
TEST_F(QuadBatchTest, StateChangedElsewhereIsNotSkipped)
{
    // The cases capture these locals by reference, so they are declared before the table and
    // outlive its lambdas.
    ColorTextureGamma gamma;
    gamma.power = 2.0f;
    std::unique_ptr<RenderTarget> second;
    std::shared_ptr<DynamicTexture> uploaded;
    struct Case
    {
        const char* name;
        BlendMode mode;
        std::function<void()> between;
        std::function<uint8_t(uint8_t)> red; // expected red from the checker's red
    };
    // Where a case draws in kBlendMaxAlpha, the expected red is the cleared 0 whatever the checker
    // holds; the other cases draw opaque and expect the checker's own red.
    const Case cases[] = {
        {"other_effect_then_default", kBlendOpaque,
         [&] {
             m_batch->Begin(kBlendOpaque, &gamma, Matrix4::Identity());
             m_batch->DrawScaled(m_checker, fpVector2(0.0f, 0.0f), 0xFFFFFFFFu, 0, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                                 fpVector2(16.0f, 16.0f), 0);
             m_batch->Flush();
             // Squared: 90 * 90 / 255.
             EXPECT_NEAR(test::ReadFramebuffer(20, 20, 1, 1).At(0, 0)[0], 32, 1);
         },
         [](uint8_t r) { return r; }},
        {"clear_opens_the_colour_mask", kBlendMaxAlpha, [] { RenderTarget::Clear(true, 0, false, 0, 1.0f); },
         [](uint8_t) { return uint8_t{0}; }},
        {"other_render_target", kBlendOpaque,
         [&] {
             second =
                 std::make_unique<RenderTarget>(iVector2(kQuadTargetSize, kQuadTargetSize), kTextureRGBA8, Nearest());
             // Stays bound after the lambda returns, so both the second pass and the readback use
             // this target.
             second->Bind(true);
             RenderTarget::Clear(true, 0, false, 0, 1.0f);
         },
         [](uint8_t r) { return r; }},
        {"texture_upload_binds_another", kBlendOpaque,
         [&] {
             // All zero, so a second pass that still sampled this texture would read back red 0
             // instead of the checker's.
             const std::vector<uint8_t> black(4 * 4 * 4, 0);
             uploaded = DynamicTexture::Create(kTextureRGBA8, iVector2(4, 4), Nearest(), 0, black.data());
         },
         [](uint8_t r) { return r; }},
        {"texture_deleted_and_its_name_reused", kBlendOpaque,
         [&] {
             // Drawn, then deleted: the next texture made may get its name,
             // and its upload must reach it.
             const std::vector<uint8_t> black(4 * 4 * 4, 0);
             {
                 const Texture doomed(
                     DynamicTexture::Create(kTextureRGBA8, iVector2(4, 4), Nearest(), 0, black.data()));
                 m_batch->Begin(kBlendOpaque, nullptr, Matrix4::Identity());
                 // Placed off the target, so it leaves no pixels there, yet the flush still has to
                 // bind the texture to draw it.
                 m_batch->Draw(doomed, fpVector2(-100.0f, -100.0f));
                 m_batch->Flush();
             }
             const std::vector<uint8_t> pixels = CheckerPixels();
             uploaded = DynamicTexture::Create(kTextureRGBA8, iVector2(4, 4), Nearest(), 0, pixels.data());
             const test::GLTestImage readBack = test::ReadTexture(uploaded->GetGlName());
             // A fatal assertion in a lambda returns from the lambda only; the loop below still
             // runs the second pass of this case.
             ASSERT_EQ(readBack.width, 4);
             EXPECT_EQ(readBack.At(1, 1)[0], 90);
         },
         [](uint8_t r) { return r; }},
        {"primitive_batch_drew_between", kBlendOpaque,
         [&] {
             PrimitiveBatch primitives;
             primitives.SetCamera(m_batch->camera);
             primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
             // Covers the whole target, so the first pass's picture is gone and the second pass
             // has to paint it anew.
             primitives.AddFilledRect(fpRect(0.0f, 0.0f, kQuadTargetSize, kQuadTargetSize), 0xFF0000FFu);
             primitives.Flush();
         },
         [](uint8_t r) { return r; }},
        {"vertex_buffers_deleted", kBlendOpaque,
         [] {
             // New buffers may get the deleted names; the arrays no longer read them.
             RecycleVertexBuffers();
             DestroyVertexBufferPool();
         },
         [](uint8_t r) { return r; }},
        {"other_camera", kBlendOpaque,
         [&] {
             RenderTarget::Clear(true, 0, false, 0, 1.0f);
             m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(kQuadTargetSize / 2, kQuadTargetSize / 2), true,
                                      -1024.0f, 1024.0f);
         },
         [](uint8_t r) { return r; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what an earlier case may have left behind, such as another bound target or
        // camera, so that the cases don't depend on their order.
        m_target->Bind(true);
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(kQuadTargetSize, kQuadTargetSize), true, -1024.0f,
                                 1024.0f);
        // Pass 0 puts the state in place and pass 1 repeats the same draw after the case's
        // disturbance. The readback follows the loop, so it shows the target as pass 1 left it.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                c.between();
            }
            m_batch->Begin(c.mode, nullptr, Matrix4::Identity());
            m_batch->DrawScaled(m_checker, fpVector2(0.0f, 0.0f), 0xFFFFFFFFu, 0, fpVector2(0.0f, 0.0f), 0.0f, 0.0f,
                                fpVector2(16.0f, 16.0f), 0);
            m_batch->Flush();
        }
        // With the half-size camera texel (0, 0) covers 32 x 32 pixels and
        // (3, 3) lands outside; with the full one it covers 16 x 16.
        const bool halfCamera = std::string(c.name) == "other_camera";
        const test::GLTestImage image = test::ReadFramebuffer(0, 0, kQuadTargetSize, kQuadTargetSize);
        // With the full camera, pixel 20 falls in texel 20 / 16 = 1. The half-size camera shows
        // two pixels per unit, so pixel 20 is unit 10 in texel 0, and pixel 60 is unit 30 in texel
        // 1.
        EXPECT_EQ(image.At(20, 20)[0], c.red(halfCamera ? uint8_t{40} : uint8_t{40 + 50}));
        EXPECT_EQ(image.At(60, 60)[0], c.red(halfCamera ? uint8_t{40 + 50} : uint8_t{40 + 3 * 50}));
        // Released only after the readback, because in one case this is the target that was read.
        second.reset();
        uploaded.reset();
    }
}

TEST_F(QuadBatchTest, CapacityMustFitSixteenBitIndices)
{
    // A batch keeps one slot beyond its maximum, and each slot takes four vertices. A maximum of
    // 16383 gives 16384 * 4 = 65536 vertices, the most 16-bit indices can address; 16384 would
    // need 65540.
    EXPECT_DEATH(QuadBatch(16384), "16-bit indices allow 0 to 16383");
    EXPECT_DEATH(QuadBatch(-1), "16-bit indices allow 0 to 16383");
    QuadBatch largest(16383);
    EXPECT_EQ(largest.GetCapacity(), 16384u);
    // The last counted quad uses vertices up to 65531 and draws; the one
    // after it goes to the spare slot and is dropped.
    largest.camera = m_batch->camera;
    largest.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    for (int i = 0; i < 16382; ++i) {
        // The filler quads cover pixels 60 to 63 only, well away from the pixels read below.
        largest.Draw(m_checker, fpVector2(60.0f, 60.0f));
    }
    largest.Draw(m_checker, fpVector2(0.0f, 0.0f));
    largest.Draw(m_checker, fpVector2(8.0f, 0.0f));
    EXPECT_EQ(largest.GetCount(), 16383u);
    largest.Flush();
    const test::GLTestImage image = test::ReadFramebuffer(0, 0, kQuadTargetSize, kQuadTargetSize);
    EXPECT_EQ(image.At(0, 0)[0], 40);
    EXPECT_EQ(image.At(0, 0)[3], 255);
    // Alpha 0 means that nothing was drawn here; the checker's texels all have alpha 255.
    EXPECT_EQ(image.At(8, 0)[3], 0);
}

// Where a mistake only logs (release builds), a capacity beyond the 16-bit
// indices is held to the largest one, so no index wraps onto another quad.
TEST_F(QuadBatchTest, ALoggedCapacityMistakeKeepsTheIndicesInRange)
{
    // The call returns the previous setting. It is put back as soon as both batches exist, so that
    // later tests which expect an abort still get one.
    const bool aborts = SetProgrammerErrorsAbort(false);
    QuadBatch tooLarge(16384);
    QuadBatch negative(-1);
    SetProgrammerErrorsAbort(aborts);
    // 16384 is held to 16383, and the capacity adds the spare slot again; -1 is raised to 0.
    EXPECT_EQ(tooLarge.GetMaxQuads(), 16383u);
    EXPECT_EQ(tooLarge.GetCapacity(), 16384u);
    EXPECT_EQ(negative.GetMaxQuads(), 0u);
}

} // namespace
} // namespace zov
