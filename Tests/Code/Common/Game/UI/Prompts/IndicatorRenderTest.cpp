/*
 * Draws a bar of prompts and two free rows with GL, reads the pixels back and checks a few of them
 * by colour. The fixture brings up GL, the prompt environment and the target in that order, and
 * the test stops there if GL is not to be had. Every prompt is told its input device before it is
 * updated and drawn, since the device decides between pad buttons and key frames.
 */
#include "FrameTime.h"
#include "GLTestImage.h"
#include "Indicator.h"
#include "IndicatorBar.h"
#include "MenuItemDesc.h"
#include "PromptTestEnvironment.h"
#include "QuadTargetTest.h"
#include "RenderContext.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;

// Prompts drawn with GL at one virtual unit per pixel: a bar along the bottom
// and two free rows, one from the pad's glyph set and one of key frames.
class IndicatorRenderTest : public test::QuadTargetTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // The base set-up reports a skip or failure without throwing, so the rest has to be left
        // out by hand. GoogleTest still calls TearDown then, where resetting the null
        // m_environment does nothing.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        m_environment = std::make_unique<test::PromptTestEnvironment>(
            "IndicatorRenderTest", test::PromptTestEnvironment::Bindings{{"activate", "Key.E"},
                                                                         {"activate", "Gamepad.A"},
                                                                         {"menu_info", "Key.I"},
                                                                         {"menu_info", "Gamepad.Y"},
                                                                         {"menu_accept", "Key.Return"},
                                                                         {"menu_cancel", "Key.Escape"}});
        OpenQuadTarget(kWidth, kHeight);
    }

    void TearDown() override
    {
        // The environment goes first, the reverse of SetUp, so that it is destroyed while what the
        // base set up still stands.
        m_environment.reset();
        QuadTargetTest::TearDown();
    }

    std::unique_ptr<test::PromptTestEnvironment> m_environment;
};

TEST_F(IndicatorRenderTest, BarAndRowsDrawTheirGlyphs)
{
    MenuItemDesc desc;
    MenuItemDesc::Parse("indicatorbar_bot", desc);
    IndicatorBar bar(m_environment->Components(), nullptr, desc, SpriteRef());
    bar.SetPosition(fpRect(20.0f, 130.0f, 600.0f, 60.0f));
    IndicatorBarEntry accept("menu_accept", "", {}, 0);
    accept.labelText = "Accept";
    IndicatorBarEntry info("menu_info", "", {}, 0);
    info.labelText = "Details";
    bar.SetEntries(IndicatorBar::MakeCancelEntry({}), accept, info);

    // Both rows ask for the same actions; only the device passed to OnInputEvent below makes one
    // show pad buttons and the other keys.
    Indicator pad(m_environment->Components(), "activate + menu_info", "Use", 3, 0);
    Indicator keys(m_environment->Components(), "activate + menu_info", "Look", 3, 0);
    UserInput padInput;
    padInput.SetDeviceType(InputDeviceGamepadGeneric);
    pad.OnInputEvent(padInput);
    pad.SetPosition(fpVector2(200.0f, 40.0f));
    UserInput keyInput;
    keyInput.SetDeviceType(InputDeviceMouseAndKeyboard);
    keys.OnInputEvent(keyInput);
    keys.SetPosition(fpVector2(200.0f, 90.0f));
    // Three steps at times 0, 1/60 and 2/60. The bar takes input in every step, while the two rows
    // had theirs once above.
    for (int i = 0; i < 3; ++i) {
        keyInput.GetPointerState().Update(keyInput);
        bar.HandleInput(keyInput);
        bar.Update(FrameTime{1.0f / 60.0f, i / 60.0, false});
        pad.Update(1.0f / 60.0f);
        keys.Update(1.0f / 60.0f);
    }

    // The last pixel check expects alpha 0 where nothing was drawn, so the target is cleared
    // before the first quad.
    RenderTarget::Clear(true, 0, false, 0, 1.0f);
    RenderContext context;
    context.quads = m_batch.get();
    m_batch->Begin(kBlendAlpha, nullptr, Matrix4::Identity());
    bar.Render(context);
    pad.RenderWithText(context);
    keys.RenderWithText(context);
    m_batch->Flush();
    const test::GLTestImage image = test::ReadFramebuffer(0, 0, kWidth, kHeight);

    // The pad's "A" is green, its "Y" yellow; the bar's background dark blue.
    const fpRect padBounds = pad.GetBounds();
    // Six pixels in from the row's edge at half its height lands on the button. The bytes run red,
    // green, blue, alpha.
    const uint8_t* a = image.At(static_cast<int>(padBounds.x + 6), static_cast<int>(padBounds.y + padBounds.h / 2));
    EXPECT_GT(a[1], a[0] + 40) << "green button at the row's start";
    const uint8_t* y =
        image.At(static_cast<int>(padBounds.x + padBounds.w - 6), static_cast<int>(padBounds.y + padBounds.h / 2));
    EXPECT_GT(y[0], y[2] + 80) << "yellow button at the row's end";
    // This point lies 5 units below the bar's top edge at 130 and inside its span from 20 to 620.
    // The high alpha tells a drawn background from the cleared target.
    const uint8_t* backdrop = image.At(300, 135);
    EXPECT_LT(backdrop[0], 40);
    EXPECT_GT(backdrop[3], 150);
    // The key frames are light at their rims.
    const fpRect keyBounds = keys.GetBounds();
    const uint8_t* rim = image.At(static_cast<int>(keyBounds.x + keyBounds.w / 4), static_cast<int>(keyBounds.y + 1));
    EXPECT_GT(rim[0], 120);
    // Nothing above the rows.
    EXPECT_EQ(image.At(5, 5)[3], 0);
    if (HasFailure()) {
        test::WriteTga(test::FailureImagePath("indicator_prompts"), image);
    }
}

} // namespace
} // namespace zov
