#include "SequenceSimulator.h"

namespace zov {

SequenceSimulator::SequenceSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world)
{
}

void SequenceSimulator::Update(const FrameTime& /*time*/) {}

void SequenceSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
