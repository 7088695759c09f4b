/*
 * Provides a render state that ignores drawing commands, and the process-wide slot that falls back
 * to it while no other state is set.
 */
#include "NullRenderState.h"

#include "ScreenLayout.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace zov {

void NullRenderState::SetBlendMode(BlendMode /*mode*/) {}

void NullRenderState::EnableScissor(const fpRect& /*rect*/, const ScreenLayout& /*layout*/) {}

void NullRenderState::DisableScissor() {}

void NullRenderState::SetViewport(const ScreenLayout& /*layout*/) {}

void NullRenderState::ClearColorAndDepth() {}

void NullRenderState::ReadViewportPixelsBGRA(const ScreenLayout& layout, uint32_t* out)
{
    const iRect& box = layout.viewport;
    if (box.w <= 0 || box.h <= 0) {
        // An empty viewport leaves the output untouched.
        return;
    }
    // The caller's buffer must hold width times height pixels: a 4 by 3 viewport writes 12 zeros.
    // Casting before multiplying avoids int overflow.
    std::fill_n(out, static_cast<size_t>(box.w) * static_cast<size_t>(box.h), 0u);
}

namespace {

std::shared_ptr<IRenderState>& CurrentState()
{
    static std::shared_ptr<IRenderState> state;
    return state;
}

} // namespace

void SetRenderState(std::shared_ptr<IRenderState> state)
{
    CurrentState() = std::move(state);
}

IRenderState& GetRenderState()
{
    static NullRenderState nullState;
    IRenderState* state = CurrentState().get();
    return state != nullptr ? *state : nullState;
}

} // namespace zov
