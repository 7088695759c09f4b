#include "MusicSimulator.h"

namespace zov {

MusicSimulator::MusicSimulator(Simulator& simulator, WorldState& world) : m_simulator(simulator), m_world(world) {}

void MusicSimulator::Update(const FrameTime& /*time*/) {}

} // namespace zov
