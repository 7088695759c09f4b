#include "CrewSimulator.h"

namespace zov {

CrewSimulator::CrewSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void CrewSimulator::Update(const FrameTime& /*time*/) {}

void CrewSimulator::WalkToStation(Actor& /*actor*/) {}

} // namespace zov
