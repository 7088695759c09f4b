// The blurred backdrop drawn through the real batches: a sharp scene into a
// window-sized target, blurred and darkened. The "window" is an offscreen target
// made the screen's framebuffer, so its pixels can be read back. On a failure
// the picture is written next to the build.
#include "BlurScreen.h"

#include "BlendMode.h"
#include "DebugToggles.h"
#include "Camera.h"
#include "GLState.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "PrimitiveBatch.h"
#include "QuadBatch.h"
#include "RenderContext.h"
#include "RenderTarget.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"
#include "TempBundle.h"
#include "TestEnvironment.h"
#include "VertexBufferPool.h"

#include "GLTest.h"
#include "GLTestImage.h"
#include "GLTestTextures.h"

#include <gtest/gtest.h>

#include <memory>

namespace zov {
namespace {

class BlurScreenTest : public test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        MarkMainThread();
        CopyShaders(m_bundle.BundleFolder());
        m_bundle.Write("Definitions/textures.xml", "<TextureDefinitions><Rule Pattern=\"*\"/></TextureDefinitions>");
        m_bundle.Write("Atlases/atlases.map", "");
        m_bundle.Mount();
        BlurScreen::CreateInstance();
        m_quads = std::make_unique<QuadBatch>(64);
        m_primitives = std::make_unique<PrimitiveBatch>();
        m_context.quads = m_quads.get();
        m_context.primitives = m_primitives.get();
    }

    void TearDown() override
    {
        if (!m_quads) {
            return;
        }
        BlurScreen::DestroyInstance();
        m_quads.reset();
        m_primitives.reset();
        SetScreenFramebuffer(0);
        DeleteRenderTarget(m_window);
        BindScreenTarget(ScreenLayout(iVector2(64, 64)));
        RecycleVertexBuffers();
        DestroyVertexBufferPool();
    }

    // Screens of width x height pixels, one virtual unit a pixel; screen 0 draws into m_window.
    void OpenWindow(int width, int height, unsigned screens = 1)
    {
        SetScreenCount(screens);
        for (unsigned i = 0; i < screens; ++i) {
            ScreenLayout& layout = GetMutableScreenLayout(i);
            layout.SetTarget(iVector2(width, height), iRect{0, 0, width, height});
            layout.SetVirtualSize(fpVector2(static_cast<float>(width), static_cast<float>(height)), 4, 1.0f);
        }
        DeleteRenderTarget(m_window);
        if (width > 0 && height > 0) {
            m_window = std::make_unique<RenderTarget>(iVector2(width, height), kTextureRGBA8, test::Nearest());
            SetScreenFramebuffer(m_window->GetFramebuffer());
        }
    }

    // The fixture scene on screen `screen`: a grey background, white over the
    // upper three quarters of its left half.
    void DrawScene(int screen, bool begin, bool end)
    {
        m_context.screenIndex = screen;
        const ScreenLayout& layout = GetScreenLayout(static_cast<unsigned>(screen));
        BindScreenTarget(layout);
        RenderTarget::Clear(true, PackColor(0, 0, 0, 255), false, 0, 1.0f);
        if (begin) {
            BlurScreen::GetInstance()->Begin(m_context);
        }
        const fpRect& visible = layout.visibleRect;
        m_primitives->SetScreenCamera(layout);
        m_primitives->Begin(kBlendOpaque, nullptr, Matrix4::Identity());
        m_primitives->AddFilledRect(visible, PackColor(100, 100, 100, 255));
        m_primitives->AddFilledRect(fpRect(visible.x, visible.y, visible.w / 2.0f, visible.h * 0.75f),
                                    PackColor(255, 255, 255, 255));
        m_primitives->Flush();
        if (end) {
            BlurScreen::GetInstance()->End(m_context, false);
        }
        BindScreenTarget(layout);
    }

    test::GLTestImage ReadWindow(const char* name)
    {
        const iVector2 size = m_window->GetSize();
        test::GLTestImage image = test::ReadFramebuffer(0, 0, size.x, size.y);
        if (HasFailure() || std::getenv("ZOV_KEEP_BLUR_IMAGE") != nullptr) {
            test::WriteTga(test::FreshTempDir("BlurScreenTest").parent_path() / (std::string(name) + ".tga"), image);
        }
        return image;
    }

