#pragma once

#include "fpVector2.h"

namespace zov {

class Actor;
class Entity;
class WorldState;

// Where the world renderer's parts place what they draw: an entity's draw position, the
// actor they mark and the screen's safe area. Shared by the records' update, the
// overlays and the tip. Main thread.

// The entity's physics position plus the offset of the tile map under it.
fpVector2 GetEntityDrawPosition(const WorldState& world, const Entity& entity);
// The draw position plus the middle of the collision box.
fpVector2 GetEntityDrawCentre(const WorldState& world, const Entity& entity);
// The world's current actor unless it is being removed; null without one.
Actor* FindLiveCurrentActor(const WorldState& world);
// The screen settings' safe-area scale; 0 without the setting.
float ReadSafeAreaScale();

} // namespace zov
