#include "ScriptSimulator.h"

namespace zov {

ScriptSimulator::ScriptSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void ScriptSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
