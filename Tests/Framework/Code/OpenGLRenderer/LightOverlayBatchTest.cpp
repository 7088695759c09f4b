/*
 * Draws textured quads through LightOverlayBatch and its effects into a small target, then
 * compares the pixels with images computed on the CPU. A quad's vertices carry a light setting and
 * a visual id; the setting picks a row of a lookup table that says how much base light and how
 * much of the light map the item gets. The default effect lights items, a second one adds
 * occlusion from a depth image, and a third writes depth instead of colour. Other tests check the
 * batch itself: index data, capacity, stamping, texture runs and what Begin resets. Batch setters
 * act on the current effect, so an effect has to be selected before its textures and offsets are
 * given.
 */
#include "GLStateCache.h"
#include "Assert.h"
#include "DynamicTexture.h"
#include "LightOverlayBatch.h"
#include "LightOverlayEffect.h"
#include "LightOverlayEffectAO.h"
#include "LightOverlayEffectWriteDepth.h"
#include "OGLShader.h"
#include "PackedColor.h"
#include "RenderCounters.h"
#include "RenderTarget.h"
#include "TempBundle.h"
#include "Texture.h"
#include "VertexBuffer.h"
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
using test::Nearest;
using test::Rgba;
using test::TexelOf;

// The target divides evenly by 2 and 4, so the texel borders of the stretched item (8 and 16) and
// of the light map (16) fall between whole pixels.
constexpr int kOverlayTargetSize = 32;

// The item texture, 2 x 2, and the light map, 2 x 2, row by row.
const std::vector<uint8_t> kItemTexels = {200, 100, 50, 255, 40, 80, 120, 255, 255, 255, 255, 255, 128, 64, 32, 255};
// The four texels differ in their channels, so a flipped or shifted light map gives other colours.
const std::vector<uint8_t> kLightTexels = {255, 255, 255, 255, 255, 0, 0, 255, 0, 128, 255, 255, 64, 64, 64, 255};

// The light lookup: one row per environment (the light setting), one column per
// depth from 0 to 300.
constexpr int kLookupWidth = 256;
constexpr int kLookupHeight = 64;
// The depth that reaches the last column: depth 100 falls on 100 / 300 x 255 = column 85.
constexpr float kLookupMaxDepth = 300.0f;

// Light settings of the table, the same in every column: 0 lit by the map alone,
// 7 flat half light, 9 a red base plus half the map.
struct LightSetting
{
    uint8_t index;
    // The first three values are the base light, the fourth is the strength of the light map.
    Rgba entry;
};
const LightSetting kSettings[] = {
    {0, {0, 0, 0, 255}},
    {7, {128, 128, 128, 0}},
    {9, {64, 0, 0, 128}},
};
// A row whose base red is its column and whose other channels are 0: the
// depth an item is drawn at shows in its red.
constexpr uint8_t kDepthRampSetting = 5;

std::vector<uint8_t> LightSettingTable()
{
    // Rows that are not filled below stay at zero, no base light and no map, so an item that reads
    // a wrong row is likely to come out black.
    std::vector<uint8_t> table(static_cast<size_t>(kLookupWidth) * kLookupHeight * 4, 0);
    // Gives the first of a texel's four bytes: row 5, column 85 starts at (5 x 256 + 85) x 4 =
    // 5460.
    const auto texel = [&table](int row, int column) { return &table[(static_cast<size_t>(row) * kLookupWidth + column) * 4]; };
    for (int column = 0; column < kLookupWidth; ++column) {
        for (const LightSetting& setting : kSettings) {
            for (int i = 0; i < 4; ++i) {
                texel(setting.index, column)[i] = static_cast<uint8_t>(setting.entry[i]);
            }
        }
        texel(kDepthRampSetting, column)[0] = static_cast<uint8_t>(column);
    }
    return table;
}

