/*
 * Checks that a Frame draws nine textured pieces around a rect: the centre fills the rect and the
 * edges and corners lie outside it. Each test writes its pieces as solid PNG files, then calls
 * Handler, which mounts the bundle and creates the texture handler and the quad batch, and builds
 * a Frame on them. One test renders into a target and compares pixels; others read the quads from
 * the batch through DrawnQuads before they are flushed, or look just at the piece textures. Files
 * are numbered 1 to 9 and pieces 0 to 8, both row by row from the top left.
 */
#include "Frame.h"
#include "FrameCustomCorners.h"

#include "BlendMode.h"
#include "PhysicalTexture.h"
#include "PngTestFile.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "TempBundle.h"
#include "TextureHandler.h"
#include "VertexBufferPool.h"

#include "GLTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

namespace zov {
namespace {

// Used for the render target and for the camera's extent alike, so one unit in frame coordinates
// covers one pixel. The pixel comparison depends on the two staying equal.
constexpr int kFrameTargetSize = 64;

struct PieceSize
{
    uint32_t w;
    uint32_t h;
};

// The colour of piece index i of a test frame: distinct and opaque.
std::array<uint8_t, 4> PieceColor(int index)
{
    // Piece 4 gets 20 + 100 = 120, 230 - 80 = 150 and, being even, 60. Indexes 0 to 8 keep red
    // within 20 to 220 and green within 70 to 230, so the casts lose nothing.
    return {static_cast<uint8_t>(20 + 25 * index), static_cast<uint8_t>(230 - 20 * index),
            static_cast<uint8_t>(index % 2 == 0 ? 60 : 180), 255};
}

// Frames drawn with the real texture handler over a bundle of their own:
// solid-colour pieces under nearest-filtered rules, "Tiled/*" repeating.
class FrameTest : public test::GLTest
{
protected:
    // The base SetUp may skip or fail the test, and a return from it does not end this function,
    // hence the check before going on. The bundle takes the name of the running test, and the
    // shaders are copied into it before Handler mounts it.
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();

        m_bundle = std::make_unique<test::TempBundle>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_bundle->Write("Definitions/textures.xml", "<TextureDefinitions>"
                                                    "<Rule Pattern=\"Frames/*\" TexFilter=\"nearest\"/>"
                                                    "<Rule Pattern=\"Tiled/*\" TexFilter=\"nearest\" Wrap=\"repeat\"/>"
                                                    "</TextureDefinitions>");
        m_bundle->Write("Atlases/atlases.map", "");
        CopyShaders(m_bundle->BundleFolder());
    }

