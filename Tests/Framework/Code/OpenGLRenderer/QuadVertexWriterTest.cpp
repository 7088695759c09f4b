// The CPU side of the quad batches, without GL: the vertex writer of the
// frame's format against the plain one, and the batch that places quads
// itself against the one that sends every quad through AddQuad.

#include "QuadVertexWriter.h"

#include "GenericBatch.h"
#include "PhysicalTexture.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zov {
namespace {

using BatchQuad = Quad<CommonBatchVertexFormat>;

void ExpectSameQuad(const BatchQuad& actual, const BatchQuad& expected)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CommonBatchVertexFormat& a = actual.vertices[i];
        const CommonBatchVertexFormat& e = expected.vertices[i];
        EXPECT_FLOAT_EQ(a.x, e.x);
        EXPECT_FLOAT_EQ(a.y, e.y);
        EXPECT_FLOAT_EQ(a.z, e.z);
        EXPECT_EQ(a.color, e.color);
        EXPECT_EQ(a.u, e.u);
        EXPECT_EQ(a.v, e.v);
    }
}

Matrix4 Tilted()
{
    // Turns a little and leans the quad out of its plane, so z varies by corner.
    Matrix4 m = Matrix4::Identity();
    m.m[0] = 0.8f;
    m.m[1] = 0.6f;
    m.m[2] = 0.25f;
    m.m[4] = -0.6f;
    m.m[5] = 0.8f;
    m.m[6] = -0.5f;
    m.m[12] = 7.0f;
    m.m[13] = -3.0f;
    m.m[14] = 2.0f;
    return m;
}