    test::TempBundle m_bundle{"BlurScreenTest"};
    std::unique_ptr<QuadBatch> m_quads;
    std::unique_ptr<PrimitiveBatch> m_primitives;
    std::unique_ptr<RenderTarget> m_window;
    RenderContext m_context;
};

TEST_F(BlurScreenTest, OddWindowGetsEvenSceneAndHalfSizeBlurTargets)
{
    OpenWindow(1281, 721);
    DrawScene(0, true, true);
    BlurScreen* blur = BlurScreen::GetInstance();
    ASSERT_NE(blur->GetSceneTarget(), nullptr);
    EXPECT_EQ(blur->GetSceneTarget()->GetSize(), iVector2(1282, 722));
    EXPECT_EQ(blur->GetBlurTargetA()->GetSize(), iVector2(641, 361));
    EXPECT_EQ(blur->GetBlurTargetB()->GetSize(), iVector2(641, 361));
    EXPECT_FALSE(blur->IsActive());
}

TEST_F(BlurScreenTest, SharpEdgeComesOutSoftAndDarkened)
{
    OpenWindow(128, 64);
    DrawScene(0, true, true);
    const test::GLTestImage image = ReadWindow("blur_edge");
    // Far from the edge: the colours darkened by 180/255 (white 75, grey 29).
    const uint8_t* white = image.At(8, 32);
    const uint8_t* grey = image.At(120, 32);
    EXPECT_NEAR(white[0], 75, 4);
    EXPECT_NEAR(grey[0], 29, 4);
    // Across the edge at x = 64 the step is spread over several pixels.
    int between = 0;
    for (int x = 48; x < 80; ++x) {
        const uint8_t value = image.At(x, 32)[0];
        between += value > 33 && value < 71 ? 1 : 0;
    }
    EXPECT_GE(between, 6);
    // The picture is neither flipped nor shifted: white at the top left, grey below.
    EXPECT_NEAR(image.At(8, 4)[0], white[0], 4);
    EXPECT_NEAR(image.At(8, 63)[0], grey[0], 6);
    EXPECT_NEAR(image.At(120, 60)[0], grey[0], 4);
}

TEST_F(BlurScreenTest, WithoutBlurTheSceneStaysSharpUnderTheStrongerDarkening)
{
    OpenWindow(128, 64);
    RaiseDebugToggle("disableBlur");
    DrawScene(0, true, true);
    *&DeclareDebugToggle("disableBlur") = false;
    const test::GLTestImage image = ReadWindow("blur_disabled");
    // 220 of 255 darkened: white 35, grey 14; the edge stays one step.
    EXPECT_NEAR(image.At(63, 32)[0], 35, 3);
    EXPECT_NEAR(image.At(64, 32)[0], 14, 3);
}

TEST_F(BlurScreenTest, SecondScreenAndEndWithoutBeginDrawNothing)
{
    OpenWindow(128, 64, 2);
    // The scene of screen 1 stays as drawn: neither blurred nor darkened.
    DrawScene(1, true, true);
    test::GLTestImage image = ReadWindow("blur_second_screen");
    EXPECT_EQ(image.At(63, 32)[0], 255);
    EXPECT_EQ(image.At(64, 32)[0], 100);

    DrawScene(0, false, true);
    image = ReadWindow("blur_end_alone");
    EXPECT_EQ(image.At(63, 32)[0], 255);
    EXPECT_EQ(image.At(64, 32)[0], 100);
}

TEST_F(BlurScreenTest, WindowWithoutHeightIsDarkenedAloneUntilItHasASize)
{
    OpenWindow(128, 64);
    // The layout reports no pixels (a minimised window) while the target still draws.
    GetMutableScreenLayout(0).SetTarget(iVector2(128, 0), iRect{0, 0, 128, 0});
    GetMutableScreenLayout(0).SetVirtualSize(fpVector2(128.0f, 64.0f), 4, 1.0f);
    DrawScene(0, true, false);
    EXPECT_EQ(BlurScreen::GetInstance()->GetSceneTarget(), nullptr);
    BlurScreen::GetInstance()->End(m_context, false);
    EXPECT_FALSE(BlurScreen::GetInstance()->IsActive());

    OpenWindow(128, 64);
    DrawScene(0, true, true);
    ASSERT_NE(BlurScreen::GetInstance()->GetSceneTarget(), nullptr);
    EXPECT_EQ(BlurScreen::GetInstance()->GetSceneTarget()->GetSize(), iVector2(128, 64));
}

} // namespace
} // namespace zov
