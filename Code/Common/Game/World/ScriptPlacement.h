#pragma once

#include "Patchset.h"
#include "fpVector2.h"

#include <cstdint>
#include <memory>

namespace zov {

// One script entity of a stamped patch as the tile map keeps it; the script graph of the
// map is built from the list of these. The entity shares ownership of its patch layer,
// so it stays valid when the patchset cache is cleared.
struct ScriptPlacement
{
    std::shared_ptr<const Patchset::ScriptEntity> m_entity;
    // World offset of the patch placement it came from (the placement's origin).
    fpVector2 m_offset;
    // The key of the entity in the graph: the placement's room id and the entity's Id.
    int32_t m_roomId = 0;
    int32_t m_levelId = 0;
};

// One shape entity of a stamped patch, spawned as a shape object with the ship; scripts
// of the same placement aim at it by its Id.
struct ShapePlacement
{
    std::shared_ptr<const Patchset::ShapeEntity> m_shape;
    fpVector2 m_offset;
    int32_t m_roomId = 0;
};

} // namespace zov
