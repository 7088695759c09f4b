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
    std::string m_environmentName;
    iRect m_rect;
    uint32_t m_roomNumber = 0; // what door room references carry
    // 1 + index of the environment in its table, 0 when unknown; computed, not saved.
    int32_t m_environmentIndex = 0;
    uint32_t m_values[3] = {};
    bool m_flags[2] = {};
    // 0 main_route, 1 connector, 2 annex, 3 instance, 4 filler, 5 reserved.
    int32_t m_roomType = 0;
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
