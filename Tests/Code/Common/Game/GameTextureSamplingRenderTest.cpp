// The default sampling the game's start-up gives every texture it loads afterwards:
// mipmaps blended between levels, a level-of-detail bias of -0.5 and levels 0 and 1
// only, with the rule's own filter and wrap; drawn minified, fine stripes average out
// instead of flickering (under xvfb-run).

#include "GameStartup.h"

#include "AssetHandler.h"
#include "GLGameBackends.h"
#include "GLTest.h"
#include "GLTestImage.h"
#include "GameEngineRun.h"
#include "PhysicalTexture.h"
#include "QuadBatch.h"
#include "QuadTargetTest.h"
#include "RenderTarget.h"
#include "System.h"
#include "SystemComponents.h"
#include "Texture.h"
#include "TextureSampling.h"
#include "const_string_range.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

namespace zov {
namespace {

constexpr int kSize = 64;

class GameTextureSamplingRender : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        m_run.Start("GameTextureSamplingRender", kSize, test::MakeGLBackends());
        ASSERT_TRUE(m_run.errors.empty()) << m_run.errors.front();
        OpenQuadTarget(kSize, kSize);
    }

    void TearDown() override
    {
        QuadTargetTest::TearDown();
        m_run.Stop();
        SetDefaultTextureSampling(TextureSampling{});
    }

    test::GameEngineRun m_run;
};

TEST_F(GameTextureSamplingRender, LoadedTexturesAreMipmappedWithTheirRulesFilterAndWrap)
{
    const TextureSampling defaults = GetDefaultTextureSampling();
    EXPECT_EQ(defaults.filter, 1);
    EXPECT_EQ(defaults.mipmap, 2);
    EXPECT_EQ(defaults.wrapU, 0);
    EXPECT_EQ(defaults.wrapV, 0);
    EXPECT_EQ(defaults.lodBias, -0.5f);
    EXPECT_EQ(defaults.maxLod, 1.0f);

    SystemComponents* components = System::GetSystemComponents();
    ASSERT_NE(components, nullptr);
    ASSERT_NE(components->m_assetHandler, nullptr);
    // A plain image, and one whose rule repeats it.
    const struct
    {
        const char* name;
        int32_t wrap;
    } cases[] = {{"Textures/Path/box_action", 0}, {"Textures/Path/line_overlay_active", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Texture texture = components->m_assetHandler->GetTexture(const_string_range(std::string_view(c.name)));
        ASSERT_NE(texture.texture, nullptr);
        const TextureSampling& sampling = texture.texture->GetSampling();
        EXPECT_EQ(sampling.filter, 1);
        EXPECT_EQ(sampling.wrapU, c.wrap);
        EXPECT_EQ(sampling.wrapV, c.wrap);
        EXPECT_EQ(sampling.mipmap, 2);
        EXPECT_EQ(sampling.lodBias, -0.5f);
        EXPECT_EQ(sampling.maxLod, 1.0f);
    }
}

// Columns of one texel, black and white, drawn at a third of their size: each pixel
// would land on a single texel, alternately black and white; the first mip level is
// grey throughout, and the bias keeps a third's minification on it.
TEST_F(GameTextureSamplingRender, FineStripesDrawnSmallAverageToGrey)
{
    constexpr int kTexW = kSize * 3;
    constexpr int kTexH = 4;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kTexH; ++y) {
        for (int x = 0; x < kTexW; ++x) {
            const uint8_t v = x % 2 == 0 ? 255 : 0;
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
    }
    const TextureSampling sampling = WithDefaultTextureSampling(TextureSampling{});
    auto stripes = std::make_shared<PhysicalTexture>("stripes", fpVector2(kTexW, kTexH), iVector2(kTexW, kTexH),
                                                     fpVector2(1.0f / kTexW, 1.0f / kTexH), 4, sampling);
    stripes->Upload(pixels.data(), sampling);
    const Texture texture(stripes);

    m_target->Bind(true);
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    m_batch->Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    m_batch->AddQuad(texture, fpRect(0.0f, 0.0f, kSize, kSize), texture.rect, 0xffffffffu, 0.0f);
    m_batch->Flush();
    const test::GLTestImage image = test::ReadFramebuffer(0, 0, kSize, kSize);
    for (int x = 1; x < kSize - 1; ++x) {
        const uint8_t grey = image.At(x, kSize / 2)[0];
        EXPECT_NEAR(grey, 128, 12) << "column " << x;
    }
}

} // namespace
} // namespace zov
