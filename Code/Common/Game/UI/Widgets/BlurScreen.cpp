/*
 * Captures the scene offscreen and puts it back blurred and darkened. Begin binds m_sceneTarget
 * and records in m_capturing that it did; End reads that flag to choose between blurring and
 * merely darkening the window. BlurPasses shrinks the scene into m_blurTargetA and bounces it
 * between the two half-size targets, finishing in m_blurTargetA, which End draws to the screen.
 * End clears both flags, so another End without a Begin draws nothing.
 */
#include "BlurScreen.h"

#include "BlendMode.h"
#include "Camera.h"
#include "DebugMenuEntry.h"
#include "DebugToggles.h"
#include "IColorTextureBlur.h"
#include "ILightOverlayDevice.h"
#include "IPrimitiveBatch.h"
#include "IRenderTarget.h"
#include "ITextureBatch.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "RenderContext.h"
#include "ScreenLayout.h"
#include "TexturePixelFormat.h"
#include "TextureSampling.h"

#include <cmath>

namespace zov {

namespace {

constexpr float kDepthNear = -1024.0f;
constexpr float kDepthFar = 1024.0f;

std::unique_ptr<IRenderTarget> MakeBlurTarget(int width, int height)
{
    TextureSampling sampling; // linear, clamped
    return GetLightOverlayDevice().CreateRenderTarget(iVector2(width, height), kTextureRGBA8, sampling);
}

} // namespace

BlurScreen::BlurScreen()
    : m_disableBlur(DeclareDebugToggle("disableBlur"))
    , m_disableBlurDarkness(DeclareDebugToggle("disableBlurDarkness"))
{
    const DebugMenuEntry disableBlur(DebugMenuEntry::kToggle, "disableBlur", "visualizer");
    const DebugMenuEntry disableBlurDarkness(DebugMenuEntry::kToggle, "disableBlurDarkness", "visualizer");
}

BlurScreen::~BlurScreen() = default;

void BlurScreen::Begin(RenderContext& context)
{
    m_active = context.screenIndex == 0;
    m_capturing = false;
    if (!m_blurEffect) {
        m_blurEffect = GetLightOverlayDevice().CreateColorTextureBlur(kKernelSize, true);
    }
    // With the blur toggled off m_active stays true, so End still darkens the window.
    if (!m_active || m_disableBlur.load()) {
        return;
    }
    const iVector2 size = context.GetScreenLayout().targetSize;
    if (size.x <= 0 || size.y <= 0) {
        return; // nothing to capture into: End darkens the window alone
    }
    // Rounds halves up so that the scene target is exactly twice the blur targets: a width of 1365
    // gives halves of 683 and a scene target of 1366.
    const int halfW = (size.x + 1) / 2;
    const int halfH = (size.y + 1) / 2;
    if (!m_sceneTarget || m_sceneTarget->GetSize() != iVector2(2 * halfW, 2 * halfH)) {
        // The old targets are released before new ones are made, so the two sets never exist at
        // once.
        m_sceneTarget.reset();
        m_blurTargetA.reset();
        m_blurTargetB.reset();
        m_sceneTarget = MakeBlurTarget(2 * halfW, 2 * halfH);
        m_blurTargetA = MakeBlurTarget(halfW, halfH);
        m_blurTargetB = MakeBlurTarget(halfW, halfH);
    }
    m_sceneTarget->Bind(true);
    m_capturing = true;
}

void BlurScreen::End(RenderContext& context, bool batchOpen)
{
    bool blurred = false;
    const ScreenLayout& layout = context.GetScreenLayout();
    ITextureBatch& quads = *context.quads;
    if (m_active && m_capturing) {
        // Quads still queued belong to the scene, so they must be drawn before another target is
        // bound.
        if (batchOpen) {
            quads.Flush();
        }
        const float w = static_cast<float>(layout.targetSize.x);
        const float h = static_cast<float>(layout.targetSize.y);
        const fpRect half = m_blurTargetA->GetBounds();
        // The picture fills only h / 2 of the rounded-up target: a height of 1081 gives half.h =
        // 541 and a start at 0.5, an even height a start at 0.
        const fpRect source(0.0f, half.h - h / 2.0f, w / 2.0f, h / 2.0f);
        // BlurPasses sets no camera of its own and works in half-target pixels, so this one has to
        // be in place first.
        quads.SetCamera(Camera(Matrix4::Identity(), fpVector2(half.w, half.h), true, kDepthNear, kDepthFar));
        BlurPasses(context, kBlurRadius);

        GetLightOverlayDevice().BindScreenTarget(layout);
        Camera screen;
        screen.SetScreenOrtho(Matrix4::Identity(), layout, true, kDepthNear, kDepthFar);
        // Replaces the half-size camera, so quads the caller adds later are placed in screen
        // coordinates again.
        quads.SetCamera(screen);
        quads.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
        quads.AddQuad(m_blurTargetA->GetTexture(), layout.visibleRect, source, GetWhiteColor(), 0.0f);
        quads.Flush();
        if (batchOpen) {
            quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        }
        blurred = true;
    }
    if (m_active && !m_disableBlurDarkness.load()) {
        // Draws the caller's queued quads now so that they end up under the darkening. After a
        // blur they were flushed already.
        if (batchOpen && !blurred) {
            quads.Flush();
            quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        }
        IPrimitiveBatch& primitives = *context.primitives;
        primitives.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
        // An unblurred scene is darkened more strongly, 220 against 180.
        const uint32_t alpha = static_cast<uint32_t>(blurred ? kBlurredDarkness : kPlainDarkness);
        primitives.AddFilledRect(layout.visibleRect, PackColor(0, 0, 0, alpha));
        primitives.Flush();
    }
    m_active = false;
    m_capturing = false;
}

// Needs the scene target filled and the half-size camera set. The number of passes must stay even,
// or the result would end in m_blurTargetB while End reads m_blurTargetA.
void BlurScreen::BlurPasses(RenderContext& context, float radius)
{
    const ScreenLayout& layout = context.GetScreenLayout();
    ITextureBatch& quads = *context.quads;
    const float w = static_cast<float>(layout.targetSize.x);
    const float h = static_cast<float>(layout.targetSize.y);
    const fpRect half = m_blurTargetA->GetBounds();
    const float tH = half.h;
    const float fh = std::floor(h / 2.0f);
    const float tx = 1.0f / half.w;
    const float ty = 1.0f / half.h;
    const float k = static_cast<float>(m_blurEffect->GetKernelSize());
    // Step length in half-size texels, hence the 0.5. With a radius of 50, a scale of 1 and a
    // kernel size of 5 it is 25 / 13, about 1.92.
    const float s = radius * layout.scale * 0.5f / (3.0f * k - 2.0f);

    // Down to half size.
    m_blurTargetA->Bind(true);
    quads.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    quads.AddQuad(m_sceneTarget->GetTexture(), fpRect(0.0f, 0.0f, w / 2.0f, h / 2.0f), fpRect(0.0f, 0.0f, w, h),
                  GetWhiteColor(), 0.0f);
    quads.Flush();

    // Half a texel inside the picture, so no tap reads the unused border.
    m_blurEffect->SetUVClamp(0.5f * tx, (tH - fh + 0.5f) * ty, (w / 2.0f - 0.5f) * tx, (h / 2.0f + tH - fh - 0.5f) * ty);

    // Both rectangles reach one texel beyond the picture on each side. The source is shifted in y
    // by tH - fh, which is 0 for even heights and 1 for odd ones.
    const fpRect from(-1.0f, tH - fh - 1.0f, w / 2.0f + 2.0f, h / 2.0f + 2.0f);
    const fpRect to(-1.0f, -1.0f, w / 2.0f + 2.0f, h / 2.0f + 2.0f);
    struct Pass
    {
        const IRenderTarget* source;
        const IRenderTarget* destination;
        fpVector2 direction;
    };
    const Pass passes[] = {
        {m_blurTargetA.get(), m_blurTargetB.get(), fpVector2(tx * s, 0.0f)},
        {m_blurTargetB.get(), m_blurTargetA.get(), fpVector2(0.0f, ty * s)},
        {m_blurTargetA.get(), m_blurTargetB.get(), fpVector2(tx * s, 0.0f)},
        {m_blurTargetB.get(), m_blurTargetA.get(), fpVector2(0.0f, ty * s)},
    };
    for (const Pass& pass : passes) {
        pass.destination->Bind(false);
        m_blurEffect->SetBlurDirection(pass.direction);
        quads.Begin(kBlendOpaque, m_blurEffect->GetTextureEffect(), Matrix4::Identity());
        quads.AddQuad(pass.source->GetTexture(), to, from, GetWhiteColor(), 0.0f);
        // Each pass is flushed by itself, because the next one changes the bound target and the
        // direction held by the shared effect.
        quads.Flush();
    }
}

} // namespace zov
