/*
 * Draws small textures through the texture effects into a 32 x 32 target and compares the pixels
 * with the same colour rule computed on the CPU. One fixture owns the target and the quad batch;
 * its DrawThrough fills the target and Blocks builds the expected image. Other tests call Apply
 * directly and query GL for the program, uniforms and texture units it left behind. A second
 * fixture mounts a bundle without fragment shaders to check that unusable effects change nothing.
 * State is mostly set through the renderer's state cache, so cache and GL must agree again when a
 * test ends.
 */
#include "GLStateCache.h"
#include "ColorTextureBloomBlend.h"
#include "ColorTextureBlurEffect.h"
#include "ColorTextureEffect.h"
#include "ColorTextureFakeNearest.h"
#include "ColorTextureGamma.h"
#include "ColorTextureOverlay.h"
#include "ColorTextureRescaleColor.h"
#include "DynamicTexture.h"
#include "FlatColorEffect.h"
#include "OGLShader.h"
#include "PackedColor.h"
#include "QuadBatch.h"
#include "RenderTarget.h"
#include "ShaderCache.h"
#include "TempBundle.h"
#include "Texture.h"
#include "VertexBufferPool.h"

#include "GLTest.h"
#include "GLTestTextures.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zov {
namespace {

using test::MakeTexture;
using test::Rgba;
using test::Sampling;
using test::TexelOf;

// Must stay a multiple of the texture sizes drawn: 32 / 2 gives the 16-pixel blocks that Blocks
// assumes, and 32 / 8 the 4-pixel texels of the blur test. Both divisors are written as literals
// there.
constexpr int kEffectTargetSize = 32;

// Texels of the 2 x 2 texture every colour case draws, row by row.
const std::vector<uint8_t> kTexels = {200, 100, 50, 255, 40, 80, 120, 255, 255, 255, 255, 255, 128, 64, 32, 255};
// Red, green, blue and grey differ in every texel, so a mirrored or swapped lookup shows up as a
// wrong colour.
const std::vector<uint8_t> kOverlayTexels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 128, 128, 128, 255};
const std::vector<uint8_t> kTargetTexels = {20, 40, 60, 255, 80, 100, 120, 255, 0, 0, 0, 255, 200, 10, 10, 255};

// Disables the arrays an Apply enabled, so later draws start clean.
void DisableArrays(const OGLTextureEffect& effect)
{
    // Through the renderer's state cache, which would otherwise skip them later.
    for (const int attribute :
         {effect.GetPositionAttribute(), effect.GetColorAttribute(), effect.GetTexCoordAttribute()}) {
        DisableVertexArray(attribute);
    }
    // With no program left in use, the next Apply has to select its own.
    UseProgram(0);
}

class TextureEffectsTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be tested here before GL is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("effects-user"));
        m_target =
            std::make_unique<RenderTarget>(iVector2(kEffectTargetSize, kEffectTargetSize), kTextureRGBA8, Sampling(0));
        ASSERT_TRUE(m_target->IsComplete());
        // The target stays bound for the whole test; DrawThrough and ReadFramebuffer rely on that
        // and do not bind it themselves.
        m_target->Bind(true);
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch = std::make_unique<QuadBatch>(16);
        // The view is as large as the target, so one unit is one pixel.
        m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(kEffectTargetSize, kEffectTargetSize), true, -1024.0f,
                                 1024.0f);
    }

    void TearDown() override
    {
        // The batch goes before the vertex buffer pool is recycled and destroyed, so no batch
        // outlives the pool.
        m_batch.reset();
        DeleteRenderTarget(m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        RecycleVertexBuffers();
        DestroyVertexBufferPool();
    }

    // The texture over the whole target, opaque, through the effect.
    void DrawThrough(ITextureEffect& effect, const Texture& texture)
    {
        // Stretches the texture to the full target whatever its size: a 2 x 2 texture is scaled by
        // 16 both ways, the 8 x 1 strip by 4 across and 32 down.
        const fpVector2 scale(static_cast<float>(kEffectTargetSize) / texture.rect.w,
                              static_cast<float>(kEffectTargetSize) / texture.rect.h);
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch->Begin(kBlendOpaque, &effect, Matrix4::Identity());
        m_batch->DrawScaled(texture, fpVector2(), GetWhiteColor(), 0, fpVector2(), 0.0f, 0.0f, scale, 0);
        // Flushed here, while the caller's effect is still alive and before the pixels are read
        // back.
        m_batch->Flush();
    }

    // Each 16 x 16 block of the target showing rule(texel x, texel y).
    static test::GLTestImage Blocks(const std::function<Rgba(int, int)>& rule)
    {
        // Rules work in 0 to 255 floats and may leave that range, as 2.5 * 200 = 500 does.
        // Clamping mirrors what an 8-bit target stores, and lround turns 127.5 into 128.
        test::GLTestImage image(kEffectTargetSize, kEffectTargetSize);
        for (int y = 0; y < kEffectTargetSize; ++y) {
            for (int x = 0; x < kEffectTargetSize; ++x) {
                const Rgba c = rule(x / 16, y / 16);
                for (int i = 0; i < 4; ++i) {
                    image.At(x, y)[i] = static_cast<uint8_t>(std::clamp(std::lround(c[i]), 0L, 255L));
                }
            }
        }
        return image;
    }

    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<QuadBatch> m_batch;
};

