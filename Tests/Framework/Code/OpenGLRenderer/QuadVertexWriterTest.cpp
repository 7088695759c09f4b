// The CPU side of the quad batches, without GL: the vertex writer of the
// frame's format against the plain one, the batch that places quads itself
// against the one that sends every quad through AddQuad, and runs of quads
// added at once against the same quads added one by one.

#include "QuadVertexWriter.h"

#include "GenericBatch.h"
#include "PhysicalTexture.h"
#include "QuadPlacement.h"
#include "Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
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

// A 32 x 32 sheet without an image; texture runs tell sheets apart by the
// GL name given here.
Texture SheetTexture(const char* name, uint32_t glName = 0)
{
    struct Sheet : PhysicalTexture
    {
        Sheet(const char* sheetName, uint32_t sheetGlName)
            : PhysicalTexture(sheetName, fpVector2(32.0f, 32.0f), iVector2(32, 32), fpVector2(1.0f / 32, 1.0f / 32),
                              4, TextureSampling())
        {
            m_glName = sheetGlName;
        }
    };
    return Texture(std::make_shared<Sheet>(name, glName));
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
    const Texture texture = SheetTexture("sheet");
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

// A rotated quad's sine may differ from the library's in its last bit: its
// corners then move by far less than this.
void ExpectCloseQuad(const BatchQuad& actual, const BatchQuad& expected)
{
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CommonBatchVertexFormat& a = actual.vertices[i];
        const CommonBatchVertexFormat& e = expected.vertices[i];
        const auto tolerance = [](float v) { return 1e-5f * std::max(1.0f, std::fabs(v)); };
        EXPECT_NEAR(a.x, e.x, tolerance(e.x));
        EXPECT_NEAR(a.y, e.y, tolerance(e.y));
        EXPECT_NEAR(a.z, e.z, tolerance(e.z));
        EXPECT_EQ(a.color, e.color);
        EXPECT_EQ(a.u, e.u);
        EXPECT_EQ(a.v, e.v);
    }
}

// Seven quads (a group of four and one of three), each of its own kind;
// angle 0 sits between turned ones in the first group.
std::vector<QuadPlacement> MixedRun()
{
    std::vector<QuadPlacement> run(7);
    const fpRect region(8.0f, 4.0f, 16.0f, 8.0f);
    for (size_t i = 0; i < run.size(); ++i) {
        run[i].position = fpVector2(10.0f * static_cast<float>(i) - 20.5f, 300.25f - 7.0f * static_cast<float>(i));
        run[i].source = region;
        run[i].color = 0x10203040u + static_cast<uint32_t>(i);
    }
    run[1].angle = 1.2f;
    run[1].pivot = fpVector2(8.0f, 4.0f);
    run[3].angle = -0.4f;
    run[3].scale = fpVector2(1.5f, 0.75f);
    run[3].z = 2.0f;
    run[3].flags = kQuadFlipHorizontal;
    run[4].angle = 250.0f; // many turns
    run[4].flags = kQuadFlipVertical | kQuadSnapToUnits;
    run[5].scale = fpVector2(-1.0f, 2.0f);
    run[6].angle = 0.3f;
    run[6].flags = kQuadSnapToUnits;
    return run;
}

#if defined(ZOV_SINCOS_WIDE)
// The AVX writer of placed quads is shaped differently from the SSE2 one but
// must give the very same bytes: every flip, snapping, turned and still
// quads, zero sizes, negative scales, angles beyond the inline sine's limit
// and NaN, in runs that end at every lane of a group.
TEST(QuadVertexWriter, AvxWriterGivesTheSameBytes)
{
    if (!HasAvx()) {
        GTEST_SKIP() << "no AVX";
    }
    const float angles[] = {0.0f,       -0.0f,  0.3f,     -2.5f,
                            1.5707964f, 250.0f, 70000.0f, std::numeric_limits<float>::quiet_NaN()};
    const fpRect sources[] = {fpRect(8.0f, 4.0f, 16.0f, 8.0f), fpRect(0.0f, 0.0f, 0.0f, 0.0f),
                              fpRect(-3.5f, 7.25f, 5.0f, -2.0f)};
    const fpVector2 scales[] = {fpVector2(1.0f, 1.0f), fpVector2(-1.5f, 0.75f)};
    std::vector<QuadPlacement> run;
    for (uint32_t flags = 0; flags < 8; ++flags) {
        for (const float angle : angles) {
            for (const fpRect& source : sources) {
                for (const fpVector2& scale : scales) {
                    const float f = static_cast<float>(run.size());
                    QuadPlacement q;
                    q.position = fpVector2(f * 3.25f - 400.0f, 200.5f - f * 1.75f);
                    q.scale = scale;
                    q.pivot = fpVector2(std::fmod(f, 9.0f) - 2.0f, std::fmod(f, 5.0f));
                    q.angle = angle;
                    q.z = std::fmod(f, 3.0f) - 1.0f;
                    q.source = source;
                    q.color = 0x01020304u * (static_cast<uint32_t>(run.size()) + 1u);
                    q.flags = flags;
                    run.push_back(q);
                }
            }
        }
    }
    const fpVector2 texel(1.0f / 32, 1.0f / 64);
    const float shifts[2][3] = {{0.0f, 0.0f, 0.0f}, {100.0f, -20.5f, 0.25f}};
    std::vector<BatchQuad> narrow(run.size());
    std::vector<BatchQuad> wide(run.size());
    for (const float* shift : shifts) {
        for (const size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{4}, size_t{5}, size_t{7}, run.size()}) {
            SCOPED_TRACE(n);
            std::memset(narrow.data(), 0, narrow.size() * sizeof(BatchQuad));
            std::memset(wide.data(), 0xAB, wide.size() * sizeof(BatchQuad));
            for (size_t offset = 0; offset + n <= run.size(); offset += n == run.size() ? n : 61) {
                quad_writer_detail::WritePlacedQuadsSse2(narrow.data() + offset, run.data() + offset, n, texel, shift);
                quad_writer_detail::WritePlacedQuadsAvx(wide.data() + offset, run.data() + offset, n, texel, shift);
                for (size_t i = offset; i < offset + n; ++i) {
                    ASSERT_EQ(std::memcmp(&narrow[i], &wide[i], sizeof(BatchQuad)), 0)
                        << "quad " << i << ", flags " << run[i].flags << ", angle " << run[i].angle;
                }
            }
        }
    }
}
#endif

