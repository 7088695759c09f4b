/*
 * Adds debug shapes, grids, messages and log lines to a DebugDraw and checks the pixels or the
 * vertices that rendering leaves behind. The setup makes a small render target, a screen layout,
 * the batches and a font, and one render context carries the batches to each render. Filled shapes
 * and text are judged by reading the framebuffer back, while outlines, circles, paths and grids
 * are read from the primitive batch, where two consecutive vertices make a line. Time moves only
 * through explicit updates, so a test can name the update after which something disappears. The
 * last test covers the static per-view objects, which exist between CreateAll and DestroyAll.
 */
#include "DebugDraw.h"

#include "Assert.h"
#include "DynamicTexture.h"
#include "Font.h"
#include "FontInternal.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "Segment.h"
#include "TempBundle.h"
#include "TestFont.h"
#include "TextLayoutState.h"
#include "VertexBufferPool.h"
#include "Matrix4.h"
#include "iVector2.h"
#include "fpVector3.h"

#include "GLTest.h"
#include "GLTestImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace zov {
namespace {

constexpr int kSize = 64;
// Red is in the lowest byte and alpha in the highest, the same packing PixelColor returns, so the
// two compare directly.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;

// Draws into a 64 x 64 target whose one screen shows virtual units 1:1. The
// text font is the generated test font over an all-white page, so every
// glyph shows as a solid block of the text colour.
class DebugDrawTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A fatal failure or skip inside the base SetUp returns only from that function, so it has
        // to be checked here before anything touches GL.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("debugdraw-user"));
        TextureSampling nearest;
        nearest.filter = 0;
        m_target = std::make_unique<RenderTarget>(iVector2(kSize, kSize), 0, nearest);
        ASSERT_TRUE(m_target->IsComplete());
        m_target->Bind(true);

        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        // Target, screen rectangle and virtual size are all 64 x 64, so a shape added at (8, 4)
        // starts at pixel (8, 4).
        layout.SetTarget(iVector2(kSize, kSize), iRect(0, 0, kSize, kSize));
        layout.SetVirtualSize(fpVector2(kSize, kSize), 1, 1.0f);

        m_quads = std::make_unique<QuadBatch>(2047);
        m_primitives = std::make_unique<PrimitiveBatch>();
        m_context.screenIndex = 0;
        // The context holds plain pointers. The fixture owns the batches and keeps them until
        // TearDown.
        m_context.quads = m_quads.get();
        m_context.primitives = m_primitives.get();

        // Four bytes for each pixel of the 160 x 112 page created below. The two sizes have to be
        // changed together.
        const std::vector<uint8_t> white(160 * 112 * 4, 0xFF);
        m_fontData = test::TestFont::Make(
            Texture(DynamicTexture::Create(kTextureRGBA8, iVector2(160, 112), nearest, 0, white.data())));
        m_font = std::make_unique<Font>(m_fontData);
        SetFontsLoading(false);

