/*
 * Turns elapsed time into the alpha of one filled rectangle over the screen. Update, SetProgress
 * and Restart write the elapsed time; GetProgress derives the clamped fraction from it, and Draw
 * asks for that fraction afresh, so there is no stored alpha to keep in step.
 */
#include "ScreenFade.h"

#include "IPrimitiveBatch.h"
#include "Matrix4.h"
#include "RenderContext.h"
#include "ScreenLayout.h"

#include <algorithm>

namespace zov {

ScreenFade::ScreenFade(const Color4& fadeColor, int fadeDirection, float fadeDuration)
    : color(fadeColor), duration(fadeDuration), direction(fadeDirection)
{
}

void ScreenFade::Update(float dt)
{
    elapsed += dt;
}

float ScreenFade::GetProgress() const
{
    const float t = elapsed / duration;
    // A zero duration gives NaN or infinity; both count as finished.
    if (!(t < 1.0f)) {
        return 1.0f;
    }
    return std::max(t, 0.0f);
}

void ScreenFade::Draw(RenderContext& context) const
{
    if (screen != -1 && screen != context.screenIndex) {
        return;
    }
    const float t = GetProgress();
    // With t = 0.25, direction 1 gives alpha 0.25 and direction 0 gives 0.75.
    const float alpha = direction != 0 ? t : 1.0f - t;
    if (!(alpha > 0.0f) || context.primitives == nullptr) {
        return;
    }
    IPrimitiveBatch& batch = *context.primitives;
    batch.Begin(kBlendNonPremultiplied, nullptr, Matrix4::Identity());
    batch.AddFilledRect(context.GetScreenLayout().visibleRect, Color4(color.r, color.g, color.b, alpha).ToRGBA8());
    batch.Flush();
}

void ScreenFade::SetProgress(float t)
{
    // With a zero duration elapsed stays 0 for a finite t, and GetProgress still reports 1.
    elapsed = t * duration;
}

bool ScreenFade::IsFinished() const
{
    return elapsed >= duration;
}

void ScreenFade::Restart(int fadeDirection)
{
    direction = fadeDirection;
    elapsed = 0.0f;
}

void ScreenFade::SetScreen(int index)
{
    screen = index;
}

} // namespace zov
