/*
 * Works out where entities are drawn, which actor counts as current and how large the safe area
 * is, reading the world and the settings without changing them.
 */
#include "DrawPlacement.h"

#include "Actor.h"
#include "Entity.h"
#include "SettingsHandler.h"
#include "WorldState.h"
#include "fpRect.h"

namespace zov {

fpVector2 GetEntityDrawPosition(const WorldState& world, const Entity& entity)
{
    return entity.m_physics.GetPosition() + world.GetTileMapOffsetAt(entity);
}

fpVector2 GetEntityDrawCentre(const WorldState& world, const Entity& entity)
{
    const fpRect& box = entity.m_physics.m_bounds;
    // The box is relative to the entity's position: x -8 and w 16 put the centre at offset 0.
    return GetEntityDrawPosition(world, entity) + fpVector2(box.x + box.w * 0.5f, box.y + box.h * 0.5f);
}

Actor* FindLiveCurrentActor(const WorldState& world)
{
    Actor* actor = world.GetCurrentActor();
    // Any removal state other than 0 counts as being removed.
    return actor != nullptr && actor->GetRemovalState() == 0 ? actor : nullptr;
}

float ReadSafeAreaScale()
{
    constexpr const char* kSafeAreaScaleSetting = "Screen.SafeAreaScale";
    const SettingsHandler* settings = SettingsHandler::TryGet();
    return settings != nullptr && settings->HasKey(kSafeAreaScaleSetting) ? settings->GetFloat(kSafeAreaScaleSetting)
                                                                          : 0.0f;
}

} // namespace zov
