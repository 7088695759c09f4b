/*
 * Feeds the performance overlay known counts and rates, makes it rebuild its texts with one long
 * step, and compares the markup or the colours that reach a recording batch. Samples gather
 * between two Refresh calls, and Refresh turns them into text and starts new sums. Render plays
 * two parts: it counts a frame and draws the texts built by the last Refresh. The overlay's state
 * is static, so the fixture initialises it before each test and shuts it down afterwards.
 */
#include "PerfOverlay.h"

#include "FrameTime.h"
#include "NullTextureBatch.h"
#include "MenuTestFonts.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zov {
namespace {

// Keeps the colour of every glyph the overlay draws.
class PerfOverlayRecordingBatch : public NullTextureBatch
{
public:
    PerfOverlayRecordingBatch() : NullTextureBatch(2047) {}

    void DrawTransformed(const Texture& texture, const Matrix4& transform, const fpRect& source, const uint32_t& color,
                         const uint32_t& secondColor, const fpVector2& pivot, uint32_t flags) override
    {
        // A set is enough, because the tests ask whether a colour occurs and not how often or in
        // what order.
        colors.insert(color);
        NullTextureBatch::DrawTransformed(texture, transform, source, color, secondColor, pivot, flags);
    }

    std::set<uint32_t> colors;
};

// Red is in the lowest byte and alpha in the highest, so 0xFF0000C0 is opaque with red 0xC0 and no
// green or blue.
constexpr uint32_t kOverlayGrey = 0xFFA0A0A0u;
constexpr uint32_t kOverlayRed = 0xFF0000C0u;

class PerfOverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
        layout.SetVirtualSize(fpVector2(1920, 1080), 1, 1.0f);
        PerfOverlay::Init(m_fonts.Components());
        PerfOverlay::SetVisible(true);
    }

    void TearDown() override { PerfOverlay::Shutdown(); }

    // One fixed step long enough that the texts are rebuilt.
    static void Refresh()
    {
        FrameTime time;
        time.m_step = 0.5f;
        PerfOverlay::Update(time);
    }

    // The placeholder keeps a missing line apart from one that exists but is empty, which is what
    // a hidden overlay has.
    static std::string Line(size_t index)
    {
        const std::vector<std::string> lines = PerfOverlay::GetLineTexts();
        return index < lines.size() ? lines[index] : std::string("<no line>");
    }

    // Each call replaces the shared batch, so colours and counts seen through an earlier result
    // change with the next Render.
    PerfOverlayRecordingBatch& Render()
    {
        m_batch = PerfOverlayRecordingBatch();
        RenderContext context;
        context.quads = &m_batch;
        PerfOverlay::Render(context);
        return m_batch;
    }

    test::MenuTestFonts m_fonts;
    PerfOverlayRecordingBatch m_batch;
};

TEST_F(PerfOverlayTest, DrawCallsAndTrianglesTakeTheTrafficLightColours)
{
    // Indices 0, 1 and 2 are grey, yellow and red. A limit belongs to the lower colour: 750 calls
    // are still grey and 751 yellow, 1000 still yellow and 1001 red. The triangle limits are a
    // thousand times higher.
    const char* const markup[] = {"0.6,0.6,0.6,1", "0.6,0.6,0,1", "0.75,0,0,1"};
    const struct
    {
        int drawCalls;
        int drawColor;
        int triangles;
        int triangleColor;
    } cases[] = {{750, 0, 750000, 0}, {751, 1, 750001, 1}, {1000, 1, 1000000, 1}, {1001, 2, 1000001, 2}};
    for (const auto& c : cases) {
        // No frame is rendered in this test, so the sums appear undivided. The second case shows
        // 751 and not 750 + 751, so Refresh must have cleared the sums.
        PerfOverlay::AddDrawCalls(c.drawCalls);
        PerfOverlay::AddTriangles(c.triangles);
        Refresh();
        EXPECT_EQ(Line(1), std::string("{color ") + markup[0] + "}dc/tris: {color " + markup[c.drawColor] + "}" +
                               std::to_string(c.drawCalls) + " {color " + markup[0] + "}/ {color " +
                               markup[c.triangleColor] + "}" + std::to_string(c.triangles));
    }
}