// The light of setting s at light-map texel l: base + strength x map.
Rgba Lit(const Rgba& item, const Rgba& light, uint8_t setting)
{
    // A setting that is not in kSettings leaves this at zero and yields black with the item's
    // alpha.
    Rgba entry{};
    for (const LightSetting& s : kSettings) {
        if (s.index == setting) {
            entry = s.entry;
        }
    }
    Rgba out = item;
    for (int i = 0; i < 3; ++i) {
        // Item red 200 in setting 9 under a map value of 255: 200 x (64 + 128) / 255 = 150.6.
        // Alpha is not lit and keeps the item's value.
        out[i] = item[i] * (entry[i] + entry[3] * light[i] / 255.0f) / 255.0f;
    }
    return out;
}

// A depth-image texel as the depth variant draws it: upper eight bits in red,
// lower eight in green, opaque.
std::vector<uint8_t> PackedDepth(float depth)
{
    // Takes a depth from 0 to 1. For 0.5, scaled is 127.5, so red is 127 and green is 0.5 x 255
    // rounded to 128; read back, 127/255 + 128/65025 is about 0.50001.
    const float scaled = depth * 255.0f;
    const float upper = std::floor(scaled);
    return {static_cast<uint8_t>(upper), static_cast<uint8_t>(std::lround((scaled - upper) * 255.0f)), 0, 255};
}

test::GLTestImage ImageOf(const std::function<Rgba(int, int)>& pixel)
{
    test::GLTestImage image(kOverlayTargetSize, kOverlayTargetSize);
    for (int y = 0; y < kOverlayTargetSize; ++y) {
        for (int x = 0; x < kOverlayTargetSize; ++x) {
            const Rgba c = pixel(x, y);
            for (int i = 0; i < 4; ++i) {
                // Rounds and clamps as an 8-bit target would, so formulas may go past 255 without
                // wrapping.
                image.At(x, y)[i] = static_cast<uint8_t>(std::clamp(std::lround(c[i]), 0L, 255L));
            }
        }
    }
    return image;
}

class LightOverlayBatchTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("light-user"));
        m_item = MakeTexture(2, 2, kItemTexels);
        m_lightMap = MakeTexture(2, 2, kLightTexels);
        m_table = MakeTexture(kLookupWidth, kLookupHeight, LightSettingTable());
        m_target =
            std::make_unique<RenderTarget>(iVector2(kOverlayTargetSize, kOverlayTargetSize), kTextureRGBA8, Nearest());
        ASSERT_TRUE(m_target->IsComplete());
        m_target->Bind(true);
        // Cleared to alpha 0, so tests can tell from a pixel's alpha whether something was drawn
        // there.
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch = std::make_unique<LightOverlayBatch>(64);
        // One camera unit is one pixel, so the positions in the tests are pixel positions.
        m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(kOverlayTargetSize, kOverlayTargetSize), true, -1024.0f,
                                 1024.0f);
        ASSERT_TRUE(m_batch->GetDefaultEffect().IsUsable())
            << m_batch->GetDefaultEffect().GetShaderProgram()->GetBuildLog();
    }

    void TearDown() override
    {
        // The batch is released before the vertex buffer pool is destroyed, so it does not outlive
        // the pool.
        m_batch.reset();
        DeleteRenderTarget(m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        RecycleVertexBuffers();
        DestroyVertexBufferPool();
    }

    // The light map over the target: overlay coordinates = position / 32.
    static Matrix4 LightMapTexGen()
    {
        Matrix4 texGen = Matrix4::Identity();
        // Elements 0 and 5 scale x and y: position 16 becomes 0.5, the border between the two
        // light-map texels.
        texGen.m[0] = 1.0f / kOverlayTargetSize;
        texGen.m[5] = 1.0f / kOverlayTargetSize;
        return texGen;
    }

    // Gives the current effect the light map, the table and the tex-gen.
    void SetLights()
    {
        // These go to the effect that is current at the time of the call. Call SetLights after
        // SetEffect, and again for another effect.
        m_batch->SetOverlayTexture(*m_lightMap.texture);
        m_batch->SetLightSettingLut(*m_table.texture);
        m_batch->SetOverlayTexGen(LightMapTexGen());
    }

    // The item stretched over the left half with setting 0 and over the right
    // half with setting 9, at depth z.
    void DrawTwoItems(BlendMode blend, float z)
    {
        m_batch->Begin(blend, Matrix4::Identity());
        // Set after Begin, which puts the setting back to 0. It is stamped on the quad when it is
        // drawn, so two items of one batch can have different settings.
        m_batch->lightSetting = 0;
        // The scale applies to the 2 x 2 texture: 8 x 16 gives an item 16 pixels wide and 32 high.
        m_batch->DrawScaled(m_item, fpVector2(0.0f, 0.0f), GetWhiteColor(), 0, fpVector2(), 0.0f, z,
                            fpVector2(8.0f, 16.0f), 0);
        m_batch->lightSetting = 9;
        m_batch->DrawScaled(m_item, fpVector2(16.0f, 0.0f), GetWhiteColor(), 0, fpVector2(), 0.0f, z,
                            fpVector2(8.0f, 16.0f), 0);
        m_batch->Flush();
    }

    // A quad of the whole item texture over rect at depth z, its vertices stamped with
    // the visual id and the light setting.
    void AddStampedQuad(const fpRect& rect, float z, uint8_t visualId, uint8_t setting)
    {
        // The returned slot is filled in by hand, in the order top left, bottom left, top right,
        // bottom right. The index buffer's triangles depend on that order.
        LightOverlayQuad& quad = m_batch->AllocQuad(m_item.texture);
        const float xs[4] = {rect.x, rect.x, rect.x + rect.w, rect.x + rect.w};
        const float ys[4] = {rect.y, rect.y + rect.h, rect.y, rect.y + rect.h};
        for (int v = 0; v < 4; ++v) {
            LightOverlayVertex& vertex = quad.vertices[v];
            vertex.x = xs[v];
            vertex.y = ys[v];
            vertex.z = z;
            vertex.color = GetWhiteColor();
            // Vertices 0 and 1 are the left edge, 2 and 3 the right; even ones are at the top.
            // This matches xs and ys above.
            vertex.u = v < 2 ? 0.0f : 1.0f;
            vertex.v = v % 2 == 0 ? 0.0f : 1.0f;
            // The first stamp byte selects the offset, the fourth the lookup row. The fourth
            // replaces the batch's own setting, which AllocQuad has already stamped.
            vertex.lightStamp[0] = visualId;
            vertex.lightStamp[3] = setting;
        }
    }

    // The window depth of z through the batch camera's projection.
    float WindowDepth(float z) const
    {
        const Matrix4& p = m_batch->camera.projection;
        // Multiplies out the z and w rows of the projection for a point at x = y = 0, then maps
        // the range from -1 to 1 onto 0 to 1. A greater z gives a smaller window depth, so it is
        // nearer.
        const float clipZ = z * p.m[10] + p.m[14];
        const float clipW = z * p.m[11] + p.m[15];
        return clipZ / clipW * 0.5f + 0.5f;
    }

    // What DrawTwoItems shows when lit, times the occlusion factor.
    static test::GLTestImage ExpectedTwoItems(float occlusion)
    {
        return ImageOf([&](int x, int y) {
            // For pixel (20, 4) the item texel is (200, 100, 50), as (20 % 16) / 8 = 0, and the
            // light texel is the red one. Setting 9 then gives about (151, 0, 0).
            const Rgba item = TexelOf(kItemTexels, (x % 16) / 8, y / 16);
            const Rgba light = TexelOf(kLightTexels, x / 16, y / 16);
            Rgba lit = Lit(item, light, x < 16 ? 0 : 9);
            for (int i = 0; i < 3; ++i) {
                // Occlusion darkens the colour and leaves alpha alone.
                lit[i] *= occlusion;
            }
            return lit;
        });
    }

    Texture m_item;
    Texture m_lightMap;
    Texture m_table;
    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<LightOverlayBatch> m_batch;
};

