#pragma once

#include "IRenderState.h"

#include <memory>

namespace zov {

// The render state as GL calls (GLState.h, FrameReadback.h). Main thread,
// with the GL context current.
class GLRenderState : public IRenderState
{
public:
    void SetBlendMode(BlendMode mode) override;
    void EnableScissor(const fpRect& rect, const ScreenLayout& layout) override;
    void DisableScissor() override;
    void SetViewport(const ScreenLayout& layout) override;
    void ClearColorAndDepth() override;
    void ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out) override;
};

// The one GL render state of the process, which whoever makes the GL context
// installs (SetRenderState).
const std::shared_ptr<IRenderState>& GetGLRenderState();

} // namespace zov
