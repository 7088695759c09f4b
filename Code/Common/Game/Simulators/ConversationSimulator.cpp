#include "ConversationSimulator.h"

namespace zov {

ConversationSimulator::ConversationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ConversationSimulator::Update(const FrameTime& /*time*/) {}

void ConversationSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
