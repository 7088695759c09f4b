#include "TipSimulator.h"

namespace zov {

TipSimulator::TipSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void TipSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