    // The batch, the handler and the target go first and the vertex buffer pool last. The default
    // framebuffer is bound again because a test may have bound its own target.
    void TearDown() override
    {
        m_batch.reset();
        m_handler.reset();
        DeleteRenderTarget(m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        RecycleVertexBuffers();
        DestroyVertexBufferPool();
    }

    // Writes base + "1" .. base + "9" with the sizes, each piece in its PieceColor.
    void WriteFrame(const std::string& base, const std::array<PieceSize, 9>& sizes)
    {
        // File number i + 1 holds piece index i, so "box5" is the centre, index 4.
        for (int i = 0; i < 9; ++i) {
            WriteSolidPng(base + std::to_string(i + 1) + ".png", sizes[i], PieceColor(i));
        }
    }

    void WriteSolidPng(const std::string& path, PieceSize size, const std::array<uint8_t, 4>& color)
    {
        test::PngTestFile png;
        png.width = size.w;
        png.height = size.h;
        // Appends four samples for each pixel, so a 4 x 3 piece has 48.
        for (uint32_t i = 0; i < size.w * size.h; ++i) {
            png.samples.insert(png.samples.end(), color.begin(), color.end());
        }
        m_bundle->Write(path, png.Build());
    }

    // Mounts the bundle and makes the handler and a batch of maxQuads.
    TextureHandler& Handler(int maxQuads = 64)
    {
        // The work is done on the first call; later calls return the same handler and ignore
        // maxQuads. A test therefore has to write or remove its files before calling this, and
        // m_batch is null until then.
        if (m_handler == nullptr) {
            m_bundle->Mount();
            m_handler = std::make_unique<TextureHandler>();
            m_batch = std::make_unique<QuadBatch>(maxQuads);
            m_batch->camera.SetOrtho(Matrix4::Identity(), fpVector2(kFrameTargetSize, kFrameTargetSize), true, -1024.0f,
                                     1024.0f);
        }
        return *m_handler;
    }

    // The quads the frame appends to the (empty) batch.
    std::vector<Quad<CommonBatchVertexFormat>> DrawnQuads(Frame& frame)
    {
        // Runs a full Begin to Flush cycle, so it can be called once per frame in a loop. Quads
        // and run textures are copied out before Flush, and the result does not depend on what the
        // batch holds afterwards.
        m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        frame.DrawQuads(*m_batch);
        std::vector<Quad<CommonBatchVertexFormat>> quads(m_batch->GetQuads(),
                                                         m_batch->GetQuads() + m_batch->GetCount());
        m_runTextures.clear();
        for (const auto& run : m_batch->GetTextureRuns()) {
            m_runTextures.push_back(run.texture);
        }
        m_batch->Flush();
        return quads;
    }

    // Takes vertex 0 as the top left corner and vertex 3 as the one opposite, which is enough for
    // an upright rectangle; vertices 1 and 2 are not looked at.
    static fpRect QuadRect(const Quad<CommonBatchVertexFormat>& quad)
    {
        return fpRect(quad.vertices[0].x, quad.vertices[0].y, quad.vertices[3].x - quad.vertices[0].x,
                      quad.vertices[3].y - quad.vertices[0].y);
    }

    std::unique_ptr<test::TempBundle> m_bundle;
    std::unique_ptr<TextureHandler> m_handler;
    std::unique_ptr<QuadBatch> m_batch;
    std::unique_ptr<RenderTarget> m_target;
    // The textures of the runs of the last DrawnQuads, in order.
    std::vector<std::shared_ptr<PhysicalTexture>> m_runTextures;
};

// Listed row by row: the columns are 4, 8 and 6 wide and the rows 4, 8 and 3 high. The 8s belong
// to the directions that get stretched to the rect.
constexpr std::array<PieceSize, 9> kSmallPieces = {
    PieceSize{4, 4}, {8, 4}, {6, 4}, {4, 8}, {8, 8}, {6, 8}, {4, 3}, {8, 3}, {6, 3},
};

TEST_F(FrameTest, DrawsEveryPieceAroundTheRectIntoATarget)
{
    // Corners of 4 or 6 wide and 4 or 3 high, so a misplaced piece shows.
    WriteFrame("Frames/Box/box", kSmallPieces);
    // Handler() also creates m_batch, so this line has to come before the batch is used below.
    Frame frame(Handler(), "Frames/Box/box", fpRect(16.0f, 12.0f, 30.0f, 20.0f), 0xFFFFFFFFu);

    TextureSampling nearest;
    nearest.filter = 0;
    m_target = std::make_unique<RenderTarget>(iVector2(kFrameTargetSize, kFrameTargetSize), 0, nearest);
    ASSERT_TRUE(m_target->IsComplete());
    m_target->Bind(true);
    // The whole 64 x 64 image is compared, the area around the frame included, so it needs a known
    // content before drawing.
    RenderTarget::Clear(true, 0, false, 0, 1.0f);

    RenderContext context;
    context.quads = m_batch.get();
    // Draw adds its quads to the batch in the context, so the batch must be open before it and
    // flushed after it; the pixels are read back once that is done.
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    frame.Draw(context);
    m_batch->Flush();

    // Columns: 12..16 left pieces (4 wide), 16..46 the rect, 46..52 right (6 wide);
    // rows: 8..12 top (4 high), 12..32 the rect, 32..35 bottom (3 high).
    const int xs[4] = {12, 16, 46, 52};
    const int ys[4] = {8, 12, 32, 35};
    test::GLTestImage expected(kFrameTargetSize, kFrameTargetSize);
    for (int piece = 0; piece < 9; ++piece) {
        // Piece 5, for example, is in column 2 and row 1, so it fills x 46 to 51 and y 12 to 31.
        const int column = piece % 3;
        const int row = piece / 3;
        const std::array<uint8_t, 4> color = PieceColor(piece);
        for (int y = ys[row]; y < ys[row + 1]; ++y) {
            for (int x = xs[column]; x < xs[column + 1]; ++x) {
                std::copy(color.begin(), color.end(), expected.At(x, y));
            }
        }
    }
    EXPECT_TRUE(test::ImagesMatch("frame_nine_pieces", test::ReadFramebuffer(0, 0, kFrameTargetSize, kFrameTargetSize),
                                  expected));
}

TEST_F(FrameTest, PiecesLieOutsideTheRectInDrawOrder)
{
    std::array<PieceSize, 9> sizes;
    sizes.fill(PieceSize{16, 16});
    WriteFrame("Frames/Panel/panel", sizes);
    // The rect reaches far beyond the 64 x 64 camera area, which does not matter here, as the test
    // reads quads and no pixels. The colour has four different bytes, so a swapped channel would
    // show.
    Frame frame(Handler(), "Frames/Panel/panel", fpRect(100.0f, 50.0f, 200.0f, 80.0f), 0x80402010u);

    const auto quads = DrawnQuads(frame);
    ASSERT_EQ(quads.size(), 9u);
    // Centre, edges 1 3 5 7, corners 0 2 6 8.
    const std::pair<int, fpRect> expected[] = {
        {4, {100, 50, 200, 80}}, {1, {100, 34, 200, 16}},  {3, {84, 50, 16, 80}},
        {5, {300, 50, 16, 80}},  {7, {100, 130, 200, 16}}, {0, {84, 34, 16, 16}},
        {2, {300, 34, 16, 16}},  {6, {84, 130, 16, 16}},   {8, {300, 130, 16, 16}},
    };
    // Every piece has a texture of its own, so every quad starts a new run and run i belongs to
    // quad i.
    ASSERT_EQ(m_runTextures.size(), 9u);
    for (size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QuadRect(quads[i]), expected[i].second);
        for (const auto& vertex : quads[i].vertices) {
            EXPECT_EQ(vertex.color, 0x80402010u);
            EXPECT_EQ(vertex.z, 0.0f);
        }
        EXPECT_EQ(m_runTextures[i], frame.GetPiece(expected[i].first).texture);
    }
}

TEST_F(FrameTest, EdgesCropWhenShortStretchWhenLongAndRepeatWhenTiled)
{
    // Edge pieces 1 of 64 x 8, edges 3 of 8 x 32; centre 32 x 32.
    std::array<PieceSize, 9> sizes;
    sizes.fill(PieceSize{8, 8});
    sizes[1] = {64, 8};
    sizes[3] = {8, 32};
    sizes[4] = {32, 32};
    WriteFrame("Frames/Edge/edge", sizes);
    // Both frames are written before the loop makes the first call to Handler, which mounts the
    // bundle. Their sizes are the same, so the different results come from the wrap rule of the
    // folder.
    WriteFrame("Tiled/Edge/edge", sizes);

    struct Case
    {
        const char* base;
        fpRect rect;
        float centreS1; // in texels of the piece
        float centreT1;
        float edge1S1;
        float edge3T1;
    };
    // The centre is not cropped: at a height of 20 it still shows all 32 texels. In the repeating
    // case 100 / 32 rounds up to 4 copies and 50 / 32 to 2 for the centre; edge 1 takes 100 / 64,
    // also rounded up to 2.
    const Case cases[] = {
        // Narrow and low: edge 1 cropped to 40 of 64, edge 3 to 20 of 32.
        {"Frames/Edge/edge", {0, 0, 40, 20}, 32, 32, 40, 20},
        // Wide and high: both stretched over the whole piece.
        {"Frames/Edge/edge", {0, 0, 100, 50}, 32, 32, 64, 32},
        // Repeating: whole pieces as often as they fit, rounded up.
        {"Tiled/Edge/edge", {0, 0, 100, 50}, 4 * 32, 2 * 32, 2 * 64, 2 * 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.rect.w));
        Frame frame(Handler(), c.base, c.rect, 0xFFFFFFFFu);
        const auto quads = DrawnQuads(frame);
        ASSERT_EQ(quads.size(), 9u);
        // Turns a length in texels into a texture coordinate for the given piece. Repeated pieces
        // give end coordinates larger than one copy needs.
        const auto texel = [&](int piece) { return frame.GetPiece(piece).texture->GetTexelScale(); };
        // Quad 0 is the centre, 1 edge 1, 2 edge 3 (draw order).
        EXPECT_FLOAT_EQ(quads[0].vertices[3].u, c.centreS1 * texel(4).x);
        EXPECT_FLOAT_EQ(quads[0].vertices[3].v, c.centreT1 * texel(4).y);
        EXPECT_FLOAT_EQ(quads[1].vertices[3].u, c.edge1S1 * texel(1).x);
        // Across its thickness an edge shows its 8 texels in each of the cases; cropping and
        // repeating act along its length alone.
        EXPECT_FLOAT_EQ(quads[1].vertices[3].v, 8 * texel(1).y);
        EXPECT_FLOAT_EQ(quads[2].vertices[3].u, 8 * texel(3).x);
        EXPECT_FLOAT_EQ(quads[2].vertices[3].v, c.edge3T1 * texel(3).y);
        EXPECT_FLOAT_EQ(quads[0].vertices[0].u, 0.0f);
    }
}

