#pragma once

#include "iVector2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zov {

class InputArchive;
class OutputArchive;

// A named set of tiles of a tile map.
struct TileMapZone
{
    enum class ZoneType : int32_t
    {
        Type0 = 0,
        Type1 = 1,
    };

    bool m_active = false;
    ZoneType m_type = ZoneType::Type0;
    std::vector<iVector2> m_tiles;
    uint32_t m_value = 0;
    std::string m_name;
    // The crew-inside banner was shown and the crew has not left since (not saved).
    bool m_announced = false;

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData ("Invalid ZoneType").
    void Load(InputArchive& archive);
};

} // namespace zov
