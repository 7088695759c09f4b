/*
 * Checks the height, easing and choice of size of the letterbox bars by arithmetic, without a
 * graphics device. The fixture registers the settings and lays out one 1920 x 1080 screen; Run
 * switches the mode and advances time, then GetBarHeight or Bars reads the result. Mode 0 takes
 * the bars away, 1 brings them in at the normal aspect and 2 at the thick one. The settings
 * handler and the screen table are global, so SetUp puts both in a known state before each test.
 */
#include "Letterbox.h"

#include "FrameTime.h"
#include "NullPrimitiveBatch.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zov {
namespace {

// Keeps the rectangles a pass fills.
class LetterboxBarBatch : public NullPrimitiveBatch
{
public:
    void AddFilledRect(const fpRect& rect, uint32_t color) override
    {
        NullPrimitiveBatch::AddFilledRect(rect, color);
        bars.push_back(rect);
    }

    std::vector<fpRect> bars;
};

class LetterboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings = &SettingsHandler::CreateInstance();
        Declare("Visualizer.LetterBoxingAspectRatio", 2.35f);
        Declare("Visualizer.LetterBoxingAspectRatioThick", 2.7f);
        Declare("Visualizer.LetterBoxingEaseTime", 1.0f);
        // A safe area of 0 leaves the aspect alone to decide the height; the one test that needs a
        // margin sets its own.
        Declare("Screen.SafeAreaScale", 0.0f);
        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(1920, 1080), iRect(0, 0, 1920, 1080));
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
    }

    void TearDown() override { SettingsHandler::DestroyInstance(); }

    void Declare(const char* key, float value) { m_settings->Register(key, "", Variant(Variant::Value(value)), 0, 0); }

    // Calls on the same letterbox carry on from the time already shown, so a test can turn the
    // bars round halfway.
    static void Run(Letterbox& letterbox, int mode, float seconds)
    {
        letterbox.SetMode(mode);
        // Steps of 1/8 s add up exactly.
        for (float t = 0.0f; t < seconds; t += 0.125f) {
            letterbox.Update(FrameTime{.m_step = 0.125f});
        }
    }

    std::vector<fpRect> Bars(const Letterbox& letterbox)
    {
        // The batch lives only for this call, so the rectangles are returned by value.
        LetterboxBarBatch batch;
        RenderContext context;
        context.primitives = &batch;
        letterbox.Render(context);
        return batch.bars;
    }

    static const ScreenLayout& Screen() { return GetMutableScreenLayout(0); }

    SettingsHandler* m_settings = nullptr;
};

TEST_F(LetterboxTest, BarsAreSizedForTheAspectInWholeUnitsAndEaseIn)
{
    Letterbox letterbox;
    Run(letterbox, 1, 1.0f);
    // (1080 - 1920 / 2.35) / 2 = 131.49, taken to 131.
    EXPECT_EQ(letterbox.GetBarHeight(Screen()), 131.0f);
    const std::vector<fpRect> bars = Bars(letterbox);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], (fpRect{0.0f, 0.0f, 1920.0f, 131.0f}));
    EXPECT_EQ(bars[1], (fpRect{0.0f, 1080.0f - 131.0f, 1920.0f, 131.0f}));

    Letterbox halfway;
    Run(halfway, 1, 0.5f);
    // The whole height is rounded first and eased afterwards: 131 x (1 - 0.5 x 0.5) = 98.25, which
    // is not a whole number.
    EXPECT_FLOAT_EQ(halfway.GetBarHeight(Screen()), 131.0f * 0.75f);
}

TEST_F(LetterboxTest, TheSizeChosenOnTheWayInStaysUntilTheBarsHaveGone)
{
    Letterbox letterbox;
    Run(letterbox, 1, 1.0f);
    Run(letterbox, 2, 1.0f);
    EXPECT_FLOAT_EQ(letterbox.GetCurrentAspect(), 2.35f) << "fully shown: thick waits";

    // The shown time stops at the ease time of 1 however long the mode was on, so half a second
    // off leaves 0.5, and a quarter second on again gives the 0.75 expected below.
    Run(letterbox, 0, 0.5f);
    Run(letterbox, 2, 0.25f);
    EXPECT_FLOAT_EQ(letterbox.GetCurrentAspect(), 2.7f) << "on the way in again the thick size is taken";
    EXPECT_FLOAT_EQ(letterbox.GetShownTime(), 0.75f);

    // Two seconds is more than the 0.75 left, so this also checks that the shown time stops at 0.
    Run(letterbox, 0, 2.0f);
    EXPECT_EQ(letterbox.GetShownTime(), 0.0f);
    EXPECT_TRUE(Bars(letterbox).empty());
}

TEST_F(LetterboxTest, TheSafeAreaWidensTheBars)
{
    m_settings->SetValue("Screen.SafeAreaScale", Variant::Value(0.1f));
    Letterbox letterbox;
    Run(letterbox, 1, 1.0f);
    // (1080 - 817.02 + 0.1 x 1080) / 2 = 185.49, taken to 185.
    EXPECT_EQ(letterbox.GetBarHeight(Screen()), 185.0f);
}

// An aspect of 0 used to size the bars from an infinity; none, or a negative one, names
// no frame, so nothing is drawn however long the mode is on.
TEST_F(LetterboxTest, ANonPositiveAspectDrawsNoBars)
{
    for (const float aspect : {0.0f, -2.35f}) {
        SCOPED_TRACE(aspect);
        m_settings->SetValue("Visualizer.LetterBoxingAspectRatio", Variant::Value(aspect));
        // A new letterbox for each aspect starts with no shown time and no size carried over from
        // the case before.
        Letterbox letterbox;
        Run(letterbox, 1, 1.0f);
        EXPECT_EQ(letterbox.GetBarHeight(Screen()), 0.0f);
        EXPECT_TRUE(Bars(letterbox).empty());
    }
}

TEST_F(LetterboxTest, WithoutDeclaredSettingsNoBarsAppear)
{
    // Replaces the handler SetUp filled with an empty one. m_settings has to follow it, as the old
    // instance is gone, and TearDown then destroys the new one.
    SettingsHandler::DestroyInstance();
    m_settings = &SettingsHandler::CreateInstance();
    Letterbox letterbox;
    Run(letterbox, 2, 1.0f);
    EXPECT_EQ(letterbox.GetShownTime(), 0.0f) << "an ease time of 0 is reached at once";
    EXPECT_TRUE(Bars(letterbox).empty());
}

} // namespace
} // namespace zov