TEST_F(LightOverlayBatchTest, ItemsAreLitByTheLightMapThroughTheirSetting)
{
    SetLights();
    DrawTwoItems(kBlendOpaque, 0.0f);
    EXPECT_TRUE(test::ImagesMatch("light_overlay_plain",
                                  test::ReadFramebuffer(0, 0, kOverlayTargetSize, kOverlayTargetSize),
                                  ExpectedTwoItems(1.0f), 2));
}

TEST_F(LightOverlayBatchTest, OcclusionDarkensWhereTheDepthImageIsNearer)
{
    LightOverlayEffectAO ao;
    ASSERT_TRUE(ao.IsUsable()) << ao.GetShaderProgram()->GetBuildLog();
    const std::vector<uint8_t> turn = {255, 128, 0, 255};
    const Texture rotation = MakeTexture(1, 1, turn);
    ao.SetRandomRotationTexture(*rotation.texture);
    // One target pixel in texture coordinates, so the sampling kernel is measured in pixels.
    ao.kernelScale = fpVector2(1.0f / kOverlayTargetSize, 1.0f / kOverlayTargetSize);

    const struct
    {
        const char* name;
        std::vector<uint8_t> depthTexel;
        float occlusion;
    } cases[] = {
        {"empty_depth_image", {0, 0, 0, 0}, 1.0f},            // nothing drawn there: no occluder
        {"occluders_everywhere", {0, 0, 0, 255}, 0.5f},       // depth 0, nearer than every fragment
        {"same_depth", PackedDepth(WindowDepth(0.0f)), 1.0f}, // the fragments' own depth
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> depthPixels;
        for (int i = 0; i < 4 * 4; ++i) {
            // The same texel fills the whole depth image, so the result does not depend on where
            // the kernel takes its samples.
            depthPixels.insert(depthPixels.end(), c.depthTexel.begin(), c.depthTexel.end());
        }
        const Texture depth = MakeTexture(4, 4, depthPixels);
        ao.SetDepthTexture(*depth.texture);
        // The effect is selected first because SetLights would otherwise fill the default effect
        // and leave this one without its textures.
        m_batch->SetEffect(&ao);
        SetLights();
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        DrawTwoItems(kBlendOpaque, 0.0f);
        // The batch belongs to the fixture and outlives the local effect, so it is switched back
        // to its default.
        m_batch->SetEffect(nullptr);
        EXPECT_TRUE(test::ImagesMatch(std::string("light_overlay_ao_") + c.name,
                                      test::ReadFramebuffer(0, 0, kOverlayTargetSize, kOverlayTargetSize),
                                      ExpectedTwoItems(c.occlusion), 2));
    }
}