// The frame's batch writes a run itself; the interface's own AddQuads sends
// each quad through DrawRegion or DrawTransformed. Both must give the same
// vertices, under any pass transform and with or without the run's own.
TEST(GenericBatch, RunOfQuadsMatchesTheQuadsAddedOneByOne)
{
    const Texture texture = SheetTexture("sheet");
    Matrix4 zoomed = Matrix4::Scaling(2.0f, 2.0f, 1.0f);
    zoomed.m[13] = -8.0f;
    const Matrix4 passes[] = {Matrix4::Identity(), zoomed, Tilted()};
    const Matrix4 glyphs = Matrix4::Translation(100.0f, 20.0f, 0.0f);
    const Matrix4* runTransforms[] = {nullptr, &glyphs, &zoomed, &passes[2]};
    const std::vector<QuadPlacement> run = MixedRun();
    for (const Matrix4& pass : passes) {
        for (const Matrix4* runTransform : runTransforms) {
            CpuBatch<true> written;
            CpuBatch<true> oneByOne;
            written.Begin(kBlendAlpha, nullptr, pass);
            oneByOne.Begin(kBlendAlpha, nullptr, pass);
            written.AddQuads(texture, run, runTransform);
            oneByOne.ITextureBatch::AddQuads(texture, run, runTransform);
            ASSERT_EQ(written.GetCount(), 7u);
            ASSERT_EQ(oneByOne.GetCount(), 7u);
            for (size_t i = 0; i < run.size(); ++i) {
                SCOPED_TRACE(i);
                if (run[i].angle == 0.0f) {
                    // No sine is taken: the very same floats.
                    for (int v = 0; v < 4; ++v) {
                        const CommonBatchVertexFormat& a = written.GetQuads()[i].vertices[v];
                        const CommonBatchVertexFormat& e = oneByOne.GetQuads()[i].vertices[v];
                        EXPECT_EQ(a.x, e.x);
                        EXPECT_EQ(a.y, e.y);
                        EXPECT_EQ(a.z, e.z);
                    }
                }
                ExpectCloseQuad(written.GetQuads()[i], oneByOne.GetQuads()[i]);
            }
        }
    }
}

// A run records its texture once, joins a run of the same texture, fills the
// pass up to its room and drops the rest; an empty texture adds nothing.
TEST(GenericBatch, RunOfQuadsRecordsOneTextureRunAndStopsAtTheRoom)
{
    const Texture first = SheetTexture("first", 1);
    const Texture second = SheetTexture("second", 2);
    const std::vector<QuadPlacement> run = MixedRun();
    CpuBatch<true> batch; // room for 8
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    batch.AddQuads(Texture(), run, nullptr);
    EXPECT_EQ(batch.GetCount(), 0u);
    batch.Draw(first, fpVector2());
    batch.AddQuads(first, std::span(run).first(2), nullptr);
    ASSERT_EQ(batch.GetTextureRuns().size(), 1u);
    batch.AddQuads(second, run, nullptr);
    EXPECT_EQ(batch.GetCount(), 8u);
    ASSERT_EQ(batch.GetTextureRuns().size(), 2u);
    EXPECT_EQ(batch.GetTextureRuns()[1].firstQuad, 3u);
    EXPECT_EQ(batch.GetTextureRuns()[1].texture, second.texture);
    // The last five of the run found no room: the ones written are its first.
    CpuBatch<true> alone;
    alone.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    alone.AddQuads(second, std::span(run).first(5), nullptr);
    for (size_t i = 0; i < 5; ++i) {
        ExpectSameQuad(batch.GetQuads()[3 + i], alone.GetQuads()[i]);
    }
    batch.AddQuads(second, run, nullptr);
    EXPECT_EQ(batch.GetCount(), 8u);
    EXPECT_EQ(batch.GetTextureRuns().size(), 2u);
}

// A batch whose AddQuad may be overridden sees every quad of a run there.
TEST(GenericBatch, RunOfQuadsReachesAnOverriddenAddQuad)
{
    class CountingBatch : public CpuBatch<false>
    {
    public:
        void AddQuad(const QuadDescription& description) override
        {
            ++added;
            CpuBatch<false>::AddQuad(description);
        }
        using CpuBatch<false>::AddQuad;
        int added = 0;
    };
    const std::vector<QuadPlacement> run = MixedRun();
    CountingBatch batch;
    batch.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    batch.AddQuads(SheetTexture("sheet"), run, nullptr);
    EXPECT_EQ(batch.added, 7);
    EXPECT_EQ(batch.GetCount(), 7u);
}

} // namespace
} // namespace zov
