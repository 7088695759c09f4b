/*
 * Works out which tile an entity occupies and which definition data goes with it. The name is
 * looked up among the actors first, then among the game objects, and the definition found supplies
 * box, anchor, name and removal flags, while its special type picks the kind. Without a
 * definition, the box, kind and flags keep what the caller passed in.
 */
#include "PatchEntityFootprint.h"

#include "ActorDefinition.h"
#include "GameObjectDefinition.h"
#include "PropertyMap.h"
#include "TileSize.h"


namespace zov {

namespace {

void SetKind(PatchEntityFootprint& out, const int32_t (&kind)[2])
{
    out.m_kind[0] = kind[0];
    out.m_kind[1] = kind[1];
}

} // namespace

void ComputeEntityFootprint(std::string_view name, const PropertyMap* properties, const fpVector2& position,
                            PatchEntityFootprint& out)
{
    const ActorDefinition* actor = ActorDefinition::GetTable().Find(name);
    const GameObjectDefinition* definition = actor;
    if (!definition) {
        definition = GameObjectDefinition::GetTable().Find(name);
    }
    out.m_definition = definition;
    if (!definition) {
        out.m_tile = TileAt(position);
        out.m_anchor = {0.5f, 0.5f};
        if (name == "oil_patch_wide") {
            // The wide patch is placed as the plain one; its own entry only marks the size.
            if (const GameObjectDefinition* oil = GameObjectDefinition::GetTable().Find("oil_patch")) {
                out.m_name = oil->GetName();
            }
        }
        return;
    }
    switch (definition->m_specialType) {
    case GameObjectType::Cover:
    case GameObjectType::CoverSingle:
    case GameObjectType::CoverPopup:
        SetKind(out, PatchEntityFootprint::kCoverKind);
        break;
    case GameObjectType::Loot:
        SetKind(out, PatchEntityFootprint::kLootKind);
        break;
    default:
        // Reached after the cover and loot cases, so an actor whose special type is one of those
        // takes that kind instead.
        if (actor) {
            SetKind(out, PatchEntityFootprint::kActorKind);
        }
        break;
    }
    out.m_box = definition->m_collisionBox;
    out.m_anchor = definition->m_tileAnchor;
    out.m_name = definition->GetName();
    out.m_removeFlying = definition->m_removeFlying;
    out.m_removeBlocked = definition->m_removeBlocked;
    out.m_removeUnattached = definition->m_removeUnattached;
    // With an anchor of 0.5 the correction cancels out: x 250 over a width of 120 gives column 2.
    out.m_tile = {TileFloorDiv(0.5f - out.m_anchor.x + position.x, kTileWidth),
                  TileFloorDiv(0.5f - out.m_anchor.y + position.y, kTileHeight)};
    if (properties) {
        out.m_forceSpawn = properties->GetBool("ForceSpawn", false);
    }
}

} // namespace zov