        m_draw = std::make_unique<DebugDraw>(nullptr, m_font.get());
        // The camera shows the same area as the target. The grid tests replace it.
        m_draw->SetCamera(fpRect(0.0f, 0.0f, kSize, kSize));
    }

    void TearDown() override
    {
        // The drawing objects go first, since they were given a plain pointer to the font. This
        // also runs for tests that created no views.
        DebugDraw::DestroyAll();
        m_draw.reset();
        m_font.reset();
        m_fontData.reset();
        m_quads.reset();
        m_primitives.reset();
        DeleteRenderTarget(m_target);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Buffers are recycled before the pool is destroyed, and after the batches have been
        // released.
        RecycleVertexBuffers();
        DestroyVertexBufferPool();
    }

    // The target after clearing it and drawing the shapes.
    test::GLTestImage Draw(DebugDraw& draw)
    {
        // Clears to 0, which is why the tests can take 0u to mean that nothing was drawn at a
        // pixel.
        RenderTarget::Clear(true, 0, false, 0, 1.0f);
        draw.Render(m_context);
        return test::ReadFramebuffer(0, 0, kSize, kSize);
    }
    test::GLTestImage Draw() { return Draw(*m_draw); }

    // The vertices the last render put into the primitive batch.
    std::vector<PrimitiveVertex> Primitives()
    {
        // Always renders m_draw and does not clear the target, as the callers look only at
        // vertices. The batch still holds them after the render.
        m_draw->Render(m_context);
        return m_primitives->GetVertices();
    }

    // The segments of the rendered lines, as (x0, y0, x1, y1).
    std::vector<std::array<float, 4>> Lines()
    {
        const std::vector<PrimitiveVertex> vertices = Primitives();
        std::vector<std::array<float, 4>> lines;
        // Written as i + 1 < size so that an empty list ends the loop at once. With the unsigned
        // size, size - 1 would wrap around for 0.
        for (size_t i = 0; i + 1 < vertices.size(); i += 2) {
            lines.push_back({vertices[i].x, vertices[i].y, vertices[i + 1].x, vertices[i + 1].y});
        }
        return lines;
    }

    static bool Shows(const test::GLTestImage& image, uint32_t color)
    {
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (PixelColor(image, x, y) == color) {
                    return true;
                }
            }
        }
        return false;
    }

    static uint32_t PixelColor(const test::GLTestImage& image, int x, int y)
    {
        const uint8_t* p = image.At(x, y);
        // Alpha is cast before the shift because p[3] << 24 in a signed int would reach the sign
        // bit from 128 on.
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    // First and last rows holding the colour; (-1, -1) when none does.
    static std::pair<int, int> RowsOf(const test::GLTestImage& image, uint32_t color)
    {
        std::pair<int, int> rows(-1, -1);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                if (PixelColor(image, x, y) == color) {
                    // The first row is set once, while the last row is overwritten by each later
                    // match. One match per row is enough, hence the break. Rows in between may
                    // lack the colour.
                    if (rows.first < 0) {
                        rows.first = y;
                    }
                    rows.second = y;
                    break;
                }
            }
        }
        return rows;
    }

    std::unique_ptr<RenderTarget> m_target;
    std::unique_ptr<QuadBatch> m_quads;
    std::unique_ptr<PrimitiveBatch> m_primitives;
    RenderContext m_context;
    std::shared_ptr<FontInternal> m_fontData;
    std::unique_ptr<Font> m_font;
    std::unique_ptr<DebugDraw> m_draw;
};

