#include "TacticsCursor.h"

namespace zov {

TacticsCursor::TacticsCursor(WorldState* world) : m_world(world) {}

void TacticsCursor::Update(const FrameTime& /*time*/) {}

void TacticsCursor::HandleInput(UserInput& /*input*/) {}

void TacticsCursor::Reset()
{
    m_active = false;
    m_activatedThisStep = false;
    m_atTarget = false;
    m_freeMovement = false;
    m_modeFlag4 = false;
    m_held = false;
    m_listMode = true;
    m_highlightTiles.clear();
    m_centredActor = 0;
}

} // namespace zov
