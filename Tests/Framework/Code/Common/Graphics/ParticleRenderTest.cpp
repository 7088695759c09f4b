/*
 * Draws a burst of particles through the quad batch into a small render target and compares the
 * pixels with an image computed on the CPU from the same particle positions. The fixture prepares
 * the target, a plain white texture and a seeded generator before the effect is created. Because
 * the expected image is built from the particles' actual state, it tests the drawing and not the
 * random directions.
 */
#include "DynamicTexture.h"
#include "ParticleEffect.h"
#include "QuadBatch.h"
#include "Random.h"
#include "RenderTarget.h"
#include "TempBundle.h"
#include "VertexBufferPool.h"

#include "QuadTargetTest.h"
#include "GLTestImage.h"
#include "ParticleTestSupport.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr int kParticleTargetSize = 64;

class ParticleRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it
        // must be checked here before the rest goes on to use GL.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("particle-render-user"));
        TextureSampling nearest;
        nearest.filter = 0;
        // All texels are white, so the colour of a drawn square comes from the particle alone.
        const std::vector<uint8_t> white(4 * 4 * 4, 0xFF);
        m_textures = std::make_shared<TextureSet>();
        m_textures->Add(const_string_range(std::string_view("square")),
                        Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(4, 4), nearest, 0, white.data())));
        OpenQuadTarget(kParticleTargetSize);
        // Particles draw from the presentation generator: seeded, the burst is the same each run.
        GetPresentationRandom().SetState(20261214u, 20261214u * 16052147u);
    }

    void TearDown() override
    {
        QuadTargetTest::TearDown();
    }

    std::shared_ptr<TextureSet> m_textures;
};

TEST_F(ParticleRenderTest, ASeededBurstDrawsASquareAtEveryParticle)
{
    // Eight opaque 4 x 4 squares flung in random directions from the centre,
    // half of them green, tinted by nothing.
    const auto table = test::ReadParticleTable(test::ParticleFile(test::ParticleEffectXml(
        "burst", test::ParticleParam("Texture", "square.png") + test::ParticleParam("EmitterCount", "8") +
                     test::ParticleParam("EmitterSpawnRate", "0") + test::ParticleParam("EmitterLoop", "2") +
                     test::ParticleParam("EmitterInitialSpeed", "60") + test::ParticleParam("ParticleLife", "5") +
                     test::ParticleParam("ParticleColor", "0:0,255,0,255;1:0,255,0,255"))));
    const auto effect = test::MakeParticleEffect(table, "burst", m_textures);
    effect->GetCommon().position = fpVector2(32, 32);
    // A speed of 60 for 0.25 s puts each particle 15 from the centre. Even with its half width of
    // 2 a square reaches at most 32 + 17 = 49, inside the target of 64.
    effect->Update(0.25f);
    ASSERT_EQ(effect->GetParticles().size(), 8u);

    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    effect->Draw(*m_batch);
    m_batch->Flush();

    // The pixels whose centres lie in a square of 4 around each particle.
    test::GLTestImage expected(kParticleTargetSize, kParticleTargetSize);
    for (const ParticleState& particle : effect->GetParticles()) {
        EXPECT_NEAR(std::hypot(particle.x - 32.0f, particle.y - 32.0f), 15.0f, 1e-3f);
        for (int y = 0; y < kParticleTargetSize; ++y) {
            for (int x = 0; x < kParticleTargetSize; ++x) {
                // Half-open limits on pixel centres give four pixels per axis: for a particle at x
                // 32 the range is 30 to 34, which takes the centres 30.5 to 33.5. Overlapping
                // squares write the same green, so their order does not matter.
                const float cx = static_cast<float>(x) + 0.5f;
                const float cy = static_cast<float>(y) + 0.5f;
                if (cx >= particle.x - 2.0f && cx < particle.x + 2.0f && cy >= particle.y - 2.0f &&
                    cy < particle.y + 2.0f) {
                    uint8_t* pixel = expected.At(x, y);
                    pixel[1] = 255;
                    pixel[3] = 255;
                }
            }
        }
    }
    EXPECT_TRUE(test::ImagesMatch("particle_burst",
                                  test::ReadFramebuffer(0, 0, kParticleTargetSize, kParticleTargetSize), expected));
}

} // namespace
} // namespace zov