TEST_F(FrameTest, AFullBatchKeepsTheFirstPiecesAndDropsTheRest)
{
    WriteFrame("Frames/Box/box", kSmallPieces);
    // Room for two quads: the centre and edge 1 come first in the draw order, so these are the
    // ones that stay. The batch does not flush itself to make room for the other seven.
    Frame frame(Handler(2), "Frames/Box/box", fpRect(10.0f, 10.0f, 20.0f, 20.0f), 0xFFFFFFFFu);
    const auto quads = DrawnQuads(frame);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(QuadRect(quads[0]), fpRect(10, 10, 20, 20)); // centre
    EXPECT_EQ(QuadRect(quads[1]), fpRect(10, 6, 20, 4));   // edge 1
}

TEST_F(FrameTest, AMissingPieceIsSkippedAndTheOthersDrawn)
{
    WriteFrame("Frames/Box/box", kSmallPieces);
    // Removed before the first call to Handler, so the bundle is mounted without it. The frame is
    // still built, with a null texture for the centre.
    std::filesystem::remove(m_bundle->BundleFolder() / "Frames/Box/box5.png");
    Frame frame(Handler(), "Frames/Box/box", fpRect(10.0f, 10.0f, 20.0f, 20.0f), 0xFFFFFFFFu);
    EXPECT_EQ(frame.GetPiece(Frame::kCentre).texture, nullptr);
    const auto quads = DrawnQuads(frame);
    ASSERT_EQ(quads.size(), 8u);
    EXPECT_EQ(QuadRect(quads[0]), fpRect(10, 6, 20, 4)); // edge 1 comes first now
}

