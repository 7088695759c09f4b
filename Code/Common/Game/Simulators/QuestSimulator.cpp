#include "QuestSimulator.h"

namespace zov {

QuestSimulator::QuestSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void QuestSimulator::Update(const FrameTime& /*time*/) {}

void QuestSimulator::OnEntityKilled(uint32_t /*entityId*/) {}

} // namespace zov
