#include "EvacuationSimulator.h"

namespace zov {

EvacuationSimulator::EvacuationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

// Unfinished: the evacuation flow comes next.
void EvacuationSimulator::Update(const FrameTime& /*time*/) {}

bool EvacuationSimulator::IsEvacuationAvailable() const { return false; }

void EvacuationSimulator::OnConfirm(int /*answer*/) {}

void EvacuationSimulator::FinishEvacuation() {}

void EvacuationSimulator::PlaceEvacuationPoints(uint32_t /*shipTileMapId*/, int /*mode*/, float /*target*/) {}

} // namespace zov
