/*
 * Draws short paths with DrawTexturedPath and inspects the quads it leaves in a QuadBatch. The
 * fixture supplies the texture and an orthographic batch. Each draw sits between Begin and Flush,
 * and the quads are examined before Flush. The first part counts quads for different path shapes,
 * the second checks positions, texture coordinates and depth for one straight segment.
 */
#include "TexturedPath.h"

#include "DynamicTexture.h"
#include "PackedColor.h"
#include "QuadBatch.h"
#include "TempBundle.h"
#include "Texture.h"
#include "VertexBufferPool.h"

#include "GLTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

// A quad batch and a 4 x 4 texture; the tests read the quads the path wrote.
class TexturedPathTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("path-user"));
        // 4 x 4 pixels of four bytes each, all 0xFF.
        const std::vector<uint8_t> pixels(4 * 4 * 4, 0xFF);
        TextureSampling nearest;
        nearest.filter = 0;
        m_texture = Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(4, 4), nearest, 0, pixels.data()));
        m_batch = std::make_unique<QuadBatch>(64);
        m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(64.0f, 64.0f), true, -1024.0f, 1024.0f);
    }

    void TearDown() override
    {
        // The batch goes first, so that it is gone before the vertex buffers are recycled and
        // their pool is destroyed.
        m_batch.reset();
        RecycleVertexBuffers();
        DestroyVertexBufferPool();
    }

    Texture m_texture;
    std::unique_ptr<QuadBatch> m_batch;
};

TEST_F(TexturedPathTest, WritesCapsAndBodies)
{
    const uint32_t white = GetWhiteColor();
    // An unbroken strip takes one quad per segment plus two caps: two points give 1 + 2 = 3, three
    // points give 2 + 2 = 4. The right angle splits the path into two strips of 3, hence 6. A
    // single point has no segment and draws nothing.
    const struct
    {
        const char* name;
        std::vector<PathPoint> points;
        size_t quads;
    } cases[] = {
        {"single point", {{0, 0, white}}, 0},
        {"two points", {{0, 0, white}, {10, 0, white}}, 3},
        {"straight through a middle point", {{0, 0, white}, {10, 0, white}, {20, 0, white}}, 4},
        {"gentle bend", {{0, 0, white}, {10, 0, white}, {20, 5, white}}, 4},
        {"right angle breaks the strip", {{0, 0, white}, {10, 0, white}, {10, 10, white}}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        DrawTexturedPath(*m_batch, m_texture, c.points, 2.0f, 0.0f);
        EXPECT_EQ(m_batch->GetCount(), c.quads);
        m_batch->Flush();
    }

    // Two points along x: the body spans the half width on both sides and
    // samples the region's middle row; the start cap reaches back by half
    // the width.
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    DrawTexturedPath(*m_batch, m_texture, {{0, 0, white}, {10, 0, white}}, 2.0f, 0.5f);
    const auto& cap = m_batch->GetQuads()[0].vertices;
    EXPECT_FLOAT_EQ(cap[0].y, -2.0f);
    EXPECT_FLOAT_EQ(cap[1].x, -2.0f);
    EXPECT_FLOAT_EQ(cap[1].v, 0.0f);
    // Index 2 is the body, the last of the three quads, so it is written after the start cap at
    // index 0.
    const auto& body = m_batch->GetQuads()[2].vertices;
    EXPECT_FLOAT_EQ(body[1].x, 10.0f);
    EXPECT_FLOAT_EQ(body[2].y, 2.0f);
    EXPECT_FLOAT_EQ(body[0].v, 0.5f);
    EXPECT_FLOAT_EQ(body[0].u, 0.0f);
    EXPECT_FLOAT_EQ(body[2].u, 1.0f);
    EXPECT_FLOAT_EQ(body[3].z, 0.5f);
    m_batch->Flush();
}

} // namespace
} // namespace zov
