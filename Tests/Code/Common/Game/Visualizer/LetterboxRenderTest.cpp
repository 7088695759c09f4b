// The letterbox bars drawn with the GL back end into a small target, measured in rows
// of black pixels.

#include "Letterbox.h"

#include "Camera.h"
#include "FrameTime.h"
#include "Matrix4.h"
#include "PrimitiveBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "SettingsHandler.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "Variant.h"

#include "GLTestImage.h"
#include "QuadTargetTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zov {
namespace {

// A tenth of the 1920 x 1080 virtual screen. With an aspect of 3.2 the full bars are
// (1080 - 1920 / 3.2) / 2 = 240 units, 24 rows.
constexpr int kLetterboxTargetW = 192;
constexpr int kLetterboxTargetH = 108;
constexpr float kLetterboxFullRows = 24.0f;

class LetterboxRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        QuadTargetTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        test::TempBundle::MountFolder(test::SourceDir() / "Resources", test::FreshTempDir("letterbox-user"));
        m_settings = &SettingsHandler::CreateInstance();
        Declare("Visualizer.LetterBoxingAspectRatio", 3.2f);
        Declare("Visualizer.LetterBoxingAspectRatioThick", 4.0f);
        Declare("Visualizer.LetterBoxingEaseTime", 1.0f);
        Declare("Screen.SafeAreaScale", 0.0f);

        SetScreenCount(1);
        ScreenLayout& layout = GetMutableScreenLayout(0);
        layout.SetTarget(iVector2(kLetterboxTargetW, kLetterboxTargetH), iRect(0, 0, kLetterboxTargetW, kLetterboxTargetH));
        layout.SetVirtualSize(fpVector2(1920.0f, 1080.0f), 1, 1.0f);
        OpenQuadTarget(kLetterboxTargetW, kLetterboxTargetH);
        m_primitives = std::make_unique<PrimitiveBatch>();
        m_primitives->SetScreenCamera(layout);
    }

    void TearDown() override
    {
        if (HasFailure()) {
            for (const auto& [name, image] : m_frames) {
                test::WriteTga(test::FailureImagePath(name), image);
            }
        }
        m_primitives.reset();
        QuadTargetTest::TearDown();
        if (m_settings != nullptr) {
            SettingsHandler::DestroyInstance();
        }
    }

    void Declare(const char* key, float value) { m_settings->Register(key, "", Variant(Variant::Value(value)), 0, 0); }

    static void Run(Letterbox& letterbox, int mode, float seconds)
    {
        letterbox.SetMode(mode);
        for (float t = 0.0f; t < seconds; t += 0.125f) {
            letterbox.Update(FrameTime{.m_step = 0.125f});
        }
    }

    // A frame on white; kept to be written next to the build should the test fail.
    test::GLTestImage Draw(const Letterbox& letterbox, const char* name)
    {
        m_target->Bind(true);
        RenderTarget::Clear(true, 0xFFFFFFFFu, false, 0, 1.0f);
        RenderContext context;
        context.primitives = m_primitives.get();
        letterbox.Render(context);
        const test::GLTestImage image = test::ReadFramebuffer(0, 0, kLetterboxTargetW, kLetterboxTargetH);
        m_frames.emplace_back(name, image);
        return image;
    }

    // Black rows from the top and from the bottom in the middle column; every row must
    // be black or white across the whole width.
    static std::pair<int, int> BarRows(const test::GLTestImage& image)
    {
        int top = 0;
        int bottom = 0;
        for (int y = 0; y < image.height; ++y) {
            const bool black = image.At(image.width / 2, y)[0] < 128;
            for (int x = 0; x < image.width; ++x) {
                EXPECT_EQ(image.At(x, y)[0] < 128, black) << "row " << y << " is not one bar across";
            }
            if (black) {
                (y < image.height / 2 ? top : bottom) += 1;
            }
        }
        return {top, bottom};
    }

    SettingsHandler* m_settings = nullptr;
    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::vector<std::pair<std::string, test::GLTestImage>> m_frames;
};

TEST_F(LetterboxRenderTest, BarsEaseInAndShrinkBackFromWhereTheyWere)
{
    Letterbox letterbox;
    Run(letterbox, 1, 0.5f);
    // 1 - (1 - 0.5)^2: three quarters of the full height after half the ease time.
    auto [top, bottom] = BarRows(Draw(letterbox, "letterbox_half_in"));
    EXPECT_EQ(top, static_cast<int>(kLetterboxFullRows * 0.75f));
    EXPECT_EQ(bottom, top);

    // Switched off halfway: a shown time of 0.375 is left after 1/8 s, 1 - 0.625^2 of
    // the full height, less than before and far from none.
    Run(letterbox, 0, 0.125f);
    std::tie(top, bottom) = BarRows(Draw(letterbox, "letterbox_shrinking"));
    const float expected = kLetterboxFullRows * (1.0f - 0.625f * 0.625f);
    EXPECT_NEAR(top, expected, 1.0f);
    EXPECT_NEAR(bottom, expected, 1.0f);

    // Gone after the time they took to come.
    Run(letterbox, 0, 0.375f);
    std::tie(top, bottom) = BarRows(Draw(letterbox, "letterbox_gone"));
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 0);

    Run(letterbox, 1, 1.0f);
    std::tie(top, bottom) = BarRows(Draw(letterbox, "letterbox_full"));
    EXPECT_EQ(top, static_cast<int>(kLetterboxFullRows));
    EXPECT_EQ(bottom, static_cast<int>(kLetterboxFullRows));
}

// A negative aspect would have covered the screen, one of 0 sized the bars from an
// infinity: neither names a frame, so neither draws.
TEST_F(LetterboxRenderTest, AnAspectOfZeroOrLessDrawsNoBars)
{
    for (const float aspect : {0.0f, -3.2f}) {
        SCOPED_TRACE(aspect);
        m_settings->SetValue("Visualizer.LetterBoxingAspectRatio", Variant::Value(aspect));
        Letterbox letterbox;
        Run(letterbox, 1, 1.0f);
        const auto [top, bottom] = BarRows(Draw(letterbox, "letterbox_non_positive_aspect"));
        EXPECT_EQ(top, 0);
        EXPECT_EQ(bottom, 0);
    }
}

} // namespace
} // namespace zov
