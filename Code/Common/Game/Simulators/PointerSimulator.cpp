#include "PointerSimulator.h"

namespace zov {

PointerSimulator::PointerSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void PointerSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