TEST_F(PerfOverlayTest, SumsAreAveragedOverTheFramesRendered)
{
    // Frames count even while the overlay is hidden: the two renders make the divisor 2, giving
    // 1502 / 2 = 751 and 9 / 2 = 4.
    PerfOverlay::SetVisible(false);
    Render();
    Render();
    PerfOverlay::SetVisible(true);
    PerfOverlay::AddDrawCalls(1502);
    PerfOverlay::AddTriangles(9);
    Refresh();
    // The brace closes the colour markup and the space ends the number, so a longer number
    // containing 751 does not match.
    EXPECT_NE(Line(1).find("}751 "), std::string::npos) << Line(1);
    EXPECT_NE(Line(1).find("}4"), std::string::npos) << "integer division: " << Line(1);
}

TEST_F(PerfOverlayTest, StepRatesAreClampedAndInfinityIsIgnored)
{
    // A NaN taken into a sum would make the whole average NaN. The expected 1000.0 needs it left
    // out and 5000 capped at 1000.
    PerfOverlay::AddStepRate(std::numeric_limits<float>::infinity());
    PerfOverlay::AddStepRate(std::numeric_limits<float>::quiet_NaN());
    PerfOverlay::AddStepRate(5000.0f);
    Refresh();
    const std::string fps = Line(0);
    EXPECT_EQ(fps.substr(fps.find('(')), "(1000.0)") << fps;
}

TEST_F(PerfOverlayTest, CountersShowTheirAverageAtTheirPrecisionInNameOrder)
{
    // Both samples go into one counter, (1 + 2) / 2 = 1.50. The names are set as path, ai, wide,
    // neg and must come out sorted.
    PerfOverlay::SetCounter("path", 2, 1.0f);
    PerfOverlay::SetCounter("path", 2, 2.0f);
    PerfOverlay::SetCounter("ai", 0, 7.4f);
    // Out-of-range precisions are clamped instead of building a bad format.
    PerfOverlay::SetCounter("wide", 40, 0.5f);
    // Precision -3 acts as 0, so 2.25 prints as 2, and the 40 above acts as 9, giving nine
    // decimals.
    PerfOverlay::SetCounter("neg", -3, 2.25f);
    Refresh();
    const std::vector<std::string> expected = {"ai: 7", "neg: 2", "path: 1.50", "wide: 0.500000000"};
    const std::vector<std::string> lines = PerfOverlay::GetLineTexts();
    // The counters follow two fixed lines, the frame rate and the draw counts. Checking the size
    // first keeps begin() + 2 inside the vector.
    ASSERT_EQ(lines.size(), 2 + expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
}

TEST_F(PerfOverlayTest, FpsLineIsGreyWithoutRendersAndRedBelowFiftyFrames)
{
    Refresh();
    PerfOverlayRecordingBatch& first = Render();
    EXPECT_EQ(first.GetPassCount(), 1u);
    EXPECT_EQ(first.GetFlushCount(), 1u);
    EXPECT_TRUE(first.colors.count(kOverlayGrey)) << "no render sampled: colour 0";
    EXPECT_FALSE(first.colors.count(kOverlayRed));

    // Frames 30 ms apart are below 50 per second.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The second render yields an interval of at least 30 ms, so at most about 33 frames per
    // second. Refresh has to follow to put that sample into the text, and the last Render then
    // draws it.
    Render();
    Refresh();
    EXPECT_TRUE(Render().colors.count(kOverlayRed));
}

TEST_F(PerfOverlayTest, HiddenOverlaySamplesButDrawsNothing)
{
    PerfOverlay::SetVisible(false);
    Refresh();
    EXPECT_EQ(Render().GetPassCount(), 0u);
    EXPECT_EQ(Line(0), "") << "no texts are built while hidden";
}

} // namespace
} // namespace zov