TEST_F(FrameTest, CustomCornersSwapInAndOutOnlyOnChange)
{
    WriteFrame("Frames/Box/box", kSmallPieces);
    // The files 1c, 3c, 7c and 9c are the alternates for the corner pieces 0, 2, 6 and 8.
    for (const char* corner : {"1c", "3c", "7c", "9c"}) {
        WriteSolidPng(std::string("Frames/Box/box") + corner + ".png", PieceSize{5, 5}, {1, 2, 3, 255});
    }
    TextureHandler& handler = Handler();

    Frame plain(handler, "Frames/Box/box", fpRect(), 0xFFFFFFFFu);
    const auto cornerBefore = plain.GetPiece(0).texture;
    // A plain Frame accepts the call but keeps its textures, even though the alternate files
    // exist.
    plain.SetCustomCorners(true, true, true, true);
    EXPECT_EQ(plain.GetPiece(0).texture, cornerBefore);

    FrameCustomCorners custom(handler, "Frames/Box/box", fpRect(), 0xFFFFFFFFu);
    const auto normal0 = custom.GetPiece(0).texture;
    const auto normal2 = custom.GetPiece(2).texture;
    // The first flag belongs to piece 0 and the fourth to piece 8. Each flag states the wanted
    // look, not a toggle.
    custom.SetCustomCorners(true, false, false, false);
    const auto alternate0 = custom.GetPiece(0).texture;
    EXPECT_NE(alternate0, normal0);
    EXPECT_EQ(alternate0->GetName(), "Frames/Box/box1c");
    EXPECT_EQ(custom.GetPiece(2).texture, normal2);

    // Asking again for the same state exchanges nothing.
    custom.SetCustomCorners(true, false, false, false);
    // An exchange made without comparing the states would have put the normal texture back here.
    EXPECT_EQ(custom.GetPiece(0).texture, alternate0);

    // One call can restore one corner and replace another: piece 0 goes back to normal while piece
    // 8 takes its alternate.
    custom.SetCustomCorners(false, false, false, true);
    EXPECT_EQ(custom.GetPiece(0).texture, normal0);
    EXPECT_EQ(custom.GetPiece(8).texture->GetName(), "Frames/Box/box9c");
}

TEST_F(FrameTest, TheSamplePanelLoadsWithTheGameRules)
{
    // Mounts the Resources folder of the source tree in place of the test's bundle. The handler is
    // therefore made directly, as Handler() would mount the bundle, and no batch is needed because
    // nothing is drawn.
    test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("frame-sample-user"));
    m_handler = std::make_unique<TextureHandler>();
    FrameCustomCorners frame(*m_handler, "Frames/Panel/panel", fpRect(0.0f, 0.0f, 100.0f, 40.0f), 0xFFFFFFFFu);
    // In piece order: corners 16 x 16, edges 32 long and 16 thick, centre 32 x 32. The frame's own
    // size of 100 x 40 has no influence on these.
    const fpVector2 sizes[9] = {{16, 16}, {32, 16}, {16, 16}, {16, 32}, {32, 32},
                                {16, 32}, {16, 16}, {32, 16}, {16, 16}};
    for (int i = 0; i < 9; ++i) {
        ASSERT_NE(frame.GetPiece(i).texture, nullptr) << i;
        EXPECT_EQ(frame.GetPiece(i).rect, fpRect(0.0f, 0.0f, sizes[i].x, sizes[i].y)) << i;
    }
    frame.SetCustomCorners(false, false, false, true);
    EXPECT_EQ(frame.GetPiece(8).texture->GetName(), "Frames/Panel/panel9c");
}

} // namespace
} // namespace zov
