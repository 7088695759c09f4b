#pragma once

#include "IRenderState.h"

namespace zov {

// The render state of runs without a window: nothing is drawn, so nothing
// changes, and a read-back gives transparent black.
class NullRenderState : public IRenderState
{
public:
    void SetBlendMode(BlendMode mode) override;
    void EnableScissor(const fpRect& rect, const ScreenLayout& layout) override;
    void DisableScissor() override;
    void SetViewport(const ScreenLayout& layout) override;
    void ClearColorAndDepth() override;
    void ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out) override;
};

} // namespace zov
