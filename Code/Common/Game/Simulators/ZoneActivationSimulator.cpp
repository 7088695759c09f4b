#include "ZoneActivationSimulator.h"

namespace zov {

// Unfinished: only the declarations are in place so far.
ZoneActivationSimulator::ZoneActivationSimulator(Simulator& simulator, WorldState& world)
    : m_simulator(simulator), m_world(world)
{
}

void ZoneActivationSimulator::Update(const FrameTime& /*time*/) {}

Entity* ZoneActivationSimulator::FindZoneObject(std::string_view /*name*/) const { return nullptr; }
void ZoneActivationSimulator::ActivateZone(const Entity& /*zoneObject*/, int32_t /*kind*/, std::string_view /*name*/) {}
void ZoneActivationSimulator::DeactivateZone(const Entity& /*zoneObject*/) {}
uint32_t ZoneActivationSimulator::ZoneAt(iVector2 /*tile*/, int32_t /*kind*/) const { return 0; }
bool ZoneActivationSimulator::IsZoneObject(uint32_t /*entityId*/) const { return false; }
bool ZoneActivationSimulator::HasRoom(const std::vector<iVector2>& /*tiles*/) const { return false; }
bool ZoneActivationSimulator::CrewInZone(const TileMapZone& /*zone*/) const { return false; }

} // namespace zov
