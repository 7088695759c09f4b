#include "LootSimulator.h"

namespace zov {

LootSimulator::LootSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void LootSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
