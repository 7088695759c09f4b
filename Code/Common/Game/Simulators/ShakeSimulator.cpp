#include "ShakeSimulator.h"

namespace zov {

ShakeSimulator::ShakeSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void ShakeSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
