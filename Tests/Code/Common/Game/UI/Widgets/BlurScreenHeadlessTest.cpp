// The blurred backdrop without a window: its targets and blur come from the
// null light overlay device, so a run without GL still captures, blurs and
// darkens through the batches it is given.
#include "BlurScreen.h"

#include "DebugToggles.h"
#include "ILightOverlayDevice.h"
#include "IRenderTarget.h"
#include "NullLightOverlayDevice.h"
#include "NullPrimitiveBatch.h"
#include "NullTextureBatch.h"
#include "PackedColor.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

// The overlay device, the "disableBlur" toggle and the screen table are shared by the whole
// process, so the fixture puts them back after the test rather than leaving them to the next one.
class BlurScreenHeadless : public testing::Test
{
protected:
    // Runs after a failed ASSERT as well, so a case loop that stops halfway still leaves no
    // device, blur switched on and one screen.
    void TearDown() override
    {
        SetLightOverlayDevice(nullptr);
        *&DeclareDebugToggle("disableBlur") = false;
        SetScreenCount(1);
    }

    // Every screen gets the same pixel size. The virtual size stays 128 x 64 whatever the pixels
    // are, so a window of height 0 still has a virtual area to darken.
    void OpenWindow(int width, int height, unsigned screens)
    {
        SetScreenCount(screens);
        for (unsigned i = 0; i < screens; ++i) {
            ScreenLayout& layout = GetMutableScreenLayout(i);
            layout.SetTarget(iVector2(width, height), iRect{0, 0, width, height});
            layout.SetVirtualSize(fpVector2(128.0f, 64.0f), 4, 1.0f);
        }
    }
};

TEST_F(BlurScreenHeadless, CapturesBlursAndDarkensOnTheNullDevice)
{
    struct Case
    {
        const char* name;
        iVector2 window;
        int screen;
        bool disableBlur;
        bool begin;
        iVector2 sceneSize;  // (0, 0): no targets made
        iVector2 blurSize;
        size_t quadsDrawn;   // downsample, four blur passes, the final picture
        int screenBinds;     // the window bound again after the blur
        size_t darkenings;
        // Alpha of the black laid over the picture: 180 over a blurred scene, 220 where the blur
        // is left out. It is compared only when darkenings is above 0.
        uint32_t darkness;
    };
    // For the odd window, 1281 x 721 is rounded up to the even 1282 x 722, and half of that is 641
    // x 361. Its quads are 1 downsample + 4 blur passes + 1 final picture = 6.
    const Case cases[] = {
        {"odd window", {1281, 721}, 0, false, true, {1282, 722}, {641, 361}, 6, 1, 1, 180},
        {"second screen", {128, 64}, 1, false, true, {0, 0}, {0, 0}, 0, 0, 0, 0},
        {"blur switched off", {128, 64}, 0, true, true, {0, 0}, {0, 0}, 0, 0, 1, 220},
        {"window without height", {128, 0}, 0, false, true, {0, 0}, {0, 0}, 0, 0, 1, 220},
        {"end without begin", {128, 64}, 0, false, false, {0, 0}, {0, 0}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device and new batches for each case, so the counts below start from zero.
        const auto device = std::make_shared<NullLightOverlayDevice>();
        SetLightOverlayDevice(device);
        NullTextureBatch quads(64);
        NullPrimitiveBatch primitives;
        RenderContext context;
        context.quads = &quads;
        context.primitives = &primitives;
        context.screenIndex = c.screen;
        *&DeclareDebugToggle("disableBlur") = c.disableBlur;
        // Screen 1 exists only when the table holds two screens.
        OpenWindow(c.window.x, c.window.y, c.screen == 0 ? 1 : 2);

        BlurScreen blur;
        if (c.begin) {
            blur.Begin(context);
        }
        blur.End(context, false);

        EXPECT_FALSE(blur.IsActive());
        if (c.sceneSize.x == 0) {
            EXPECT_EQ(blur.GetSceneTarget(), nullptr);
        } else {
            // Has to be fatal, since the next lines read through the target pointers.
            ASSERT_NE(blur.GetSceneTarget(), nullptr);
            EXPECT_EQ(blur.GetSceneTarget()->GetSize(), c.sceneSize);
            EXPECT_EQ(blur.GetBlurTargetA()->GetSize(), c.blurSize);
            EXPECT_EQ(blur.GetBlurTargetB()->GetSize(), c.blurSize);
        }
        EXPECT_EQ(quads.GetFlushedQuadCount(), c.quadsDrawn);
        EXPECT_EQ(device->GetScreenBindCount(), c.screenBinds);
        EXPECT_EQ(primitives.GetShapeCount(NullPrimitiveBatch::kTriangles), c.darkenings);
        if (c.darkenings > 0) {
            EXPECT_EQ(primitives.GetLastColor(), PackColor(0, 0, 0, c.darkness));
        }
    }
}

} // namespace
} // namespace zov
