#pragma once

#include "SpawnEntryList.h"
#include "fpVector2.h"
#include "iRect.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zov {

// The level generator's parameters for one mission ship: either one fixed patch of a
// patchset, or a generated ship (a grid of compartments with a start area, a main route,
// connectors and annexes filled from a patchset group), with its hull, spawns, locked
// doors, pickups, placeholder replacement, spawn rates and loot settings.
//
// Not a table of its own: each encounter holds one, and the simulation builds the
// player's ship and the evacuation ship from names alone. A plain copyable record.
class GeneratorDefinition
{
public:
    // Limits of the room generator: the compartment grid is at most 28 x 28, inner
    // sizes and room counts at most 1000.
    static constexpr int32_t kMaxCompartmentsX = 28;
    static constexpr int32_t kMaxCompartmentsY = 28;
    static constexpr int32_t kMaxInnerSize = 1000;
    static constexpr int32_t kMaxRoomCount = 1000;
    // More names than this in one placeholder deck is a typo in a Count, not content.
    static constexpr int32_t kMaxDeckNames = 65536;

    struct InstanceRoom
    {
        mapped_const_string_ref m_name;
        fpVector2 m_placementBias{0.0f, 0.0f};
        int32_t m_placementDepthMin = 0;
    };

    enum SpawnStrategy : int32_t
    {
        SpawnStrategy_Default = 0,
        SpawnStrategy_MaxDistance = 1,
    };

    // Limits of one spawn group; a count of -1 means no limit.
    struct SpawnRate
    {
        float m_roomRate = 1.0f;
        int32_t m_roomMaxCount = -1;
        int32_t m_globalMaxCount = -1;
        int32_t m_strategy = SpawnStrategy_Default;
    };

    GeneratorDefinition() = default;
    // The run-time generators ("ship", "evac"): defaults plus the given names; nothing
    // is checked, as a fixed patch needs no layout.
    GeneratorDefinition(std::string name, mapped_const_string_ref specificPatchset,
                        mapped_const_string_ref specificPatch, mapped_const_string_ref hullType,
                        bool fowIgnoresDoorMask);

    // Reads a GeneratorDefinition element over the current values (lists and maps only
    // grow) and checks them, throwing AssertReleaseError on the first inconsistency. An
    // element with Abstract="true" skips the layout checks; CheckLayout makes them later.
    void Read(const pugi::xml_node& node);

    // The layout checks that Read skips for abstract generators, with the same texts:
    // inner and outer size bounds, inner within outer, a patchset group, and a main
    // route count. Passes for a fixed-patch generator. The level generator calls it
    // before it uses the sizes, since a template's unchecked values can reach a
    // concrete encounter.
    void CheckLayout() const;

    // The inner area in compartments: its corner is the outer size minus the inner
    // size, scaled by the alignment and truncated toward zero; its size the inner size.
    iRect GetInnerAreaOffset() const;

    std::string m_name;
    mapped_const_string_ref m_specificPatchset;
    mapped_const_string_ref m_specificPatch;
    mapped_const_string_ref m_hullType;
    mapped_const_string_ref m_patchsetGroup;
    int32_t m_mainRouteCount = 0;
    int32_t m_connectorCount = 0;
    int32_t m_annexCount = 0;
    float m_sideConnectionChance = 1.0f;
    iVector2 m_innerSize{0, 0};
    iVector2 m_outerSize{kMaxCompartmentsX, kMaxCompartmentsY};
    fpVector2 m_innerAreaAlignment{0.5f, 0.5f};
    fpVector2 m_startAlignment{0.0f, 0.5f};
    bool m_fowIgnoresDoorMask = false;
    std::vector<iRect> m_reservedAreas;
    std::vector<InstanceRoom> m_instanceRooms;
    std::vector<mapped_const_string_ref> m_startRooms;
    std::vector<mapped_const_string_ref> m_mainRouteRooms;
    std::vector<mapped_const_string_ref> m_connectorRooms;
    std::vector<mapped_const_string_ref> m_annexRooms;
    mapped_const_string_ref m_pickups;
    SpawnEntryList m_enemySpawn;
    float m_enemyBaseUnits = 0.0f;
    float m_enemyShipSizeScale = 0.0f;
    SpawnEntryList m_bonusSpawn;
    float m_bonusBaseUnits = 0.0f;
    float m_bonusShipSizeScale = 0.0f;
    int32_t m_lockedDoorsMin = 0;
    int32_t m_lockedDoorsMax = 0;
    bool m_directActorsTowardEntrance = true;
    // Each deck name stands as often as its entry's count.
    std::unordered_map<mapped_const_string_ref, std::vector<mapped_const_string_ref>> m_placeholderDecks;
    std::unordered_map<mapped_const_string_ref, mapped_const_string_ref> m_placeholders;
    std::unordered_map<mapped_const_string_ref, SpawnRate> m_spawnRates;
    float m_lootTier = -1.0f; // negative: not set
    float m_lootMultiplier = 1.0f;

private:
    void CheckSizes() const;
    void CheckMainRouteCount() const;
};

} // namespace zov
