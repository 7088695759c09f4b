#pragma once

#include "iVector2.h"

#include <cstdint>
#include <string>

namespace zov {

class InputArchive;
class OutputArchive;

// A named tile of a tile map.
struct TileMapMarker
{
    iVector2 m_tile;
    uint32_t m_value = 0;
    std::string m_name;
    bool m_used = false;

    void Save(OutputArchive& archive) const;
    // Throws InputArchive::CorruptData; a version-0 record has no used flag.
    void Load(InputArchive& archive);
};

} // namespace zov
