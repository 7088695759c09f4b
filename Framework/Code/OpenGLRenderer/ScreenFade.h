#pragma once

#include "Color4.h"

#include <cstdint>

namespace zov {

struct RenderContext;

// A timed full-screen colour fade drawn through the context's primitive
// batch. Direction 1 fades towards the colour, 0 away from it. It stays drawn
// at its end value after IsFinished until its owner drops it.
struct ScreenFade
{
    Color4 color;          // alpha ignored
    float duration = 0.0f; // seconds
    float elapsed = 0.0f;  // seconds
    int32_t direction = 0;
    int32_t screen = -1; // the only screen drawn on; -1 every screen

    ScreenFade(const Color4& fadeColor, int fadeDirection, float fadeDuration);

    // Advances by the frame's step length in seconds.
    void Update(float dt);
    // One primitive pass over the screen's visible rect; the batch's camera
    // must already be the screen camera of this pass.
    void Draw(RenderContext& context) const;
    // clamp(elapsed / duration, 0, 1); 1 for a zero duration.
    float GetProgress() const;
    void SetProgress(float t);
    bool IsFinished() const;
    void Restart(int fadeDirection);
    void SetScreen(int index);
};

} // namespace zov
