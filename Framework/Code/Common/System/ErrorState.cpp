/*
 * A state that stores its message handler, returns false for input and has empty update and
 * render.
 */
#include "ErrorState.h"

namespace zov {

ErrorState::ErrorState(const System::MessageHandler& handler, SystemComponents&) : m_handler(handler) {}

ErrorState::~ErrorState() = default;

bool ErrorState::HandleInput(UserInput&)
{
    return false;
}

void ErrorState::Update(const FrameTime&) {}

void ErrorState::Render(RenderContext&) {}

} // namespace zov