TEST(QuadVertexWriter, VerticesInCornerOrderWithOneColour)
{
    const QuadTransform2D t = QuadTransform2D::Place(fpVector2(10.0f, 20.0f), 0.0f, 3.0f, fpVector2(1.0f, 1.0f));
    const QuadCorners c{0.0f, 0.0f, 4.0f, 2.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    BatchQuad quad;
    WriteQuadVertices(quad, t, c, 0x80402010u, false);
    BatchQuad expected;
    expected.vertices[0] = {10.0f, 20.0f, 3.0f, 0x80402010u, 0.25f, 0.5f};
    expected.vertices[1] = {10.0f, 22.0f, 3.0f, 0x80402010u, 0.25f, 1.0f};
    expected.vertices[2] = {14.0f, 20.0f, 3.0f, 0x80402010u, 0.75f, 0.5f};
    expected.vertices[3] = {14.0f, 22.0f, 3.0f, 0x80402010u, 0.75f, 1.0f};
    ExpectSameQuad(quad, expected);
}

// The frame's writer stores whole rows of two vertices at a time: every
// member must land where the plain writer puts it.
TEST(QuadVertexWriter, FrameFormatMatchesThePlainWriter)
{
    struct Case
    {
        const char* name;
        QuadTransform2D transform;
        QuadCorners corners;
        bool snap;
    };
    const Case cases[] = {
        {"moved",
         QuadTransform2D::Place(fpVector2(5.0f, -7.0f), 0.0f, 0.0f, fpVector2(1.0f, 1.0f)),
         {0.0f, 0.0f, 32.0f, 16.0f, 0.0f, 0.0f, 1.0f, 0.5f},
         false},
        {"turned about a pivot",
         QuadTransform2D::Place(fpVector2(100.0f, 50.0f), 0.7f, -2.0f, fpVector2(1.5f, 0.5f)),
         {-8.0f, -4.0f, 8.0f, 12.0f, 0.125f, 0.25f, 0.375f, 0.75f},
         false},
        {"flipped",
         QuadTransform2D::Place(fpVector2(1.0f, 2.0f), 0.0f, 1.0f, fpVector2(-1.0f, 2.0f)),
         {0.0f, 0.0f, 3.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0.0f},
         false},
        {"leaning out of the plane",
         QuadTransform2D::FromMatrix(Tilted()),
         {-1.0f, -2.0f, 3.0f, 4.0f, 0.0f, 0.0f, 1.0f, 1.0f},
         false},
        {"snapped",
         QuadTransform2D::Place(fpVector2(10.5f, -10.5f), 0.3f, 0.0f, fpVector2(1.0f, 1.0f)),
         {0.0f, 0.0f, 5.0f, 5.0f, 0.0f, 0.0f, 1.0f, 1.0f},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchQuad fast;
        BatchQuad plain;
        WriteQuadVertices(fast, c.transform, c.corners, 0xFF336699u, c.snap);
        WriteQuadVerticesScalar(plain, c.transform, c.corners, 0xFF336699u, c.snap);
        ExpectSameQuad(fast, plain);
    }
}

TEST(QuadTransform2D, ComposesAsTheFullMatrixProduct)
{
    Matrix4 scaled = Matrix4::Scaling(2.0f, -3.0f, 1.0f);
    scaled.m[12] = 4.0f;
    const Matrix4 quads[] = {Matrix4::Translation(3.0f, 4.0f, 5.0f), Tilted()};
    const Matrix4 batches[] = {Matrix4::Identity(), scaled, Tilted()};
    for (const Matrix4& quad : quads) {
        for (const Matrix4& batch : batches) {
            Matrix4 product;
            Matrix4::Multiply(product, quad, batch);
            const QuadTransform2D composed = QuadTransform2D::FromMatrix(quad).Then(batch);
            for (int col = 0; col < 4; ++col) {
                EXPECT_EQ(composed.xAxis[col], product.m[col]);
                EXPECT_EQ(composed.yAxis[col], product.m[4 + col]);
                EXPECT_EQ(composed.origin[col], product.m[12 + col]);
            }
        }
    }
}

TEST(QuadTransform2D, PlacementScalesTurnsAndMoves)
{
    const QuadTransform2D still = QuadTransform2D::Place(fpVector2(3.0f, 4.0f), 0.0f, 5.0f, fpVector2(2.0f, 3.0f));
    EXPECT_EQ(still.xAxis[0], 2.0f);
    EXPECT_EQ(still.xAxis[1], 0.0f); // exactly: no sine is taken at angle 0
    EXPECT_EQ(still.yAxis[0], 0.0f);
    EXPECT_EQ(still.yAxis[1], 3.0f);
    EXPECT_EQ(still.origin[0], 3.0f);
    EXPECT_EQ(still.origin[1], 4.0f);
    EXPECT_EQ(still.origin[2], 5.0f);
    EXPECT_EQ(still.origin[3], 1.0f);

    const QuadTransform2D turned = QuadTransform2D::Place(fpVector2(), 0.5f, 0.0f, fpVector2(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(turned.xAxis[0], 2.0f * std::cos(0.5f));
    EXPECT_FLOAT_EQ(turned.xAxis[1], 2.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(turned.yAxis[0], -3.0f * std::sin(0.5f));
    EXPECT_FLOAT_EQ(turned.yAxis[1], 3.0f * std::cos(0.5f));
}

// The same template, sealed (places quads itself) or not (every quad goes
// through the virtual AddQuad, as batches that override it need).
template <bool kSealed>
class CpuBatch : public GenericBatch<BatchQuad, kSealed>
{
public:
    CpuBatch() : GenericBatch<BatchQuad, kSealed>(8, 0.5f) {}
    void Begin(BlendMode, ITextureEffect*, const Matrix4& transform) override { this->BeginPass(transform); }
    void Flush() override { this->ResetPass(); }
};

// Every draw operation once, through the interface the game draws with.
void DrawEachKind(ITextureBatch& batch, const Texture& texture)
{
    const fpRect region(8.0f, 4.0f, 16.0f, 8.0f);
    batch.Draw(texture, fpVector2(10.0f, 20.0f));
    batch.DrawRotated(texture, fpVector2(-5.0f, 6.0f), 1.2f);
    batch.Draw(texture, fpVector2(0.5f, 0.25f), 0x11223344u);
    batch.DrawScaled(texture, fpVector2(30.0f, 40.0f), 0xFF0000FFu, 0, fpVector2(16.0f, 16.0f), -0.4f, 2.0f,
                     fpVector2(1.5f, 0.75f), kQuadFlipHorizontal);
    batch.DrawRegion(texture, fpVector2(12.5f, -3.5f), region, 0xFFFFFFFFu, 0, fpVector2(4.0f, 2.0f), 0.3f, 1.0f,
                     fpVector2(1.0f, 1.0f), kQuadFlipVertical | kQuadSnapToUnits);
    batch.DrawTransformed(texture, Tilted(), region, 0x7F7F7F7Fu, 0, fpVector2(2.0f, 1.0f), 0);
}

TEST(GenericBatch, PlacingQuadsDirectlyMatchesGoingThroughAddQuad)
{
    const Texture texture(std::make_shared<PhysicalTexture>("sheet", fpVector2(32.0f, 32.0f), iVector2(32, 32),
                                                            fpVector2(1.0f / 32, 1.0f / 32), 4, TextureSampling()));
    Matrix4 zoomed = Matrix4::Scaling(2.0f, 2.0f, 1.0f);
    zoomed.m[13] = -8.0f;
    const Matrix4 passes[] = {Matrix4::Identity(), zoomed, Tilted()};
    for (const Matrix4& pass : passes) {
        CpuBatch<true> sealed;
        CpuBatch<false> open;
        sealed.Begin(kBlendAlpha, nullptr, pass);
        open.Begin(kBlendAlpha, nullptr, pass);
        DrawEachKind(sealed, texture);
        DrawEachKind(open, texture);
        ASSERT_EQ(sealed.GetCount(), 6u);
        ASSERT_EQ(open.GetCount(), 6u);
        for (size_t i = 0; i < sealed.GetCount(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameQuad(sealed.GetQuads()[i], open.GetQuads()[i]);
        }
    }
}

} // namespace
} // namespace zov
