#include "TacticsCursor.h"

namespace zov {

TacticsCursor::TacticsCursor(WorldState* world) : m_world(world) {}

void TacticsCursor::Update(const FrameTime& /*time*/) {}

void TacticsCursor::HandleInput(UserInput& /*input*/) {}

} // namespace zov
