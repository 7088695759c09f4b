/*
 * Draws the cutscene on the screen given by the context, choosing from the state that Update and
 * Stop set: black once stopped, the loading screen while it is up, otherwise scene, subtitles,
 * fade and prompt in that order. The scene uses a perspective camera, after which both batches
 * return to a flat screen camera for what lies on top.
 */
#include "CutscenePlayer.h"

#include "BlendMode.h"
#include "Camera.h"
#include "IPrimitiveBatch.h"
#include "ITextureBatch.h"
#include "Indicator.h"
#include "LoadingScreen.h"
#include "Matrix4.h"
#include "PackedColor.h"
#include "RenderContext.h"
#include "ScreenFade.h"
#include "ScreenLayout.h"
#include "ScreenTable.h"

namespace zov {

namespace {

// Twice the arctangent of 1/2: at distance 1 the view is exactly one unit wide.
constexpr float kSceneFieldOfView = 0.9272952f;
// A part at depth 0 is one unit from the eye, and the largest name offset of 4 moves it to 5, well
// within this range.
constexpr float kSceneNear = 0.5f;
constexpr float kSceneFar = 150.0f;
constexpr float kScreenNear = -1024.0f;
constexpr float kScreenFar = 1024.0f;

void FillBlack(RenderContext& context, const fpRect& rect)
{
    IPrimitiveBatch& primitives = *context.primitives;
    primitives.Begin(kBlendOpaque, nullptr, Matrix4::Identity());
    primitives.AddFilledRect(rect, GetBlackColor());
    primitives.Flush();
}

} // namespace

void CutscenePlayer::RenderScene(RenderContext& context)
{
    const ScreenLayout& layout = context.GetScreenLayout();
    // A half-turn about x (y grows downward), then one unit back: the sprite plane at
    // depth 0 spans the screen width once scaled by 1 / W0; deeper parts look smaller.
    Matrix4 view;
    Matrix4::Multiply(view, Matrix4::Scaling(1.0f, -1.0f, -1.0f), Matrix4::Translation(0.0f, 0.0f, -1.0f));
    const Camera perspective(context, kSceneFieldOfView, view, kSceneNear, kSceneFar, 0.0f);
    const float width = GetScreenCount() > 0 ? GetScreenLayout(0).visibleRect.w : layout.visibleRect.w;
    // A width of 400 gives 1/400, so x 400 becomes 1. Depth is left unscaled, and a zero width
    // gives 0 instead of a division by zero.
    const float unit = width > 0.0f ? 1.0f / width : 0.0f;
    ITextureBatch& quads = *context.quads;
    quads.SetCamera(perspective);
    quads.Begin(kBlendAlpha, nullptr, Matrix4::Scaling(unit, unit, 1.0f));
    m_scene->Draw(quads);
    quads.Flush();

    const Camera screen(Matrix4::Identity(), layout, true, kScreenNear, kScreenFar);
    // Without this the subtitles, fade and prompt would be drawn through the perspective camera.
    quads.SetCamera(screen);
    context.primitives->SetCamera(screen);
}

void CutscenePlayer::Render(RenderContext& context)
{
    const fpRect& visible = context.GetScreenLayout().visibleRect;
    if (m_stopping && !m_fade) {
        FillBlack(context, visible);
        return;
    }
    if (m_loadingScreen) {
        m_loadingScreen->Render(context);
        return;
    }
    if (!m_scene) {
        return;
    }
    FillBlack(context, visible);
    if (context.screenIndex == 0) {
        RenderScene(context);
        // Drawn after the scene, so it covers the picture's lowest strip even when no subtitle is
        // showing.
        FillBlack(context, m_subtitleBar);
        if (m_subtitlesOn && m_subtitleLayout) {
            ITextureBatch& quads = *context.quads;
            quads.Begin(kBlendAlpha, nullptr, Matrix4::Identity());
            m_subtitleLayout->Draw(quads, GetWhiteColor());
            quads.Flush();
        }
    }
    if (m_fade) {
        m_fade->Draw(context);
    }
    if (!m_stopping && m_prompt && m_promptTime > 0.0f && context.screenIndex == GetBottomScreenIndex()) {
        m_prompt->RenderWithFrame(context);
    }
}

} // namespace zov
