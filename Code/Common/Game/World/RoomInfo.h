#pragma once

#include "iRect.h"
#include "iVector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// One room of a tile map; bits 11-15 of a cell's tile word index the map's room list.
// The unnamed values and lists belong to the tile-map simulator and the level generator.
struct RoomInfo
{
    // Slots of m_values and m_flags as the level generator fills them.
    static constexpr int kTileCount = 0;
    static constexpr int kCapacity = 1; // -1: derived later
    static constexpr int kOpenDoors = 2;
    static constexpr int kDisableOpenDoors = 0;
    static constexpr int kNoFoW = 1;
    // m_lists slot of the neighbour room ids, one per door tile (0: none).
    static constexpr int kNeighbours = 0;

    // Forbid levels of a generated room (not saved).
    static constexpr int32_t kForbidNone = 0;
    static constexpr int32_t kForbidObjectives = 1;
    static constexpr int32_t kForbidAll = 2;

    std::string m_name; // not saved
    std::string m_environmentName;
    iRect m_rect;
    uint32_t m_roomNumber = 0; // what door room references carry
    // 1 + index of the environment in its table, 0 when unknown; computed, not saved.
    int32_t m_environmentIndex = 0;
    uint32_t m_values[3] = {};
    bool m_flags[2] = {};
    // 0 main_route, 1 connector, 2 annex, 3 instance, 4 filler, 5 reserved.
    int32_t m_roomType = 0;
    int32_t m_forbidLevel = kForbidNone; // not saved
    // Door tiles of the room.
    std::vector<iVector2> m_pairs;
    std::vector<uint32_t> m_doorIds;
    std::vector<uint32_t> m_lists[2];
    float m_floats[2] = {};

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid RoomInfo RoomType" for a type above 5).
    void Load(InputArchive& archive);
    // Looks the environment name up again.
    void UpdateEnvironmentIndex();
};

} // namespace zov
