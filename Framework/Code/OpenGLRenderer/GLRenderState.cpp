/*
 * Forwards each render state operation to the free GL function of the same name, holding no state
 * itself.
 */
#include "GLRenderState.h"

#include "FrameReadback.h"
#include "GLState.h"

namespace zov {

void GLRenderState::SetBlendMode(BlendMode mode)
{
    // The zov:: qualifier, here and in the methods below, selects the free function; the bare name
    // would find the member and recurse forever.
    zov::SetBlendMode(mode);
}

void GLRenderState::EnableScissor(const fpRect& rect, const ScreenLayout& layout)
{
    zov::EnableScissor(rect, layout);
}

void GLRenderState::DisableScissor()
{
    zov::DisableScissor();
}

void GLRenderState::SetViewport(const ScreenLayout& layout)
{
    zov::SetViewport(layout);
}

void GLRenderState::ClearColorAndDepth()
{
    zov::ClearColorAndDepth();
}

void GLRenderState::ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out)
{
    zov::ReadViewportPixelsBGRA(layout, out);
}

const std::shared_ptr<IRenderState>& GetGLRenderState()
{
    static const std::shared_ptr<IRenderState> state = std::make_shared<GLRenderState>();
    return state;
}

} // namespace zov
