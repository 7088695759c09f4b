#include "TurnSimulator.h"

namespace zov {

TurnSimulator::TurnSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void TurnSimulator::Update(const FrameTime& /*time*/) {}

void TurnSimulator::HandleInput(UserInput& /*input*/) {}

} // namespace zov