TEST_F(DebugDrawTest, ShapesLiveUntilAnUpdateFindsTheirLifetimeSpent)
{
    struct Case
    {
        float lifetime;
        std::vector<float> steps;  // update lengths, in order
        // Indexed with the position in steps, so both lists need the same length.
        std::vector<bool> visible; // drawn after each update
    };
    const Case cases[] = {
        // Lifetime 0: drawn after the first update, gone after the second.
        {0.0f, {0.1f, 0.1f}, {true, false}},
        // A negative lifetime counts as 0.
        {-5.0f, {0.1f, 0.1f}, {true, false}},
        // Updates of 0 or less change nothing.
        {0.0f, {0.0f, -1.0f, 0.0f, 0.1f, 0.1f}, {true, true, true, true, false}},
        // One second in steps of 0.4: 0.6, 0.2, -0.2 left, then found dead.
        {1.0f, {0.4f, 0.4f, 0.4f, 0.4f}, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        // Every case draws the same rectangle in the same colour, so a leftover from the case
        // before would hide a missing shape.
        m_draw->Clear();
        m_draw->DrawFilledRect(fpRect(8.0f, 8.0f, 16.0f, 16.0f), kRed, c.lifetime);
        EXPECT_TRUE(Shows(Draw(), kRed)) << "before any update";
        for (size_t i = 0; i < c.steps.size(); ++i) {
            // An update judges the time left over from the updates before it. With lifetime 0, the
            // first step of 0.1 leaves the shape at -0.1 but still drawn, and the second finds it
            // spent.
            m_draw->Update(c.steps[i]);
            EXPECT_EQ(Shows(Draw(), kRed), c.visible[i]) << "after update " << i;
        }
    }
}

TEST_F(DebugDrawTest, FilledShapesLandWhereTheyWereAdded)
{
    m_draw->DrawFilledRect(fpRect(8.0f, 4.0f, 16.0f, 8.0f), kRed, 0.0f);
    m_draw->DrawFilledTriangle(fpVector2(40, 40), fpVector2(60, 40), fpVector2(40, 60), kGreen, 0.0f);
    const test::GLTestImage image = Draw();
    EXPECT_EQ(PixelColor(image, 8, 4), kRed);
    // The rectangle covers columns 8 to 23 and rows 4 to 11. Its right and bottom edges, 8 + 16 =
    // 24 and 4 + 8 = 12, are outside.
    EXPECT_EQ(PixelColor(image, 23, 11), kRed);
    EXPECT_EQ(PixelColor(image, 24, 11), 0u);
    EXPECT_EQ(PixelColor(image, 8, 12), 0u);
    // The slanted side runs along x + y = 100: (42, 42) adds up to 84 and is inside, while (58,
    // 58) adds up to 116 and is outside, though within the bounding box.
    EXPECT_EQ(PixelColor(image, 42, 42), kGreen);
    EXPECT_EQ(PixelColor(image, 58, 58), 0u);
}

TEST_F(DebugDrawTest, OutlinesAndCirclesBecomeLines)
{
    m_draw->DrawRectOutline(fpRect(0.0f, 0.0f, 10.0f, 5.0f), kRed, 0.0f);
    // The lines run through the last pixels inside the rectangle, so width 10 ends at x 9 and
    // height 5 at y 4.
    const std::vector<std::array<float, 4>> expected = {{0, 0, 9, 0}, {9, 0, 9, 4}, {9, 4, 0, 4}, {0, 4, 0, 0}};
    EXPECT_EQ(Lines(), expected);

    // Radius and expected number of lines. Radii that are too small, negative or NaN draw nothing,
    // and a huge one stops at 124 lines, so the count cannot grow with the radius without limit.
    const std::pair<float, size_t> circles[] = {
        {1.5f, 0}, {2.0f, 4}, {100.0f, 24}, {std::nanf(""), 0}, {-8.0f, 0}, {1e30f, 124},
    };
    for (const auto& [radius, lines] : circles) {
        SCOPED_TRACE(radius);
        // No update runs in this loop, so without the clear the earlier circles would still be
        // counted.
        m_draw->Clear();
        m_draw->DrawCircle(5.0f, 5.0f, radius, kRed, 0.0f);
        const auto drawn = Lines();
        ASSERT_EQ(drawn.size(), lines);
        if (lines > 0) {
            // A closed loop from (x + r, y) around and back.
            EXPECT_EQ(drawn.front()[0], 5.0f + radius);
            EXPECT_EQ(drawn.front()[1], 5.0f);
            // Compared exactly: the last point has to be the first point itself, not one rounded
            // close to it.
            EXPECT_EQ(drawn.back()[2], 5.0f + radius);
            EXPECT_EQ(drawn.back()[3], 5.0f);
        }
    }
}

TEST_F(DebugDrawTest, CompositeOperationsAddTheirLines)
{
    using Lines2 = std::vector<std::array<float, 4>>;
    // The 1 closes the line, which adds the third segment from (4, 4) back to (0, 0). The 0 in the
    // next call leaves it open.
    m_draw->DrawPolyline({{0, 0}, {4, 0}, {4, 4}}, 1, kRed, 0.0f);
    EXPECT_EQ(Lines(), (Lines2{{0, 0, 4, 0}, {4, 0, 4, 4}, {4, 4, 0, 0}}));

    // Each edge with its left-hand normal, 10 long, from the edge's middle.
    m_draw->Clear();
    // The first edge has its middle at (4, 0), so its normal ends at (4, 10). The second edge has
    // no length, and its normal has to collapse to a point as well instead of turning into NaN.
    m_draw->DrawPolylineWithNormals({{0, 0}, {8, 0}, {8, 0}}, 0, kRed, 0.0f);
    EXPECT_EQ(Lines(), (Lines2{{0, 0, 8, 0}, {4, 0, 4, 10}, {8, 0, 8, 0}, {8, 0, 8, 0}}));

    m_draw->Clear();
    // Two lines for an arrow 8 long: the first ends at x 6 in red, the second at the tip, x 8, in
    // green.
    m_draw->DrawTwoToneArrow(fpVector2(0, 0), fpVector2(1, 0), kRed, kGreen, 8.0f, 0.0f);
    const std::vector<PrimitiveVertex> arrow = Primitives();
    ASSERT_EQ(arrow.size(), 4u);
    EXPECT_EQ(arrow[1].x, 6.0f);
    EXPECT_EQ(arrow[1].color, kRed);
    EXPECT_EQ(arrow[3].x, 8.0f);
    EXPECT_EQ(arrow[3].color, kGreen);

    // 3D paths go through the matrix, row-vector style (translation in 12..14).
    m_draw->Clear();
    Matrix4 move = Matrix4::Identity();
    move.m[12] = 1.0f;
    move.m[13] = 2.0f;
    move.m[14] = 3.0f;
    // Three points make two segments and so four vertices. The first is (0, 0, 0) + (1, 2, 3), the
    // last (2, 0, 0) + (1, 2, 3) = (3, 2, 3).
    m_draw->DrawPath3d({{0, 0, 0}, {1, 1, 1}, {2, 0, 0}}, move, kRed, 0.0f);
    const std::vector<PrimitiveVertex> path = Primitives();
    ASSERT_EQ(path.size(), 4u);
    EXPECT_EQ((std::array<float, 3>{path[0].x, path[0].y, path[0].z}), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ((std::array<float, 3>{path[3].x, path[3].y, path[3].z}), (std::array<float, 3>{3, 2, 3}));
}

TEST_F(DebugDrawTest, GridsDrawTheirVisibleInnerLinesOnly)
{
    struct Case
    {
        fpRect view;
        iVector2 cells;
        std::vector<std::array<float, 4>> lines;
    };
    const Case cases[] = {
        // Left and top edges drawn, right and bottom ones not.
        {{0, 0, 200, 200},
         {4, 2},
         {{0, 0, 0, 100}, {25, 0, 25, 100}, {50, 0, 50, 100}, {75, 0, 75, 100}, {0, 0, 100, 0}, {0, 50, 100, 50}}},
        // A view from x 30: the lines from 50 on, clipped to the view.
        {{30, 60, 200, 200}, {4, 2}, {{50, 60, 50, 100}, {75, 60, 75, 100}}},
        // Nothing of the grid in view.
        {{150, 0, 50, 50}, {4, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.x);
        m_draw->Clear();
        // Set before the grid is added, so the same view holds for adding and for rendering. With
        // 4 x 2 cells the lines are 25 and 50 apart; from x 30, y 60 the verticals at 0 and 25 and
        // the horizontals at 0 and 50 fall outside, which leaves two lines.
        m_draw->SetCamera(c.view);
        m_draw->DrawGrid(fpRect(0.0f, 0.0f, 100.0f, 100.0f), c.cells, kRed, 0.0f);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(DebugDrawTest, BadGridCountsNeitherHangNorOverflow)
{
    const int32_t kMax = std::numeric_limits<int32_t>::max();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Near the largest float (about 3.4e38), so adding two of these overflows to infinity.
    const float kHuge = 3e38f;
    struct Case
    {
        fpRect rect;
        int32_t columns;
        int32_t rows;
        // An upper limit, not an exact count. Returning from the call at all is the other half of
        // the check.
        size_t maxLines;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, 0, 4, 0},       {{0, 0, 100, 100}, -3, 4, 0},
        {{0, 0, 100, 100}, 4, kMax, 4},                               // the rows are too dense to draw: columns only
        {{0, 0, 100, 100}, kMax, kMax, 0}, {{0, 0, 0, 100}, 4, 4, 4}, // no width: no vertical lines
        {{kNaN, 0, 100, 100}, 4, 4, 0},    {{-kHuge, -kHuge, kHuge, kHuge}, 4, 4, 8},
        {{0, 0, kHuge, kHuge}, 1, 1, 2},
    };
    // Shows -1e6 to 1e6 on both axes, so the grids of 100 units are fully in view and a low count
    // is not due to clipping.
    m_draw->SetCamera(fpRect(-1e6f, -1e6f, 2e6f, 2e6f));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        m_draw->Clear();
        // Through the interface the layers below use.
        static_cast<IDebugDraw&>(*m_draw).DrawGrid(c.rect, c.columns, c.rows, kRed, 0.0f);
        EXPECT_LE(Lines().size(), c.maxLines);
    }
}

TEST_F(DebugDrawTest, MessagesShowTheirTextInTheirRectangle)
{
    // Through the interface, with the anchor code the engine passes (8, nw).
    static_cast<IDebugDraw&>(*m_draw).DrawMessage("Hi", fpRect(20.0f, 30.0f, 40.0f, 30.0f), 8, kGreen, 0.0f);
    const test::GLTestImage image = Draw();
    const auto rows = RowsOf(image, kGreen);
    ASSERT_GE(rows.first, 30);
    EXPECT_LE(rows.second, 30 + test::TestFont::kLineHeight);
    for (int y = 0; y < kSize; ++y) {
        // The rectangle starts at x 20. Column 19 is left out as one pixel of slack.
        for (int x = 0; x < 19; ++x) {
            ASSERT_NE(PixelColor(image, x, y), kGreen) << x << "," << y;
        }
    }
    // A message with lifetime 0 goes the way of the shapes: still there after one update, gone
    // after the second.
    m_draw->Update(0.1f);
    m_draw->Update(0.1f);
    EXPECT_FALSE(Shows(Draw(), kGreen));
}

TEST_F(DebugDrawTest, LogLinesStackAndMoveUpWhenOneExpires)
{
    const fpRect box(2.0f, 2.0f, 60.0f, 60.0f);
    // Both lines have the same id and box, so they share one stack. The first has a short life,
    // and the second outlasts the test.
    m_draw->Log("AB", 1, box, kRed, 0.15f);
    m_draw->Log("CD", 1, box, kGreen, 10.0f);
    // Not laid out before the first update.
    EXPECT_FALSE(Shows(Draw(), kGreen));

    m_draw->Update(0.1f);
    const test::GLTestImage stacked = Draw();
    const auto first = RowsOf(stacked, kRed);
    const auto second = RowsOf(stacked, kGreen);
    ASSERT_GE(first.first, 2);
    // The second line has to start below the last row of the first, so the two do not overlap.
    EXPECT_GT(second.first, first.second);

    m_draw->Update(0.1f); // 0.05 left
    m_draw->Update(0.1f); // spent
    m_draw->Update(0.1f); // found dead: the later line moves up
    const test::GLTestImage moved = Draw();
    EXPECT_FALSE(Shows(moved, kRed));
    // Different letters can be compared by their top row because every glyph is a solid block.
    EXPECT_EQ(RowsOf(moved, kGreen).first, first.first);
}

TEST_F(DebugDrawTest, LogLinesFadeAndClearLogHidesThemAtOnce)
{
    const fpRect box(2.0f, 2.0f, 60.0f, 60.0f);
    // A negative lifetime is never drawn; lifetime 0 is drawn at full colour for one update.
    m_draw->Log("X", 2, box, kRed, -1.0f);
    m_draw->Log("Y", 2, box, kGreen, 0.0f);
    m_draw->Update(0.1f);
    test::GLTestImage image = Draw();
    EXPECT_FALSE(Shows(image, kRed));
    EXPECT_TRUE(Shows(image, kGreen));
    m_draw->Update(0.1f);
    EXPECT_FALSE(Shows(Draw(), kGreen));

    // Over the last tenth of its life a line fades: at 95 % it shows a quarter.
    const uint32_t color = 0xFF2864C8u; // (200, 100, 40, 255)
    m_draw->Log("Z", 3, box, color, 10.0f);
    // 19 updates of 0.5 s make 9.5 s of 10, halfway through the fade. All four channels drop to a
    // quarter there: (200, 100, 40, 255) becomes about (50, 25, 10, 63), with 1 allowed for
    // rounding.
    for (int i = 0; i < 19; ++i) {
        m_draw->Update(0.5f);
    }
    image = Draw();
    bool found = false;
    for (int y = 0; y < kSize && !found; ++y) {
        for (int x = 0; x < kSize && !found; ++x) {
            const uint8_t* p = image.At(x, y);
            // Any covered pixel will do, as the glyph is one solid block. Both loops stop at the
            // first.
            if (p[3] != 0) {
                found = true;
                EXPECT_NEAR(p[0], 50, 1);
                EXPECT_NEAR(p[1], 25, 1);
                EXPECT_NEAR(p[2], 10, 1);
                EXPECT_NEAR(p[3], 63, 1);
            }
        }
    }
    // Without this the test would pass if the line were not drawn at all.
    EXPECT_TRUE(found);

    m_draw->Log("W", 4, box, kRed, 5.0f);
    m_draw->Update(0.1f);
    // Remembers where the first line of the box starts, to compare with the line added after the
    // clearing.
    const int top = RowsOf(Draw(), kRed).first;
    m_draw->Log("V", 4, box, kRed, 5.0f);
    m_draw->Update(0.1f);
    // Both lines have most of their 5 s left, so only the clearing can hide them, and the check
    // below comes before any further update.
    m_draw->ClearLog(4);
    EXPECT_FALSE(Shows(Draw(), kRed));
    m_draw->Update(0.1f);
    m_draw->Update(0.1f);
    // Both old lines are gone: a new one takes the top of the box.
    m_draw->Log("U", 4, box, kGreen, 5.0f);
    m_draw->Update(0.1f);
    // If the cleared lines still held their places, the new one would start further down.
    EXPECT_EQ(RowsOf(Draw(), kGreen).first, top);
}

TEST_F(DebugDrawTest, PerViewObjectsAreTheCurrentDebugDrawing)
{
    // The fixture builds its DebugDraw directly and not through CreateAll, so no view exists yet.
    // GetCurrent throws in that case, while GetCurrentDebugDraw returns null, as the end of the
    // test shows.
    EXPECT_FALSE(DebugDraw::HasViews());
    EXPECT_THROW(DebugDraw::GetCurrent(), AssertReleaseError);

    DebugDraw::CreateAll(nullptr, m_font.get());
    EXPECT_TRUE(DebugDraw::HasViews());
    EXPECT_TRUE(DebugDraw::Exists());
    DebugDraw& view = DebugDraw::Get(0);
    EXPECT_EQ(&DebugDraw::GetCurrent(), &view);
    EXPECT_EQ(GetCurrentDebugDraw(), &view);
    // SetUp set the screen count to 1, so index 0 is the only view.
    EXPECT_THROW(DebugDraw::Get(1), AssertReleaseError);

    // Code below the UI layer draws through the interface.
    GetCurrentDebugDraw()->DrawFilledRect(fpRect(10.0f, 10.0f, 5.0f, 5.0f), kRed, 0.0f);
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    DebugDraw::RenderView(m_context);
    test::GLTestImage image = test::ReadFramebuffer(0, 0, kSize, kSize);
    EXPECT_EQ(PixelColor(image, 12, 12), kRed);
    EXPECT_EQ(GetCurrentDebugDraw(), &view);

    DebugDraw::UpdateAll(0.1f);
    DebugDraw::UpdateAll(0.1f);
    // Cleared again so that the red of the first render cannot be mistaken for a shape that is
    // still alive.
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    DebugDraw::RenderView(m_context);
    EXPECT_FALSE(Shows(test::ReadFramebuffer(0, 0, kSize, kSize), kRed));

    // Called here, ahead of TearDown, so that the state without views can be checked.
    DebugDraw::DestroyAll();
    EXPECT_FALSE(DebugDraw::HasViews());
    EXPECT_EQ(GetCurrentDebugDraw(), nullptr);
}

} // namespace
} // namespace zov
