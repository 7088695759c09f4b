#pragma once

#include "iVector2.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace zov {

class Entity;
class Simulator;
class WorldState;
struct FrameTime;
struct TileMapZone;

// The active zones: areas of floor grown around a zone object, into which the crew must
// move. Shows the banner when the whole crew stands in an objective zone and, after the
// player's turn, reports the reached zones to the quests. The zone records live on the
// tile maps (saved with them); this class keeps no state of its own.
// Main thread only.
class ZoneActivationSimulator
{
public:
    static constexpr int32_t kEvacuationZone = 0;
    static constexpr int32_t kObjectiveZone = 1;

    // Both outlive the member.
    ZoneActivationSimulator(Simulator& simulator, WorldState& world);
    ZoneActivationSimulator(const ZoneActivationSimulator&) = delete;
    ZoneActivationSimulator& operator=(const ZoneActivationSimulator&) = delete;

    void Update(const FrameTime& time);

    // The zone object of that name in the first tile map that has one; null when none.
    Entity* FindZoneObject(std::string_view name) const;
    // Adds a zone record grown from the object's tile; nothing when the object has no tile map.
    void ActivateZone(const Entity& zoneObject, int32_t kind, std::string_view name);
    // Removes the record grown from the object.
    void DeactivateZone(const Entity& zoneObject);
    // The zone object id of the first zone of that kind holding the tile; 0 when none.
    uint32_t ZoneAt(iVector2 tile, int32_t kind) const;
    bool IsInZone(iVector2 tile, int32_t kind) const { return ZoneAt(tile, kind) != 0; }
    // Whether some zone was grown from that entity.
    bool IsZoneObject(uint32_t entityId) const;

    // Enough tiles free of actors for the encounter's crew limit (4 without an encounter).
    bool HasRoom(const std::vector<iVector2>& tiles) const;
    // Every present crew actor stands still on a tile of the zone.
    bool CrewInZone(const TileMapZone& zone) const;

private:
    Simulator& m_simulator;
    WorldState& m_world;
};

} // namespace zov