TEST_F(LightOverlayBatchTest, TheLightComesFromTheEnvironmentsRowAtTheItemsDepth)
{
    SetLights();
    // Depth to lookup column: 0 at the play plane and in front of it, 255 at the
    // deepest depth and beyond.
    const struct
    {
        float z;
        // The column is z / 300 x 255, limited to 0 to 255: 100 gives 85, while -40 and 900 end at
        // the edges.
        int column;
    } cases[] = {{0.0f, 0}, {-40.0f, 0}, {100.0f, 85}, {kLookupMaxDepth, 255}, {900.0f, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        m_batch->Begin(kBlendOpaque, Matrix4::Identity());
        // The ramp row has map strength 0, so the light map adds nothing and red depends on the
        // column alone. Column 85 gives 200 x 85 / 255 = 66.7.
        AddStampedQuad(fpRect(0.0f, 0.0f, 16.0f, 16.0f), c.z, 0, kDepthRampSetting);
        m_batch->Flush();
        const test::GLTestImage image = test::ReadFramebuffer(0, 0, kOverlayTargetSize, kOverlayTargetSize);
        // The item's top-left texel (200, 100, 50) lit by red = column / 255 alone.
        const uint8_t* pixel = image.At(4, 4);
        EXPECT_NEAR(pixel[0], 200.0f * c.column / 255.0f, 2.0f);
        EXPECT_EQ(pixel[1], 0);
        EXPECT_EQ(pixel[2], 0);
    }
}

TEST_F(LightOverlayBatchTest, TileGeometryMovesByTheOffsetOfItsVisualIdInEveryVariant)
{
    // Visual id 2 is drawn 16 units right and 16 down; id 0 stays where it is.
    float offsets[16] = {};
    // Four floats belong to one visual id, so id 2 starts at index 8 with x and has y at 9.
    offsets[2 * 4] = 16.0f;
    offsets[2 * 4 + 1] = 16.0f;
    const auto draw = [&](BlendMode blend) {
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        // Set inside the lambda, because offsets belong to the current effect and the two calls
        // use different ones.
        m_batch->SetOffsets(offsets);
        m_batch->Begin(blend, Matrix4::Identity());
        AddStampedQuad(fpRect(0.0f, 0.0f, 8.0f, 8.0f), 100.0f, 0, 7);
        AddStampedQuad(fpRect(0.0f, 0.0f, 8.0f, 8.0f), 200.0f, 2, 7);
        m_batch->Flush();
        return test::ReadFramebuffer(0, 0, kOverlayTargetSize, kOverlayTargetSize);
    };

    // Lit: the light map is sampled where the quad is drawn.
    SetLights();
    const test::GLTestImage lit = draw(kBlendOpaque);
    EXPECT_GT(lit.At(4, 4)[3], 0);
    // Both quads were given the same rectangle at the origin. Pixel 4 + 16 = 20 in x and y is
    // therefore reached by the offset alone, and the two empty corners show that x and y moved
    // together.
    EXPECT_GT(lit.At(20, 20)[3], 0);
    EXPECT_EQ(lit.At(20, 4)[3], 0);
    EXPECT_EQ(lit.At(4, 20)[3], 0);

    LightOverlayEffectWriteDepth writeDepth;
    ASSERT_TRUE(writeDepth.IsUsable()) << writeDepth.GetShaderProgram()->GetBuildLog();
    m_batch->SetEffect(&writeDepth);
    // Known textures on units 1 and 2: the depth variant binds nothing there.
    const GLuint marker = m_lightMap.texture->GetGlName();
    BindTexture2D(1, marker);
    BindTexture2D(2, marker);
    // Unit 0 is made active again so that binding the item's texture does not replace a marker.
    SelectTextureUnit(0);
    const test::GLTestImage depth = draw(kBlendNonPremultiplied);
    m_batch->SetEffect(nullptr);
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2}) {
        glActiveTexture(unit);
        GLint bound = 0;
        // The binding is read for the active unit, so each unit is selected in turn and unit 0 is
        // put back afterwards.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), marker);
    }
    glActiveTexture(GL_TEXTURE0);

    const struct
    {
        int x;
        int y;
        float z;
    } probes[] = {{4, 4, 100.0f}, {20, 20, 200.0f}};
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.x);
        const uint8_t* pixel = depth.At(probe.x, probe.y);
        // Reverses PackedDepth: red holds whole steps of 1/255, green the fraction of such a step.
        // The tolerance is two steps of green, about 0.00003.
        const float packed = pixel[0] / 255.0f + pixel[1] / (255.0f * 255.0f);
        EXPECT_NEAR(packed, WindowDepth(probe.z), 2.0f / (255.0f * 255.0f));
        EXPECT_EQ(pixel[3], 255);
    }
    EXPECT_EQ(depth.At(20, 4)[3], 0);
    EXPECT_LT(WindowDepth(200.0f), WindowDepth(100.0f));
}

