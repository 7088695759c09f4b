#pragma once

#include "fpRect.h"
#include "fpVector2.h"
#include "iVector2.h"
#include "mapped_const_string_ref.h"

#include <cstdint>
#include <string_view>

namespace zov {

class GameObjectDefinition;
class PropertyMap;

// The place a placed entity of a level patch or of the level generator occupies, taken
// from its actor or game-object definition.
struct PatchEntityFootprint
{
    // The kind pairs the generator sorts placements by.
    static constexpr int32_t kCoverKind[2] = {4, 7};
    static constexpr int32_t kLootKind[2] = {2, 6};
    static constexpr int32_t kActorKind[2] = {1, 5};

    iVector2 m_tile;
    fpRect m_box;
    fpVector2 m_anchor{0.5f, 0.5f};
    mapped_const_string_ref m_name;
    bool m_removeFlying = false;
    bool m_removeBlocked = false;
    bool m_removeUnattached = false;
    bool m_forceSpawn = false;
    // Null when the name has no definition. Definitions live for the whole run.
    const GameObjectDefinition* m_definition = nullptr;
    // Left as they were for a game object that is neither cover nor loot.
    int32_t m_kind[2] = {0, 0};
};

// Fills out for the entity of that definition name at position (world units): the actor
// definition of the name, else its game-object definition. properties, when given, are
// the placed entity's own ("ForceSpawn"). A name without a definition gets the tile under
// position and a centred anchor; "oil_patch_wide" then takes the name of "oil_patch".
void ComputeEntityFootprint(std::string_view name, const PropertyMap* properties, const fpVector2& position,
                            PatchEntityFootprint& out);

} // namespace zov