TEST_F(TextureEffectsTest, EachEffectDrawsItsColourRule)
{
    const Texture texture = MakeTexture(2, 2, kTexels);
    // Same texels as the texture above but sampled differently, for the fake_nearest case; the
    // expected image can therefore use kTexels for both.
    const Texture linear = MakeTexture(2, 2, kTexels, 1);
    const Texture overlay = MakeTexture(2, 2, kOverlayTexels);
    const Texture target = MakeTexture(2, 2, kTargetTexels);

    // Overlay coordinates mirrored in u: (1 - x / 32, y / 32).
    Matrix4 mirror = Matrix4::Identity();
    // The matrix is column-major: m[0] and m[5] scale x and y, m[12] shifts u. Pixel centre 8.5
    // gives u = 1 - 8.5 / 32 = 0.73, which lies in the right-hand texel.
    mirror.m[0] = -1.0f / kEffectTargetSize;
    mirror.m[5] = 1.0f / kEffectTargetSize;
    mirror.m[12] = 1.0f;

    // Pairs an effect with the colour it must produce. The effect is built by a function, so it is
    // created inside the trace of its own case and destroyed before the next.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<OGLTextureEffect>()> make;
        const Texture* drawn;
        std::function<Rgba(const Rgba&, int, int)> rule; // drawn texel, texel x, texel y
    };
    const Case cases[] = {
        {"plain", [] { return std::make_unique<ColorTextureEffect>(); }, &texture,
         [](const Rgba& c, int, int) { return c; }},
        {"gamma_2",
         [] {
             auto effect = std::make_unique<ColorTextureGamma>();
             effect->power = 2.0f;
             return effect;
         },
         &texture,
         [](const Rgba& c, int, int) {
             // Squaring happens on the 0 to 1 scale, so in bytes it is v * v / 255: 200 becomes
             // about 157. Alpha is left alone.
             const auto squared = [](float v) { return v * v / 255.0f; };
             return Rgba{squared(c[0]), squared(c[1]), squared(c[2]), c[3]};
         }},
        {"rescale_default", [] { return std::make_unique<ColorTextureRescaleColor>(); }, &texture,
         [](const Rgba& c, int, int) {
             // The defaults, listed in the upload test as 0, 4, 0.5 and 1, must multiply colour by
             // 2.5: 40 becomes 100, while 200 becomes 500 and is clamped to 255.
             return Rgba{2.5f * c[0], 2.5f * c[1], 2.5f * c[2], c[3]};
         }},
        {"rescale_black_point",
         [] {
             auto effect = std::make_unique<ColorTextureRescaleColor>();
             const float transform[4] = {0.25f, 2.0f, 1.0f, 0.5f};
             std::copy(transform, transform + 4, effect->colorTransform);
             return effect;
         },
         &texture,
         [](const Rgba& c, int, int) {
             // 63.75 is the black point 0.25 in bytes. 200 gives 136.25 * 2 * 0.5 = 136.25, and 50
             // falls below the black point and gives 0. The last factor, 0.5, applies to alpha as
             // well.
             const auto rescale = [](float v) { return std::max(v - 63.75f, 0.0f) * 2.0f * 0.5f; };
             return Rgba{rescale(c[0]), rescale(c[1]), rescale(c[2]), c[3] * 0.5f};
         }},
        {"flat_colour",
         [] {
             auto effect = std::make_unique<FlatColorEffect>();
             effect->color = Color4(0.5f, 0.25f, 0.0f, 1.0f);
             return effect;
         },
         &texture,
         [](const Rgba&, int, int) {
             // The texel is ignored altogether; these are the effect's colour components times
             // 255.
             return Rgba{127.5f, 63.75f, 0.0f, 255.0f};
         }},
        {"overlay_mirrored",
         [&] {
             auto effect = std::make_unique<ColorTextureOverlay>();
             effect->SetOverlayTexture(*overlay.texture);
             effect->SetOverlayTexGen(mirror);
             return effect;
         },
         &texture,
         [](const Rgba& c, int x, int y) {
             // The top-left block takes overlay texel (1, 0), which is green, so 200, 100, 50
             // becomes 0, 100, 0.
             const Rgba o = TexelOf(kOverlayTexels, 1 - x, y);
             return Rgba{c[0] * o[0] / 255.0f, c[1] * o[1] / 255.0f, c[2] * o[2] / 255.0f, c[3] * o[3] / 255.0f};
         }},
        {"bloom_blend_mirrored",
         [&] {
             auto effect = std::make_unique<ColorTextureBloomBlend>();
             effect->SetTargetTexture(target.texture);
             // Scale -1 and offset 1 turn u into 1 - u, the same mirroring as the overlay case but
             // applied to texture coordinates instead of pixels.
             effect->SetTargetTransform(fpVector2(-1.0f, 1.0f), fpVector2(1.0f, 0.0f));
             effect->colorBlend = Color4(1.0f, 0.5f, 0.0f, 0.0f);
             return effect;
         },
         &texture,
         [](const Rgba& c, int x, int y) {
             const Rgba t = TexelOf(kTargetTexels, 1 - x, y);
             // Target texel (1, 0) is 80, 100, 120, so the first block is 200 + 80, clamped to
             // 255, then 100 + 50 = 150, then 50 unchanged because its blend weight is 0.
             return Rgba{c[0] + t[0], c[1] + 0.5f * t[1], c[2], c[3]};
         }},
        // Sixteen pixels a texel at sharpness 16: texel-exact from a linear texture.
        {"fake_nearest",
         [] {
             auto effect = std::make_unique<ColorTextureFakeNearest>();
             const float info[4] = {16.0f, 16.0f, 2.0f, 2.0f};
             std::copy(info, info + 4, effect->filterInfo);
             return effect;
         },
         &linear, [](const Rgba& c, int, int) { return c; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<OGLTextureEffect> effect = c.make();
        // Stops before drawing, since a comparison through an unusable effect would only hide the
        // shader's build log.
        ASSERT_TRUE(effect->IsUsable()) << effect->GetShaderProgram()->GetBuildLog();
        DrawThrough(*effect, *c.drawn);
        const test::GLTestImage expected = Blocks([&](int x, int y) { return c.rule(TexelOf(kTexels, x, y), x, y); });
        EXPECT_TRUE(test::ImagesMatch(std::string("effect_") + c.name,
                                      test::ReadFramebuffer(0, 0, kEffectTargetSize, kEffectTargetSize), expected, 2));
    }
}

TEST_F(TextureEffectsTest, BlurSumsBinomialTapsInsideTheClampRectangle)
{
    // One row of eight texels, white at 2 and 6, drawn four pixels a texel.
    std::vector<uint8_t> row(8 * 4, 0);
    // Alpha is opaque everywhere and the bright texels change only colour, so the blurred alpha
    // must stay 255.
    for (int i = 0; i < 8; ++i) {
        row[i * 4 + 3] = 255;
    }
    // Texel 2 is on the edge of the clamp rectangle used below and texel 6 outside it, so clamping
    // both repeats one white texel and hides the other.
    for (int bright : {2, 6}) {
        std::fill_n(&row[bright * 4], 3, uint8_t{255});
    }
    const Texture strip = MakeTexture(8, 1, row);

    // The weights are binomial rows summing to 16, 4 and 1. Kernel 4 expects three taps because
    // even sizes drop to the next odd one.
    const struct
    {
        int kernel;
        bool clamp;
        std::vector<float> weights; // tap k = -n .. n
    } cases[] = {
        {5, false, {1, 4, 6, 4, 1}},
        {5, true, {1, 4, 6, 4, 1}},
        {4, true, {1, 2, 1}},
        {1, false, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kernel " << c.kernel << (c.clamp ? " clamped" : ""));
        ColorTextureBlurEffect blur(c.kernel, c.clamp);
        ASSERT_TRUE(blur.IsUsable()) << blur.GetShaderProgram()->GetBuildLog();
        // One step is one texel of the 8-texel strip, so tap k reads k texels to the side; the
        // zero keeps the blur horizontal.
        blur.blurDirection = fpVector2(1.0f / 8.0f, 0.0f);
        // The texel centres of texels 2 to 5.
        const float clampRect[4] = {2.5f / 8.0f, 0.5f, 5.5f / 8.0f, 0.5f};
        // The order is low u, low v, high u, high v. Both v values are 0.5, the centre of the only
        // row.
        std::copy(clampRect, clampRect + 4, blur.uvClamp);
        DrawThrough(blur, strip);

        // Taps outside the rectangle read its edge texel; without clamping
        // the texture's own edge does the same.
        const int low = c.clamp ? 2 : 0;
        const int high = c.clamp ? 5 : 7;
        const int n = static_cast<int>(c.weights.size()) / 2;
        float total = 0.0f;
        for (float w : c.weights) {
            total += w;
        }
        test::GLTestImage expected(kEffectTargetSize, kEffectTargetSize);
        for (int x = 0; x < kEffectTargetSize; ++x) {
            float sum = 0.0f;
            for (int k = -n; k <= n; ++k) {
                // Texel 5 with five taps reads 3 to 7 unclamped and meets white texel 6 at weight
                // 4: 4 * 255 / 16 = 64. Clamped, taps 6 and 7 read texel 5 again and the result is
                // 0.
                const int tap = std::clamp(x / 4 + k, low, high);
                sum += c.weights[static_cast<size_t>(k + n)] * row[static_cast<size_t>(tap) * 4];
            }
            // Dividing by the weight sum keeps a uniform area at its own brightness.
            const uint8_t value = static_cast<uint8_t>(std::lround(sum / total));
            for (int y = 0; y < kEffectTargetSize; ++y) {
                uint8_t* pixel = expected.At(x, y);
                pixel[0] = pixel[1] = pixel[2] = value;
                pixel[3] = 255;
            }
        }
        EXPECT_TRUE(test::ImagesMatch("blur_" + std::to_string(c.kernel) + (c.clamp ? "_clamped" : ""),
                                      test::ReadFramebuffer(0, 0, kEffectTargetSize, kEffectTargetSize), expected, 2));
    }
}

// A kernel has n taps on either side of the centre, 2n + 1 in all, and NUM_SAMPLES is n. A request
// of 6 gives n = 2 and size 5; requests of 0 and below give the single centre tap.
TEST_F(TextureEffectsTest, BlurKernelIsOddAndPicksItsProgram)
{
    const struct
    {
        int requested;
        bool clamp;
        int kernel;
        const char* defines;
    } cases[] = {
        {5, true, 5, "#define NUM_SAMPLES 2\n#define CLAMP_UV\n"},
        {4, false, 3, "#define NUM_SAMPLES 1\n"},
        {3, false, 3, "#define NUM_SAMPLES 1\n"},
        {6, false, 5, "#define NUM_SAMPLES 2\n"},
        {1, false, 1, "#define NUM_SAMPLES 0\n"},
        {0, false, 1, "#define NUM_SAMPLES 0\n"},
        {-3, true, 1, "#define NUM_SAMPLES 0\n#define CLAMP_UV\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        const ColorTextureBlurEffect blur(c.requested, c.clamp);
        EXPECT_EQ(blur.GetKernelSize(), c.kernel);
        EXPECT_EQ(blur.IsClampingUV(), c.clamp);
        EXPECT_TRUE(blur.IsUsable());
        // Compares pointers: asking the shader cache for the same files and defines must return
        // the very program the effect holds.
        EXPECT_EQ(blur.GetShaderProgram(),
                  GetShader("BasicEffect_ColorTexture.vert", "ColorTextureBlur.frag", c.defines));
    }
    const ColorTextureBlurEffect clamped(5, true);
    const ColorTextureBlurEffect alsoClamped(5, true);
    const ColorTextureBlurEffect unclamped(5, false);
    EXPECT_EQ(clamped.GetShaderProgram(), alsoClamped.GetShaderProgram());
    EXPECT_NE(clamped.GetShaderProgram(), unclamped.GetShaderProgram());
}

TEST_F(TextureEffectsTest, ApplyUploadsTheParametersAndLeavesUnitZeroActive)
{
    const Texture target = MakeTexture(2, 2, kTargetTexels);
    ColorTextureGamma gamma;
    ColorTextureRescaleColor rescale;
    FlatColorEffect flat;
    ColorTextureBloomBlend bloom;
    bloom.SetTargetTexture(target.texture);
    ColorTextureFakeNearest fakeNearest;
    // Four different values, so that the swapped order 3, 4, 1, 2 in the table cannot be matched
    // by accident.
    const float info[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    std::copy(info, info + 4, fakeNearest.filterInfo);
    ColorTextureOverlay overlay;
    overlay.SetOverlayTexture(*target.texture);

    // Fresh effects upload their defaults; the filter info goes second pair first.
    const struct
    {
        const char* uniform;
        OGLTextureEffect* effect;
        std::vector<float> expected;
        bool bindsUnitOne;
    } cases[] = {
        {"u_power", &gamma, {1.0f}, false},
        {"u_colorTransform", &rescale, {0.0f, 4.0f, 0.5f, 1.0f}, false},
        {"u_color", &flat, {0.1f, 0.1f, 0.1f, 1.0f}, false},
        {"u_colorBlend", &bloom, {0.0f, 0.0f, 1.0f, 1.0f}, true},
        {"u_filterInfo", &fakeNearest, {3.0f, 4.0f, 1.0f, 2.0f}, false},
        {"u_overlay", &overlay, {1.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uniform);
        OGLTextureEffect* effect = c.effect;
        ASSERT_TRUE(effect->IsUsable());
        // Empties unit 1 so that a texture bound by the previous case cannot be mistaken for this
        // one's.
        BindTexture2D(1, 0);
        SelectTextureUnit(3); // Apply must leave unit 0 active
        effect->Apply();

        const OGLShader& program = *effect->GetShaderProgram();
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), program.GetProgram());
        GLint activeUnit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
        EXPECT_EQ(activeUnit, GL_TEXTURE0);

        float uploaded[4] = {};
        const int location = program.GetUniformLocation(c.uniform);
        // A location of -1 means the program has no such active uniform, and the value queries
        // below need a valid one.
        ASSERT_GE(location, 0);
        // A sampler uniform holds an integer texture unit, so it is read as one and converted to
        // share the float comparison. The expected 1 is texture unit 1.
        if (std::string(c.uniform) == "u_overlay") {
            GLint unit = -1;
            glGetUniformiv(program.GetProgram(), location, &unit);
            uploaded[0] = static_cast<float>(unit);
        } else {
            glGetUniformfv(program.GetProgram(), location, uploaded);
        }
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(uploaded[i], c.expected[i]) << i;
        }

        // These direct calls go past the state cache. Returning to unit 0, where Apply left it,
        // keeps the cache's record true.
        glActiveTexture(GL_TEXTURE1);
        GLint boundOnOne = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundOnOne);
        glActiveTexture(GL_TEXTURE0);
        EXPECT_EQ(static_cast<GLuint>(boundOnOne), c.bindsUnitOne ? target.texture->GetGlName() : 0u);
        // Apply was called without a draw, so the arrays it enabled are switched off here before
        // the next case.
        DisableArrays(*effect);
    }
}

TEST_F(TextureEffectsTest, EmptyBloomTargetUnbindsUnitOne)
{
    const Texture target = MakeTexture(2, 2, kTargetTexels);
    ColorTextureBloomBlend bloom;
    // Binds a real texture first; otherwise the 0 found at the end could simply be the initial
    // state.
    BindTexture2D(1, target.texture->GetGlName());
    bloom.SetTargetTexture(nullptr);
    bloom.Apply();
    glActiveTexture(GL_TEXTURE1);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(bound, 0);
    DisableArrays(bloom);
}

// The effects built in a bundle without their shader files.
class EffectsWithoutShadersTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The only shader file in the bundle is this vertex shader, so no effect can find its
        // fragment shader.
        m_bundle.Write("Shaders/BasicEffect_ColorTexture.vert", "attribute vec4 a_position;\n"
                                                                "void main() { gl_Position = a_position; }\n");
        m_bundle.Mount();
        // Programs cached by earlier tests would otherwise satisfy the lookups and make the
        // effects usable.
        PurgeShaderCache();
    }

    // A member, so the bundle lives as long as the test that uses it.
    test::TempBundle m_bundle{"effects-no-shaders"};
};