TEST_F(LightOverlayBatchTest, DepthPrePassHidesWhatLiesBehindOpaqueTexels)
{
    // A framebuffer with depth: the pre-pass writes depth only.
    GLuint colour = 0;
    GLuint depth = 0;
    GLuint framebuffer = 0;
    glGenTextures(1, &colour);
    BindTextureOnActiveUnit(colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kOverlayTargetSize, kOverlayTargetSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kOverlayTargetSize, kOverlayTargetSize);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // The draws below need both attachments, so the test ends here if this framebuffer cannot be
    // used.
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glViewport(0, 0, kOverlayTargetSize, kOverlayTargetSize);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ForgetGLState(); // masks set behind the renderer's back

    // Front item over the left half; its top-left texel is see-through.
    std::vector<uint8_t> front = kItemTexels;
    // Clears the four bytes of the first texel, alpha included. The pre-pass must leave no depth
    // there.
    std::fill_n(front.begin(), 4, uint8_t{0});
    const Texture frontItem = MakeTexture(2, 2, front);
    LightOverlayEffectWriteDepth writeDepth;
    m_batch->SetEffect(&writeDepth);
    m_batch->depthMode = kLightDepthPrePass;
    m_batch->Begin(kBlendAlpha, Matrix4::Identity());
    m_batch->DrawScaled(frontItem, fpVector2(), GetWhiteColor(), 0, fpVector2(), 0.0f, 100.0f, fpVector2(8.0f, 16.0f),
                        0);
    m_batch->Flush();

    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    // Less-or-equal lets a later draw at the very depth of the pre-pass still pass.
    EXPECT_EQ(depthFunction, GL_LEQUAL);
    // GL's alpha test stays off, so leaving out see-through texels does not rest on it.
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLboolean colourWrites[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
    EXPECT_EQ(colourWrites[0], GL_FALSE);
    EXPECT_EQ(colourWrites[3], GL_FALSE);

    // Back item, flat half light, over everything behind the front one.
    m_batch->SetEffect(nullptr);
    // The default effect is current again and needs its own lights.
    SetLights();
    m_batch->depthMode = kLightDepthTest;
    m_batch->Begin(kBlendOpaque, Matrix4::Identity());
    m_batch->lightSetting = 7;
    m_batch->DrawScaled(m_item, fpVector2(), GetWhiteColor(), 0, fpVector2(), 0.0f, 0.0f, fpVector2(16.0f, 16.0f), 0);
    m_batch->Flush();
    // Begin keeps the depth mode, so it is switched off by hand.
    m_batch->depthMode = kLightDepthOff;

    const test::GLTestImage expected = ImageOf([&](int x, int y) {
        // The front item covers x < 16 over the full height, and its see-through texel covers x <
        // 8, y < 16. Pixel (4, 4) thus shows the back item, while (12, 4) stays empty: the
        // pre-pass wrote no colour and the back item failed the depth test.
        const bool hidden = x < 16 && !(x < 8 && y < 16);
        if (hidden) {
            return Rgba{0, 0, 0, 0};
        }
        // Setting 7 has map strength 0, so the light passed here does not matter and an empty one
        // will do.
        return Lit(TexelOf(kItemTexels, x / 16, y / 16), Rgba{}, 7);
    });
    EXPECT_TRUE(test::ImagesMatch("light_overlay_depth_prepass",
                                  test::ReadFramebuffer(0, 0, kOverlayTargetSize, kOverlayTargetSize), expected, 2));

    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    // The depth state was changed directly through GL, so what the cache remembers no longer
    // holds.
    ForgetGLState();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depth);
    // GL may hand a deleted name out again, so the cache has to drop it or it could take a new
    // texture for this one.
    ForgetTexture(colour);
    glDeleteTextures(1, &colour);
}

