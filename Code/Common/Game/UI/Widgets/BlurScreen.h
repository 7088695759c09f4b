#pragma once

#include "AbstractSingleton.h"

#include <atomic>
#include <memory>

namespace zov {

class IColorTextureBlur;
class IRenderTarget;
struct RenderContext;

// The program-wide blurred, darkened backdrop that menus draw over the
// scene. A screen calls Begin before it draws its scene: the scene then goes
// into an offscreen target at the window's pixel size (made even). End blurs
// that picture at half resolution, draws it over the screen, darkens it and
// leaves the window bound, so menus drawn afterwards stay sharp on top.
//
// Made by the engine's start-up and deleted by its shutdown; reached through
// GetInstance. Main thread, inside the render pass. Its targets and blur come
// from the light overlay device, so it runs on the null back end too.
//
// Invariants: active only between a Begin on screen 0 and the next End; the
// three targets are made together and replaced together when the window's
// pixel size changes. A window without pixels (0 wide or high) makes no
// targets: the scene stays on the window and End darkens it alone.
class BlurScreen : public AbstractSingleton<BlurScreen>
{
public:
    static constexpr float kBlurRadius = 50.0f; // virtual units
    static constexpr int kKernelSize = 5;
    static constexpr int kBlurredDarkness = 180;
    static constexpr int kPlainDarkness = 220;

    // Declares the debug toggles "disableBlur" and "disableBlurDarkness".
    BlurScreen();
    ~BlurScreen() override;

    // Redirects the scene drawn next into the offscreen target (screen 0 only).
    void Begin(RenderContext& context);
    // Blurs and darkens what was drawn since Begin over the screen. batchOpen:
    // the caller had begun the context's quad batch; it is flushed first and
    // begun again afterwards (alpha blending, its own effect, identity), so the
    // caller can go on adding quads.
    void End(RenderContext& context, bool batchOpen);

    // True between a begin on the first screen and the matching end.
    bool IsActive() const { return m_active; }
    // The targets of the last blur; null before the first and while the window has no pixels.
    const IRenderTarget* GetSceneTarget() const { return m_sceneTarget.get(); }
    const IRenderTarget* GetBlurTargetA() const { return m_blurTargetA.get(); }
    const IRenderTarget* GetBlurTargetB() const { return m_blurTargetB.get(); }

private:
    void BlurPasses(RenderContext& context, float radius);

    std::unique_ptr<IColorTextureBlur> m_blurEffect;
    std::unique_ptr<IRenderTarget> m_sceneTarget;
    std::unique_ptr<IRenderTarget> m_blurTargetA;
    std::unique_ptr<IRenderTarget> m_blurTargetB;
    bool m_active = false;
    // The scene of this pass went into m_sceneTarget.
    bool m_capturing = false;
    std::atomic<bool>& m_disableBlur;
    std::atomic<bool>& m_disableBlurDarkness;
};

} // namespace zov