TEST_F(EffectsWithoutShadersTest, AreConstructedAndApplyNothing)
{
    const std::vector<std::function<std::unique_ptr<OGLTextureEffect>()>> makers = {
        [] { return std::make_unique<ColorTextureBloomBlend>(); },
        [] { return std::make_unique<ColorTextureBlurEffect>(5, true); },
        [] { return std::make_unique<ColorTextureFakeNearest>(); },
        [] { return std::make_unique<ColorTextureGamma>(); },
        [] { return std::make_unique<ColorTextureOverlay>(); },
        [] { return std::make_unique<ColorTextureRescaleColor>(); },
        [] { return std::make_unique<FlatColorEffect>(); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        const std::unique_ptr<OGLTextureEffect> effect = makers[i]();
        EXPECT_FALSE(effect->IsUsable());
        // -1 is GL's own answer for an attribute that does not exist.
        EXPECT_EQ(effect->GetPositionAttribute(), -1);
        EXPECT_EQ(effect->GetTexCoordAttribute(), -1);
        UseProgram(0); // through the renderer's state cache
        // Unit 3 is a marker: a usable effect's Apply would leave unit 0 active, so finding unit 3
        // afterwards shows that Apply left the selection alone.
        SelectTextureUnit(3);
        effect->Apply();
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
        GLint activeUnit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
        EXPECT_EQ(activeUnit, GL_TEXTURE3);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // Undoes the marker through the cache, so later code starts from unit 0.
    SelectTextureUnit(0);
}

} // namespace
} // namespace zov