TEST_F(LightOverlayBatchTest, IndexBufferCoversEverySlotAndCapacityIsBounded)
{
    LightOverlayBatch batch(8191);
    // The capacity can exceed the number asked for: 8191 becomes 8192, which makes 8192 x 6 =
    // 49152 indices.
    EXPECT_EQ(batch.GetCapacity(), 8192u);
    const VertexBuffer& indices = batch.GetIndexBuffer();
    ASSERT_EQ(indices.GetCapacity(), 49152u * sizeof(uint16_t));
    std::vector<uint16_t> data(49152);
    // Bound as an array buffer just for reading, which leaves the element array binding alone.
    BindArrayBuffer(indices.GetName());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(data.size() * sizeof(uint16_t)), data.data());
    // Two triangles share the edge from corner 1 to corner 2. The last quad starts at vertex 4 x
    // 8191 = 32764.
    const int corners[6] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(data[static_cast<size_t>(i)], corners[i]) << i;
        EXPECT_EQ(data[data.size() - 6 + static_cast<size_t>(i)], 4 * 8191 + corners[i]) << i;
    }

    // Quad number 16383 ends at vertex 4 x 16383 + 3 = 65535, the largest 16-bit index. The death
    // test runs the constructor in a child process, so the failed check does not end this one.
    EXPECT_DEATH(LightOverlayBatch(16384), "16-bit indices allow 0 to 16383");
    EXPECT_DEATH(LightOverlayBatch(-1), "16-bit indices allow 0 to 16383");
}

TEST_F(LightOverlayBatchTest, QuadsCarryTheLightSettingAndAFullBatchWritesNothingBeyondIt)
{
    LightOverlayBatch batch(4);
    batch.camera = m_batch->camera;
    batch.Begin(kBlendAlpha, Matrix4::Identity());
    batch.lightSetting = 7;
    batch.Draw(m_item, fpVector2());
    batch.lightSetting = 3;
    // One slot of four is already taken, so the draws for i = 0, 1 and 2 fill the rest and seven
    // are dropped. The last slot therefore holds x = 2.
    for (int i = 0; i < 10; ++i) {
        batch.Draw(m_item, fpVector2(static_cast<float>(i), 0.0f));
    }
    batch.lightSetting = 9;
    batch.Draw(m_item, fpVector2());    // dropped: stamps nothing
    batch.Draw(Texture(), fpVector2()); // not drawn, not stamped
    ASSERT_EQ(batch.GetCount(), 4u);
    const auto stampOf = [&](size_t quad, int vertex) {
        const uint8_t* s = batch.GetQuads()[quad].vertices[vertex].lightStamp;
        return std::array<uint8_t, 4>{s[0], s[1], s[2], s[3]};
    };
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(stampOf(0, v), (std::array<uint8_t, 4>{0, 0, 0, 7}));
        EXPECT_EQ(stampOf(3, v), (std::array<uint8_t, 4>{0, 0, 0, 3}));
    }
    // The quads dropped past the end left the counted ones alone.
    EXPECT_EQ(batch.GetQuads()[3].vertices[0].x, 2.0f);

    // Counters start from zero here, so the one draw call is this flush: four quads with the same
    // texture form one run.
    ResetRenderCounters();
    batch.Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 1u);
    EXPECT_EQ(batch.GetCount(), 0u);

    // Begin must clear this value. The stamp check below would otherwise find 5, or the 7 still
    // left in slot 0 from the first round.
    batch.lightSetting = 5;
    batch.Begin(kBlendAlpha, Matrix4::Identity());
    EXPECT_EQ(batch.lightSetting, 0);
    batch.Draw(m_item, fpVector2());
    EXPECT_EQ(stampOf(0, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    batch.Flush();
}

TEST_F(LightOverlayBatchTest, AllocatedSlotsAreStampedAndAFullBatchHandsOutTheSpare)
{
    LightOverlayBatch batch(2);
    batch.camera = m_batch->camera;
    batch.Begin(kBlendAlpha, Matrix4::Identity());
    batch.SetLightSetting(6);
    LightOverlayQuad& first = batch.AllocQuad(m_item.texture);
    first.vertices[0].x = 11.0f;
    batch.AllocQuad(m_item.texture);
    // Callers write to the returned quad without checking for room, so a full batch still has to
    // hand out valid memory. The value -5 must not show up in the two counted slots.
    LightOverlayQuad& spare = batch.AllocQuad(m_item.texture);
    spare.vertices[0].x = -5.0f;
    ASSERT_EQ(batch.GetCount(), 2u);
    EXPECT_EQ(&spare, &batch.GetQuads()[2]) << "the slot past the capacity, never drawn";
    EXPECT_EQ(batch.GetQuads()[0].vertices[0].x, 11.0f);
    EXPECT_EQ(batch.GetQuads()[1].vertices[3].lightStamp[3], 6);
    batch.Flush();
}

TEST_F(LightOverlayBatchTest, EmptyFlushesAndEmptyRunsDrawNothing)
{
    ResetRenderCounters();
    m_batch->Begin(kBlendAlpha, Matrix4::Identity());
    m_batch->Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 0u);
    EXPECT_EQ(GetRenderCounters().stateChanges, 0u);
    EXPECT_EQ(GetRenderCounters().bufferUploads, 0u);
    EXPECT_EQ(m_batch->GetCount(), 0u);
    EXPECT_FALSE(m_batch->IsInBatch());

    // Two texture switches without a quad between them: an empty run, no draw.
    SetLights();
    m_batch->Begin(kBlendAlpha, Matrix4::Identity());
    // Opens a run for the light map's texture, then the draw opens another for the item's. Two
    // runs exist, but the first has no quads.
    m_batch->SetTexture(m_lightMap.texture);
    m_batch->Draw(m_item, fpVector2());
    ASSERT_EQ(m_batch->GetTextureRuns().size(), 2u);
    ResetRenderCounters();
    m_batch->Flush();
    EXPECT_EQ(GetRenderCounters().drawCalls, 1u);
    EXPECT_TRUE(m_batch->GetTextureRuns().empty());
}

