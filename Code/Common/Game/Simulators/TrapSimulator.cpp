#include "TrapSimulator.h"

namespace zov {

TrapSimulator::TrapSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void TrapSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