TEST_F(LightOverlayBatchTest, SettersActOnTheCurrentEffect)
{
    LightOverlayEffectAO ao;
    float first[16] = {};
    // The two arrays differ from zero in different places, 0 and 15, so offsets that reached the
    // wrong effect would show.
    first[0] = 1.0f;
    float second[16] = {};
    second[15] = 2.0f;

    m_batch->SetEffect(&ao);
    EXPECT_EQ(&m_batch->GetEffect(), &ao);
    m_batch->SetOffsets(first);
    m_batch->SetEffect(nullptr);
    EXPECT_EQ(&m_batch->GetEffect(), &m_batch->GetDefaultEffect());
    m_batch->SetOffsets(second);
    EXPECT_EQ(ao.GetOffsets()[0], 1.0f);
    EXPECT_EQ(ao.GetOffsets()[15], 0.0f);
    EXPECT_EQ(m_batch->GetDefaultEffect().GetOffsets()[0], 0.0f);
    EXPECT_EQ(m_batch->GetDefaultEffect().GetOffsets()[15], 2.0f);

    // Begin keeps the effect and the depth mode.
    m_batch->SetEffect(&ao);
    m_batch->depthMode = kLightDepthTest;
    m_batch->Begin(kBlendAdditive, Matrix4::Identity());
    EXPECT_EQ(&m_batch->GetEffect(), &ao);
    EXPECT_EQ(m_batch->depthMode, kLightDepthTest);
    EXPECT_EQ(m_batch->GetBlendMode(), kBlendAdditive);
    m_batch->Flush();
    // The local effect is about to be destroyed while the fixture's batch lives on, so the batch
    // lets go of it first.
    m_batch->SetEffect(nullptr);
    m_batch->depthMode = kLightDepthOff;
}

} // namespace
} // namespace zov
